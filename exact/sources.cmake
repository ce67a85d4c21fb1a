# Sources of the vesk library in exact/, listed by name.
target_sources(vesk PRIVATE
  exact/Exact_polyhedral_cgm.cpp
  exact/Integer_line_through.cpp
)
