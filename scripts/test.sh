#!/usr/bin/env bash
# Installs what is needed, builds VESK in build/ (or the directory given as
# BUILD_DIR) and runs every test. Extra CMake arguments may be given in
# CMAKE_ARGS, e.g. CMAKE_ARGS=-DVESK_SANITIZE=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
jobs=$(nproc)
# Release, as the sample command builds, so that either reuses what the other
# built. CMAKE_ARGS may override the build type.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVESK_BUILD_BENCH=ON ${CMAKE_ARGS:-}
cmake --build "$build" -j "$jobs"
# The tests run with a temporary directory of their own (TMPDIR), which has to
# be empty again when they end: whatever a test leaves there fails the run.
run_tmp=$(mktemp -d "${TMPDIR:-/tmp}/vesk-tests.XXXXXX")
remove_run_tmp() { chmod -R u+rwx "$run_tmp" 2>/dev/null || true; rm -rf "$run_tmp"; }
trap remove_run_tmp EXIT
# Every test binary is one CTest test. The program tests, which drive windows
# with real input, each have an X server of their own and mostly wait on it,
# so twice as many tests as processors run at once.
status=0
TMPDIR=$run_tmp bash scripts/with-display.sh \
  ctest --test-dir "$build" --output-on-failure -j $((2 * jobs)) || status=$?
if [ -n "$(ls -A "$run_tmp")" ]; then
  echo "test.sh: the tests left this in their temporary directory $run_tmp:" >&2
  (cd "$run_tmp" && find . -mindepth 1 -maxdepth 2 | sort | head -n 50) >&2
  status=1
fi
exit $status
