#ifndef CGAL_CGM_INITIALIZER_IMPL_H
#define CGAL_CGM_INITIALIZER_IMPL_H

#include "exact/Cgm_initializer.h"

#include <CGAL/Arr_naive_point_location.h>
#include <CGAL/Arrangement_2.h>
#include <CGAL/version.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace CGAL {

namespace cgm_detail {

/*! Hashes a pair of pointers by their addresses. */
struct Pointer_pair_hash {
  template <class T, class U>
  std::size_t operator()(const std::pair<T*, U*>& e) const
  {
    const std::hash<const void*> h;
    return h(e.first) * 31u + h(e.second);
  }
};

}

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
  if (!m_error && !m_quiet) std::cerr << function << "(): " << what << std::endl;
  m_error = true;
}

template <class Cgm>
int Cgm_initializer<Cgm>::side_of(const Point_2& p)
{
  if (p.x() == FT(-1)) return 0;
  if (p.x() == FT(1)) return 1;
  if (p.y() == FT(-1)) return 2;
  if (p.y() == FT(1)) return 3;
  return -1;
}

template <class Cgm>
void Cgm_initializer<Cgm>::reset_boundary_index()
{
  for (unsigned c = 0; c < Cgm::NUM_FACES; ++c) {
    for (auto& side : m_sides[c]) side.clear();
    m_indexed[c] = false;
  }
}

template <class Cgm>
void Cgm_initializer<Cgm>::index_boundary_vertex(unsigned c, Vertex_handle v)
{
  const Point_2& p = v->point();
  if (p.x() == FT(-1)) m_sides[c][0][p.y()] = v;
  if (p.x() == FT(1)) m_sides[c][1][p.y()] = v;
  if (p.y() == FT(-1)) m_sides[c][2][p.x()] = v;
  if (p.y() == FT(1)) m_sides[c][3][p.x()] = v;
}

template <class Cgm>
void Cgm_initializer<Cgm>::index_boundary(unsigned c)
{
  for (auto& side : m_sides[c]) side.clear();
  m_indexed[c] = false;
  const Vertex_handle corner = m_cgm->corner_vertex(c, 0);
  if (corner == Vertex_handle()) return;
  // The unbounded face's only boundary is the square.
  const Halfedge_handle first = Cgm::outer_halfedge(corner);
  Halfedge_handle h = first;
  do {
    index_boundary_vertex(c, h->target());
    h = h->next();
  } while (h != first);
  m_indexed[c] = true;
}

