#ifndef CGAL_NEF_GAUSSIAN_MAP_IMPL_H
#define CGAL_NEF_GAUSSIAN_MAP_IMPL_H

/*! \file
 * Member bodies of `CGAL::Nef_gaussian_map`, instantiated in
 * exact/Nef_gaussian_map.cpp (and by tests that use other kernels).
 */

#include "exact/Nef_gaussian_map.h"

#include "exact/Build_surface.h"
#include "exact/Integer_coordinates.h"

#include <CGAL/Nef_S2/SM_overlayer.h>
#include <CGAL/Polyhedron_incremental_builder_3.h>
#include <CGAL/Union_find.h>

#include <cstddef>
#include <string>
#include <vector>

namespace CGAL {

template <class K>
Nef_gaussian_map<K>::Nef_gaussian_map() : Base(this->m_owned.get())
{}

template <class K>
Nef_gaussian_map<K>::Nef_gaussian_map(const Polyhedron& P) : Base(this->m_owned.get())
{
  typedef typename Polyhedron::Facet_const_iterator Facet_const_iterator;
  typedef typename Polyhedron::Facet_const_handle Facet_const_handle;
  typedef typename Polyhedron::Halfedge_const_handle Halfedge_const_handle;
  typedef typename Polyhedron::Vertex_const_iterator Vertex_const_iterator;
  typedef typename Polyhedron::Halfedge_around_facet_const_circulator Facet_circulator;

  // A point per facet: the direction of its outward normal, as the
  // primitive integer vector, so that the circles through these points and
  // the crossings of circles in an overlay stay integral too.
  Unique_hash_map<Facet_const_handle, SVertex_handle> facet_svertex;
  for (Facet_const_iterator f = P.facets_begin(); f != P.facets_end(); ++f) {
    const Vector_3 normal = f->plane().orthogonal_vector();
    typename Kernel::FT x, y, z;
    VESK::integer_direction(normal.x(), normal.y(), normal.z(), x, y, z);
    SVertex_handle sv = this->new_svertex(Sphere_point(x, y, z));
    sv->mark() = ORIGIN;
    facet_svertex[f] = sv;
  }

  // An arc per edge. The pair is made when the first of its two facets is
  // visited; the second attaches the twin at its own point, last in its
  // adjacency list, as a new pair at the first would have been.
  Unique_hash_map<Halfedge_const_handle, SHalfedge_handle> edge_sedge;
  for (Facet_const_iterator f = P.facets_begin(); f != P.facets_end(); ++f) {
    SVertex_handle sv = facet_svertex[f];
    Facet_circulator h = f->facet_begin(), end = h;
    do {
      if (edge_sedge.is_defined(h->opposite())) {
        SHalfedge_handle e = edge_sedge[h->opposite()];
        SHalfedge_handle r = e->twin();
        r->source() = sv;
        if (sv->out_sedge() == SHalfedge_handle()) {
          sv->out_sedge() = r;
          e->snext() = r;
          r->sprev() = e;
        } else {
          SHalfedge_handle a = sv->out_sedge();
          SHalfedge_handle b = a->twin()->snext();
          r->sprev() = a->twin();
          a->twin()->snext() = r;
          e->snext() = b;
          b->sprev() = e;
        }
        e->mark() = r->mark() = ORIGIN;
        e->circle() = Sphere_circle(e->source()->point(), r->source()->point());
        r->circle() = e->circle().opposite();
        edge_sedge[h] = r;
      } else {
        edge_sedge[h] = this->new_shalfedge_pair_at_source(sv, Base::AFTER);
      }
    } while (++h != end);
  }

  // A region per vertex, marked with its point.
  for (Vertex_const_iterator v = P.vertices_begin(); v != P.vertices_end(); ++v) {
    SHalfedge_handle e = edge_sedge[v->halfedge()];
    SFace_handle F = this->new_sface();
    F->mark() = v->point();
    SHalfedge_handle s = e;
    do {
      s->incident_sface() = F;
      s = s->snext();
    } while (s != e);
    this->store_sm_boundary_object(e, F);
  }
}

template <class K>
void Nef_gaussian_map<K>::minkowski_sum(const Nef_gaussian_map& M0, const Nef_gaussian_map& M1)
{
  CGAL_precondition(this->sphere_map().empty());
  CGAL_precondition(&M0 != this && &M1 != this);
  SM_overlayer<Base> overlayer(&this->sphere_map());
  overlayer.subdivide(&M0.sphere_map(), &M1.sphere_map(), false);
  overlayer.select(VECTOR_ADDITION());
  simplify();
}

template <class K>
void Nef_gaussian_map<K>::simplify()
{
  typedef Union_find<SFace_handle> Partition;
  typedef typename Partition::handle Set;

  // 1. A set per region; the boundary entries are rebuilt below.
  Partition regions;
  Unique_hash_map<SFace_handle, Set> region_set;
  for (SFace_iterator f = this->sfaces_begin(); f != this->sfaces_end(); ++f) {
    region_set[f] = regions.make_set(f);
    this->clear_face_cycle_entries(f);
  }

  // 2. Arcs between regions of equal marks go; their regions become one.
  // Each pair is taken once: its twin follows it in the list.
  SHalfedge_iterator e = this->shalfedges_begin();
  while (e != this->shalfedges_end()) {
    SHalfedge_iterator next = e;
    ++next;
    ++next;
    SFace_handle f0 = e->incident_sface(), f1 = e->twin()->incident_sface();
    if (f0->mark() == f1->mark()) {
      if (!regions.same_set(region_set[f0], region_set[f1]))
        regions.unify_sets(region_set[f0], region_set[f1]);
      this->delete_edge_pair(e);
    }
    e = next;
  }

  // 3. Every face cycle that is left bounds the representative of its set.
  Unique_hash_map<SHalfedge_handle, bool> linked(false);
  for (SHalfedge_iterator s = this->shalfedges_begin(); s != this->shalfedges_end(); ++s) {
    if (linked[s]) continue;
    SFace_handle F = *regions.find(region_set[s->incident_sface()]);
    SHalfedge_handle c = s;
    do {
      c->incident_sface() = F;
      linked[c] = true;
      c = c->snext();
    } while (c != SHalfedge_handle(s));
    this->store_sm_boundary_object(SHalfedge_handle(s), F);
  }

  // 4. Isolated points go; a point between two arcs joins them.
  SVertex_iterator v = this->svertices_begin();
  while (v != this->svertices_end()) {
    SVertex_iterator next = v;
    ++next;
    if (v->out_sedge() == SHalfedge_handle()) {
      this->delete_vertex_only(v);
    } else {
      SHalfedge_handle out = v->out_sedge();
      if (out->twin()->snext() != out && out->sprev()->twin() == out->twin()->snext())
        this->merge_edge_pairs_at_target(out->sprev());
    }
    v = next;
  }

  // 5. Only the representatives of the merged regions stay.
  SFace_iterator f = this->sfaces_begin();
  while (f != this->sfaces_end()) {
    SFace_iterator next = f;
    ++next;
    if (*regions.find(region_set[f]) != SFace_handle(f)) this->delete_face_only(f);
    f = next;
  }
}

template <class K>
bool Nef_gaussian_map<K>::to_polyhedron(Polyhedron& P) const
{
  CGAL_precondition(P.empty());
  gausian_map_to_polyhedron_3<K, typename Polyhedron::HalfedgeDS> converter(*this);
  P.delegate(converter);
  if (converter.error() || P.empty() || !P.is_closed()) {
    P.clear();
    return false;
  }
  if (!set_facet_planes(P)) {
    P.clear();
    return false;
  }
  return true;
}

template <class K>
bool Nef_gaussian_map<K>::set_facet_planes(Polyhedron& P)
{
  bool all = true;
  for (typename Polyhedron::Facet_iterator f = P.facets_begin(); f != P.facets_end(); ++f) {
    const typename Polyhedron::Halfedge_handle h = VESK::non_collinear_halfedge(f);
    if (h == typename Polyhedron::Halfedge_handle()) {
      all = false;
      continue;
    }
    f->plane() = Plane_3(h->vertex()->point(), h->next()->vertex()->point(),
                         h->next()->next()->vertex()->point());
  }
  return all;
}

template <class K>
std::string Nef_gaussian_map<K>::polyhedron_fault(const Polyhedron& P)
{
  typedef typename Polyhedron::Facet_const_iterator Facet_const_iterator;
  typedef typename Polyhedron::Halfedge_const_handle Halfedge_const_handle;
  typedef typename Polyhedron::Vertex_const_iterator Vertex_const_iterator;
  if (P.empty()) return "empty polyhedron";
  if (!P.is_valid()) return "invalid polyhedron";
  if (!P.is_closed()) return "polyhedron not closed";
  if (P.size_of_facets() < 4) return "polyhedron has fewer than four facets";
  std::size_t index = 0;
  for (Facet_const_iterator f = P.facets_begin(); f != P.facets_end(); ++f, ++index) {
    const Plane_3& plane = f->plane();
    if (plane.is_degenerate()) return "facet with collinear vertices";
    const Vector_3 normal = plane.orthogonal_vector();
    // The facet is planar and strictly convex: each of its vertices lies
    // on its plane, and every other vertex of it strictly to the left of
    // each of its edges.
    Halfedge_const_handle first = f->halfedge(), h = first;
    do {
      const Point_3& a = h->opposite()->vertex()->point();
      const Point_3& b = h->vertex()->point();
      if (!plane.has_on(b)) return "facet " + std::to_string(index) + " is not planar";
      for (Halfedge_const_handle g = h->next(); g != h; g = g->next()) {
        if (g->vertex() == h->opposite()->vertex()) continue;
        if (orientation(a, b, g->vertex()->point(), a + normal) != POSITIVE)
          return "facet not strictly convex";
      }
      h = h->next();
    } while (h != first);
  }
  // Every vertex is strictly below the plane of each facet it is not on:
  // the facets are the distinct faces of one convex body.
  for (Facet_const_iterator f = P.facets_begin(); f != P.facets_end(); ++f) {
    std::vector<typename Polyhedron::Vertex_const_handle> own;
    Halfedge_const_handle first = f->halfedge(), h = first;
    do {
      own.push_back(h->vertex());
      h = h->next();
    } while (h != first);
    for (Vertex_const_iterator v = P.vertices_begin(); v != P.vertices_end(); ++v) {
      bool on = false;
      for (std::size_t i = 0; i < own.size() && !on; ++i) on = own[i] == v;
      if (!on && !f->plane().has_on_negative_side(v->point())) return "polyhedron not strictly convex";
    }
  }
  return std::string();
}

template <class K, class HDS>
void gausian_map_to_polyhedron_3<K, HDS>::operator()(HDS& hds)
{
  typedef typename Gausian_map::SFace_const_iterator SFace_const_iterator;
  typedef typename Gausian_map::SVertex_const_iterator SVertex_const_iterator;
  typedef typename Gausian_map::SHalfedge_const_handle SHalfedge_const_handle;
  const typename Gausian_map::Map& map = m_map->sphere_map();
  Polyhedron_incremental_builder_3<HDS> B(hds, true);
  B.begin_surface(map.number_of_sfaces(), map.number_of_svertices(), map.number_of_shalfedges(),
                  Polyhedron_incremental_builder_3<HDS>::RELATIVE_INDEXING);
  int index = 0;
  for (SFace_const_iterator f = map.sfaces_begin(); f != map.sfaces_end(); ++f) {
    B.add_vertex(f->mark());
    m_sface_index[f] = index++;
  }
  for (SVertex_const_iterator v = map.svertices_begin(); v != map.svertices_end() && !B.error(); ++v) {
    B.begin_facet();
    if (v->out_sedge() != SHalfedge_const_handle()) {
      SHalfedge_const_handle e0 = v->out_sedge(), e = e0;
      do {
        B.add_vertex_to_facet(m_sface_index[e->incident_sface()]);
        e = e->sprev()->twin();
      } while (e != e0);
    }
    B.end_facet();
  }
  if (B.error()) {
    B.rollback();
    m_error = true;
    return;
  }
  B.end_surface();
  m_error = false;
}

}

#endif
