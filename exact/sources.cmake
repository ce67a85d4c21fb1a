# Sources of the vesk library in exact/, listed by name.
target_sources(vesk PRIVATE
  exact/Exact_conversion.cpp
  exact/Exgeo_init.cpp
  exact/Gaussian_map_attribute_reader.cpp
  exact/Integer_coordinates.cpp
  exact/Mpz_scratch.cpp
  exact/Cgm_arithmetic.cpp
  exact/Integer_line_through.cpp
)

# The sources that build on CGAL. Parsing CGAL's headers is most of what
# compiling one of them costs, so they are compiled apart, with one
# precompiled header of the exact kernel (see the top-level CMakeLists.txt).
set(VESK_EXACT_CGAL_SOURCES
  exact/Cgm_geo_map.cpp
  exact/Cubical_gaussian_map_geo.cpp
  exact/Cubical_gaussian_map_geo_draw.cpp
  exact/Double_hull.cpp
  exact/Exact_coord_array.cpp
  exact/Exact_coord_minkowski.cpp
  exact/Exact_coord_transformer.cpp
  exact/Exact_nef_polyhedron.cpp
  exact/Exact_polyhedral_cgm.cpp
  exact/Exact_polyhedron_geo.cpp
  exact/Min_sphere_bound.cpp
  exact/Nef_gaussian_map.cpp
  exact/Nef_gaussian_map_geo.cpp
  exact/Polyhedron_geo.cpp
  exact/Sphere_point_predicates.cpp
  exact/Triangulation_geo.cpp
)
