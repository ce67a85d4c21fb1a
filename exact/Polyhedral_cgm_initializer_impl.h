#ifndef CGAL_POLYHEDRAL_CGM_INITIALIZER_IMPL_H
#define CGAL_POLYHEDRAL_CGM_INITIALIZER_IMPL_H

#include "exact/Cgm_arithmetic.h"
#include "exact/Cgm_initializer_impl.h"
#include "exact/Exact_conversion.h"
#include "exact/Filtered_rational_kernel.h"
#include "exact/Integer_coordinates.h"
#include "exact/Polyhedral_cgm_initializer.h"

#include <CGAL/Interval_nt.h>
#include <CGAL/Polyhedron_incremental_builder_3.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Uncertain.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace CGAL {

namespace cgm_detail {

template <class Point_3>
const Point_3& to_exact_point(const Point_3& p) { return p; }

/*! Float 3-vectors: each component becomes the rational of exactly its
 * value, through the library's one checked conversion. \pre finite */
template <class Point_3, class Vector3>
Point_3 to_exact_point(const Vector3& v)
{
  typedef typename Kernel_traits<Point_3>::Kernel::FT FT;
  return Point_3(FT(VESK::exact_value(static_cast<double>(v[0]))),
                 FT(VESK::exact_value(static_cast<double>(v[1]))),
                 FT(VESK::exact_value(static_cast<double>(v[2]))));
}

template <class Point_3, class Iterator>
Point_3 exact_point(Iterator it, std::true_type) { return *it; }
template <class Point_3, class Iterator>
Point_3 exact_point(Iterator it, std::false_type) { return to_exact_point<Point_3>(*it); }

typedef Simple_cartesian<Interval_nt_advanced> Approximate_kernel;

/*! \return intervals that hold the coordinates of \p p, valid in any
 * rounding mode. */
template <class Point_3>
Approximate_kernel::Point_3 approximate_point(const Point_3& p)
{
  return Approximate_kernel::Point_3(Interval_nt_advanced(VESK::rational_interval(p.x())),
                                     Interval_nt_advanced(VESK::rational_interval(p.y())),
                                     Interval_nt_advanced(VESK::rational_interval(p.z())));
}

/*! \brief The turning test of Polyhedral_cgm_initializer::turns_once() on
 * the distinct directions \p d around a vertex (consecutive ones differ,
 * and so do the last and the first), with the predicates of \p Kernel.
 * \return its result, or indeterminate when a predicate is. */
template <class Kernel>
Uncertain<bool> turns_once_around(const std::vector<typename Kernel::Vector_3>& d)
{
  typedef typename Kernel::Vector_3 Vector;
  const Uncertain<bool> unknown = Uncertain<bool>::indeterminate();
  const std::size_t k = d.size();
  // A vertex inside a facet or an edge: nothing to turn around.
  if (k < 3) return true;
  // The sum of the normals lies inside the cone of a convex vertex. Seen
  // from outside along it, the facets around the vertex (in the
  // polyhedron's order, clockwise) turn clockwise at every step, and pass
  // the direction of the first normal only when they come back to it. (A
  // zero sum leaves every orientation collinear: no turn.)
  Vector axis = NULL_VECTOR;
  for (const Vector& n : d) axis = axis + n;
  auto orientation = [&axis](const Vector& m, const Vector& n) -> Uncertain<Orientation> {
    return Kernel().orientation_3_object()(axis, m, n);
  };
  for (std::size_t i = 0; i < k; ++i) {
    const Uncertain<Orientation> o = orientation(d[i], d[(i + 1) % k]);
    if (!is_certain(o)) return unknown;
    if (get_certain(o) != NEGATIVE) return false;
  }
  const Vector& first = d[0];
  Uncertain<Orientation> o = orientation(first, d[1]);
  for (std::size_t i = 1; i < k; ++i) {
    if (!is_certain(o)) return unknown;
    if (get_certain(o) == COLLINEAR) {
      const Uncertain<Sign> s =
        CGAL::sign(CGAL::cross_product(axis, first) * CGAL::cross_product(axis, d[i]));
      if (!is_certain(s)) return unknown;
      if (get_certain(s) == POSITIVE) return false;
    }
    if (i + 1 == k) break;
    const Uncertain<Orientation> next = orientation(first, d[i + 1]);
    if (!is_certain(next)) return unknown;
    if (get_certain(o) == POSITIVE && get_certain(next) == NEGATIVE) return false;
    o = next;
  }
  return true;
}

/*! \brief Polyhedral_cgm_initializer::turns_once() on intervals of the
 * normals (\p scratch holds them).
 * \return its result when the intervals decide every step, else
 * indeterminate. */
template <class Vector_3>
Uncertain<bool> turns_once_approximately(const std::vector<Vector_3>& normals,
                                         std::vector<Approximate_kernel::Vector_3>& scratch)
{
  typedef Approximate_kernel::Vector_3 Vector;
  typedef Interval_nt_advanced Interval;
  const Uncertain<bool> unknown = Uncertain<bool>::indeterminate();
  CGAL::Protect_FPU_rounding<true> upwards;
  // Distinct directions: a cross product that is surely not zero. Equal
  // ones would have to be merged, which intervals cannot tell.
  auto differ = [](const Vector& m, const Vector& n) {
    const Vector c = CGAL::cross_product(m, n);
    return certainly((c.x() != 0) | (c.y() != 0) | (c.z() != 0));
  };
  std::vector<Vector>& directions = scratch;
  directions.clear();
  for (const Vector_3& n : normals) {
    const Vector v(Interval(VESK::rational_interval(n.x())), Interval(VESK::rational_interval(n.y())),
                   Interval(VESK::rational_interval(n.z())));
    if (!directions.empty() && !differ(directions.back(), v)) return unknown;
    directions.push_back(v);
  }
  if (directions.size() > 1 && !differ(directions.back(), directions.front())) return unknown;
  return turns_once_around<Approximate_kernel>(directions);
}

/*! Hashes an exact point by the low limbs of its coordinates. */
struct Rational_point_hash {
  template <class Point_3>
  std::size_t operator()(const Point_3* p) const
  {
    std::size_t h = 0;
    for (unsigned i = 0; i < 3; ++i) {
      mpq_srcptr q = (*p)[i].mpq();
      h = h * 1000003u + static_cast<std::size_t>(mpz_getlimbn(mpq_numref(q), 0)) * 31u +
          static_cast<std::size_t>(mpz_getlimbn(mpq_denref(q), 0)) + (mpq_sgn(q) < 0 ? 7u : 0u);
    }
    return h;
  }
};

/*! Compares exact points given by address. */
struct Rational_point_equal {
  template <class Point_3>
  bool operator()(const Point_3* p, const Point_3* q) const
  {
    for (unsigned i = 0; i < 3; ++i)
      if (mpq_equal((*p)[i].mpq(), (*q)[i].mpq()) == 0) return false;
    return true;
  }
};

/*! \return false when a float coordinate is NaN or infinite (it has no
 * rational value); exact points are always finite. */
template <class Iterator>
bool is_finite_point(Iterator, std::true_type) { return true; }
template <class Iterator>
bool is_finite_point(Iterator it, std::false_type)
{
  for (unsigned i = 0; i < 3; ++i)
    if (!VESK::has_exact_value(static_cast<double>((*it)[i]))) return false;
  return true;
}

}

