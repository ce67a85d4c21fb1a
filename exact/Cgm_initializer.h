#ifndef CGAL_CGM_INITIALIZER_H
#define CGAL_CGM_INITIALIZER_H

/*! \file
 * Insertion of dual arcs into a cubical Gaussian map. Bodies in
 * Cgm_initializer_impl.h.
 */

#include "exact/Cgm_plane_3.h"

#include <string>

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

  /*! Inserts into \p cgm (borrowed; owned by the caller). */
  explicit Cgm_initializer(Cgm& cgm) : m_cgm(&cgm) {}
  virtual ~Cgm_initializer() {}

  /*! Inserts the arc piece between two normals that both lie on face \p c;
   * the normals learn their vertices on the axis of \p c.
   * \param known true when the normals' vertex handles are up to date. */
  void insert(Projected_normal& pn1, Projected_normal& pn2, unsigned c, bool known);

  /*! Inserts the whole arc from \p pn1 (on face \p f1) to \p pn2 (on face
   * \p f2) lying in \p plane, cut where it crosses cube edges. */
  void connect(Projected_normal& pn1, unsigned f1, Projected_normal& pn2, unsigned f2,
               const Plane& plane, bool known);

  /*! \return the halfedge whose target is the vertex at \p p on the boundary
   * of the square of face \p c, splitting a side there when needed; an empty
   * handle when \p p is inside the square. \p pn is not used. */
  Halfedge_handle split(unsigned c, const Point_2& p, Projected_normal& pn);

  /*! \return true once an arc could not be inserted (sticky). */
  bool error() const { return m_error; }

protected:
  /*! Called with a piece of a square side that became part of an arc. */
  virtual void handle_new_boundary_edge(Halfedge_handle) {}
  /*! Called with a new arc piece, directed as the arc runs. */
  virtual void handle_new_edge(Halfedge_handle) {}

  /*! Reports the first error on one line of std::cerr and sets the flag. */
  void set_error(const std::string& function, const std::string& what);

  Cgm* m_cgm;
  bool m_error = false;

private:
  void connect_from(Projected_normal& pn1, unsigned f1, Projected_normal& pn2,
                    const Plane& plane, bool known, unsigned depth);
  void record_boundary_vertex(Projected_normal& pn, unsigned c);
  void insert_along_cube_edge(Projected_normal& pn1, Projected_normal& pn2, unsigned axis);
  void look_up_vertex(Projected_normal& pn, unsigned c);
  /*! \return the face of \p pn's faces, other than \p exclude, that the arc
   * of \p plane enters when it leaves \p pn towards its end. */
  static unsigned entry_face(const Projected_normal& pn, const Plane& plane, unsigned exclude);
};

}

#endif