template <class Cgm>
typename Cgm_initializer<Cgm>::Halfedge_handle
Cgm_initializer<Cgm>::split_edge_at(unsigned c, Halfedge_handle e, const Point_2& p)
{
  Arrangement& arr = m_cgm->arrangement(c);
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
typename Cgm_initializer<Cgm>::Halfedge_handle
Cgm_initializer<Cgm>::split_located(unsigned c, const Point_2& p)
{
  Arrangement& arr = m_cgm->arrangement(c);
  const Cgm_location<Arrangement> location(arr, p);
  m_indexed[c] = false;
  if (location.is_vertex)
    return arr.non_const_handle(location.vertex)->incident_halfedges();
  if (!location.is_halfedge) return Halfedge_handle();
  return split_edge_at(c, arr.non_const_handle(location.halfedge), p);
}

template <class Cgm>
typename Cgm_initializer<Cgm>::Halfedge_handle
Cgm_initializer<Cgm>::split(unsigned c, const Point_2& p, Projected_normal&)
{
  const int side = side_of(p);
  if (side < 0) return Halfedge_handle();
  if (!m_indexed[c]) index_boundary(c);
  if (!m_indexed[c]) return split_located(c, p);
  std::map<FT, Vertex_handle>& vertices = m_sides[c][side];
  const FT& key = (side < 2) ? p.y() : p.x();
  const auto above = vertices.lower_bound(key);
  if (above != vertices.end() && above->first == key) {
    Vertex_handle v = above->second;
    if (v->point() == p) return v->incident_halfedges();
    return split_located(c, p);
  }
  if (above == vertices.begin() || above == vertices.end()) return split_located(c, p);
  // The side piece between the neighbours of p along the side.
  const Vertex_handle lower = std::prev(above)->second, upper = above->second;
  const Halfedge_handle first = upper->incident_halfedges();
  Halfedge_handle e = first;
  do {
    if (e->source() == lower) break;
    e = e->next()->twin();
  } while (e != first);
  if (e->source() != lower || !(e->face()->is_unbounded() || e->twin()->face()->is_unbounded()))
    return split_located(c, p);
  const Halfedge_handle h = split_edge_at(c, e, p);
  vertices.emplace_hint(above, key, h->target());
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
bool Cgm_initializer<Cgm>::route(Projected_normal& pn1, Projected_normal& pn2, const Plane& plane,
                                 std::vector<Piece>& pieces, std::deque<Projected_normal>& crossings)
{
  const Vector_3 normal = plane.orthogonal_vector();
  Projected_normal* from = &pn1;
  // An arc shorter than a half circle runs through at most four cube faces;
  // a few more steps are allowed before giving up.
  for (unsigned step = 0; step < 8; ++step) {
    const unsigned common = from->faces_mask() & pn2.faces_mask();
    if (common != 0) {
      // Both ends lie in one (convex) face cone: so does the arc.
      unsigned f = 0;
      while ((common & Cgm::face_mask(f)) == 0) ++f;
      pieces.push_back(Piece{from, &pn2, f, normal});
      return true;
    }
    // The arc leaves p along d = N x p. In the plane of a face g holding p
    // it runs along dq, the derivative of the central projection onto that
    // plane (p[a] is +-1). It runs into g when dq does not leave g's square
    // across a side that p lies on; along a cube edge both faces qualify.
    const Point_3& p = from->point();
    const Vector_3 d = CGAL::cross_product(normal, p - ORIGIN);
    unsigned f = Cgm::NUM_FACES;
    Vector_3 dq;
    for (unsigned g = 0; g < Cgm::NUM_FACES && f == Cgm::NUM_FACES; ++g) {
      if (!from->is_on_face(g)) continue;
      const unsigned a = g % 3;
      const Vector_3 dg = d - (d[a] * p[a]) * (p - ORIGIN);
      bool inward = true;
      for (unsigned j = 0; j < 2; ++j) {
        const unsigned axis = Cgm::frame_axis(g, j);
        if ((p[axis] == FT(1) && CGAL::is_positive(dg[axis])) ||
            (p[axis] == FT(-1) && CGAL::is_negative(dg[axis])))
          inward = false;
      }
      if (inward) {
        f = g;
        dq = dg;
      }
    }
    if (f == Cgm::NUM_FACES) {
      set_error("Cgm_initializer::connect", "arc leaves no cube face");
      return false;
    }
    // Where the segment leaves the square of f.
    FT t;
    bool found = false;
    for (unsigned j = 0; j < 2; ++j) {
      const unsigned axis = Cgm::frame_axis(f, j);
      if (CGAL::is_zero(dq[axis])) continue;
      const FT bound = CGAL::is_positive(dq[axis]) ? FT(1) : FT(-1);
      const FT tj = (bound - p[axis]) / dq[axis];
      if (!found || tj < t) {
        t = tj;
        found = true;
      }
    }
    if (!found || !CGAL::is_positive(t)) {
      set_error("Cgm_initializer::connect", "arc leaves no cube face");
      return false;
    }
    crossings.emplace_back();
    Projected_normal& crossing = crossings.back();
    crossing.set_point(p + t * dq);
    crossing.add_face(f);
    for (unsigned j = 0; j < 2; ++j) {
      const unsigned axis = Cgm::frame_axis(f, j);
      if (crossing.point()[axis] == FT(1)) crossing.add_face(axis + 3);
      else if (crossing.point()[axis] == FT(-1)) crossing.add_face(axis);
    }
    pieces.push_back(Piece{from, &crossing, f, normal});
    from = &crossing;
  }
  set_error("Cgm_initializer::connect", "arc does not reach its end");
  return false;
}

template <class Cgm>
void Cgm_initializer<Cgm>::connect(Projected_normal& pn1, unsigned, Projected_normal& pn2,
                                   unsigned, const Plane& plane, bool known)
{
  if (m_error) return;
  std::vector<Piece> pieces;
  std::deque<Projected_normal> crossings;
  if (!route(pn1, pn2, plane, pieces, crossings)) return;
  for (const Piece& piece : pieces) insert(*piece.from, *piece.to, piece.face, known);
}

template <class Cgm>
void Cgm_initializer<Cgm>::record_boundary_vertices(const Piece& piece)
{
  record_boundary_vertex(*piece.from, piece.face);
  record_boundary_vertex(*piece.to, piece.face);
}

template <class Cgm>
bool Cgm_initializer<Cgm>::is_along_cube_edge(const Piece& piece)
{
  return (piece.from->faces_mask() & piece.to->faces_mask() & ~Cgm::face_mask(piece.face)) != 0;
}

template <class Cgm>
void Cgm_initializer<Cgm>::insert_along_cube_edge(const Piece& piece)
{
  if (m_error) return;
  insert_along_cube_edge(*piece.from, *piece.to, piece.face % 3);
}

template <class Cgm>
typename Cgm::X_monotone_curve_2
Cgm_initializer<Cgm>::segment_in_plane(unsigned c, const Vector_3& normal, const Point_2& p1,
                                       const Point_2& p2)
{
  // In the frame of face c, whose points have coordinate s = -1 or +1 on
  // its axis a, the plane N . x = 0 is the line N_u u + N_v v + s N_a = 0.
  const unsigned a = c % 3;
  const FT& A = normal[Cgm::frame_axis(c, 0)];
  const FT& B = normal[Cgm::frame_axis(c, 1)];
  const FT C = (c < 3) ? FT(-normal[a]) : normal[a];
  // CGAL orients the line of a segment from its source to its target,
  // along (B, -A): the sign of B (x2 - x1), or of -A (y2 - y1) when B is 0.
  const bool forward = !CGAL::is_zero(B)
                         ? CGAL::sign(B) == static_cast<Sign>(CGAL::compare(p2.x(), p1.x()))
                         : CGAL::sign(A) == static_cast<Sign>(CGAL::compare(p1.y(), p2.y()));
  const typename Kernel::Line_2 line = forward ? typename Kernel::Line_2(A, B, C)
                                               : typename Kernel::Line_2(-A, -B, -C);
  return typename Cgm::X_monotone_curve_2(line, p1, p2);
}

template <class Cgm>
template <class On_edge>
void Cgm_initializer<Cgm>::insert_face_pieces(unsigned c, const std::vector<Piece>& pieces,
                                              const std::vector<std::size_t>& indices,
                                              On_edge on_edge)
{
  if (m_error || indices.empty()) return;
  typedef typename Cgm::X_monotone_curve_2 Segment;
  typedef std::pair<const void*, const void*> Ends;
  typedef cgm_detail::Pointer_pair_hash Ends_hash;
  Arrangement& arr = m_cgm->arrangement(c);
  // Each normal's point is converted once: the segments that meet at it
  // share its (reference-counted) point, and so does the arrangement vertex
  // made from them, which leads back to its piece by identity. A normal on
  // the square boundary already has its vertex, whose point is taken.
  const unsigned axis = c % 3;
  std::unordered_map<const Projected_normal*, Point_2> points;
  points.reserve(2 * indices.size());
  auto point_of = [&points, c, axis](const Projected_normal* pn) -> const Point_2& {
    auto it = points.find(pn);
    if (it == points.end())
      it = points.emplace(pn, pn->has_vertex(axis) ? pn->vertex(axis)->point()
                                                   : Cgm::to_2d(pn->point(), c)).first;
    return it->second;
  };
  auto identity = [](const Point_2& p) -> const void* { return &p.rep().x(); };
  auto ends_of = [&identity](const Point_2& p1, const Point_2& p2) {
    const void* const a = identity(p1);
    const void* const b = identity(p2);
    return std::less<const void*>()(a, b) ? Ends(a, b) : Ends(b, a);
  };
  // Real normals are distinct points (coplanar facets share one), so two
  // pieces can have equal ends only through the same normals or through a
  // crossing of a cube edge: those are compared by value.
  std::unordered_map<Ends, std::size_t, Ends_hash> by_identity;
  by_identity.reserve(indices.size());
  std::map<std::pair<Point_2, Point_2>, std::size_t> by_ends;
  std::vector<Segment> segments;
  segments.reserve(indices.size());
  for (std::size_t i : indices) {
    const Point_2& p1 = point_of(pieces[i].from);
    const Point_2& p2 = point_of(pieces[i].to);
    if (p1 == p2) {
      set_error("Cgm_initializer::insert", "arc of zero length");
      return;
    }
    bool inserted = by_identity.emplace(ends_of(p1, p2), i).second;
    if (inserted && !(pieces[i].from->is_real() && pieces[i].to->is_real()))
      inserted = by_ends.emplace(std::minmax(p1, p2), i).second;
    if (!inserted) {
      set_error("Cgm_initializer::insert", "two arcs overlap");
      return;
    }
    segments.push_back(segment_in_plane(c, pieces[i].normal, p1, p2));
  }
  // One sweep builds the face: its cost does not depend on the order of
  // the pieces, and no face is ever split around holes one at a time.
  CGAL::insert_non_intersecting_curves(arr, segments.begin(), segments.end());
  // Every end of a segment is either a vertex that was in the arrangement
  // before (whose point the segment took) or one point object shared by all
  // segments that end there. The sweep hands those points on to the
  // vertices it makes, so each new edge leads back to its piece through the
  // identity of its end points; an edge that does not is no piece at all.
  std::size_t found = 0;
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
    if (e->face()->is_unbounded() || e->twin()->face()->is_unbounded()) continue;
    Halfedge_handle h = e;
    const auto it = by_identity.find(ends_of(h->source()->point(), h->target()->point()));
    if (it == by_identity.end()) {
      set_error("Cgm_initializer::insert", "arcs cross");
      return;
    }
    ++found;
    const std::size_t index = it->second;
    const Piece& piece = pieces[index];
    if (identity(h->source()->point()) != identity(point_of(piece.from))) h = h->twin();
    Projected_normal* const ends[2] = {piece.from, piece.to};
    const Vertex_handle vertices[2] = {h->source(), h->target()};
    for (unsigned i = 0; i < 2; ++i) {
      Projected_normal& pn = *ends[i];
      const Vertex_handle v = vertices[i];
      if (!pn.has_vertex(axis)) pn.set_vertex(axis, v);
      v->set_face_id(static_cast<int>(c));
      v->set_location(static_cast<int>(pn.num_faces()));
      if (pn.is_real()) v->set_real(true);
    }
    h->set_real(true);
    h->twin()->set_real(true);
    on_edge(index, h);
  }
  if (found != indices.size()) set_error("Cgm_initializer::insert", "arcs cross");
}

}

#endif
