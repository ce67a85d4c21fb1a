/*
 * Fills the records of one cube face of the overlay result. Each new vertex gets the face id, a
 * realness flag and a location. Each new edge gets a realness flag and an operand mask on both
 * halfedges: 1 for the first operand only, 2 for the second only, 3 for both. Each new face gets
 * the coordinate-wise sum of the two operands' face points. A vertex is real when a contributing
 * vertex or halfedge is real. A vertex made from two vertices also becomes real when it is not
 * collinear with the operands' first real neighbours.
 */
#ifndef CGAL_POLYHEDRAL_CGM_OVERLAY_IMPL_H
#define CGAL_POLYHEDRAL_CGM_OVERLAY_IMPL_H

#include "exact/Cgm_arithmetic.h"
#include "exact/Polyhedral_cgm_overlay.h"

#include <CGAL/enum.h>

namespace CGAL {

template <class Cgm>
void Polyhedral_cgm_overlay<Cgm>::set_vertex(Vertex_handle v, bool real, int location) const
{
  // The unsigned face id is stored as an int on every vertex this overlay creates.
  v->set_face_id(static_cast<int>(m_face_id));
  v->set_real(real);
  v->set_location(location);
}

template <class Cgm>
void Polyhedral_cgm_overlay<Cgm>::set_edge(Halfedge_handle h, bool real, int mask)
{
  h->set_real(real);
  // Both halfedges of an edge get the same flags, so the edge reads the same from either side.
  h->twin()->set_real(real);
  h->set_operand_mask(mask);
  h->twin()->set_operand_mask(mask);
}

template <class Cgm>
typename Polyhedral_cgm_overlay<Cgm>::Vertex_const_handle
Polyhedral_cgm_overlay<Cgm>::first_real_neighbour(Vertex_const_handle v)
{
  // An isolated vertex has no incident halfedges to walk, so null is returned at once.
  if (v->is_isolated()) return Vertex_const_handle();
  const Halfedge_const_handle first = v->incident_halfedges();
  Halfedge_const_handle h = first;
  do {
    if (h->is_real()) return h->source();
    // h->next() leaves v and its twin enters v again, so this steps around v; after one full turn
    // with no real halfedge the loop ends and null is returned.
    h = h->next()->twin();
  } while (h != first);
  return Vertex_const_handle();
}

template <class Cgm>
void Polyhedral_cgm_overlay<Cgm>::create_face(Face_const_handle f1, Face_const_handle f2,
                                              Face_handle f) const
{
  // The coordinate-wise sum, without an intermediate vector.
  const auto& p1 = f1->point();
  const auto& p2 = f2->point();
  f->set_point(typename Cgm::Point_3(VESK::rational_sum(p2.x(), p1.x()),
                                     VESK::rational_sum(p2.y(), p1.y()),
                                     VESK::rational_sum(p2.z(), p1.z())));
  f->set_is_set(true);
}

template <class Cgm>
void Polyhedral_cgm_overlay<Cgm>::create_vertex(Vertex_const_handle v1, Vertex_const_handle v2,
                                                Vertex_handle v) const
{
  set_vertex(v, v1->is_real() || v2->is_real(), v1->location());
  // At location 1 the vertex keeps the flag from the operands; the collinearity test below runs
  // only at other locations.
  if (v1->location() == 1) return;
  // Two non-parallel arcs of the operands meeting here make a facet.
  Vertex_const_handle a = first_real_neighbour(v1);
  Vertex_const_handle b = first_real_neighbour(v2);
  if (a == Vertex_const_handle() || b == Vertex_const_handle()) return;
  // For example, a=(0,0), v=(1,0), b=(2,0) are collinear and leave the flag unchanged, while
  // b=(1,1) makes the vertex real.
  if (CGAL::orientation(a->point(), v->point(), b->point()) != COLLINEAR) v->set_real(true);
}

template <class Cgm>
void Polyhedral_cgm_overlay<Cgm>::create_vertex(Vertex_const_handle v1, Halfedge_const_handle h2,
                                                Vertex_handle v) const
{ set_vertex(v, v1->is_real() || h2->is_real(), v1->location()); }

template <class Cgm>
void Polyhedral_cgm_overlay<Cgm>::create_vertex(Halfedge_const_handle h1, Vertex_const_handle v2,
                                                Vertex_handle v) const
{ set_vertex(v, v2->is_real() || h1->is_real(), v2->location()); }

template <class Cgm>
void Polyhedral_cgm_overlay<Cgm>::create_vertex(Vertex_const_handle v1, Face_const_handle,
                                                Vertex_handle v) const
{ set_vertex(v, v1->is_real(), v1->location()); }

template <class Cgm>
void Polyhedral_cgm_overlay<Cgm>::create_vertex(Face_const_handle, Vertex_const_handle v2,
                                                Vertex_handle v) const
{ set_vertex(v, v2->is_real(), v2->location()); }

template <class Cgm>
void Polyhedral_cgm_overlay<Cgm>::create_vertex(Halfedge_const_handle, Halfedge_const_handle,
                                                Vertex_handle v) const
{ set_vertex(v, true, 1); }

template <class Cgm>
void Polyhedral_cgm_overlay<Cgm>::create_edge(Halfedge_const_handle h1, Halfedge_const_handle h2,
                                              Halfedge_handle h) const
{ set_edge(h, h1->is_real() || h2->is_real(), 3); }

template <class Cgm>
void Polyhedral_cgm_overlay<Cgm>::create_edge(Halfedge_const_handle h1, Face_const_handle,
                                              Halfedge_handle h) const
{ set_edge(h, h1->is_real(), 1); }

template <class Cgm>
void Polyhedral_cgm_overlay<Cgm>::create_edge(Face_const_handle, Halfedge_const_handle h2,
                                              Halfedge_handle h) const
{ set_edge(h, h2->is_real(), 2); }

}

#endif
