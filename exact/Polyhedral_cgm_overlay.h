#ifndef CGAL_POLYHEDRAL_CGM_OVERLAY_H
#define CGAL_POLYHEDRAL_CGM_OVERLAY_H

/*! \file
 * Overlay traits that fill the records of one cube face of a Minkowski sum
 * from the records of its two operands (red: the first, blue: the second).
 * Bodies in Polyhedral_cgm_overlay_impl.h.
 */

namespace CGAL {

template <class Cgm>
class Polyhedral_cgm_overlay {
public:
  typedef typename Cgm::Vertex_const_handle Vertex_const_handle;
  typedef typename Cgm::Halfedge_const_handle Halfedge_const_handle;
  typedef typename Cgm::Face_const_handle Face_const_handle;
  typedef typename Cgm::Vertex_handle Vertex_handle;
  typedef typename Cgm::Halfedge_handle Halfedge_handle;
  typedef typename Cgm::Face_handle Face_handle;

  /*! Builds the traits for cube face \p face_id. */
  explicit Polyhedral_cgm_overlay(unsigned face_id) : m_face_id(face_id) {}

  /// \name New faces
  //@{
  /*! The result face stands for the sum of the operands' primal vertices. */
  void create_face(Face_const_handle f1, Face_const_handle f2, Face_handle f) const;
  //@}

  /// \name New vertices
  //@{
  void create_vertex(Vertex_const_handle v1, Vertex_const_handle v2, Vertex_handle v) const;
  void create_vertex(Vertex_const_handle v1, Halfedge_const_handle h2, Vertex_handle v) const;
  void create_vertex(Halfedge_const_handle h1, Vertex_const_handle v2, Vertex_handle v) const;
  void create_vertex(Vertex_const_handle v1, Face_const_handle f2, Vertex_handle v) const;
  void create_vertex(Face_const_handle f1, Vertex_const_handle v2, Vertex_handle v) const;
  void create_vertex(Halfedge_const_handle h1, Halfedge_const_handle h2, Vertex_handle v) const;
  //@}

  /// \name New edges
  //@{
  void create_edge(Halfedge_const_handle h1, Halfedge_const_handle h2, Halfedge_handle h) const;
  void create_edge(Halfedge_const_handle h1, Face_const_handle f2, Halfedge_handle h) const;
  void create_edge(Face_const_handle f1, Halfedge_const_handle h2, Halfedge_handle h) const;
  //@}

private:
  void set_vertex(Vertex_handle v, bool real, int location) const;
  static void set_edge(Halfedge_handle h, bool real, int mask);
  /*! \return the source of the first real halfedge into \p v, or null. */
  static Vertex_const_handle first_real_neighbour(Vertex_const_handle v);

  unsigned m_face_id;
};

}

#endif
