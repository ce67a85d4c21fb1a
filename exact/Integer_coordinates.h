#ifndef VESK_INTEGER_COORDINATES_H
#define VESK_INTEGER_COORDINATES_H

/*! \file
 * Exact computations on rationals that are integers, for the filtered
 * rational kernel and the Gaussian map on the sphere; compiled once, apart
 * from the kernel's templates.
 *
 * A rational with denominator 1 multiplies and adds as an integer, without
 * the greatest common divisors and fresh numbers that rational arithmetic
 * spends on every step. The Gaussian map keeps its directions integral (a
 * direction is unchanged by a positive factor), so the great circles
 * through them and the crossings of those circles are integral too, and
 * the kernel evaluates its predicates and planes on them here.
 */

#include <CGAL/Gmpq.h>
#include <CGAL/enum.h>

#include <cstdint>

namespace VESK {

/*! @return whether \p q is an integer (its denominator is 1). */
inline bool is_integer(const CGAL::Gmpq& q)
{ return mpz_cmp_ui(mpq_denref(q.mpq()), 1) == 0; }

/*! @brief Sets (\p X, \p Y, \p Z) to the integer vector of the direction of
 * (\p x, \p y, \p z) whose coordinates have no common factor: the vector
 * times the least common denominator of its coordinates, divided by the
 * greatest common divisor of the results. The zero vector stays zero. */
void integer_direction(const CGAL::Gmpq& x, const CGAL::Gmpq& y, const CGAL::Gmpq& z,
                       CGAL::Gmpq& X, CGAL::Gmpq& Y, CGAL::Gmpq& Z);

/*! @brief The orientation of four points whose twelve coordinates \p c
 * (x, y, z of p, then q, r, s) are integers: the sign of the determinant of
 * q - p, r - p, s - p.
 * \pre every coordinate is an integer (`is_integer`). */
CGAL::Sign integer_orientation(const CGAL::Gmpq* const c[12]);

/*! @brief Sets \p a, \p b, \p c, \p d to the coefficients of the plane
 * through three points whose nine coordinates \p p (x, y, z of each) are
 * integers: the same numbers as the rational formula, (p - r) x (q - r) and
 * its product with r negated, computed on integers.
 * \pre every coordinate is an integer (`is_integer`). */
void integer_plane_through(const CGAL::Gmpq* const p[9], CGAL::Gmpq& a, CGAL::Gmpq& b,
                           CGAL::Gmpq& c, CGAL::Gmpq& d);

/*! @brief The same plane as above, through three points whose nine integer
 * coordinates are \p p, into the integers \p a, \p b, \p c, \p d (each
 * distinct from the coordinates and from one another). */
void integer_plane_through(mpz_srcptr const p[9], mpz_ptr a, mpz_ptr b, mpz_ptr c, mpz_ptr d);

/*! The bound on the integer coordinates that the plane below takes:
 *  each magnitude is below 2^61, so that the coefficients a, b, c are
 *  computed in 128-bit integers without overflow. */
const int s_small_coordinate_bits = 61;

/*! @brief The same plane again, through three points whose nine integer
 * coordinates \p p are each of magnitude below 2^`s_small_coordinate_bits`:
 * a, b, c in machine integers, d, which needs up to 188 bits, on GMP's. */
void integer_plane_through(const std::int64_t p[9], mpz_ptr a, mpz_ptr b, mpz_ptr c, mpz_ptr d);

/*! @brief The sign of \p a \p d - \p b \p c, exactly: on the numerators
 * alone when all four are integers, else on numerators and denominators
 * cross-multiplied. Allocates nothing once its scratch numbers have grown
 * to the size of the products. */
CGAL::Sign cross_term_sign(const CGAL::Gmpq& a, const CGAL::Gmpq& b, const CGAL::Gmpq& c,
                           const CGAL::Gmpq& d);

}

#endif
