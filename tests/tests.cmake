# The test binaries, one vesk_add_test per behaviour group.
vesk_add_test(test_support SOURCES support/Support_test.cpp LABELS gl program SERIAL)
