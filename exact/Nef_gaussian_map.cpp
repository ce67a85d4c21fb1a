// The one instantiation of the Gaussian map on the sphere, over the exact
// kernel: the sphere-map overlay compiles here and nowhere else.

#include "exact/Nef_gaussian_map_impl.h"

namespace CGAL {

template class Nef_gaussian_map<VESK::Exact_kernel>;

}
