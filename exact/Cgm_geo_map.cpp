// Compiles the cubical Gaussian map templates once for the node's map type.

#include "exact/Cgm_geo_map.h"
#include "exact/Polyhedral_cgm_impl.h"
#include "exact/Polyhedral_cgm_initializer_impl.h"

namespace CGAL {

typedef VESK::Exact_kernel K;
typedef VESK::My_arr_dcel<K, VESK::Vector3f> D;
typedef VESK::Cgm_geo_polyhedral_cgm Cgm;

// Instantiating a class template compiles its ordinary members but not its member templates, so
// each member template used elsewhere is named separately below.
template class Cubical_gaussian_map_3<K, D>;
template class Polyhedral_cgm<K, D>;
template void Polyhedral_cgm<K, D>::process_boundary_faces<Face_nop_op>(Face_handle, Face_nop_op);
template class Cgm_initializer<Cgm>;
template class Polyhedral_cgm_initializer<Cgm>;
// The surface builder for float vertex coordinates, with the initializer call that takes it.
template class Polyhedral_cgm_initializer<Cgm>::Build_surface<const VESK::Vector3f*>;
template bool Polyhedral_cgm_initializer<Cgm>::operator()(
  Polyhedral_cgm_initializer<Cgm>::Build_surface<const VESK::Vector3f*>&);
// The same builder and call for exact points.
template class Polyhedral_cgm_initializer<Cgm>::Build_surface<const VESK::Exact_point*>;
template bool Polyhedral_cgm_initializer<Cgm>::operator()(
  Polyhedral_cgm_initializer<Cgm>::Build_surface<const VESK::Exact_point*>&);

}
