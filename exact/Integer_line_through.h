#ifndef VESK_INTEGER_LINE_THROUGH_H
#define VESK_INTEGER_LINE_THROUGH_H

/*! \file
 * Integer coefficients of the line through two rational points, for the
 * filtered rational kernel; compiled once, apart from the kernel's
 * templates.
 */

#include <CGAL/Gmpq.h>

namespace VESK {

/*! @brief Sets \p a, \p b, \p c to integer coefficients of the oriented line
 * from (\p px, \p py) to (\p qx, \p qy): a positive multiple of
 * (py - qy, qx - px, px qy - py qx).
 * \pre the points differ in both coordinates. */
void integer_line_through(const CGAL::Gmpq& px, const CGAL::Gmpq& py, const CGAL::Gmpq& qx,
                          const CGAL::Gmpq& qy, CGAL::Gmpq& a, CGAL::Gmpq& b, CGAL::Gmpq& c);

}

#endif
