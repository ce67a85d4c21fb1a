#ifndef VESK_BENCH_RANDOM_POLYTOPES_H
#define VESK_BENCH_RANDOM_POLYTOPES_H

// Random convex polytopes for the Gaussian-map benchmarks: points on the
// unit sphere (all of them hull vertices), their exact convex hull as a
// vertex list and a -1-terminated facet list (and as a polyhedron, on
// request), and the cubical Gaussian map built from those lists.

#include "exact/Exact_kernel.h"
#include "exact/Exact_polyhedral_cgm.h"

#include <CGAL/Polyhedron_3.h>
#include <CGAL/convex_hull_3.h>

#include <cmath>
#include <map>
#include <random>
#include <unordered_map>
#include <vector>

namespace vesk_bench {

typedef VESK::Exact_kernel::Point_3 Exact_point_3;
typedef CGAL::Polyhedron_3<VESK::Exact_kernel> Exact_polyhedron_3;

//! The precision of the coordinates of random sphere points: doubles or
//! floats on the unit sphere, or integers on the sphere of radius
//! s_integer_radius.
enum class Coordinates { DOUBLE, FLOAT, INTEGER };

//! The radius of the sphere of points with integer coordinates: their
//! pairwise sums stay far below 2^53, so doubles hold them exactly, while
//! rounding to integers moves a point much less than the sphere bulges
//! between neighbouring points of the largest sets used, which thus stay
//! in convex position.
const double s_integer_radius = 65536.0;

//! \p n points uniformly on the unit sphere (or on the sphere of radius
//! s_integer_radius for integers), from the generator seeded with \p seed,
//! their coordinates rounded to \p precision.
inline std::vector<Exact_point_3> random_sphere_points(unsigned n, unsigned seed,
                                                       Coordinates precision)
{
  std::mt19937 random(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<Exact_point_3> points;
  while (points.size() < n) {
    const double x = normal(random), y = normal(random), z = normal(random);
    const double l = std::sqrt(x * x + y * y + z * z);
    if (l < 1e-6) continue;
    if (precision == Coordinates::INTEGER)
      points.emplace_back(std::round(s_integer_radius * x / l), std::round(s_integer_radius * y / l),
                          std::round(s_integer_radius * z / l));
    else if (precision == Coordinates::FLOAT)
      points.emplace_back(double(float(x / l)), double(float(y / l)), double(float(z / l)));
    else
      points.emplace_back(x / l, y / l, z / l);
  }
  return points;
}

//! A convex polytope: its vertices and its facets as -1-terminated lists of
//! vertex indices.
struct Exact_polytope {
  std::vector<Exact_point_3> points;
  std::vector<int> indices;
};

//! \return \p p itself.
inline const Exact_point_3& exact_point(const Exact_point_3& p) { return p; }

//! \return the exact point of the double coordinates of \p p.
template <class Point>
Exact_point_3 exact_point(const Point& p)
{
  return Exact_point_3(CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z()));
}

//! The vertex and facet lists of the polyhedron \p hull, the vertices in
//! its order, as exact points.
template <class Polyhedron>
Exact_polytope polytope_of(const Polyhedron& hull)
{
  Exact_polytope polytope;
  std::unordered_map<const void*, int> index;
  index.reserve(hull.size_of_vertices());
  polytope.points.reserve(hull.size_of_vertices());
  for (auto v = hull.vertices_begin(); v != hull.vertices_end(); ++v) {
    index[&*v] = static_cast<int>(polytope.points.size());
    polytope.points.push_back(exact_point(v->point()));
  }
  for (auto f = hull.facets_begin(); f != hull.facets_end(); ++f) {
    auto h = f->facet_begin();
    do polytope.indices.push_back(index[&*h->vertex()]);
    while (++h != f->facet_begin());
    polytope.indices.push_back(-1);
  }
  return polytope;
}

//! The exact convex hull of \p points as vertex and facet lists, the
//! vertices in the order of the hull's; \p polyhedron, when given, receives
//! the hull itself (its facet planes not set).
inline Exact_polytope hull_polytope(const std::vector<Exact_point_3>& points,
                                    Exact_polyhedron_3* polyhedron = nullptr)
{
  Exact_polyhedron_3 own;
  Exact_polyhedron_3& hull = polyhedron != nullptr ? *polyhedron : own;
  hull.clear();
  CGAL::convex_hull_3(points.begin(), points.end(), hull);
  return polytope_of(hull);
}

//! Builds the cubical Gaussian map of \p p into \p cgm.
//! \return false when the construction fails.
inline bool build_cgm(VESK::Exact_polyhedral_cgm& cgm, const Exact_polytope& p)
{
  VESK::Exact_polyhedral_cgm_initializer initializer(cgm);
  VESK::Exact_polyhedral_cgm_initializer::Build_surface<VESK::Exact_point_iterator> surface(
    p.points.begin(), p.points.end(), p.points.size(), p.indices.data(),
    p.indices.data() + p.indices.size(), 0, p.points.size(), 0, 0);
  return initializer(surface);
}

}

#endif
