#ifndef VESK_EXACT_CONVERSION_H
#define VESK_EXACT_CONVERSION_H

/*! \file
 * The one door between floats and the exact rationals of exact/: every
 * float or double that becomes a GMP rational passes here, and so does
 * every exact direction that is drawn in floats.
 *
 * GMP has no rational for NaN or infinity (CGAL's `Gmpq(double)` stops the
 * program on them), so a node checks its float points with `admit_points`
 * first: it writes the node's one line and the node builds nothing. Include
 * only from exact/ sources.
 */

#include "core/Vector3f.h"

#include <CGAL/Gmpq.h>

#include <cstddef>
#include <string>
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

/*! \return the direction (\p x, \p y, \p z) as a float unit vector: each
 *  coordinate is divided by the largest in magnitude before it is rounded,
 *  so that directions whose coordinates lie far outside the range of a
 *  float (or share a tiny factor) keep their direction. The zero vector
 *  gives the zero vector. */
Vector3f unit_direction(const CGAL::Gmpq& x, const CGAL::Gmpq& y, const CGAL::Gmpq& z);

} // namespace VESK

#endif
