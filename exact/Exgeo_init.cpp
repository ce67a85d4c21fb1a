#include "exact/Exgeo_init.h"

#include "core/Container_factory.h"
#include "exact/Cubical_gaussian_map_geo.h"
#include "exact/Exact_coord_array.h"
#include "exact/Exact_coord_minkowski.h"
#include "exact/Exact_nef_polyhedron.h"
#include "exact/Exact_polyhedron_geo.h"
#include "exact/Nef_gaussian_map_geo.h"
#include "exact/Polyhedron_geo.h"
#include "exact/Triangulation_geo.h"

namespace VESK {

void exgeo_init()
{
  // The exact-geometry classes in their fixed order; each registration
  // replaces the entry of the same tag.
  Container_factory* factory = Container_factory::get_instance();
  factory->doregister(new Cubical_gaussian_map_geo(true));  // 1 veskCubicalGaussianMap
  factory->doregister(new Polyhedron_geo(true));            // 2 veskPolyhedron
  factory->doregister(Exact_polyhedron_geo::prototype());  // 3 veskExactPolyhedron
  factory->doregister(new Triangulation_geo(true));         // 4 veskTriangulation
  factory->doregister(Exact_coord_array::prototype());     // 5 ExactCoordinate
  factory->doregister(Exact_coord_minkowski::prototype()); // 6 ExactCoordinateMinkowski
  factory->doregister(new Exact_nef_polyhedron(true));      // 7 veskExactNefPolyhedron
  factory->doregister(new Nef_gaussian_map_geo(true));      // 8 veskNefGaussianMap
}

} // namespace VESK
