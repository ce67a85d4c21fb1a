#ifndef VESK_EXACT_POLYHEDRAL_CGM_H
#define VESK_EXACT_POLYHEDRAL_CGM_H

/*! \file
 * The cubical Gaussian map types that the library compiles once (in
 * Exact_polyhedral_cgm.cpp) over the exact kernel, with the polyhedral
 * record set, and the coordinate iterators its builder accepts: exact
 * points, and float triples that are converted exactly.
 */

#include "exact/Exact_kernel.h"
#include "exact/Polyhedral_cgm.h"
#include "exact/Polyhedral_cgm_arr_dcel.h"
#include "exact/Polyhedral_cgm_initializer.h"

#include <array>
#include <vector>

namespace VESK {

typedef CGAL::Polyhedral_cgm<Exact_kernel, CGAL::Polyhedral_cgm_arr_dcel<Exact_kernel> >
  Exact_polyhedral_cgm;
typedef CGAL::Polyhedral_cgm_initializer<Exact_polyhedral_cgm> Exact_polyhedral_cgm_initializer;
typedef std::vector<Exact_kernel::Point_3>::const_iterator Exact_point_iterator;
typedef const std::array<float, 3>* Float_point_iterator;

}

#endif
