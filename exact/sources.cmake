# Sources of the vesk library in exact/, listed by name.
target_sources(vesk PRIVATE
  exact/Exact_coord_array.cpp
  exact/Exact_coord_minkowski.cpp
  exact/Exact_polyhedral_cgm.cpp
  exact/Exact_polyhedron_geo.cpp
  exact/Exgeo_init.cpp
  exact/Integer_line_through.cpp
)
