#ifndef VESK_EXACT_KERNEL_H
#define VESK_EXACT_KERNEL_H

/*! \file
 * The exact kernel of the library: CGAL's Cartesian kernel over GMP
 * rationals, its predicates filtered through interval arithmetic. Every
 * coordinate and every constructed point is an exact rational. Include only
 * from exact/ sources and from code that needs the exact types themselves.
 */

#include "exact/Filtered_rational_kernel.h"

#include <CGAL/Gmpq.h>

namespace VESK {

/*! The exact number type: a GMP rational. */
typedef CGAL::Gmpq Exact_number_type;

/*! The exact kernel. */
typedef Filtered_rational_kernel Exact_kernel;

}

#endif
