#ifndef CGAL_CGM_ARR_DCEL_H
#define CGAL_CGM_ARR_DCEL_H

/*! \file
 * The records of a cube-face arrangement of a cubical Gaussian map, in
 * layers: the generic layer here, the polyhedral layer in
 * Polyhedral_cgm_arr_dcel.h, the node's layer in My_arr_dcel.h.
 */

#include <CGAL/Arr_dcel_base.h>

namespace CGAL {

/*! \brief Vertex record of a cube-face arrangement.
 *
 * location: 1 inside the square (0 until a second arc is attached to an
 * inserted vertex), 2 on a cube edge, 3 at a square corner. real: the
 * vertex stands for a primal facet. face_id: the face holding the vertex.
 * adjacent_vertex: the copy of this point on another cube face (borrowed;
 * owned by that face's arrangement).
 */
template <class Point_2_>
class Cgm_arr_vertex : public Arr_vertex_base<Point_2_> {
public:
  typedef Arr_vertex_base<Point_2_> Base;

  Cgm_arr_vertex() {}
  virtual ~Cgm_arr_vertex() {}

  /// \name Data
  //@{
  int location() const { return m_location; }
  void set_location(int location) { m_location = location; }
  bool is_real() const { return m_real; }
  void set_real(bool real) { m_real = real; }
  int face_id() const { return m_face_id; }
  void set_face_id(int id) { m_face_id = id; }
  /*! \return the record of the copy of this point on another face, or null. */
  Cgm_arr_vertex* adjacent_vertex() const { return m_adjacent_vertex; }
  void set_adjacent_vertex(Cgm_arr_vertex* vertex) { m_adjacent_vertex = vertex; }
  //@}

  /*! Copies the data of another vertex record (the link is not copied: it
   * points into another map). */
  void assign(const Base& other) override
  {
    Base::assign(other);
    const Cgm_arr_vertex& v = static_cast<const Cgm_arr_vertex&>(other);
    m_location = v.m_location;
    m_real = v.m_real;
    m_face_id = v.m_face_id;
    m_adjacent_vertex = nullptr;
  }

private:
  int m_location = 0;
  bool m_real = false;
  int m_face_id = -1;
  Cgm_arr_vertex* m_adjacent_vertex = nullptr;
};

/*! \brief Halfedge record: real marks a piece of a dual arc. */
template <class X_monotone_curve_2_>
class Cgm_arr_halfedge : public Arr_halfedge_base<X_monotone_curve_2_> {
public:
  typedef Arr_halfedge_base<X_monotone_curve_2_> Base;

  Cgm_arr_halfedge() {}
  virtual ~Cgm_arr_halfedge() {}

  bool is_real() const { return m_real; }
  void set_real(bool real) { m_real = real; }

  void assign(const Base& other) override
  {
    Base::assign(other);
    m_real = static_cast<const Cgm_arr_halfedge&>(other).m_real;
  }

private:
  bool m_real = false;
};

/*! \brief Face record of the generic layer (no data). */
class Cgm_arr_face : public Arr_face_base {
public:
  Cgm_arr_face() {}
  virtual ~Cgm_arr_face() {}
};

}

#endif
