#ifndef CGAL_POLYHEDRAL_CGM_IMPL_H
#define CGAL_POLYHEDRAL_CGM_IMPL_H

/*! \file
 * Member bodies of Polyhedral_cgm: counts, the dual-face walk and the
 * Minkowski sum by overlay.
 */

#include "exact/Cubical_gaussian_map_3_impl.h"
#include "exact/Polyhedral_cgm.h"
#include "exact/Polyhedral_cgm_overlay_impl.h"

#include <CGAL/Arr_overlay_2.h>

#include <cassert>
#include <ctime>
#include <iostream>

namespace CGAL {

template <class K, class D>
bool Polyhedral_cgm<K, D>::is_effectively_real(Vertex_const_handle v)
{
  if (v->is_real()) return true;
  if (v->location() != 3) return false;
  for (Vertex_const_handle w = Base::adjacent_vertex(v); w != v; w = Base::adjacent_vertex(w))
    if (w->is_real()) return true;
  return false;
}

template <class K, class D>
unsigned Polyhedral_cgm<K, D>::number_of_edges() const
{
  // Every arc has two ends at real vertices. An end piece that runs along a
  // cube edge is present in both faces of that edge, so it weighs half.
  unsigned weighted_ends = 0;
  for (unsigned f = 0; f < Base::NUM_FACES; ++f) {
    const typename Base::Arrangement& arr = this->arrangement(f);
    for (auto h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h) {
      if (!h->is_real() || !is_effectively_real(h->source())) continue;
      const bool on_boundary = h->face()->is_unbounded() || h->twin()->face()->is_unbounded();
      weighted_ends += on_boundary ? 1 : 2;
    }
  }
  return weighted_ends / 4;
}

template <class K, class D>
unsigned Polyhedral_cgm<K, D>::number_of_facets() const
{
  unsigned inner = 0, on_edges = 0;
  for (unsigned f = 0; f < Base::NUM_FACES; ++f) {
    const typename Base::Arrangement& arr = this->arrangement(f);
    for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
      if (!v->is_real()) continue;
      if (v->location() == 2) ++on_edges;
      else ++inner;
    }
  }
  return inner + on_edges / 2;
}

template <class K, class D>
unsigned Polyhedral_cgm<K, D>::number_of_vertices()
{
  for (unsigned f = 0; f < Base::NUM_FACES; ++f) {
    typename Base::Arrangement& arr = this->arrangement(f);
    for (auto face = arr.faces_begin(); face != arr.faces_end(); ++face)
      if (!face->is_unbounded()) face->set_is_set(false);
  }
  unsigned count = 0;
  for (unsigned f = 0; f < Base::NUM_FACES; ++f) {
    typename Base::Arrangement& arr = this->arrangement(f);
    for (auto face = arr.faces_begin(); face != arr.faces_end(); ++face) {
      if (face->is_unbounded() || face->is_set()) continue;
      ++count;
      process_boundary_faces(face, Face_nop_op());
    }
  }
  return count;
}

template <class K, class D>
template <class Op>
void Polyhedral_cgm<K, D>::process_boundary_faces(Face_handle face, Op op)
{
  face->set_is_set(true);
  for (auto ccb = face->outer_ccbs_begin(); ccb != face->outer_ccbs_end(); ++ccb) {
    auto h = *ccb;
    do {
      if (!h->is_real() && h->twin()->face()->is_unbounded()) {
        Face_handle across = Base::face_across(h);
        if (!across->is_set()) process_boundary_faces(across, op);
      }
      h = h->next();
    } while (h != *ccb);
  }
}

template <class K, class D>
bool Polyhedral_cgm<K, D>::minkowski_sum(const Polyhedral_cgm& a, const Polyhedral_cgm& b,
                                         float* seconds)
{
  if (seconds != nullptr) *seconds = 0.0f;
  // The overlay reads the operands while it writes the result, so a result
  // that is an operand is refused (and left as it is).
  if (&a == this || &b == this) {
    std::cerr << "Polyhedral_cgm::minkowski_sum(): result is an operand ("
              << (&a == this ? "first" : "second") << ")" << std::endl;
    return false;
  }
  this->clear();
  if (a.is_empty() || b.is_empty()) {
    std::cerr << "Polyhedral_cgm::minkowski_sum(): empty operand ("
              << (a.is_empty() ? "first" : "second") << ")" << std::endl;
    return false;
  }
  const std::clock_t start = std::clock();
  // The overlay cannot read one arrangement as both operands. A copy of an
  // operand's face is its overlay with the face of the map of the origin
  // (bare squares): every record the overlay reads is carried over.
  Polyhedral_cgm origin;
  if (&a == &b) origin.init_arrangements();
  for (unsigned i = 0; i < Base::NUM_FACES; ++i) {
    Polyhedral_cgm_overlay<Polyhedral_cgm> traits(i);
    if (&a != &b) overlay(a.arrangement(i), b.arrangement(i), this->arrangement(i), traits);
    else {
      typename Base::Arrangement copy;
      overlay(b.arrangement(i), origin.arrangement(i), copy, traits);
      overlay(a.arrangement(i), copy, this->arrangement(i), traits);
    }
  }
  // Restore the corner table: the overlay made new corner vertices.
  for (unsigned j = 0; j < Base::NUM_FACES; ++j) {
    typename Base::Arrangement& arr = this->arrangement(j);
    for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
      if (v->location() != 3) continue;
      for (unsigned k = 0; k < Base::NUM_CORNERS; ++k)
        if (v->point() == Base::get_corner_point(k)) {
          this->m_corners[j][k] = v;
          break;
        }
    }
    for (unsigned k = 0; k < Base::NUM_CORNERS; ++k)
      if (this->m_corners[j][k] == typename Base::Vertex_handle()) {
        std::cerr << "Polyhedral_cgm::minkowski_sum(): corner missing in face (" << j << ")"
                  << std::endl;
        this->clear();
        return false;
      }
  }
  this->link_corners();
  this->process_corner_reality();
  this->process_edges();
  if (seconds != nullptr)
    *seconds = static_cast<float>(std::clock() - start) / 1000000.0f;
  return true;
}

}

#endif
