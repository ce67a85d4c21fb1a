#include "exact/Exgeo_init.h"

#include "core/Container_factory.h"
#include "exact/Cubical_gaussian_map_geo.h"

namespace VESK {

void exgeo_init()
{
  Container_factory* factory = Container_factory::get_instance();
  factory->doregister(new Cubical_gaussian_map_geo(true));  // 1 veskCubicalGaussianMap
}

} // namespace VESK
