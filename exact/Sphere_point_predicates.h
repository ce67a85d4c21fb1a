#ifndef VESK_SPHERE_POINT_PREDICATES_H
#define VESK_SPHERE_POINT_PREDICATES_H

/*! \file
 * The predicates on sphere points that CGAL's sphere-map overlay asks for
 * most, specialised for the exact kernel: equality of two points (as
 * directions), the orientation of three and the order of two in the sweep.
 *
 * The general versions build vectors, directions and constant points of
 * exact numbers on every call. These reduce each question to the signs of
 * a few 2x2 determinants of the coordinates (the 3x3 determinant for the
 * orientation), decided first on intervals and only where those cannot
 * decide on the exact numbers, without building any exact object. The
 * answers are the same in every case.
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

}

#endif
