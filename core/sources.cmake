# Sources of the vesk library in core/, listed by name.
target_sources(vesk PRIVATE
  core/tmp_placeholder.cpp
)
