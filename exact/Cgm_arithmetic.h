#ifndef VESK_CGM_ARITHMETIC_H
#define VESK_CGM_ARITHMETIC_H

/*! \file
 * Exact arithmetic of the cubical Gaussian map on the numbers it meets
 * most: crossings of lines with integer coefficients, cross products of
 * integer directions, and sums of coordinates with power-of-two
 * denominators (every float and double coordinate). Compiled once, apart from the arrangement templates.
 */

#include <CGAL/Gmpq.h>

namespace VESK {

/*! How two lines a x + b y + c = 0 meet, as far as integer arithmetic tells. */
enum class Line_crossing {
  NOT_INTEGRAL,  //!< a coefficient is not an integer: nothing was computed
  PARALLEL,      //!< the lines are parallel or equal
  POINT          //!< the lines cross in one point
};

/*! @brief Decides whether the lines (\p a1, \p b1, \p c1) and (\p a2, \p b2,
 * \p c2) cross and, when they do and \p x and \p y are given, sets them to
 * the crossing point: ((b1 c2 - b2 c1) / d, (a2 c1 - a1 c2) / d) with
 * d = a1 b2 - a2 b1, the numerators and d multiplied as integers and each
 * quotient reduced once.
 * \return NOT_INTEGRAL, without computing, when a coefficient is not an
 * integer. */
Line_crossing integer_line_crossing(const CGAL::Gmpq& a1, const CGAL::Gmpq& b1,
                                    const CGAL::Gmpq& c1, const CGAL::Gmpq& a2,
                                    const CGAL::Gmpq& b2, const CGAL::Gmpq& c2, CGAL::Gmpq* x,
                                    CGAL::Gmpq* y);

/*! @brief Sets (\p x, \p y, \p z) to the cross product of the integer
 * vectors \p u and \p v (x, y, z each), computed on integers.
 * \pre every coordinate of \p u and \p v is an integer. */
void integer_cross_product(const CGAL::Gmpq* const u[3], const CGAL::Gmpq* const v[3],
                           CGAL::Gmpq& x, CGAL::Gmpq& y, CGAL::Gmpq& z);

/*! @brief Sets (\p x, \p y, \p z) to the integer direction of
 * (q - p) x (r - q) for the points p, q, r whose nine coordinates \p c are
 * given (x, y, z of each): the coordinates are brought to their least
 * common denominator (by shifts when every denominator is a power of two),
 * differenced and crossed as integers, and the result is divided by the
 * greatest common divisor of its coordinates. Collinear points give the
 * zero vector. */
void integer_normal(const CGAL::Gmpq* const c[9], CGAL::Gmpq& x, CGAL::Gmpq& y, CGAL::Gmpq& z);

/*! @return \p a + \p b. When both denominators are powers of two the sum is
 * formed with shifts and reduced by the common power of two, without the
 * greatest common divisors of a general rational sum. */
CGAL::Gmpq rational_sum(const CGAL::Gmpq& a, const CGAL::Gmpq& b);

}

#endif
