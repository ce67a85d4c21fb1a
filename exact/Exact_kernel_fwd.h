#ifndef VESK_EXACT_KERNEL_FWD_H
#define VESK_EXACT_KERNEL_FWD_H

/*! \file
 * Names the exact point type without parsing CGAL, for headers that only
 * pass exact points by reference or hold them in a vector. Code that
 * builds, reads or compares exact points includes exact/Exact_kernel.h.
 */

namespace CGAL {
template <class R> class Point_3;
}

namespace VESK {

struct Filtered_rational_kernel;

/*! A 3D point of the exact kernel (`Exact_kernel::Point_3`). */
typedef CGAL::Point_3<Filtered_rational_kernel> Exact_point;

}

#endif