template <class Cgm>
template <class CoordIterator>
Polyhedral_cgm_initializer<Cgm>::Build_surface<CoordIterator>::Build_surface(
  CoordIterator coords_begin, CoordIterator coords_end, std::size_t num_vertices,
  const int* indices_begin, const int* indices_end, std::size_t num_facets,
  std::size_t marked_vertex_index, std::size_t marked_edge_index, std::size_t marked_facet_index) :
  m_coords_begin(coords_begin), m_coords_end(coords_end), m_num_vertices(num_vertices),
  m_indices_begin(indices_begin), m_indices_end(indices_end), m_num_facets(num_facets),
  m_marked_vertex_index(marked_vertex_index), m_marked_edge_index(marked_edge_index),
  m_marked_facet_index(marked_facet_index)
{}

template <class Cgm>
template <class CoordIterator>
void Polyhedral_cgm_initializer<Cgm>::Build_surface<CoordIterator>::operator()(HalfedgeDS& hds)
{
  // Read the facets first, so that bad input never reaches the builder.
  const std::size_t num_coords = static_cast<std::size_t>(std::distance(m_coords_begin, m_coords_end));
  std::vector<std::vector<std::size_t> > facets(1);
  std::vector<bool> used(num_coords, false);
  std::ostringstream problem;
  for (const int* it = m_indices_begin; it != m_indices_end && problem.str().empty(); ++it) {
    if (*it == -1) {
      facets.emplace_back();
      continue;
    }
    const std::size_t index = static_cast<std::size_t>(static_cast<unsigned>(*it));
    if (*it < 0 || index >= num_coords) problem << "index out of range (" << *it << ")";
    else {
      for (std::size_t other : facets.back())
        if (other == index) problem << "facet repeats a vertex (" << index << ")";
      facets.back().push_back(index);
      used[index] = true;
    }
  }
  if (facets.back().empty()) facets.pop_back();  // the last facet may lack its -1
  for (std::size_t i = 0; i < facets.size() && problem.str().empty(); ++i)
    if (facets[i].size() < 3) problem << "facet with fewer than three vertices (" << i << ")";
  for (std::size_t i = 0; i < num_coords && problem.str().empty(); ++i)
    if (!used[i]) problem << "unused coordinate (" << i << ")";
  if (problem.str().empty() && facets.empty()) problem << "no facets (0)";
  typedef typename std::iterator_traits<CoordIterator>::value_type Coord;
  typedef std::is_same<typename std::decay<Coord>::type, Point_3> Is_exact;
  std::size_t i = 0;
  for (CoordIterator it = m_coords_begin; it != m_coords_end && problem.str().empty(); ++it, ++i)
    if (!cgm_detail::is_finite_point(it, Is_exact())) problem << "coordinate not finite (" << i << ")";
  if (!problem.str().empty()) {
    m_problem = problem.str();
    return;
  }

  Polyhedron_incremental_builder_3<HalfedgeDS> builder(hds, false);
  builder.begin_surface(std::max(m_num_vertices, num_coords), std::max(m_num_facets, facets.size()), 0);
  i = 0;
  for (CoordIterator it = m_coords_begin; it != m_coords_end; ++it, ++i) {
    auto v = builder.add_vertex(cgm_detail::exact_point<Point_3>(it, Is_exact()));
    if (i == m_marked_vertex_index) v->set_marked(true);
  }
  for (std::size_t f = 0; f < facets.size(); ++f) {
    auto facet = builder.begin_facet();
    if (builder.error()) break;
    if (f == m_marked_facet_index) facet->set_marked(true);
    for (std::size_t index : facets[f]) builder.add_vertex_to_facet(index);
    builder.end_facet();
    if (builder.error()) break;
  }
  if (builder.error()) {
    builder.rollback();
    problem << "facets do not form an oriented manifold (" << facets.size() << " facets)";
    m_problem = problem.str();
    return;
  }
  builder.end_surface();
}

