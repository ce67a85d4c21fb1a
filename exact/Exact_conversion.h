#ifndef VESK_EXACT_CONVERSION_H
#define VESK_EXACT_CONVERSION_H

/*! \file
 * The door between floats and the GMP rationals of exact/.
 *
 * Into exact arithmetic: a float or double that becomes a GMP rational (the
 * number type of every rational kernel in exact/) is made by `exact_value`,
 * alone or through `to_exact_point`, `to_exact_points` and
 * `to_kernel_point`. GMP has no rational for NaN or infinity (CGAL's
 * `Gmpq(double)` stops the program on them), so the points are let in first
 * by `admit_points`, which writes the node's one line when it refuses them,
 * or, by a caller that words its own refusal, by `first_non_finite` or
 * `has_exact_value`. A node that keeps its floats as machine numbers under
 * exact predicates converts nothing, but lets its points in here all the
 * same, so that it refuses the points a rational node refuses, with the
 * same line.
 *
 * Out of exact arithmetic: `exact_double` gives the double of a rational
 * that is one, for a caller that takes a faster path on machine numbers
 * when its input allows it, and `unit_direction` rounds an exact direction
 * to a float unit vector for drawing. The door does not cover the rest of
 * the way out, which needs no check: points drawn through `CGAL::to_double`
 * and the intervals that filters read off rationals.
 *
 * Not conversions, and not here: rationals of integer constants, rationals
 * read from text by the rational type's own stream reader, and rationals
 * computed from rationals. Include only from exact/ sources.
 */

#include "core/Vector3f.h"

#include <CGAL/Gmpq.h>
#include <CGAL/Kernel_traits.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

namespace VESK {

/*! \return whether \p x has a rational value: it is neither NaN nor infinite. */
bool has_exact_value(double x);

/*! \return the rational of exactly the value of \p x.
 *  \pre `has_exact_value(x)`; NaN and infinity give 0 in a build without
 *  assertions, never a stop. */
CGAL::Gmpq exact_value(double x);

/*! \return the index of the first of the \p size points at \p points with a
 *  coordinate that is NaN or infinite, or \p size when every one is finite. */
std::size_t first_non_finite(const Vector3f* points, std::size_t size);

/*! Checks float points before they become exact.
 *  \param owner "Class::function()" of the node that reads them
 *  \param result what the node leaves empty ("polyhedron", "map", ...)
 *  \param name the node's DEF name
 *  \return true when every coordinate is finite; otherwise writes
 *  "OWNER: point I is not finite (x y z), the RESULT is left empty (NAME)"
 *  on std::cerr and returns false. */
bool admit_points(const Vector3f* points, std::size_t size, const char* owner, const char* result,
                  const std::string& name);

/*! \return the exact point of kernel point type \p Point with exactly the
 *  coordinates of \p v. \pre every coordinate is finite (`admit_points`). */
template <class Point>
Point to_exact_point(const Vector3f& v)
{ return Point(exact_value(v[0]), exact_value(v[1]), exact_value(v[2])); }

/*! \return the point of kernel point type \p Point with exactly the
 *  coordinates of \p v: through `exact_value` for a kernel over GMP
 *  rationals, as they are for a kernel over float or double (either holds
 *  a float exactly). A kernel over any other number type does not compile
 *  here, since its own conversion would pass by this door.
 *  \pre for a rational kernel, every coordinate is finite (`admit_points`) */
template <class Point>
Point to_kernel_point(const Vector3f& v)
{
  typedef typename CGAL::Kernel_traits<Point>::Kernel::FT FT;
  static_assert(std::is_same<FT, CGAL::Gmpq>::value || std::is_floating_point<FT>::value,
                "points over GMP rationals or machine floating numbers only");
  if constexpr (std::is_same<FT, CGAL::Gmpq>::value) return to_exact_point<Point>(v);
  else return Point(FT(v[0]), FT(v[1]), FT(v[2]));
}

/*! Fills \p exact with the exact points of the \p size float points at
 *  \p points, after `admit_points` (same parameters) let them in.
 *  \return false, with its one line written and \p exact empty, when one
 *  of them is not finite. */
template <class Point>
bool to_exact_points(const Vector3f* points, std::size_t size, std::vector<Point>& exact,
                     const char* owner, const char* result, const std::string& name)
{
  exact.clear();
  if (!admit_points(points, size, owner, result, name)) return false;
  exact.reserve(size);
  for (std::size_t i = 0; i < size; ++i) exact.push_back(to_exact_point<Point>(points[i]));
  return true;
}

/*! \return whether the rational \p q is exactly a double, which is then
 *  stored in \p d (\p d is left alone otherwise). Every finite double
 *  qualifies: zero, the subnormals from 2^-1074 up, and the normal doubles
 *  up to the largest, integers beyond 2^53 such as 2^60, 10^20 or 3 x 2^80
 *  included. A rational qualifies when its denominator is a power of two,
 *  its numerator without its factors of two has at most 53 bits, and the
 *  value lies within the exponents of a double. */
bool exact_double(const CGAL::Gmpq& q, double& d);

/*! \return the direction (\p x, \p y, \p z) as a float unit vector: each
 *  coordinate is divided by the largest in magnitude before it is rounded,
 *  so that directions whose coordinates lie far outside the range of a
 *  float (or share a tiny factor) keep their direction. The zero vector
 *  gives the zero vector. */
Vector3f unit_direction(const CGAL::Gmpq& x, const CGAL::Gmpq& y, const CGAL::Gmpq& z);

} // namespace VESK

#endif
