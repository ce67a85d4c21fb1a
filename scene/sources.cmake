# Sources of the vesk library in scene/, listed by name.
target_sources(vesk PRIVATE
  scene/Builtin_types.cpp
)