template <class Cgm>
typename Polyhedral_cgm_initializer<Cgm>::Vector_3
Polyhedral_cgm_initializer<Cgm>::Normal_vector::operator()(typename Polyhedron::Facet& facet) const
{
  // Computed on integers, as the direction with coprime coordinates.
  const auto first = facet.halfedge();
  auto h = first;
  do {
    const Point_3& p = h->vertex()->point();
    const Point_3& q = h->next()->vertex()->point();
    const Point_3& r = h->next()->next()->vertex()->point();
    const typename Base::FT* const c[9] = {&p.x(), &p.y(), &p.z(), &q.x(), &q.y(),
                                           &q.z(), &r.x(), &r.y(), &r.z()};
    typename Base::FT x, y, z;
    VESK::integer_normal(c, x, y, z);
    if (!CGAL::is_zero(x) || !CGAL::is_zero(y) || !CGAL::is_zero(z)) return Vector_3(x, y, z);
    h = h->next();
  } while (h != first);
  return Vector_3(NULL_VECTOR);
}

template <class Cgm>
template <class CoordIterator>
bool Polyhedral_cgm_initializer<Cgm>::operator()(Build_surface<CoordIterator>& surface)
{
  this->m_cgm->clear();
  this->m_error = false;
  Polyhedron polyhedron;
  polyhedron.delegate(surface);
  if (surface.error()) {
    report("Build_surface::operator()", surface.problem());
    return false;
  }
  if (!polyhedron.is_closed()) {
    polyhedron.normalize_border();
    std::ostringstream what;
    what << "polyhedron is not closed (" << polyhedron.size_of_border_edges() << " border edges)";
    report("Polyhedral_cgm_initializer::operator()", what.str());
    return false;
  }
  std::size_t edge = 0;
  for (auto h = polyhedron.halfedges_begin(); h != polyhedron.halfedges_end(); ++h, ++h, ++edge)
    if (edge == surface.marked_edge_index()) {
      h->set_marked(true);
      h->opposite()->set_marked(true);
    }
  polyhedron.normalize_border();
  std::size_t index = 0;
  for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f, ++index) {
    f->plane() = Normal_vector()(*f);
    const Vector_3& n = f->plane();
    if (CGAL::is_zero(n.x()) && CGAL::is_zero(n.y()) && CGAL::is_zero(n.z())) {
      report("Polyhedral_cgm_initializer::operator()",
             "degenerate facet (" + std::to_string(index) + ")");
      return false;
    }
  }
  compute_projections(polyhedron);
  if (this->m_error) {
    this->m_cgm->clear();
    return false;
  }
  return true;
}

