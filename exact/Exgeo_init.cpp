#include "exact/Exgeo_init.h"

#include "core/Container_factory.h"
#include "exact/Exact_coord_array.h"
#include "exact/Exact_coord_minkowski.h"
#include "exact/Exact_polyhedron_geo.h"

namespace VESK {

void exgeo_init()
{
  Container_factory* factory = Container_factory::get_instance();
  factory->doregister(Exact_polyhedron_geo::prototype());
  factory->doregister(Exact_coord_array::prototype());
  factory->doregister(Exact_coord_minkowski::prototype());
}

}
