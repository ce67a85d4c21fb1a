// The sphere-point predicates of the overlay, on signs of small
// determinants of the coordinates: doubles with an error bound first (or
// intervals, for coordinates far from 1), exact numbers where those cannot
// decide. Its circles and crossings, as integer cross products.

#include "exact/Sphere_point_predicates.h"

#include "exact/Cgm_arithmetic.h"
#include "exact/Integer_coordinates.h"

#include <CGAL/FPU.h>
#include <CGAL/Interval_nt.h>

#include <cassert>
#include <cmath>

namespace {

typedef VESK::Exact_kernel K;
typedef CGAL::Sphere_point<K> Point;
typedef CGAL::Interval_nt_advanced Interval;

/*! The point itself: the sphere point's own coordinate accessors copy. */
const K::Point_3& as_point(const Point& p) { return p; }

int sign_of(const CGAL::Gmpq& q) { return mpq_sgn(q.mpq()); }

Interval interval_of(const CGAL::Gmpq& q) { return Interval(VESK::rational_interval(q)); }

/*! The sign of \p i when the interval decides it, else 2. */
int certain_sign(const Interval& i)
{
  if (i.inf() > 0) return 1;
  if (i.sup() < 0) return -1;
  if (i.inf() == 0 && i.sup() == 0) return 0;
  return 2;
}

/*! Sets \p x to a double within a relative 2^-48 of \p q (the lower end of
 *  its filter interval; zero for zero). \return false when |q| lies
 *  outside [2^-300, 2^300], where products of three such doubles could
 *  leave the range of normal doubles. */
bool approximate(const CGAL::Gmpq& q, double& x)
{
  x = VESK::rational_interval(q).first;
  const double m = std::fabs(x);
  return m == 0.0 ? sign_of(q) == 0 : m >= 0x1p-300 && m <= 0x1p300;
}

/*! The sign of \p value when the bound \p error on its rounding error
 *  decides it, else 2. */
int sign_beyond(double value, double error)
{
  if (value > error) return 1;
  if (value < -error) return -1;
  return 2;
}

/*! The sign of a d - b c. */
int cross_term_sign(const CGAL::Gmpq& a, const CGAL::Gmpq& b, const CGAL::Gmpq& c,
                    const CGAL::Gmpq& d)
{
  // The signs of the two products often decide alone.
  const int ad = sign_of(a) * sign_of(d), bc = sign_of(b) * sign_of(c);
  if (bc == 0) return ad;
  if (ad == 0) return -bc;
  if (ad != bc) return ad;
  double da, db, dc, dd;
  if (approximate(a, da) && approximate(b, db) && approximate(c, dc) && approximate(d, dd)) {
    // Each input within 2^-48 relative, each operation within one ulp in
    // any rounding mode: the difference is off by less than 2^-46 times
    // the sum of the products' magnitudes.
    const double p = da * dd, q = db * dc;
    const int sign = sign_beyond(p - q, 0x1p-44 * (std::fabs(p) + std::fabs(q)));
    if (sign != 2) return sign;
    return VESK::cross_term_sign(a, b, c, d);
  }
  {
    CGAL::Protect_FPU_rounding<true> upwards;
    const int sign = certain_sign(interval_of(a) * interval_of(d) - interval_of(b) * interval_of(c));
    if (sign != 2) return sign;
  }
  return VESK::cross_term_sign(a, b, c, d);
}

/*! Whether \p p and \p q are positive multiples of one another: their
 *  coordinates have the same signs and every 2x2 cross term vanishes. */
bool same_direction(const Point& p, const Point& q)
{
  const CGAL::Gmpq &px = as_point(p).x(), &py = as_point(p).y(), &pz = as_point(p).z();
  const CGAL::Gmpq &qx = as_point(q).x(), &qy = as_point(q).y(), &qz = as_point(q).z();
  if (sign_of(px) != sign_of(qx) || sign_of(py) != sign_of(qy) || sign_of(pz) != sign_of(qz))
    return false;
  if (px == qx && py == qy && pz == qz) return true;
  return cross_term_sign(px, py, qx, qy) == 0 && cross_term_sign(px, pz, qx, qz) == 0 &&
         cross_term_sign(py, pz, qy, qz) == 0;
}

/*! The pole of the sweep on which \p p lies: -1 for the first (south),
 *  1 for the last (north), 0 for none. Sweeps about axis 1 run from +z to
 *  -z, the others from -y to +y. */
int pole(const Point& p, int axis)
{
  const K::Point_3& q = p;
  if (axis == 1) return sign_of(q.x()) == 0 && sign_of(q.y()) == 0 ? -sign_of(q.z()) : 0;
  return sign_of(q.x()) == 0 && sign_of(q.z()) == 0 ? sign_of(q.y()) : 0;
}

/*! Sets (\p x, \p y, \p z) to the cross product of \p u and \p v (x, y, z
 *  each): on integers when all six are integers. */
void cross_product_of(const CGAL::Gmpq* const u[3], const CGAL::Gmpq* const v[3], CGAL::Gmpq& x,
                      CGAL::Gmpq& y, CGAL::Gmpq& z)
{
  for (int i = 0; i < 3; ++i)
    if (!VESK::is_integer(*u[i]) || !VESK::is_integer(*v[i])) {
      x = *u[1] * *v[2] - *u[2] * *v[1];
      y = *u[2] * *v[0] - *u[0] * *v[2];
      z = *u[0] * *v[1] - *u[1] * *v[0];
      return;
    }
  VESK::integer_cross_product(u, v, x, y, z);
}

/*! The cross product of the points \p p and \p q as a vector: the normal
 *  of CGAL's circle through them; zero when they are parallel. */
K::Vector_3 circle_normal(const Point& p, const Point& q)
{
  const K::Point_3 &a = p, &b = q;
  const CGAL::Gmpq* const u[3] = {&a.x(), &a.y(), &a.z()};
  const CGAL::Gmpq* const v[3] = {&b.x(), &b.y(), &b.z()};
  CGAL::Gmpq x, y, z;
  cross_product_of(u, v, x, y, z);
  return K::Vector_3(x, y, z);
}
bool is_null(const K::Vector_3& v)
{ return sign_of(v.x()) == 0 && sign_of(v.y()) == 0 && sign_of(v.z()) == 0; }

/*! The plane of the great circle through \p p and \p q (see the header). */
K::Plane_3 circle_plane(const Point& p, const Point& q)
{
  const K::Vector_3 n = circle_normal(p, q);
  if (!is_null(n)) return K::Plane_3(n.x(), n.y(), n.z(), 0);
  const K::Point_3 &a = p, &b = q;
  if (sign_of(a.x()) == -sign_of(b.x()) && sign_of(a.y()) == -sign_of(b.y()) &&
      sign_of(a.z()) == -sign_of(b.z())) {
    // Antipodal: any circle through both; the one through a unit point off
    // their line.
    K::Point_3 e(1, 0, 0);
    if (CGAL::collinear(a, b, e)) e = K::Point_3(0, 1, 0);
    const K::Plane_3 h(a, b, e);
    return K::Plane_3(h.a(), h.b(), h.c(), 0);
  }
  return K::Plane_3(0, 0, 0, 0);
}

/*! How the circles \p c1 and \p c2 relate: 1 when they are the same
 *  oriented circle, -1 when they are opposite, 0 when they differ as sets;
 *  2 when either is degenerate or off the origin (left to the general
 *  comparison of planes). */
int circle_relation(const CGAL::Sphere_circle<K>& c1, const CGAL::Sphere_circle<K>& c2)
{
  const K::Plane_3::Rep &h1 = c1.rep(), &h2 = c2.rep();
  if (sign_of(h1.d()) != 0 || sign_of(h2.d()) != 0) return 2;
  const CGAL::Gmpq* const u[3] = {&h1.a(), &h1.b(), &h1.c()};
  const CGAL::Gmpq* const v[3] = {&h2.a(), &h2.b(), &h2.c()};
  // The first coordinate of the first normal that is not zero.
  int i = 0;
  while (i < 3 && sign_of(*u[i]) == 0) ++i;
  if (i == 3 || (sign_of(*v[0]) == 0 && sign_of(*v[1]) == 0 && sign_of(*v[2]) == 0)) return 2;
  // Parallel normals: every 2x2 cross term vanishes; the coordinate zero
  // in one then zero in the other.
  for (int j = 0; j < 3; ++j)
    if (cross_term_sign(*u[j], *u[(j + 1) % 3], *v[j], *v[(j + 1) % 3]) != 0) return 0;
  return sign_of(*u[i]) == sign_of(*v[i]) ? 1 : -1;
}

}

