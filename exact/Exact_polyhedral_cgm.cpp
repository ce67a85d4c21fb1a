// Compiles the cubical Gaussian map templates once for the library's types.

#include "exact/Exact_polyhedral_cgm.h"
#include "exact/Polyhedral_cgm_impl.h"
#include "exact/Polyhedral_cgm_initializer_impl.h"

namespace CGAL {

// Instantiates the cubical Gaussian map, its polyhedral variant and their initializers once, over
// the exact kernel and the polyhedral record set. Other sources then use them through the header
// without compiling the templates again.
typedef VESK::Exact_kernel K;
typedef Polyhedral_cgm_arr_dcel<K> D;
typedef VESK::Exact_polyhedral_cgm Cgm;
typedef VESK::Exact_polyhedral_cgm_initializer Initializer;

template class Cubical_gaussian_map_3<K, D>;
template class Polyhedral_cgm<K, D>;
// A member template needs its own instantiation for each operation it is called with.
template void Polyhedral_cgm<K, D>::process_boundary_faces<Face_nop_op>(Face_handle, Face_nop_op);
template class Cgm_initializer<Cgm>;
template class Polyhedral_cgm_initializer<Cgm>;
template class Polyhedral_cgm_initializer<Cgm>::Build_surface<VESK::Exact_point_iterator>;
template class Polyhedral_cgm_initializer<Cgm>::Build_surface<VESK::Float_point_iterator>;
// The builder runs on both iterator types: exact points, and float triples converted exactly.
template bool Polyhedral_cgm_initializer<Cgm>::operator()(
  Initializer::Build_surface<VESK::Exact_point_iterator>&);
template bool Polyhedral_cgm_initializer<Cgm>::operator()(
  Initializer::Build_surface<VESK::Float_point_iterator>&);

}
