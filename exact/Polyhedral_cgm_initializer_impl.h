#ifndef CGAL_POLYHEDRAL_CGM_INITIALIZER_IMPL_H
#define CGAL_POLYHEDRAL_CGM_INITIALIZER_IMPL_H

#include "exact/Cgm_initializer_impl.h"
#include "exact/Polyhedral_cgm_initializer.h"

#include <CGAL/Polyhedron_incremental_builder_3.h>

#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace CGAL {

namespace cgm_detail {

template <class Point_3>
const Point_3& to_exact_point(const Point_3& p) { return p; }

/*! Float 3-vectors: each component becomes the rational of exactly its value. */
template <class Point_3, class Vector3>
Point_3 to_exact_point(const Vector3& v)
{
  typedef typename Kernel_traits<Point_3>::Kernel::FT FT;
  return Point_3(FT(static_cast<double>(v[0])), FT(static_cast<double>(v[1])),
                 FT(static_cast<double>(v[2])));
}

template <class Point_3, class Iterator>
Point_3 exact_point(Iterator it, std::true_type) { return *it; }
template <class Point_3, class Iterator>
Point_3 exact_point(Iterator it, std::false_type) { return to_exact_point<Point_3>(*it); }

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
  if (!problem.str().empty()) {
    std::cerr << "Build_surface::operator()(): " << problem.str() << std::endl;
    m_error = true;
    return;
  }

  Polyhedron_incremental_builder_3<HalfedgeDS> builder(hds, false);
  builder.begin_surface(std::max(m_num_vertices, num_coords), std::max(m_num_facets, facets.size()), 0);
  typedef typename std::iterator_traits<CoordIterator>::value_type Coord;
  typedef std::is_same<typename std::decay<Coord>::type, Point_3> Is_exact;
  std::size_t i = 0;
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
    std::cerr << "Build_surface::operator()(): facets do not form an oriented manifold ("
              << facets.size() << " facets)" << std::endl;
    m_error = true;
    return;
  }
  builder.end_surface();
}

template <class Cgm>
typename Polyhedral_cgm_initializer<Cgm>::Vector_3
Polyhedral_cgm_initializer<Cgm>::Normal_vector::operator()(typename Polyhedron::Facet& facet) const
{
  const auto first = facet.halfedge();
  auto h = first;
  do {
    const Point_3& p = h->vertex()->point();
    const Point_3& q = h->next()->vertex()->point();
    const Point_3& r = h->next()->next()->vertex()->point();
    const Vector_3 n = CGAL::cross_product(q - p, r - q);
    if (n != NULL_VECTOR) return n;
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
  if (surface.error()) return false;
  if (!polyhedron.is_closed()) {
    polyhedron.normalize_border();
    std::cerr << "Polyhedral_cgm_initializer::operator()(): polyhedron is not closed ("
              << polyhedron.size_of_border_edges() << " border edges)" << std::endl;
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
    if (f->plane() == NULL_VECTOR) {
      std::cerr << "Polyhedral_cgm_initializer::operator()(): degenerate facet (" << index << ")"
                << std::endl;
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
void Polyhedral_cgm_initializer<Cgm>::compute_projections(Polyhedron& polyhedron)
{
  typedef typename Base::Projected_normal Projected_normal;
  Cgm& cgm = *this->m_cgm;
  cgm.init_arrangements();

  // Coplanar facets share one normal, hence one map vertex: every facet
  // uses the projected normal of the first facet with the same direction.
  std::map<Point_3, Projected_normal*> by_point;
  std::map<const void*, Projected_normal*> representative;
  for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f) {
    Projected_normal& pn = f->projected_normal();
    pn.compute_projection(f->plane());
    pn.set_real(true);
    auto inserted = by_point.insert(std::make_pair(pn.point(), &pn));
    representative[&*f] = inserted.first->second;
  }
  std::set<std::pair<Projected_normal*, Projected_normal*> > arcs;

  for (auto v = polyhedron.vertices_begin(); v != polyhedron.vertices_end(); ++v) {
    const auto start = v->halfedge();
    auto o = start;
    do {
      auto p = o->next()->opposite();
      if (!p->processed()) {
        m_vertex1 = v;
        m_vertex2 = p->opposite()->vertex();
        m_halfedge = p;
        Projected_normal& pn1 = *representative[&*o->facet()];
        Projected_normal& pn2 = *representative[&*p->facet()];
        const bool new_arc = (&pn1 != &pn2) &&
          arcs.insert(std::minmax(&pn1, &pn2)).second;
        if (new_arc) {
          const unsigned common = pn1.faces_mask() & pn2.faces_mask();
          if (common != 0) {
            unsigned f = 0;
            while ((common & Cgm::face_mask(f)) == 0) ++f;
            this->insert(pn1, pn2, f, true);
          }
          else {
            unsigned m1 = pn1.faces_mask(), m2 = pn2.faces_mask();
            if (pn1.num_faces() > 1)
              for (unsigned j = 0; j < Cgm::NUM_FACES; ++j)
                if ((m1 & Cgm::face_mask(j)) && (m2 & Cgm::face_mask((j + 3) % 6)))
                  m1 &= ~Cgm::face_mask(j);
            if (pn2.num_faces() > 1)
              for (unsigned j = 0; j < Cgm::NUM_FACES; ++j)
                if ((m1 & Cgm::face_mask(j)) && (m2 & Cgm::face_mask((j + 3) % 6)))
                  m2 &= ~Cgm::face_mask((j + 3) % 6);
            unsigned f1 = 0, f2 = 0;
            while (f1 < Cgm::NUM_FACES && (m1 & Cgm::face_mask(f1)) == 0) ++f1;
            while (f2 < Cgm::NUM_FACES && (m2 & Cgm::face_mask(f2)) == 0) ++f2;
            if (f1 == Cgm::NUM_FACES) f1 = 0;
            if (f2 == Cgm::NUM_FACES) f2 = 0;
            const Vector_3 normal = CGAL::cross_product(pn1.point() - ORIGIN, pn2.point() - ORIGIN);
            if (normal == NULL_VECTOR) {
              this->set_error("Polyhedral_cgm_initializer::compute_projections",
                              "opposite facet normals on one edge");
              return;
            }
            const typename Base::Plane plane(normal.x(), normal.y(), normal.z());
            this->connect(pn1, f1, pn2, f2, plane, true);
          }
          if (this->m_error) return;
        }
        p->set_processed(true);
        p->opposite()->set_processed(true);
        if (m_visitor != nullptr) {
          for (unsigned axis = 0; axis < 3; ++axis) {
            if (pn1.has_vertex(axis)) m_visitor->update_dual_face(o->facet(), pn1.vertex(axis));
            if (pn2.has_vertex(axis)) m_visitor->update_dual_face(p->facet(), pn2.vertex(axis));
          }
        }
      }
      o = p;
    } while (o != start);
  }
  cgm.process_corner_reality();
  cgm.process_edges();
  fill_empty_faces();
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
