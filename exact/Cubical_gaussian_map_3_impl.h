/*
 * Stores a map on the surface of the cube [-1,1]^3 as six 2D arrangements, one per cube face, each
 * bounded by a square whose four corner vertices and sides are marked as not real. Static tables
 * give each face a bit, the four square corners and, for face corners, the matching corner on
 * another face or the two corners that start each of the twelve cube edges. init_arrangements must
 * run on empty arrangements before process_corner_reality and process_edges, which read the corner
 * links and location marks it sets. Projected_normal maps a nonzero normal to where its ray meets
 * the cube and records each face that point lies on. The walk helpers and the circulator cross
 * between arrangements through adjacent-vertex links, so a vertex on a square's boundary is seen
 * with the faces of all its arrangements.
 */
#ifndef CGAL_CUBICAL_GAUSSIAN_MAP_3_IMPL_H
#define CGAL_CUBICAL_GAUSSIAN_MAP_3_IMPL_H

/*! \file
 * Member bodies of Cubical_gaussian_map_3; included only by the source
 * that instantiates the maps.
 */

#include "exact/Cubical_gaussian_map_3.h"

#include <CGAL/Arrangement_2.h>

#include <cassert>
#include <vector>

namespace CGAL {

// ---------------------------------------------------------------------------
// Static tables

template <class K, class D>
unsigned Cubical_gaussian_map_3<K, D>::face_mask(unsigned f)
{
  // One bit per face, so a mask holds any set of the six faces; face f maps to 1 << f.
  static const unsigned s_mask[NUM_FACES] = {1, 2, 4, 8, 16, 32};
  assert(f < NUM_FACES);
  return s_mask[f];
}

template <class K, class D>
const typename K::FT& Cubical_gaussian_map_3<K, D>::get_extreme_coordinate(unsigned i)
{
  // Index 0 is the cube's -1 side and 1 its +1 side; compute_projection picks the index from the
  // sign of the dominant normal coordinate.
  static const FT s_extreme[2] = {FT(-1), FT(1)};
  assert(i < 2);
  return s_extreme[i];
}

template <class K, class D>
const typename K::Point_2& Cubical_gaussian_map_3<K, D>::get_corner_point(unsigned k)
{
  // Corner k is (-1,-1), (-1,1), (1,-1), (1,1): k >= 2 gives x = 1 and odd k gives y = 1;
  // init_arrangements builds the square in this order.
  static const Point_2 s_corners[NUM_CORNERS] = {
    Point_2(-1, -1), Point_2(-1, 1), Point_2(1, -1), Point_2(1, 1)};
  assert(k < NUM_CORNERS);
  return s_corners[k];
}

template <class K, class D>
const typename Cubical_gaussian_map_3<K, D>::Corner_id&
Cubical_gaussian_map_3<K, D>::get_next_corner_id(unsigned f, unsigned k)
{
  // Entry [f][k] names the corner on another face at the same cube vertex; from (0,0) it leads to
  // (1,0), (2,0) and back to (0,0), and process_corner_reality takes such a cycle of three as one
  // group.
  static const Corner_id s_next_corner[NUM_FACES][NUM_CORNERS] = {
    {Corner_id(1, 0), Corner_id(2, 2), Corner_id(5, 0), Corner_id(4, 2)},
    {Corner_id(2, 0), Corner_id(0, 2), Corner_id(3, 0), Corner_id(5, 2)},
    {Corner_id(0, 0), Corner_id(1, 2), Corner_id(4, 0), Corner_id(3, 2)},
    {Corner_id(2, 1), Corner_id(1, 3), Corner_id(4, 1), Corner_id(5, 3)},
    {Corner_id(0, 1), Corner_id(2, 3), Corner_id(5, 1), Corner_id(3, 3)},
    {Corner_id(1, 1), Corner_id(0, 3), Corner_id(3, 1), Corner_id(4, 3)}};
  assert(f < NUM_FACES && k < NUM_CORNERS);
  return s_next_corner[f][k];
}

template <class K, class D>
const typename Cubical_gaussian_map_3<K, D>::Corner_id&
Cubical_gaussian_map_3<K, D>::get_incident_corner_id(unsigned e, unsigned j)
{
  // For cube edge e, the two face corners from which process_edges walks that edge's boundary
  // vertices on each face, pairing the two walks in reverse order.
  static const Corner_id s_adjacent_halfedges[NUM_EDGES][2] = {
    {Corner_id(0, 2), Corner_id(1, 0)}, {Corner_id(0, 3), Corner_id(5, 0)},
    {Corner_id(1, 2), Corner_id(2, 0)}, {Corner_id(1, 3), Corner_id(3, 0)},
    {Corner_id(2, 2), Corner_id(0, 0)}, {Corner_id(2, 3), Corner_id(4, 0)},
    {Corner_id(3, 3), Corner_id(4, 1)}, {Corner_id(3, 2), Corner_id(2, 1)},
    {Corner_id(4, 3), Corner_id(5, 1)}, {Corner_id(4, 2), Corner_id(0, 1)},
    {Corner_id(5, 3), Corner_id(3, 1)}, {Corner_id(5, 2), Corner_id(1, 1)}};
  assert(e < NUM_EDGES && j < 2);
  return s_adjacent_halfedges[e][j];
}

// ---------------------------------------------------------------------------
// Face frames

template <class K, class D>
unsigned Cubical_gaussian_map_3<K, D>::frame_axis(unsigned f, unsigned j)
{
  // Worked: f = 4 gives a = 1; for j = 0 the offset is 1, so u lies on axis 2, and for j = 1 the
  // offset is 2, so v lies on axis 0.
  const unsigned a = f % 3;
  // Faces below 3 take u on axis a+2 and v on a+1, the others the reverse.
  const unsigned offset = ((f < 3) == (j == 0)) ? 2 : 1;
  return (a + offset) % 3;
}

template <class K, class D>
typename K::Point_2 Cubical_gaussian_map_3<K, D>::to_2d(const Point_3& p, unsigned f)
{
  // Drops the coordinate on the face's own axis f % 3, which stays at ±1 on that face.
  return Point_2(p[frame_axis(f, 0)], p[frame_axis(f, 1)]);
}

template <class K, class D>
typename K::Point_3 Cubical_gaussian_map_3<K, D>::to_3d(const Point_2& p, unsigned f)
{
  FT coord[3];
  to_3d(p.x(), p.y(), f, coord);
  return Point_3(coord[0], coord[1], coord[2]);
}

// ---------------------------------------------------------------------------
// Projected normal

template <class K, class D>
Cubical_gaussian_map_3<K, D>::Projected_normal::Projected_normal() : m_point(ORIGIN) {}

template <class K, class D>
void Cubical_gaussian_map_3<K, D>::Projected_normal::add_face(unsigned f)
{
  // A face already in the mask is not counted again, so m_num_faces matches the set bits.
  if (is_on_face(f)) return;
  m_faces_mask |= face_mask(f);
  ++m_num_faces;
}

template <class K, class D>
void Cubical_gaussian_map_3<K, D>::Projected_normal::set_vertex(unsigned axis, Vertex_handle v)
{
  m_vertices[axis] = v;
  // Bit axis of m_vertices_mask records which of the three slots has been set.
  m_vertices_mask |= 1u << axis;
}

template <class K, class D>
void Cubical_gaussian_map_3<K, D>::Projected_normal::compute_projection(const Vector_3& n)
{
  // A null vector has no direction to project.
  assert(n != Vector_3(NULL_VECTOR));
  // The face of the first axis (in x, y, z order) with the largest |n_i|:
  // the only ones whose projection stays inside the square.
  const FT magnitude[3] = {CGAL::abs(n[0]), CGAL::abs(n[1]), CGAL::abs(n[2])};
  unsigned i = 0;
  for (unsigned j = 1; j < 3; ++j)
    if (magnitude[j] > magnitude[i]) i = j;
  // s = 1 for a positive coordinate, giving the +1 side and faces 3 to 5; faces 0 to 2 are the -1
  // sides.
  const unsigned s = CGAL::is_positive(n[i]) ? 1 : 0;
  FT coord[3];
  coord[i] = get_extreme_coordinate(s);
  for (unsigned j = 1; j < 3; ++j) {
    const unsigned axis = (i + j) % 3;
    // Dividing by the largest magnitude keeps each other coordinate within [-1, 1]. Worked: n =
    // (1, -2, 2) takes i = 1, the first of the tied largest, s = 0, and gives the point (0.5, -1,
    // 1) on face 1.
    coord[axis] = n[axis] / magnitude[i];
  }
  m_point = Point_3(coord[0], coord[1], coord[2]);
  m_faces_mask = face_mask(i + 3 * s);
  m_num_faces = 1;
  for (unsigned j = 1; j < 3; ++j) {
    const unsigned axis = (i + j) % 3;
    // An axis tied with the largest puts the point on that face too: for n = (1, -2, 2), axis 2
    // ties and n_2 is positive, so face 5 is added and m_num_faces becomes 2.
    if (magnitude[axis] != magnitude[i]) continue;
    add_face(CGAL::is_negative(n[axis]) ? axis : axis + 3);
  }
}

// ---------------------------------------------------------------------------
// Seeding and links

template <class K, class D>
void Cubical_gaussian_map_3<K, D>::clear()
{
  for (unsigned f = 0; f < NUM_FACES; ++f) {
    m_arrangements[f].clear();
    // Handles into the cleared arrangements would dangle, so the corners become null handles.
    for (unsigned k = 0; k < NUM_CORNERS; ++k) m_corners[f][k] = Vertex_handle();
  }
}

template <class K, class D>
bool Cubical_gaussian_map_3<K, D>::is_empty() const
{
  for (unsigned f = 0; f < NUM_FACES; ++f)
    if (!m_arrangements[f].is_empty()) return false;
  return true;
}

template <class K, class D>
void Cubical_gaussian_map_3<K, D>::init_arrangements()
{
  for (unsigned f = 0; f < NUM_FACES; ++f) {
    Arrangement& arr = m_arrangements[f];
    // Requires an empty arrangement, as after clear().
    assert(arr.is_empty());
    const Point_2& p0 = get_corner_point(0);
    const Point_2& p1 = get_corner_point(1);
    const Point_2& p2 = get_corner_point(2);
    const Point_2& p3 = get_corner_point(3);
    // Left side p0-p1 first, then top p1-p3 from its left end, right side p3-p2 from its
    // lexicographically larger end, and the bottom p2-p0 joins two existing vertices, closing the
    // bounded square face.
    Halfedge_handle h01 = insert_non_intersecting_curve(arr, X_monotone_curve_2(p0, p1));
    Vertex_handle v0 = h01->source(), v1 = h01->target();
    Halfedge_handle h13 = arr.insert_from_left_vertex(X_monotone_curve_2(p1, p3), v1);
    Vertex_handle v3 = h13->target();
    Halfedge_handle h32 = arr.insert_from_right_vertex(X_monotone_curve_2(p3, p2), v3);
    Vertex_handle v2 = h32->target();
    arr.insert_at_vertices(X_monotone_curve_2(p2, p0), v2, v0);
    // The square's sides do not come from the input, so each halfedge made so far is marked not
    // real.
    for (Halfedge_handle h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h)
      h->set_real(false);
    const Vertex_handle corners[NUM_CORNERS] = {v0, v1, v2, v3};
    for (unsigned k = 0; k < NUM_CORNERS; ++k) {
      m_corners[f][k] = corners[k];
      // Location 3 marks a square corner; the walks in process_edges stop on it.
      corners[k]->set_location(3);
      corners[k]->set_face_id(f);
    }
  }
  // Linking reads the corners of all six faces, so it waits until every square exists.
  link_corners();
}

template <class K, class D>
void Cubical_gaussian_map_3<K, D>::link_corners()
{
  for (unsigned f = 0; f < NUM_FACES; ++f)
    for (unsigned k = 0; k < NUM_CORNERS; ++k) {
      const Corner_id& next = get_next_corner_id(f, k);
      // One-way link, a raw pointer to the matching corner's vertex record.
      m_corners[f][k]->set_adjacent_vertex(&*m_corners[next.first][next.second]);
    }
}

template <class K, class D>
void Cubical_gaussian_map_3<K, D>::process_corner_reality()
{
  for (unsigned f = 0; f < NUM_FACES; ++f)
    for (unsigned k = 0; k < NUM_CORNERS; ++k) {
      Corner_id ids[3];
      ids[0] = Corner_id(f, k);
      ids[1] = get_next_corner_id(ids[0].first, ids[0].second);
      ids[2] = get_next_corner_id(ids[1].first, ids[1].second);
      // Of the three corners in a group, at most one stays real: the one on the lowest-numbered
      // face, and only if any of the three was real. Later visits from the other members find the
      // same lowest face and one real corner, so they change nothing.
      bool any_real = false;
      unsigned lowest = 0;
      for (unsigned i = 0; i < 3; ++i) {
        any_real = any_real || m_corners[ids[i].first][ids[i].second]->is_real();
        if (ids[i].first < ids[lowest].first) lowest = i;
      }
      for (unsigned i = 0; i < 3; ++i)
        m_corners[ids[i].first][ids[i].second]->set_real(any_real && i == lowest);
    }
}

template <class K, class D>
void Cubical_gaussian_map_3<K, D>::process_edges()
{
  std::vector<Halfedge_handle> walk;
  // From corner s1, follow the outer boundary and keep each halfedge that ends at a vertex inside
  // the edge; the walk stops at the next corner.
  for (unsigned e = 0; e < NUM_EDGES; ++e) {
    const Corner_id& s1 = get_incident_corner_id(e, 0);
    const Corner_id& s2 = get_incident_corner_id(e, 1);
    walk.clear();
    for (Halfedge_handle h = outer_halfedge(m_corners[s1.first][s1.second]);
         h->target()->location() != 3; h = h->next())
      walk.push_back(h);
    Halfedge_handle h2 = outer_halfedge(m_corners[s2.first][s2.second]);
    // The walks run in opposite directions, so s1's last vertex pairs with s2's first. Worked:
    // walk targets a, b on one face and c, d on the other link b with c and a with d. The assert
    // requires s2's side to reach as many vertices before a corner.
    for (auto it = walk.rbegin(); it != walk.rend(); ++it, h2 = h2->next()) {
      assert(h2->target()->location() != 3);
      link_vertices((*it)->target(), h2->target());
    }
  }
}

// ---------------------------------------------------------------------------
// Walks

template <class K, class D>
typename Cubical_gaussian_map_3<K, D>::Vertex_handle
Cubical_gaussian_map_3<K, D>::non_const(Vertex_const_handle v)
{
  // Only the constness changes; the handle points at the same arrangement record.
  return Vertex_handle(const_cast<typename Arrangement::Vertex*>(&*v));
}

template <class K, class D>
typename Cubical_gaussian_map_3<K, D>::Halfedge_handle
Cubical_gaussian_map_3<K, D>::non_const(Halfedge_const_handle h)
{
  return Halfedge_handle(const_cast<typename Arrangement::Halfedge*>(&*h));
}

template <class K, class D>
typename Cubical_gaussian_map_3<K, D>::Vertex_handle
Cubical_gaussian_map_3<K, D>::adjacent_vertex(Vertex_const_handle v)
{
  auto* record = v->adjacent_vertex();
  // An unlinked vertex gives a null handle, which callers assert against.
  if (record == nullptr) return Vertex_handle();
  return Vertex_handle(static_cast<typename Arrangement::Vertex*>(record));
}

template <class K, class D>
void Cubical_gaussian_map_3<K, D>::link_vertices(Vertex_handle v, Vertex_handle w)
{
  // The link is made both ways.
  v->set_adjacent_vertex(&*w);
  w->set_adjacent_vertex(&*v);
}

template <class K, class D>
typename Cubical_gaussian_map_3<K, D>::Halfedge_handle
Cubical_gaussian_map_3<K, D>::unbounded_halfedge_into(Vertex_handle v)
{
  // incident_halfedges gives a halfedge into v, and next()->twin() turns to the following halfedge
  // into v, so the loop visits each of them once.
  const Halfedge_handle first = v->incident_halfedges();
  Halfedge_handle h = first;
  do {
    if (h->face()->is_unbounded()) return h;
    h = h->next()->twin();
  } while (h != first);
  // A vertex off the outer boundary has none, giving a null handle.
  return Halfedge_handle();
}

template <class K, class D>
typename Cubical_gaussian_map_3<K, D>::Halfedge_handle
Cubical_gaussian_map_3<K, D>::halfedge_into_from_unbounded(Vertex_handle v)
{
  const Halfedge_handle first = v->incident_halfedges();
  Halfedge_handle h = first;
  do {
    // Tests the twin's face instead: the halfedge into v whose other side is unbounded.
    if (h->twin()->face()->is_unbounded()) return h;
    h = h->next()->twin();
  } while (h != first);
  return Halfedge_handle();
}

template <class K, class D>
typename Cubical_gaussian_map_3<K, D>::Halfedge_handle
Cubical_gaussian_map_3<K, D>::outer_halfedge(Vertex_handle c)
{
  Halfedge_handle h = unbounded_halfedge_into(c);
  assert(h != Halfedge_handle());
  // The halfedge into c has the unbounded face on its side, so its next leaves c along the
  // square's boundary, and repeated next() walks that boundary.
  return h->next();
}

template <class K, class D>
typename Cubical_gaussian_map_3<K, D>::Face_handle
Cubical_gaussian_map_3<K, D>::face_across(Halfedge_const_handle h)
{
  // h must be a square side seen from inside the square.
  assert(!h->is_real() && !h->face()->is_unbounded() && h->twin()->face()->is_unbounded());
  Vertex_handle w = adjacent_vertex(h->source());
  assert(w != Vertex_handle());
  Halfedge_handle g = unbounded_halfedge_into(w);
  assert(g != Halfedge_handle());
  // w is the linked vertex on the neighbouring arrangement; g->next() leaves it along that
  // square's boundary, and its twin's face is the bounded face returned.
  return g->next()->twin()->face();
}

template <class K, class D>
void Cubical_gaussian_map_3<K, D>::Halfedge_around_vertex_const_circulator::advance()
{
  // Skips halfedges that are not real or lie on the unbounded face, crossing to linked
  // arrangements as needed, and ends only on a real halfedge with a bounded face.
  while (!m_halfedge->is_real() || m_halfedge->face()->is_unbounded()) {
    if (m_halfedge->face()->is_unbounded()) {
      // The unbounded side means the square's boundary was reached, so the turn continues around
      // the linked vertex.
      Vertex_handle w = adjacent_vertex(m_halfedge->target());
      Halfedge_const_handle first = w->incident_halfedges();
      Halfedge_const_handle g = first;
      // If w has no halfedge on the unbounded face, the search stops back at first.
      while (!g->face()->is_unbounded()) {
        g = g->next()->twin();
        if (g == first) break;
      }
      // The halfedge into w that follows the unbounded one.
      m_halfedge = g->next()->twin();
    }
    if (!m_halfedge->is_real()) m_halfedge = m_halfedge->next()->twin();
  }
}

template <class K, class D>
typename Cubical_gaussian_map_3<K, D>::Halfedge_around_vertex_const_circulator&
Cubical_gaussian_map_3<K, D>::Halfedge_around_vertex_const_circulator::operator++()
{
  // Turns to the next halfedge into the same vertex before skipping the ones not wanted.
  m_halfedge = m_halfedge->next()->twin();
  advance();
  return *this;
}

}

#endif