namespace CGAL {

template <>
Sphere_circle<K>::Sphere_circle(const Point& p, const Point& q) : Base(circle_plane(p, q))
{}

template <>
Point intersection<K>(const Sphere_circle<K>& c1, const Sphere_circle<K>& c2)
{
  // The coefficients themselves: the plane's accessors copy.
  const K::Plane_3::Rep &h1 = c1.rep(), &h2 = c2.rep();
  const CGAL::Gmpq* const u[3] = {&h1.a(), &h1.b(), &h1.c()};
  const CGAL::Gmpq* const v[3] = {&h2.a(), &h2.b(), &h2.c()};
  CGAL::Gmpq x, y, z;
  cross_product_of(u, v, x, y, z);
  return Point(K::Vector_3(x, y, z));
}

template <>
Point Sphere_segment<K>::intersection(const Sphere_segment<K>& s) const
{
  CGAL_assertion(!equal_as_sets(sphere_circle(), s.sphere_circle()));
  // The crossing and its antipode lie on both circles exactly: which of
  // them lies on both arcs is told by the orientations alone.
  const auto on_arc = [](const Sphere_segment<K>& t, const Point& p) {
    if (!t.is_long()) return t.has_on_after_intersection(p);
    return t.source_orientation(p) != NEGATIVE || t.target_orientation(p) != NEGATIVE;
  };
  const Point p = CGAL::intersection(sphere_circle(), s.sphere_circle());
  if (on_arc(*this, p) && on_arc(s, p)) return p;
  return p.antipode();
}

template <>
bool equal_as_sets<K>(const Sphere_circle<K>& c1, const Sphere_circle<K>& c2)
{
  const int relation = circle_relation(c1, c2);
  if (relation == 2) return c1 == c2 || c1 == c2.opposite();
  return relation != 0;
}

template <>
Point Positive_halfsphere_geometry<K>::intersection(const Sphere_segment<K>& s1,
                                                   const Sphere_segment<K>& s2) const
{
  const int relation = circle_relation(s1.sphere_circle(), s2.sphere_circle());
  const bool opposite = relation == 2 ? s1.sphere_circle() == s2.sphere_circle().opposite()
                                      : relation == -1;
  if (!opposite) return s1.intersection(s2);
  CGAL_assertion(s1.target() == s2.target());
  return s1.target();
}

template <>
Sphere_segment<K> Positive_halfsphere_geometry<K>::construct_segment(const Point& p,
                                                                     const Point& q) const
{
  const K::Vector_3 n = circle_normal(p, q);
  if (is_null(n)) return Sphere_segment<K>(p, q);
  return Sphere_segment<K>(p, q, Sphere_circle<K>(n.x(), n.y(), n.z()));
}

template <>
bool Sphere_point<K>::operator==(const Sphere_point<K>& q) const
{
  return same_direction(*this, q);
}

template <>
int spherical_orientation<K>(const Point& p1, const Point& p2, const Point& p3)
{
  const K::Point_3 &q1 = p1, &q2 = p2, &q3 = p3;
  double d[9];
  const CGAL::Gmpq* const exact[9] = {&q1.x(), &q1.y(), &q1.z(), &q2.x(), &q2.y(),
                                      &q2.z(), &q3.x(), &q3.y(), &q3.z()};
  int in_range = 0;
  while (in_range < 9 && approximate(*exact[in_range], d[in_range])) ++in_range;
  if (in_range == 9) {
    // The six products of the determinant, each within 2^-46 relative
    // (three inputs within 2^-48, two products within an ulp), summed
    // within 5 ulps of their total magnitude.
    const double t[6] = {d[0] * d[4] * d[8], -d[0] * d[5] * d[7], -d[1] * d[3] * d[8],
                         d[1] * d[5] * d[6], d[2] * d[3] * d[7],  -d[2] * d[4] * d[6]};
    double det = 0.0, magnitude = 0.0;
    for (double term : t) {
      det += term;
      magnitude += std::fabs(term);
    }
    const int sign = sign_beyond(det, 0x1p-43 * magnitude);
    if (sign != 2) return sign;
  } else {
    CGAL::Protect_FPU_rounding<true> upwards;
    const Interval x1 = interval_of(q1.x()), y1 = interval_of(q1.y()), z1 = interval_of(q1.z());
    const Interval x2 = interval_of(q2.x()), y2 = interval_of(q2.y()), z2 = interval_of(q2.z());
    const Interval x3 = interval_of(q3.x()), y3 = interval_of(q3.y()), z3 = interval_of(q3.z());
    const int sign = certain_sign(x1 * (y2 * z3 - z2 * y3) - y1 * (x2 * z3 - z2 * x3) +
                                  z1 * (x2 * y3 - y2 * x3));
    if (sign != 2) return sign;
  }
  static const CGAL::Gmpq s_zero(0);
  const CGAL::Gmpq* const c[12] = {&s_zero,  &s_zero,  &s_zero,  &q1.x(), &q1.y(), &q1.z(),
                                   &q2.x(), &q2.y(), &q2.z(), &q3.x(), &q3.y(), &q3.z()};
  for (int i = 3; i < 12; ++i)
    if (!VESK::is_integer(*c[i])) return CGAL::orientation(K::Point_3(ORIGIN), q1, q2, q3);
  return VESK::integer_orientation(c);
}

template <>
int spherical_compare<K>(const Point& p1, const Point& p2, int axis, int pos)
{
  assert(axis >= 0 && axis <= 2);
  if (same_direction(p1, p2)) return 0;
  const int pole1 = pole(p1, axis), pole2 = pole(p2, axis);
  if (pole1 < 0 || pole2 > 0) return -1;
  if (pole2 < 0 || pole1 > 0) return 1;

  const K::Point_3 &q1 = p1, &q2 = p2;
  const Gmpq &x1 = q1.x(), &y1 = q1.y(), &z1 = q1.z();
  const Gmpq &x2 = q2.x(), &y2 = q2.y(), &z2 = q2.z();
  // Both on the great circle orthogonal to the sweep axis.
  if (axis == 0 && sign_of(x1) == 0 && sign_of(x2) == 0) {
    const int s1 = sign_of(z1);
    if (s1 != sign_of(z2)) return -pos * s1;
    return -s1 * cross_term_sign(z1, y1, z2, y2);
  }
  if (axis == 1 && sign_of(y1) == 0 && sign_of(y2) == 0) {
    const int s1 = sign_of(x1);
    if (s1 != sign_of(x2)) return pos * s1;
    return s1 * cross_term_sign(x1, z1, x2, z2);
  }
  if (axis == 2 && sign_of(z1) == 0 && sign_of(z2) == 0) {
    const int s1 = sign_of(x1);
    if (s1 != sign_of(x2)) return pos * s1;
    return s1 * cross_term_sign(y1, x1, y2, x2);
  }
  // The half-circles from pole to pole through the two points, in order of
  // their angle; on one half-circle, the angle from the first pole.
  const int by_half_circle = axis == 1 ? cross_term_sign(x1, y1, x2, y2) : cross_term_sign(x1, z1, x2, z2);
  if (by_half_circle != 0) return by_half_circle;
  if (axis == 0) return pos * cross_term_sign(x2, y2, x1, y1);
  return -pos * cross_term_sign(y2, z2, y1, z1);
}

}