template <class Cgm>
typename Polyhedral_cgm_initializer<Cgm>::Polyhedron::Halfedge_handle
Polyhedral_cgm_initializer<Cgm>::base_halfedge(typename Polyhedron::Facet& facet)
{
  // The same three vertices as Normal_vector.
  const auto first = facet.halfedge();
  auto h = first;
  do {
    if (!CGAL::collinear(h->vertex()->point(), h->next()->vertex()->point(),
                         h->next()->next()->vertex()->point()))
      return h;
    h = h->next();
  } while (h != first);
  return first;
}

template <class Cgm>
bool Polyhedral_cgm_initializer<Cgm>::check_convexity(Polyhedron& polyhedron)
{
  typedef cgm_detail::Approximate_kernel::Point_3 Approximate_point;
  typedef typename Polyhedron::Vertex_handle Vertex;
  const std::string function = "Polyhedral_cgm_initializer::compute_projections";
  // A point strictly inside a convex polytope: the centroid of four of its
  // vertices that span a tetrahedron.
  std::vector<Point_3> span;
  for (auto v = polyhedron.vertices_begin(); v != polyhedron.vertices_end() && span.size() < 4;
       ++v) {
    const Point_3& p = v->point();
    const bool independent =
      (span.size() == 0) || (span.size() == 1 && p != span[0]) ||
      (span.size() == 2 && !CGAL::collinear(span[0], span[1], p)) ||
      (span.size() == 3 && !CGAL::coplanar(span[0], span[1], span[2], p));
    if (independent) span.push_back(p);
  }
  if (span.size() < 4) {
    report(function, "polyhedron is flat");
    return false;
  }
  const Point_3 inside_point = CGAL::centroid(span[0], span[1], span[2], span[3]);

  // The orientation tests are decided on intervals of the coordinates,
  // converted once per vertex, and exactly only where those do not tell.
  struct Filtered_point {
    const Point_3* exact;
    Approximate_point approximate;
  };
  auto filtered = [](const Point_3& p) {
    return Filtered_point{&p, cgm_detail::approximate_point(p)};
  };
  std::vector<Filtered_point> vertex_points;
  vertex_points.reserve(polyhedron.size_of_vertices());
  for (auto v = polyhedron.vertices_begin(); v != polyhedron.vertices_end(); ++v) {
    v->set_index(vertex_points.size());
    vertex_points.push_back(filtered(v->point()));
  }
  auto point_of = [&vertex_points](Vertex v) -> const Filtered_point& {
    return vertex_points[v->index()];
  };
  const Filtered_point inside = filtered(inside_point);
  auto orientation = [](const Filtered_point& p, const Filtered_point& q, const Filtered_point& r,
                        const Filtered_point& t) {
    {
      CGAL::Protect_FPU_rounding<true> upwards;
      const Uncertain<Orientation> o = cgm_detail::Approximate_kernel().orientation_3_object()(
        p.approximate, q.approximate, r.approximate, t.approximate);
      if (is_certain(o)) return get_certain(o);
    }
    return CGAL::orientation(*p.exact, *q.exact, *r.exact, *t.exact);
  };
  std::set<const void*> bad_edges;  // one halfedge of each edge that folds in

  std::size_t index = 0, inward = 0;
  std::size_t bad_facet = polyhedron.size_of_facets();
  bool bad_facet_planar = true;  // a facet off its own plane is not called "not convex"
  for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f, ++index) {
    // A triangle that is not degenerate is a planar convex polygon, and its
    // corners turn as its plane does: only its side of the inside counts.
    const bool triangle = f->is_triangle();
    const auto base = triangle ? f->halfedge() : base_halfedge(*f);
    const Filtered_point& p = point_of(base->vertex());
    const Filtered_point& q = point_of(base->next()->vertex());
    const Filtered_point& r = point_of(base->next()->next()->vertex());
    const Orientation side = orientation(p, q, r, inside);
    if (side == POSITIVE) ++inward;
    // Every vertex on the plane of the base: a facet that rounding bent
    // out of its plane is told as such, not as a fold.
    bool planar = true;
    if (!triangle) {
      auto g = base->next()->next()->next();
      for (; g != base && planar; g = g->next())
        if (orientation(p, q, r, point_of(g->vertex())) != COPLANAR) planar = false;
    }
    bool convex = planar && (side == NEGATIVE);
    // Planar, turning left at every corner (seen from outside), and going
    // round once: the x and y of its sides change sign twice at most.
    unsigned changes[2] = {0, 0};
    int first[2] = {0, 0}, last[2] = {0, 0};
    auto h = f->halfedge();
    if (!triangle) do {
      const Filtered_point& x = point_of(h->vertex());
      const Filtered_point& y = point_of(h->next()->vertex());
      const Filtered_point& z = point_of(h->next()->next()->vertex());
      if (convex && orientation(x, y, z, inside) == POSITIVE) convex = false;
      for (unsigned i = 0; i < 2; ++i) {
        const int sign = static_cast<int>(CGAL::compare((*y.exact)[i], (*x.exact)[i]));
        if (sign == 0) continue;
        if (first[i] == 0) first[i] = sign;
        if (last[i] != 0 && sign != last[i]) ++changes[i];
        last[i] = sign;
      }
      h = h->next();
    } while (h != f->halfedge() && convex);
    // Cyclically, the last side against the first.
    for (unsigned i = 0; i < 2; ++i)
      if (convex && (changes[i] + (first[i] != last[i] ? 1 : 0)) > 2) convex = false;
    if (!convex && bad_facet == polyhedron.size_of_facets()) {
      bad_facet = index;
      bad_facet_planar = planar;
    }
    // Every edge folds outwards: the vertices of the facet across lie on or
    // below this facet's plane (the first one off it decides). Each edge is
    // checked from one of its sides.
    if (convex) {
      h = f->halfedge();
      do {
        const auto across = h->opposite();
        if (std::less<const void*>()(&*h, &*across)) {
          for (auto g = across->next(); g != across; g = g->next()) {
            const Orientation o = orientation(p, q, r, point_of(g->vertex()));
            if (o == COPLANAR) continue;
            if (o == POSITIVE) bad_edges.insert(&*h);
            break;
          }
        }
        h = h->next();
      } while (h != f->halfedge());
    }
  }
  if (inward == polyhedron.size_of_facets()) {
    std::ostringstream what;
    what << "facets wind inward (" << inward << " facets)";
    report(function, what.str());
    return false;
  }
  if (bad_facet != polyhedron.size_of_facets()) {
    std::ostringstream what;
    if (bad_facet_planar) what << "polyhedron is not convex (facet " << bad_facet << ")";
    else what << "facet " << bad_facet << " is not planar";
    report(function, what.str());
    return false;
  }
  if (!bad_edges.empty()) {
    // The first in the polyhedron's edge order.
    std::size_t edge = 0;
    for (auto h = polyhedron.halfedges_begin(); h != polyhedron.halfedges_end(); ++h, ++h, ++edge)
      if (bad_edges.count(&*h) != 0 || bad_edges.count(&*h->opposite()) != 0) break;
    std::ostringstream what;
    what << "polyhedron is not convex (edge " << edge << ")";
    report(function, what.str());
    return false;
  }
  // Convex at every edge, the surface may still wrap more than once around
  // a vertex (a star of facets over a pentagram, say).
  index = 0;
  std::vector<Vector_3> normals;
  std::vector<cgm_detail::Approximate_kernel::Vector_3> approximate_normals;
  for (auto v = polyhedron.vertices_begin(); v != polyhedron.vertices_end(); ++v, ++index) {
    normals.clear();
    auto h = v->vertex_begin();
    const auto start = h;
    do normals.push_back(h->facet()->plane());
    while (++h != start);
    const Uncertain<bool> quick = cgm_detail::turns_once_approximately(normals, approximate_normals);
    if (is_certain(quick) ? !get_certain(quick) : !turns_once(normals)) {
      std::ostringstream what;
      what << "polyhedron is not convex (vertex " << index << ")";
      report(function, what.str());
      return false;
    }
  }
  return true;
}

