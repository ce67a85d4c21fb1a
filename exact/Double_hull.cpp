// The hull of double points with exact predicates, thinned by a certified
// inner polytope first.

#include "exact/Double_hull.h"

#include "exact/Exact_conversion.h"

#include <CGAL/Convex_hull_traits_3.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Gmpq.h>
#include <CGAL/Polyhedron_3.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/convex_hull_3.h>

#include <boost/iterator/counting_iterator.hpp>
#include <boost/iterator/transform_iterator.hpp>

#include <gmp.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

namespace VESK {

namespace {

typedef CGAL::Exact_predicates_inexact_constructions_kernel Kernel;
typedef Kernel::Point_3 Point_3;
typedef CGAL::Polyhedron_3<Kernel> Polyhedron;
//! The hull's own output: vertices and faces held in arrays, by index.
typedef CGAL::Surface_mesh<Point_3> Mesh;

//! The points of a coordinate list read in place, by index.
template <class T> struct Point_at {
  const T* xyz;
  Point_3 operator()(std::size_t i) const
  { return Point_3(double(xyz[3 * i]), double(xyz[3 * i + 1]), double(xyz[3 * i + 2])); }
};

template <class T>
boost::transform_iterator<Point_at<T>, boost::counting_iterator<std::size_t>>
point_iterator(const T* xyz, std::size_t i)
{ return boost::make_transform_iterator(boost::counting_iterator<std::size_t>(i), Point_at<T>{xyz}); }

//! Inputs smaller than this go to the hull whole.
const std::size_t s_thinning_size = 20000;
/*! About this many points make the sample that tells whether thinning is
 *  worth it: when more than a quarter of them are vertices of their own
 *  hull, nearly every point is on the hull's boundary (a sphere, a flat
 *  cap), so that thinning would drop few points at the price of an inner
 *  polytope with as many facets as the sample has points. */
const std::size_t s_probe_size = 1024;
//! About this many points make the sample whose hull is the inner polytope.
const std::size_t s_sample_size = 8192;
//! Cells along a side of each face of the cube that sorts directions.
const int s_cells = 24;
/*! Relative margin (about 2^-23) that every bound gives away. The inner
 *  region is computed in a frame scaled by a power of two where it is
 *  about as large as 1, so that every double operation behind a bound works
 *  on normal numbers with a relative error of at most 2^-53: the few dozen
 *  of them add up to less than 2^-40, and the cone of a cell, with the
 *  rounding of the cell a direction is sorted into, is off by less than
 *  2^-40 radians. The margin is far above both, at every scale of input. */
const double s_margin = 1e-7;
/*! The smallest distance, in the scaled frame, from the centre to a facet
 *  of the inner polytope for which points are dropped: the squares of
 *  distances that are compared stay far above the subnormal range, where
 *  rounding is no longer relative. */
const double s_smallest = 0x1p-300;

/*! The cube-map cell of the direction \p v: face (0 to 5) times s_cells^2
 *  plus the row and column on it. \pre v is not zero */
int cell_of(double x, double y, double z)
{
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  int face;
  double u, w, m;
  if (ax >= ay && ax >= az) { face = x > 0 ? 0 : 1; u = y; w = z; m = ax; }
  else if (ay >= az) { face = y > 0 ? 2 : 3; u = z; w = x; m = ay; }
  else { face = z > 0 ? 4 : 5; u = x; w = y; m = az; }
  const int i = std::min(s_cells - 1, std::max(0, int((u / m + 1) * 0.5 * s_cells)));
  const int j = std::min(s_cells - 1, std::max(0, int((w / m + 1) * 0.5 * s_cells)));
  return (face * s_cells + i) * s_cells + j;
}

//! The unit direction of face \p face at the face coordinates (u, w) in [-1, 1].
std::array<double, 3> direction(int face, double u, double w)
{
  std::array<double, 3> d;
  const double s = face % 2 == 0 ? 1 : -1;
  switch (face / 2) {
  case 0: d = {s, u, w}; break;
  case 1: d = {w, s, u}; break;
  default: d = {u, w, s}; break;
  }
  const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (double& c : d) c /= l;
  return d;
}

//! \return q * 2^k, exactly.
CGAL::Gmpq times_power_of_two(const CGAL::Gmpq& q, long k)
{
  mpq_t r;
  mpq_init(r);
  if (k >= 0) mpq_mul_2exp(r, q.mpq(), mp_bitcnt_t(k));
  else mpq_div_2exp(r, q.mpq(), mp_bitcnt_t(-k));
  const CGAL::Gmpq result(r);
  mpq_clear(r);
  return result;
}

/*! \return e with 2^(e-1) < |q| < 2^(e+1), whatever the size of q.
 *  \pre q is not zero */
long binary_exponent(const CGAL::Gmpq& q)
{
  mpq_srcptr r = q.mpq();
  return long(mpz_sizeinbase(mpq_numref(r), 2)) - long(mpz_sizeinbase(mpq_denref(r), 2));
}

/*! @brief A region strictly inside the hull of some of the points: around
 *  a centre, a radius for each cube-map cell of directions below which
 *  every point in that cell's directions is strictly inside.
 *
 * The region lives in a frame where a point p is at p * 2^-e - c: the
 * power of two makes the inner polytope about as large as 1, whatever the
 * scale of the input, and c is the centre. The inner polytope's facet
 * planes are computed in rationals, so that the centre is proved strictly
 * inside each, and are rounded to doubles only after an exact scaling that
 * brings them near 1. The cone of each cell is widened and every radius
 * shrunk by a margin far above the rounding of the double operations that
 * follow. */
class Inner_region {
public:
  //! \return whether a region was found (the sample spans space and is not too thin)
  template <class T> bool build(const T* xyz, std::size_t n)
  {
    const Point_at<T> point{xyz};
    std::vector<Point_3> sample;
    const std::size_t stride = std::max<std::size_t>(1, n / s_sample_size);
    for (std::size_t i = 0; i < n; i += stride) sample.push_back(point(i));
    // The extreme points along the axes make the sample reach out: every
    // point lies in the sample's bounding box.
    for (int axis = 0; axis < 3; ++axis) {
      std::size_t low = 0, high = 0;
      for (std::size_t i = 1; i < n; ++i) {
        if (xyz[3 * i + axis] < xyz[3 * low + axis]) low = i;
        if (xyz[3 * i + axis] > xyz[3 * high + axis]) high = i;
      }
      sample.push_back(point(low));
      sample.push_back(point(high));
    }
    if (Double_hull::span(sample.begin(), sample.end()) != Double_hull::SOLID) return false;
    Polyhedron inner;
    CGAL::convex_hull_3(sample.begin(), sample.end(), inner);

    // The frame's power of two: the box of the inner polytope, halved so
    // that its extent cannot overflow, then clamped so that 2^-e is a
    // normal double (the scaled extent then stays within [2^-52, 4]).
    double half_extent = 0;
    for (int i = 0; i < 3; ++i) {
      double low = HUGE_VAL, high = -HUGE_VAL;
      for (auto v = inner.vertices_begin(); v != inner.vertices_end(); ++v) {
        low = std::min(low, v->point()[i]);
        high = std::max(high, v->point()[i]);
      }
      half_extent = std::max(half_extent, high * 0.5 - low * 0.5);
    }
    if (!(half_extent > 0)) return false;
    const int e = std::max(-1022, std::min(1022, std::ilogb(half_extent) + 1));
    m_scale = std::ldexp(1.0, -e);

    // The centre: the mean of the inner polytope's scaled vertices.
    double c[3] = {0, 0, 0};
    for (auto v = inner.vertices_begin(); v != inner.vertices_end(); ++v)
      for (int i = 0; i < 3; ++i) c[i] += v->point()[i] * m_scale;
    for (int i = 0; i < 3; ++i) {
      m_centre[i] = c[i] / double(inner.size_of_vertices());
      if (!std::isfinite(m_centre[i])) return false;
    }

    // Each facet in the frame: its outer unit normal and the centre's
    // distance to it. The plane is computed in rationals in the input's own
    // coordinates, where the centre is at c * 2^e, and rounded only after
    // an exact scaling that brings the largest coordinate of its normal
    // within (1/2, 2): the squares of the rounded normal and the distance
    // in the frame stay normal doubles.
    std::vector<std::array<double, 4>> planes;
    CGAL::Gmpq centre[3];
    for (int i = 0; i < 3; ++i) centre[i] = times_power_of_two(exact_value(m_centre[i]), e);
    for (auto f = inner.facets_begin(); f != inner.facets_end(); ++f) {
      auto h = f->halfedge();
      const Point_3 &p = h->vertex()->point(), &q = h->next()->vertex()->point(),
                    &r = h->next()->next()->vertex()->point();
      const CGAL::Gmpq px = exact_value(p.x()), py = exact_value(p.y()), pz = exact_value(p.z());
      const CGAL::Gmpq ux = exact_value(q.x()) - px, uy = exact_value(q.y()) - py,
                       uz = exact_value(q.z()) - pz;
      const CGAL::Gmpq vx = exact_value(r.x()) - px, vy = exact_value(r.y()) - py,
                       vz = exact_value(r.z()) - pz;
      const CGAL::Gmpq normal[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
      // The outer normal: the centre strictly behind the plane.
      const CGAL::Gmpq distance =
        normal[0] * (px - centre[0]) + normal[1] * (py - centre[1]) + normal[2] * (pz - centre[2]);
      if (CGAL::sign(distance) != CGAL::POSITIVE) return false;
      long top = LONG_MIN;
      for (const CGAL::Gmpq& x : normal)
        if (CGAL::sign(x) != CGAL::ZERO) top = std::max(top, binary_exponent(x));
      double d[3];
      for (int i = 0; i < 3; ++i) d[i] = CGAL::to_double(times_power_of_two(normal[i], -top));
      const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      const double away = CGAL::to_double(times_power_of_two(distance, -top - e)) / length;
      if (!(away >= s_smallest)) return false;
      planes.push_back({d[0] / length, d[1] / length, d[2] / length, away});
    }

    double inner_radius = HUGE_VAL;
    for (const auto& plane : planes) inner_radius = std::min(inner_radius, plane[3]);
    inner_radius *= 1 - s_margin;
    m_inner_square = inner_radius * inner_radius;

    // Each cell: its axis and the angle of its cone, widened; then the
    // nearest that a facet's plane comes to the centre within that cone.
    m_square.assign(6 * s_cells * s_cells, m_inner_square);
    for (int face = 0; face < 6; ++face) {
      for (int i = 0; i < s_cells; ++i) {
        for (int j = 0; j < s_cells; ++j) {
          const double u0 = 2.0 * i / s_cells - 1, u1 = 2.0 * (i + 1) / s_cells - 1;
          const double w0 = 2.0 * j / s_cells - 1, w1 = 2.0 * (j + 1) / s_cells - 1;
          const auto axis = direction(face, (u0 + u1) / 2, (w0 + w1) / 2);
          double cos_cone = 1;
          for (double u : {u0, u1})
            for (double w : {w0, w1}) {
              const auto corner = direction(face, u, w);
              cos_cone = std::min(cos_cone, axis[0] * corner[0] + axis[1] * corner[1] +
                                              axis[2] * corner[2]);
            }
          const double cone = std::acos(std::max(-1.0, std::min(1.0, cos_cone))) + s_margin;
          const double cos_beta = std::cos(cone), sin_beta = std::sin(cone);
          double radius = HUGE_VAL;
          for (const auto& plane : planes) {
            const double cos_theta = plane[0] * axis[0] + plane[1] * axis[1] + plane[2] * axis[2];
            // The largest cosine between the normal and a direction of the cone.
            double reach = 1;
            if (cos_theta < cos_beta) {
              const double sin_theta = std::sqrt(std::max(0.0, 1 - cos_theta * cos_theta));
              reach = cos_theta * cos_beta + sin_theta * sin_beta;
            }
            reach = std::min(1.0, reach + s_margin);
            if (reach > 0) radius = std::min(radius, plane[3] / reach);
          }
          radius = std::max(inner_radius, radius * (1 - s_margin));
          m_square[(face * s_cells + i) * s_cells + j] = radius * radius;
        }
      }
    }
    return true;
  }

  /*! Whether the point (\p px, \p py, \p pz) is proved strictly inside the
   *  hull. Scaling by the power of two is exact unless it underflows, the
   *  subtraction is exact when its result is subnormal, so the offset is
   *  within a relative 2^-52 (and an absolute 2^-1074) of the true one;
   *  every point lies in the sample's box, so nothing overflows. */
  bool inside(double px, double py, double pz) const
  {
    const double x = px * m_scale - m_centre[0], y = py * m_scale - m_centre[1],
                 z = pz * m_scale - m_centre[2];
    const double square = x * x + y * y + z * z;
    if (square < m_inner_square) return true;
    return square < m_square[cell_of(x, y, z)];
  }

private:
  double m_scale;       // 2^-e of the frame
  double m_centre[3];   // in the frame
  double m_inner_square;
  std::vector<double> m_square;  // per cell, the square of its radius
};

/*! Whether most points of a regular sample of the \p n points at \p xyz
 *  are vertices of the sample's hull. */
template <class T> bool mostly_extreme(const T* xyz, std::size_t n)
{
  const Point_at<T> point{xyz};
  std::vector<Point_3> probe;
  const std::size_t stride = std::max<std::size_t>(1, n / s_probe_size);
  for (std::size_t i = 0; i < n; i += stride) probe.push_back(point(i));
  if (Double_hull::span(probe.begin(), probe.end()) != Double_hull::SOLID) return false;
  Mesh hull;
  CGAL::convex_hull_3(probe.begin(), probe.end(), hull);
  return 4 * hull.number_of_vertices() > probe.size();
}

/*! CGAL's hull of the points [\p first, \p last), which span space, as
 *  \p points and \p triangles by index. Its traits are named: CGAL's
 *  default for this output is the bare kernel, whose planes through three
 *  points are rounded, where the traits of its mesh output decide on the
 *  points themselves. */
template <class Iterator>
void indexed_hull(Iterator first, Iterator last, std::vector<Point_3>& points,
                  std::vector<Double_hull::Triangle>& triangles)
{
  typedef CGAL::Convex_hull_traits_3<Kernel, CGAL::Default, CGAL::Tag_true> Traits;
  CGAL::convex_hull_3<Iterator, Point_3, std::vector<Point_3>, std::vector<Double_hull::Triangle>,
                      Traits>(first, last, points, triangles, Traits());
  // The facets all face one way, and for four points this output gives
  // them facing in: a vertex off the first facet tells which way.
  const Double_hull::Triangle& t = triangles.front();
  for (const Point_3& p : points) {
    const CGAL::Orientation side = CGAL::orientation(points[t[0]], points[t[1]], points[t[2]], p);
    if (side == CGAL::COPLANAR) continue;
    if (side == CGAL::POSITIVE)
      for (Double_hull::Triangle& facet : triangles) std::swap(facet[1], facet[2]);
    break;
  }
}

} // namespace

Double_hull::Double_hull() = default;

Double_hull::~Double_hull() = default;

Double_hull::Span Double_hull::build(const float* xyz, std::size_t n) { return build_from(xyz, n); }

Double_hull::Span Double_hull::build(const double* xyz, std::size_t n) { return build_from(xyz, n); }

template <class T> Double_hull::Span Double_hull::build_from(const T* xyz, std::size_t n)
{
  m_vertices.clear();
  m_triangles.clear();
  const Span result = span(point_iterator(xyz, 0), point_iterator(xyz, n));
  if (result != SOLID && result != PLANAR) return result;

  if (result == PLANAR) {
    // A polygon: CGAL's mesh output, which gives it its border.
    Mesh hull;
    CGAL::convex_hull_3(point_iterator(xyz, 0), point_iterator(xyz, n), hull);
    // A mesh just built has removed nothing: its indices run from 0.
    assert(!hull.has_garbage());
    m_vertices.reserve(hull.number_of_vertices());
    for (Mesh::Vertex_index v : hull.vertices()) {
      assert(std::size_t(v) == m_vertices.size());
      const Point_3& p = hull.point(v);
      m_vertices.push_back({p.x(), p.y(), p.z()});
    }
    m_triangles.reserve(hull.number_of_faces());
    for (Mesh::Face_index f : hull.faces()) {
      const Mesh::Halfedge_index h = hull.halfedge(f);
      const Mesh::Halfedge_index g = hull.next(h);
      m_triangles.push_back({std::size_t(hull.target(h)), std::size_t(hull.target(g)),
                             std::size_t(hull.target(hull.next(g)))});
    }
    return result;
  }

  // A solid: its points and triangles by index, straight from the hull.
  // Only the points that may be on the hull's boundary are made points.
  std::vector<Point_3> points;
  Inner_region region;
  if (n >= s_thinning_size && !mostly_extreme(xyz, n) && region.build(xyz, n)) {
    std::vector<Point_3> kept;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = xyz[3 * i], y = xyz[3 * i + 1], z = xyz[3 * i + 2];
      if (!region.inside(x, y, z)) kept.emplace_back(x, y, z);
    }
    indexed_hull(kept.begin(), kept.end(), points, m_triangles);
  }
  else indexed_hull(point_iterator(xyz, 0), point_iterator(xyz, n), points, m_triangles);
  m_vertices.reserve(points.size());
  for (const Point_3& p : points) m_vertices.push_back({p.x(), p.y(), p.z()});
  return result;
}

} // namespace VESK
