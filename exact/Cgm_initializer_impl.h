#ifndef CGAL_CGM_INITIALIZER_IMPL_H
#define CGAL_CGM_INITIALIZER_IMPL_H

#include "exact/Cgm_initializer.h"

#include <CGAL/Arr_naive_point_location.h>
#include <CGAL/version.h>

#include <iostream>

namespace CGAL {

/*! \brief What a point location in one arrangement found: a vertex, a
 * halfedge or a face (hides the variant type of the CGAL version). */
template <class Arrangement>
struct Cgm_location {
  typename Arrangement::Vertex_const_handle vertex;
  typename Arrangement::Halfedge_const_handle halfedge;
  bool is_vertex = false;
  bool is_halfedge = false;

  Cgm_location(const Arrangement& arr, const typename Arrangement::Point_2& p)
  {
    Arr_naive_point_location<Arrangement> locator(arr);
    const auto result = locator.locate(p);
    typedef typename Arrangement::Vertex_const_handle Vertex;
    typedef typename Arrangement::Halfedge_const_handle Halfedge;
#if CGAL_VERSION_NR >= 1060000000
    const Vertex* v = std::get_if<Vertex>(&result);
    const Halfedge* h = std::get_if<Halfedge>(&result);
#else
    const Vertex* v = boost::get<Vertex>(&result);
    const Halfedge* h = boost::get<Halfedge>(&result);
#endif
    if (v != nullptr) { vertex = *v; is_vertex = true; }
    else if (h != nullptr) { halfedge = *h; is_halfedge = true; }
  }
};

template <class Cgm>
void Cgm_initializer<Cgm>::set_error(const std::string& function, const std::string& what)
{
  if (!m_error) std::cerr << function << "(): " << what << std::endl;
  m_error = true;
}

template <class Cgm>
typename Cgm_initializer<Cgm>::Halfedge_handle
Cgm_initializer<Cgm>::split(unsigned c, const Point_2& p, Projected_normal&)
{
  Arrangement& arr = m_cgm->arrangement(c);
  const Cgm_location<Arrangement> location(arr, p);
  if (location.is_vertex)
    return arr.non_const_handle(location.vertex)->incident_halfedges();
  if (!location.is_halfedge) return Halfedge_handle();
  Halfedge_handle e = arr.non_const_handle(location.halfedge);
  const bool real = e->is_real();
  const int mask = e->operand_mask();
  const Point_2 s = e->source()->point(), t = e->target()->point();
  typedef typename Cgm::X_monotone_curve_2 Segment;
  Halfedge_handle h = arr.split_edge(e, Segment(s, p), Segment(p, t));
  for (Halfedge_handle piece : {h, h->next()}) {
    piece->set_real(real);
    piece->twin()->set_real(real);
    piece->set_operand_mask(mask);
    piece->twin()->set_operand_mask(mask);
  }
  return h;
}

template <class Cgm>
void Cgm_initializer<Cgm>::look_up_vertex(Projected_normal& pn, unsigned c)
{
  const unsigned axis = c % 3;
  if (pn.has_vertex(axis)) return;
  if (pn.num_faces() == 3) {
    unsigned f = c;
    unsigned k = 2 * pn.is_on_face(Cgm::frame_axis(c, 0) + 3) + pn.is_on_face(Cgm::frame_axis(c, 1) + 3);
    for (unsigned i = 0; i < 3; ++i) {
      pn.set_vertex(f % 3, m_cgm->corner_vertex(f, k));
      const typename Cgm::Corner_id& next = Cgm::get_next_corner_id(f, k);
      f = next.first;
      k = next.second;
    }
    return;
  }
  const Arrangement& arr = m_cgm->arrangement(c);
  const Cgm_location<Arrangement> location(arr, Cgm::to_2d(pn.point(), c));
  if (!location.is_vertex) return;
  Vertex_handle v = m_cgm->arrangement(c).non_const_handle(location.vertex);
  pn.set_vertex(axis, v);
  if (pn.num_faces() != 2) return;
  Vertex_handle w = Cgm::adjacent_vertex(v);
  for (unsigned j = 0; j < Cgm::NUM_FACES; ++j)
    if (j != c && pn.is_on_face(j) && w != Vertex_handle()) {
      pn.set_vertex(j % 3, w);
      break;
    }
}

template <class Cgm>
void Cgm_initializer<Cgm>::record_boundary_vertex(Projected_normal& pn, unsigned c)
{
  const unsigned axis = c % 3;
  if (pn.num_faces() == 2 && !pn.has_vertex(axis)) {
    unsigned j = 0;
    while (j == c || !pn.is_on_face(j)) ++j;
    Vertex_handle copies[2];
    const unsigned faces[2] = {c, j};
    for (unsigned i = 0; i < 2; ++i) {
      Halfedge_handle h = split(faces[i], Cgm::to_2d(pn.point(), faces[i]), pn);
      if (h == Halfedge_handle()) {
        set_error("Cgm_initializer::insert", "cube-edge point off the square boundary");
        return;
      }
      copies[i] = h->target();
      copies[i]->set_face_id(static_cast<int>(faces[i]));
      copies[i]->set_location(2);
      if (pn.is_real()) copies[i]->set_real(true);
      pn.set_vertex(faces[i] % 3, copies[i]);
    }
    Cgm::link_vertices(copies[0], copies[1]);
  }
  else if (pn.num_faces() == 3) {
    const unsigned k = 2 * pn.is_on_face(Cgm::frame_axis(c, 0) + 3) +
                       pn.is_on_face(Cgm::frame_axis(c, 1) + 3);
    Vertex_handle v = m_cgm->corner_vertex(c, k);
    if (pn.is_real()) v->set_real(true);
    if (!pn.has_vertex(axis)) pn.set_vertex(axis, v);
  }
}

template <class Cgm>
void Cgm_initializer<Cgm>::insert_along_cube_edge(Projected_normal& pn1, Projected_normal& pn2,
                                                  unsigned axis)
{
  Vertex_handle v1 = pn1.vertex(axis), v2 = pn2.vertex(axis);
  Halfedge_handle h;
  const Halfedge_handle first = v2->incident_halfedges();
  Halfedge_handle g = first;
  do {
    if (g->source() == v1) { h = g; break; }
    g = g->next()->twin();
  } while (g != first);
  if (h == Halfedge_handle()) {
    set_error("Cgm_initializer::insert", "arc along a cube edge crosses a vertex");
    return;
  }
  h->set_real(true);
  h->twin()->set_real(true);
  handle_new_boundary_edge(h);
  // The copy of the side in the neighbouring face starts at the copy of the
  // vertex at which the outer walk of this square ends the side.
  if (h->face()->is_unbounded()) {
    g = Cgm::halfedge_into_from_unbounded(Cgm::adjacent_vertex(v2));
    handle_new_boundary_edge(g);
  }
  else {
    g = Cgm::halfedge_into_from_unbounded(Cgm::adjacent_vertex(v1));
    handle_new_boundary_edge(g->twin());
  }
  g->set_real(true);
  g->twin()->set_real(true);
}

template <class Cgm>
void Cgm_initializer<Cgm>::insert(Projected_normal& pn1, Projected_normal& pn2, unsigned c,
                                  bool known)
{
  if (m_error) return;
  const unsigned axis = c % 3;
  if (!known) {
    look_up_vertex(pn1, c);
    look_up_vertex(pn2, c);
  }
  record_boundary_vertex(pn1, c);
  record_boundary_vertex(pn2, c);
  if (m_error) return;
  if ((pn1.faces_mask() & pn2.faces_mask() & ~Cgm::face_mask(c)) != 0) {
    insert_along_cube_edge(pn1, pn2, axis);
    return;
  }
  Arrangement& arr = m_cgm->arrangement(c);
  const Point_2 p1 = Cgm::to_2d(pn1.point(), c), p2 = Cgm::to_2d(pn2.point(), c);
  if (p1 == p2) {
    set_error("Cgm_initializer::insert", "arc of zero length");
    return;
  }
  const typename Cgm::X_monotone_curve_2 segment(p1, p2);
  const bool p1_smaller = CGAL::compare_xy(p1, p2) == SMALLER;
  Halfedge_handle h;  // directed from pn1 to pn2
  if (!pn1.has_vertex(axis) && !pn2.has_vertex(axis)) {
    Halfedge_handle r = insert_non_intersecting_curve(arr, segment);
    h = (r->source()->point() == p1) ? r : r->twin();
    pn1.set_vertex(axis, h->source());
    pn2.set_vertex(axis, h->target());
  }
  else if (!pn1.has_vertex(axis)) {
    Vertex_handle v2 = pn2.vertex(axis);
    Halfedge_handle r = p1_smaller ? arr.insert_from_right_vertex(segment, v2)
                                   : arr.insert_from_left_vertex(segment, v2);
    h = r->twin();
    pn1.set_vertex(axis, h->source());
    v2->set_location(static_cast<int>(pn2.num_faces()));
  }
  else if (!pn2.has_vertex(axis)) {
    Vertex_handle v1 = pn1.vertex(axis);
    h = p1_smaller ? arr.insert_from_left_vertex(segment, v1)
                   : arr.insert_from_right_vertex(segment, v1);
    pn2.set_vertex(axis, h->target());
    v1->set_location(static_cast<int>(pn1.num_faces()));
  }
  else {
    h = arr.insert_at_vertices(segment, pn1.vertex(axis), pn2.vertex(axis));
    h->source()->set_location(static_cast<int>(pn1.num_faces()));
    h->target()->set_location(static_cast<int>(pn2.num_faces()));
  }
  h->source()->set_face_id(static_cast<int>(c));
  h->target()->set_face_id(static_cast<int>(c));
  if (pn1.is_real()) h->source()->set_real(true);
  if (pn2.is_real()) h->target()->set_real(true);
  h->set_real(true);
  h->twin()->set_real(true);
  handle_new_edge(h);
}

template <class Cgm>
unsigned Cgm_initializer<Cgm>::entry_face(const Projected_normal& pn, const Plane& plane,
                                          unsigned exclude)
{
  // The arc moves along d = N x p; of the faces that hold p it enters the
  // one whose outward component of d is largest (ties: it runs along the
  // edge between them; the lowest face id is taken).
  const Vector_3 d = CGAL::cross_product(plane.orthogonal_vector(), pn.point() - ORIGIN);
  unsigned best = Cgm::NUM_FACES;
  FT best_speed;
  for (unsigned f = 0; f < Cgm::NUM_FACES; ++f) {
    if (f == exclude || !pn.is_on_face(f)) continue;
    const FT speed = (f < 3) ? FT(-d[f % 3]) : FT(d[f % 3]);
    if (best == Cgm::NUM_FACES || speed > best_speed) {
      best = f;
      best_speed = speed;
    }
  }
  return best;
}

template <class Cgm>
void Cgm_initializer<Cgm>::connect(Projected_normal& pn1, unsigned f1, Projected_normal& pn2,
                                   unsigned f2, const Plane& plane, bool known)
{
  if (m_error) return;
  if (f1 == f2) {
    insert(pn1, pn2, f1, known);
    return;
  }
  connect_from(pn1, f1, pn2, plane, known, 0);
}

template <class Cgm>
void Cgm_initializer<Cgm>::connect_from(Projected_normal& pn1, unsigned f1, Projected_normal& pn2,
                                        const Plane& plane, bool known, unsigned depth)
{
  if (m_error) return;
  const unsigned common = pn1.faces_mask() & pn2.faces_mask();
  if (common != 0) {
    unsigned f = 0;
    while ((common & Cgm::face_mask(f)) == 0) ++f;
    insert(pn1, pn2, f, known);
    return;
  }
  // An arc shorter than a half circle crosses at most four cube faces.
  if (depth > 4) {
    set_error("Cgm_initializer::connect", "arc does not reach its end");
    return;
  }
  // From a point on a cube edge or corner the arc may enter another of its
  // faces than f1: follow the arc's direction.
  const unsigned f = (pn1.num_faces() > 1) ? entry_face(pn1, plane, Cgm::NUM_FACES) : f1;
  const unsigned a = f % 3;
  const Point_3& p = pn1.point();
  const Vector_3 d = CGAL::cross_product(plane.orthogonal_vector(), p - ORIGIN);
  // Direction of the arc's segment in the plane of face f (p[a] is +-1).
  const Vector_3 dq = d - (d[a] * p[a]) * (p - ORIGIN);
  FT t;
  bool found = false;
  for (unsigned j = 0; j < 2; ++j) {
    const unsigned axis = Cgm::frame_axis(f, j);
    if (CGAL::is_zero(dq[axis])) continue;
    const FT bound = CGAL::is_positive(dq[axis]) ? FT(1) : FT(-1);
    const FT ti = (bound - p[axis]) / dq[axis];
    if (!found || ti < t) {
      t = ti;
      found = true;
    }
  }
  if (!found || !CGAL::is_positive(t)) {
    set_error("Cgm_initializer::connect", "arc leaves no cube face");
    return;
  }
  Projected_normal crossing;
  crossing.set_point(p + t * dq);
  crossing.add_face(f);
  for (unsigned j = 0; j < 2; ++j) {
    const unsigned axis = Cgm::frame_axis(f, j);
    if (crossing.point()[axis] == FT(1)) crossing.add_face(axis + 3);
    else if (crossing.point()[axis] == FT(-1)) crossing.add_face(axis);
  }
  insert(pn1, crossing, f, known);
  const unsigned next = entry_face(crossing, plane, f);
  if (next == Cgm::NUM_FACES) {
    set_error("Cgm_initializer::connect", "arc ends on a cube edge");
    return;
  }
  connect_from(crossing, next, pn2, plane, known, depth + 1);
}

}

#endif
