#ifndef CGAL_CGM_INITIALIZER_H
#define CGAL_CGM_INITIALIZER_H

/*! \file
 * Insertion of dual arcs into a cubical Gaussian map. Bodies in
 * Cgm_initializer_impl.h.
 */

#include "exact/Cgm_plane_3.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace CGAL {

template <class Cgm>
class Cgm_initializer {
public:
  typedef typename Cgm::Kernel Kernel;
  typedef typename Cgm::FT FT;
  typedef typename Cgm::Point_2 Point_2;
  typedef typename Cgm::Point_3 Point_3;
  typedef typename Cgm::Vector_3 Vector_3;
  typedef typename Cgm::Projected_normal Projected_normal;
  typedef typename Cgm::Arrangement Arrangement;
  typedef typename Cgm::Vertex_handle Vertex_handle;
  typedef typename Cgm::Halfedge_handle Halfedge_handle;
  typedef typename Cgm::Face_handle Face_handle;
  typedef Cgm_plane_3<Kernel> Plane;

  /*! \brief One straight piece of a dual arc inside one cube face, directed
   * as the arc runs (both normals are borrowed). */
  struct Piece {
    Projected_normal* from;
    Projected_normal* to;
    unsigned face;
    Vector_3 normal;  //!< of the arc's plane, which holds both normals
  };

  /*! Inserts into \p cgm (borrowed; owned by the caller). */
  explicit Cgm_initializer(Cgm& cgm) : m_cgm(&cgm) {}
  virtual ~Cgm_initializer() {}

  /*! Inserts the arc piece between two normals that both lie on face \p c;
   * the normals learn their vertices on the axis of \p c.
   * \param known true when the normals' vertex handles are up to date. */
  void insert(Projected_normal& pn1, Projected_normal& pn2, unsigned c, bool known);

  /*! Inserts the whole arc from \p pn1 (on face \p f1) to \p pn2 (on face
   * \p f2) lying in \p plane, cut where it crosses cube edges. The faces the
   * arc runs through follow from its exact direction; \p f1 and \p f2 only
   * name faces of the two normals and need not be the ones the arc uses. */
  void connect(Projected_normal& pn1, unsigned f1, Projected_normal& pn2, unsigned f2,
               const Plane& plane, bool known);

  /*! Cuts the arc from \p pn1 to \p pn2 in \p plane into its pieces, one per
   * cube face it runs through, and appends them to \p pieces; the points
   * where it crosses cube edges are appended to \p crossings (whose
   * elements the pieces point to). Nothing is inserted.
   * \return false, with the error set, when the arc cannot be followed.
   * \pre the normals are not parallel, and \p plane holds both. */
  bool route(Projected_normal& pn1, Projected_normal& pn2, const Plane& plane,
             std::vector<Piece>& pieces, std::deque<Projected_normal>& crossings);

  /*! \return the halfedge whose target is the vertex at \p p on the boundary
   * of the square of face \p c, splitting a side there when needed; an empty
   * handle when \p p is inside the square. \p pn is not used. The vertices
   * of each square side are kept sorted, so a call costs O(log n) while all
   * boundary vertices are made through this call. */
  Halfedge_handle split(unsigned c, const Point_2& p, Projected_normal& pn);

  /*! \return true once an arc could not be inserted (sticky). */
  bool error() const { return m_error; }

  /*! Whether the error is written on std::cerr (the default) or only set:
   * a node whose refusal of its input has been reported already builds
   * the next input quietly. */
  void set_quiet(bool quiet) { m_quiet = quiet; }

protected:
  /*! Called with a piece of a square side that became part of an arc. */
  virtual void handle_new_boundary_edge(Halfedge_handle) {}
  /*! Called with a new arc piece, directed as the arc runs. */
  virtual void handle_new_edge(Halfedge_handle) {}

  /*! Makes the vertices of \p piece's normals on the square boundary of its
   * face (and their copies on the neighbouring faces). */
  void record_boundary_vertices(const Piece& piece);
  /*! \return true when \p piece runs along a side of its square. */
  static bool is_along_cube_edge(const Piece& piece);
  /*! Marks the square side of \p piece real and calls the boundary hook.
   * \pre record_boundary_vertices(piece) was called. */
  void insert_along_cube_edge(const Piece& piece);
  /*! Inserts the pieces that cross the inside of face \p c in one sweep and
   * gives every new halfedge its records; \p on_edge is called with the
   * index of the piece and its halfedge (directed as the arc runs) so that
   * the caller can run its hooks.
   * \pre the pieces' boundary vertices are recorded and the pieces are
   * pairwise interior-disjoint. */
  template <class On_edge>
  void insert_face_pieces(unsigned c, const std::vector<Piece>& pieces,
                          const std::vector<std::size_t>& indices, On_edge on_edge);
  /*! \return the segment from \p p1 to \p p2 in face \p c, whose line is
   * read off the plane with normal \p normal through the origin (integral
   * when the normal is), rather than constructed from the points.
   * \pre both points lie in that plane, and they differ. */
  static typename Cgm::X_monotone_curve_2 segment_in_plane(unsigned c, const Vector_3& normal,
                                                           const Point_2& p1, const Point_2& p2);
  /*! Forgets the sorted square sides (call when the arrangements are reset). */
  void reset_boundary_index();

  /*! Reports the first error on one line of std::cerr, unless quiet, and
   * sets the flag. */
  void set_error(const std::string& function, const std::string& what);

  Cgm* m_cgm;
  bool m_error = false;
  bool m_quiet = false;

private:
  void record_boundary_vertex(Projected_normal& pn, unsigned c);
  void insert_along_cube_edge(Projected_normal& pn1, Projected_normal& pn2, unsigned axis);
  void look_up_vertex(Projected_normal& pn, unsigned c);
  /*! \return the side (0 u = -1, 1 u = +1, 2 v = -1, 3 v = +1) of the square
   * that holds \p p, or -1 inside; a corner gives its u side. */
  static int side_of(const Point_2& p);
  void index_boundary(unsigned c);
  void index_boundary_vertex(unsigned c, Vertex_handle v);
  Halfedge_handle split_located(unsigned c, const Point_2& p);
  Halfedge_handle split_edge_at(unsigned c, Halfedge_handle e, const Point_2& p);

  // The vertices of each square side by their coordinate along the side.
  std::map<FT, Vertex_handle> m_sides[Cgm::NUM_FACES][4];
  bool m_indexed[Cgm::NUM_FACES] = {false, false, false, false, false, false};
};

}

#endif