template <class Cgm>
bool Polyhedral_cgm_initializer<Cgm>::turns_once(std::vector<Vector_3>& normals)
{
  // Facets in one plane make one corner of the vertex's normal cone. Equal
  // directions (positive multiples) are told apart by the kernel's filtered
  // predicate, without constructing a cross product.
  auto same_direction = [](const Vector_3& m, const Vector_3& n) {
    return m.direction() == n.direction();
  };
  std::size_t k = 0;
  for (std::size_t i = 0; i < normals.size(); ++i)
    if (k == 0 || !same_direction(normals[k - 1], normals[i])) normals[k++] = normals[i];
  while (k > 1 && same_direction(normals[k - 1], normals[0])) --k;
  normals.resize(k);
  // Exact predicates always decide.
  return get_certain(cgm_detail::turns_once_around<typename Base::Kernel>(normals));
}

template <class Cgm>
void Polyhedral_cgm_initializer<Cgm>::compute_projections(Polyhedron& polyhedron)
{
  typedef typename Base::FT FT;
  typedef typename Base::Projected_normal Projected_normal;
  typedef typename Base::Piece Piece;
  typedef typename Polyhedron::Vertex_handle Polyhedron_vertex;
  Cgm& cgm = *this->m_cgm;
  if (this->m_error) return;
  if (!check_convexity(polyhedron)) return;
  cgm.init_arrangements();
  this->reset_boundary_index();

  // Coplanar facets share one normal, hence one map vertex: every facet
  // uses the projected normal of the first facet with the same direction
  // (the same projected point). The plane of an arc goes through the origin
  // and its two normals; any positive multiple of their cross product
  // serves as its normal, so it is formed from the facet normals on
  // integers, without fractions. `Normal_vector` gives integral normals;
  // others are brought to their integral direction first.
  std::unordered_map<const Point_3*, Projected_normal*, cgm_detail::Rational_point_hash,
                     cgm_detail::Rational_point_equal> by_point;
  by_point.reserve(polyhedron.size_of_facets());
  for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f) {
    Vector_3& n = f->plane();
    if (!VESK::is_integer(n.x()) || !VESK::is_integer(n.y()) || !VESK::is_integer(n.z())) {
      FT x, y, z;
      VESK::integer_direction(n.x(), n.y(), n.z(), x, y, z);
      n = Vector_3(x, y, z);
    }
    Projected_normal& pn = f->projected_normal();
    pn.compute_projection(f->plane());
    pn.set_real(true);
    f->set_shared_normal(by_point.emplace(&pn.point(), &pn).first->second);
  }

  // Every arc once, with the primal vertices on its two sides. Collinear
  // primal edges between the same two planes (a vertex in the middle of an
  // edge) make one arc, whose sides take the outermost of their vertices.
  struct Arc {
    Projected_normal* pn1;
    Projected_normal* pn2;
    Polyhedron_vertex vertex1;
    Polyhedron_vertex vertex2;
    typename Polyhedron::Halfedge_handle halfedge;
  };
  std::vector<Arc> arcs;
  typedef std::pair<Projected_normal*, Projected_normal*> Ends;
  std::unordered_map<Ends, std::size_t, cgm_detail::Pointer_pair_hash> arc_index;
  arc_index.reserve(polyhedron.size_of_halfedges() / 2);
  std::vector<Piece> pieces;
  std::vector<std::size_t> piece_arc;
  std::deque<Projected_normal> crossings;
  for (auto v = polyhedron.vertices_begin(); v != polyhedron.vertices_end(); ++v) {
    const auto start = v->halfedge();
    auto o = start;
    do {
      auto p = o->next()->opposite();
      if (!p->processed()) {
        Projected_normal& pn1 = *o->facet()->shared_normal();
        Projected_normal& pn2 = *p->facet()->shared_normal();
        if (&pn1 != &pn2) {
          const auto found = arc_index.emplace(std::minmax(&pn1, &pn2), arcs.size());
          Polyhedron_vertex vertex1 = v, vertex2 = p->opposite()->vertex();
          if (found.second) {
            arcs.push_back(Arc{&pn1, &pn2, vertex1, vertex2, p});
            const Vector_3& d1 = o->facet()->plane();
            const Vector_3& d2 = p->facet()->plane();
            const FT* const u[3] = {&d1.x(), &d1.y(), &d1.z()};
            const FT* const w[3] = {&d2.x(), &d2.y(), &d2.z()};
            FT x, y, z;
            VESK::integer_cross_product(u, w, x, y, z);
            if (CGAL::is_zero(x) && CGAL::is_zero(y) && CGAL::is_zero(z)) {
              report("Polyhedral_cgm_initializer::compute_projections",
                     "opposite facet normals on one edge");
              return;
            }
            const typename Base::Plane plane(x, y, z);
            if (!this->route(pn1, pn2, plane, pieces, crossings)) return;
            piece_arc.resize(pieces.size(), arcs.size() - 1);
          }
          else {
            Arc& arc = arcs[found.first->second];
            if (&pn1 != arc.pn1) std::swap(vertex1, vertex2);
            const Vector_3 along = arc.vertex1->point() - arc.vertex2->point();
            for (Polyhedron_vertex w : {vertex1, vertex2}) {
              if (CGAL::is_positive(along * (w->point() - arc.vertex1->point()))) arc.vertex1 = w;
              if (CGAL::is_negative(along * (w->point() - arc.vertex2->point()))) arc.vertex2 = w;
            }
          }
        }
        p->set_processed(true);
        p->opposite()->set_processed(true);
      }
      o = p;
    } while (o != start);
  }

  // The vertices on the square boundaries first, then each face's inside in
  // one sweep, then the arcs along cube edges (whose hooks write the faces
  // beside the square sides, which the sweeps may have replaced).
  for (const Piece& piece : pieces) {
    this->record_boundary_vertices(piece);
    if (this->m_error) return;
  }
  auto enter_arc = [this, &arcs, &piece_arc](std::size_t piece) {
    const Arc& arc = arcs[piece_arc[piece]];
    m_vertex1 = arc.vertex1;
    m_vertex2 = arc.vertex2;
    m_halfedge = arc.halfedge;
  };
  std::vector<std::size_t> inside[Cgm::NUM_FACES];
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (!Base::is_along_cube_edge(pieces[i])) inside[pieces[i].face].push_back(i);
  for (unsigned c = 0; c < Cgm::NUM_FACES; ++c) {
    this->insert_face_pieces(c, pieces, inside[c], [this, &enter_arc](std::size_t i, Halfedge_handle h) {
      enter_arc(i);
      this->handle_new_edge(h);
    });
    if (this->m_error) return;
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (!Base::is_along_cube_edge(pieces[i])) continue;
    enter_arc(i);
    this->insert_along_cube_edge(pieces[i]);
    if (this->m_error) return;
  }
  cgm.process_corner_reality();
  cgm.process_edges();
  fill_empty_faces();
  if (m_visitor != nullptr)
    for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f) {
      const Projected_normal& pn = *f->shared_normal();
      for (unsigned axis = 0; axis < 3; ++axis)
        if (pn.has_vertex(axis)) m_visitor->update_dual_face(f, pn.vertex(axis));
    }
}

