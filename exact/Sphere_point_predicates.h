#ifndef VESK_SPHERE_POINT_PREDICATES_H
#define VESK_SPHERE_POINT_PREDICATES_H

/*! \file
 * The predicates on sphere points that CGAL's sphere-map overlay asks for
 * most, specialised for the exact kernel: equality of two points (as
 * directions), the orientation of three and the order of two in the sweep;
 * and the constructions it makes most: the great circle through two points,
 * the segment between two points and the crossing of two great circles.
 *
 * The general versions build vectors, directions and constant points of
 * exact numbers on every call. These reduce each question to the signs of
 * a few 2x2 determinants of the coordinates (the 3x3 determinant for the
 * orientation), decided first in doubles against a bound on their rounding
 * error (on intervals, for coordinates beyond 2^300 or below 2^-300), and
 * only where those cannot decide on the exact numbers, without building
 * any exact object. The answers are the same in every case.
 *
 * The constructions take their cross products on integers where the
 * coordinates are integers (the Gaussian map keeps them so) and build no
 * vector, plane or point besides their result; the circle through two
 * points needs no orientation test, as the cross product of the two is
 * already on the side CGAL orients it to. Circles are compared through the
 * signs of the cross terms of their normals, filtered, instead of exact
 * plane equality on a negated copy; the crossing of two segments is told
 * from its antipode by orientations alone, as both lie on both circles.
 * The results are those of the general versions.
 *
 * Included by the Gaussian map on the sphere before any use of these
 * predicates, so that every translation unit sees the specialisations;
 * bodies in exact/Sphere_point_predicates.cpp.
 */

#include "exact/Exact_kernel.h"

#include <CGAL/Nef_S2/Sphere_geometry.h>

namespace CGAL {

/*! Whether \p q is the point of the same direction: a positive multiple. */
template <>
bool Sphere_point<VESK::Exact_kernel>::operator==(const Sphere_point<VESK::Exact_kernel>& q) const;

/*! The orientation of \p p3 with respect to the great circle from \p p1 to
 *  \p p2: the sign of the determinant of the three as rows. */
template <>
int spherical_orientation<VESK::Exact_kernel>(const Sphere_point<VESK::Exact_kernel>& p1,
                                              const Sphere_point<VESK::Exact_kernel>& p2,
                                              const Sphere_point<VESK::Exact_kernel>& p3);

/*! The order of \p p1 and \p p2 in the overlay's sweep of the half-sphere
 *  given by \p axis (0, 1 or 2) and \p pos (+1 or -1): -1, 0 or 1.
 *  \pre \p axis is 0, 1 or 2. */
template <>
int spherical_compare<VESK::Exact_kernel>(const Sphere_point<VESK::Exact_kernel>& p1,
                                          const Sphere_point<VESK::Exact_kernel>& p2, int axis,
                                          int pos);

/*! The great circle through \p p and \p q, oriented so that it meets
 *  \p p just before the shorter arc to \p q: the plane through the
 *  origin with normal p x q. When \p p and \p q are antipodal,
 *  the circle through them and (1, 0, 0), or (0, 1, 0) when these three
 *  are collinear; when they are equal, the degenerate circle (0, 0, 0). */
template <>
Sphere_circle<VESK::Exact_kernel>::Sphere_circle(const Sphere_point<VESK::Exact_kernel>& p,
                                                 const Sphere_point<VESK::Exact_kernel>& q);

/*! One of the two points where \p c1 and \p c2 cross: the direction of
 *  the cross product of their normals.
 *  \pre \p c1 and \p c2 are not equal as sets. */
template <>
Sphere_point<VESK::Exact_kernel> intersection<VESK::Exact_kernel>(
  const Sphere_circle<VESK::Exact_kernel>& c1, const Sphere_circle<VESK::Exact_kernel>& c2);

/*! The point where this segment and \p s cross, of the two where their
 *  circles do: the one on both arcs, told by orientations alone (both lie
 *  on both circles by construction).
 *  \pre the circles are not equal as sets. */
template <>
Sphere_point<VESK::Exact_kernel> Sphere_segment<VESK::Exact_kernel>::intersection(
  const Sphere_segment<VESK::Exact_kernel>& s) const;

/*! Whether \p c1 and \p c2 are the same circle, in either orientation. */
template <>
bool equal_as_sets<VESK::Exact_kernel>(const Sphere_circle<VESK::Exact_kernel>& c1,
                                       const Sphere_circle<VESK::Exact_kernel>& c2);

/*! The point where the sweep's segments \p s1 and \p s2 cross: their
 *  common target when their circles are opposite, else the crossing of the
 *  circles on both segments. */
template <>
Sphere_point<VESK::Exact_kernel> Positive_halfsphere_geometry<VESK::Exact_kernel>::intersection(
  const Sphere_segment<VESK::Exact_kernel>& s1, const Sphere_segment<VESK::Exact_kernel>& s2) const;

/*! The shorter segment from \p p to \p q on the circle through them
 *  (see above); equal or antipodal points as the general segment. */
template <>
Sphere_segment<VESK::Exact_kernel> Positive_halfsphere_geometry<VESK::Exact_kernel>::construct_segment(
  const Sphere_point<VESK::Exact_kernel>& p, const Sphere_point<VESK::Exact_kernel>& q) const;

}

#endif
