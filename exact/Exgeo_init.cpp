#include "exact/Exgeo_init.h"

#include "core/Container_factory.h"
#include "exact/Cubical_gaussian_map_geo.h"
#include "exact/Exact_coord_array.h"
#include "exact/Exact_coord_minkowski.h"
#include "exact/Exact_polyhedron_geo.h"

namespace VESK {

void exgeo_init()
{
  // The exact-geometry classes in their fixed order; the float polyhedron,
  // the triangulation and the Nef classes take their places as they are written.
  Container_factory* factory = Container_factory::get_instance();
  factory->doregister(new Cubical_gaussian_map_geo(true));  // 1 veskCubicalGaussianMap
  factory->doregister(Exact_polyhedron_geo::prototype());  // 3 veskExactPolyhedron
  factory->doregister(Exact_coord_array::prototype());     // 5 ExactCoordinate
  factory->doregister(Exact_coord_minkowski::prototype()); // 6 ExactCoordinateMinkowski
}

} // namespace VESK