template <class Cgm>
void Polyhedral_cgm_initializer<Cgm>::report(const std::string& function, const std::string& what)
{
  this->set_error(function, what + " (" + m_name + ")");
}

template <class Cgm>
void Polyhedral_cgm_initializer<Cgm>::fill_empty_faces()
{
  // A square that no arc entered lies inside one dual face; take the point
  // of a neighbouring piece (repeated, as that piece may be empty too).
  Cgm& cgm = *this->m_cgm;
  for (bool progress = true; progress;) {
    progress = false;
    for (unsigned i = 0; i < Cgm::NUM_FACES; ++i) {
      auto& arr = cgm.arrangement(i);
      if (arr.number_of_faces() != 2) continue;
      auto square = arr.faces_begin();
      if (square->is_unbounded()) ++square;
      if (square->is_set()) continue;
      auto first = *square->outer_ccbs_begin();
      auto h = first;
      do {
        if (!h->is_real()) {
          auto across = Cgm::face_across(h);
          if (across->is_set()) {
            square->set_point(across->point());
            square->set_is_set(true);
            if (m_visitor != nullptr) m_visitor->update_dual_vertex(across, square);
            progress = true;
            break;
          }
        }
        h = h->next();
      } while (h != first);
    }
  }
}

template <class Cgm>
void Polyhedral_cgm_initializer<Cgm>::handle_new_edge(Halfedge_handle h)
{
  h->twin()->face()->set_point(m_vertex1->point());
  h->twin()->face()->set_is_set(true);
  h->face()->set_point(m_vertex2->point());
  h->face()->set_is_set(true);
  if (m_visitor == nullptr) return;
  m_visitor->update_dual_vertex(m_vertex1, h->twin()->face());
  m_visitor->update_dual_vertex(m_vertex2, h->face());
  m_visitor->update_dual_halfedge(m_halfedge, h);
  m_visitor->update_dual_halfedge(m_halfedge, h->twin());
}

template <class Cgm>
void Polyhedral_cgm_initializer<Cgm>::handle_new_boundary_edge(Halfedge_handle h)
{
  if (!h->face()->is_unbounded()) {
    h->face()->set_point(m_vertex2->point());
    h->face()->set_is_set(true);
    if (m_visitor == nullptr) return;
    m_visitor->update_dual_vertex(m_vertex2, h->face());
    m_visitor->update_dual_halfedge(m_halfedge, h);
  }
  else {
    h->twin()->face()->set_point(m_vertex1->point());
    h->twin()->face()->set_is_set(true);
    if (m_visitor == nullptr) return;
    m_visitor->update_dual_vertex(m_vertex1, h->twin()->face());
    m_visitor->update_dual_halfedge(m_halfedge, h->twin());
  }
}

}

#endif
