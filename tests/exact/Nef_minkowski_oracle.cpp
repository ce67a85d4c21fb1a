/*
 * Builds CGAL's Minkowski sum of two convex polytopes as Nef polyhedra over Epeck, moving exact
 * rationals to and from Epeck through their text. The constructor takes the convex hull of each
 * point set and calls build, which turns both hulls into Nef polyhedra. sum copies those two and
 * stores their minkowski_sum_3. sum_vertices reads the stored sum back as exact points, so it
 * reports a sum only after sum has run. nef_minkowski_vertices runs this sequence once.
 */
#include "exact/Nef_minkowski_oracle.h"
#include "tests/exact/Cgal_convex_hull.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Nef_polyhedron_3.h>
#include <CGAL/Polyhedron_3.h>
#include <CGAL/minkowski_sum_3.h>

#include <sstream>

namespace vesk_test {

namespace {

typedef CGAL::Epeck Epeck;
typedef CGAL::Polyhedron_3<Epeck> Epeck_polyhedron;
typedef CGAL::Nef_polyhedron_3<Epeck> Nef;
typedef VESK::Exact_kernel::Point_3 Point_3;

// Exact conversions through the rationals' text "n/d", whichever GMP
// wrapper the kernel's exact type is.
Epeck::FT to_epeck(const CGAL::Gmpq& q)
{
  std::ostringstream text;
  text << q;
  return Epeck::FT(Epeck::FT::ET(text.str()));
}

CGAL::Gmpq from_epeck(const Epeck::FT& x)
{
  std::ostringstream text;
  text << CGAL::exact(x);
  return CGAL::Gmpq(text.str());
}

Epeck_polyhedron hull(const std::vector<Point_3>& points)
{
  std::vector<Epeck::Point_3> converted;
  for (const Point_3& p : points) converted.emplace_back(to_epeck(p.x()), to_epeck(p.y()), to_epeck(p.z()));
  Epeck_polyhedron hull;
  CGAL::convex_hull_3(converted.begin(), converted.end(), hull);
  return hull;
}

}

// The hulls are kept alongside the Nef polyhedra so that build can rebuild a and b from them as
// often as it is called.
struct Nef_minkowski_pair::Impl {
  Epeck_polyhedron hull_a, hull_b;
  Nef a, b, sum;
};

Nef_minkowski_pair::Nef_minkowski_pair(const std::vector<Point_3>& a, const std::vector<Point_3>& b)
  : m_impl(new Impl{hull(a), hull(b), Nef(), Nef(), Nef()})
{
  build();
}

Nef_minkowski_pair::~Nef_minkowski_pair() = default;

std::size_t Nef_minkowski_pair::build()
{
  m_impl->a = Nef(m_impl->hull_a);
  m_impl->b = Nef(m_impl->hull_b);
  // The returned count lets a caller keep the build's result in use, for example when timing it.
  return m_impl->a.number_of_vertices() + m_impl->b.number_of_vertices();
}

std::size_t Nef_minkowski_pair::sum()
{
  // minkowski_sum_3 decomposes its operands in place: sum copies.
  Nef a = m_impl->a, b = m_impl->b;
  m_impl->sum = CGAL::minkowski_sum_3(a, b);
  return m_impl->sum.number_of_vertices();
}

std::set<Point_3> Nef_minkowski_pair::sum_vertices() const
{
  std::set<Point_3> vertices;
  for (auto v = m_impl->sum.vertices_begin(); v != m_impl->sum.vertices_end(); ++v) {
    const Epeck::Point_3& p = v->point();
    vertices.insert(Point_3(from_epeck(p.x()), from_epeck(p.y()), from_epeck(p.z())));
  }
  return vertices;
}

std::set<Point_3> nef_minkowski_vertices(const std::vector<Point_3>& a, const std::vector<Point_3>& b)
{
  Nef_minkowski_pair pair(a, b);
  pair.sum();
  return pair.sum_vertices();
}

}
