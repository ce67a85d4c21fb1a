#ifndef VESK_MY_ARR_DCEL_H
#define VESK_MY_ARR_DCEL_H

/*! \file
 * The drawing layer of the cube-face arrangement records, used by the
 * Gaussian-map node: a float drawing normal for real vertices and the marked
 * flags of the primal feature each record stands for. The float vector type
 * is a parameter so that this header does not depend on the core library;
 * the node instantiates it with its 3-float vector.
 */

#include "exact/Polyhedral_cgm_arr_dcel.h"

namespace VESK {

/*! \brief Vertex record with a drawing normal and a marked flag.
 * \p Vector3 is expected to be constructible from three floats. */
template <class Point_2_, class Vector3>
class My_arr_vertex : public CGAL::Polyhedral_cgm_arr_vertex<Point_2_> {
public:
  typedef CGAL::Polyhedral_cgm_arr_vertex<Point_2_> Layer;

  My_arr_vertex() : m_normal(0.0f, 0.0f, 0.0f) {}
  virtual ~My_arr_vertex() {}

  /*! \return the unit drawing normal of a real vertex (zero until set). */
  const Vector3& normal() const { return m_normal; }
  void set_normal(const Vector3& normal) { m_normal = normal; }
  bool marked() const { return m_marked; }
  void set_marked(bool marked) { m_marked = marked; }

  void assign(const typename Layer::Base& other) override
  {
    Layer::assign(other);
    const My_arr_vertex& v = static_cast<const My_arr_vertex&>(other);
    m_normal = v.m_normal;
    m_marked = v.m_marked;
  }

private:
  Vector3 m_normal;
  bool m_marked = false;
};

/*! \brief Halfedge record with a marked flag. */
template <class X_monotone_curve_2_>
class My_arr_halfedge : public CGAL::Polyhedral_cgm_arr_halfedge<X_monotone_curve_2_> {
public:
  typedef CGAL::Polyhedral_cgm_arr_halfedge<X_monotone_curve_2_> Layer;

  My_arr_halfedge() {}
  virtual ~My_arr_halfedge() {}

  bool marked() const { return m_marked; }
  void set_marked(bool marked) { m_marked = marked; }

  void assign(const typename Layer::Base& other) override
  {
    Layer::assign(other);
    m_marked = static_cast<const My_arr_halfedge&>(other).m_marked;
  }

private:
  bool m_marked = false;
};

/*! \brief Face record with a marked flag. */
template <class Point_3_>
class My_arr_face : public CGAL::Polyhedral_cgm_arr_face<Point_3_> {
public:
  typedef CGAL::Polyhedral_cgm_arr_face<Point_3_> Layer;

  My_arr_face() {}
  virtual ~My_arr_face() {}

  bool marked() const { return m_marked; }
  void set_marked(bool marked) { m_marked = marked; }

  void assign(const CGAL::Arr_face_base& other) override
  {
    Layer::assign(other);
    m_marked = static_cast<const My_arr_face&>(other).m_marked;
  }

private:
  bool m_marked = false;
};

/*! \brief The node's record set over an exact kernel and a float vector;
 * its records come from pools owned by the record set. */
template <class Kernel_, class Vector3>
class My_arr_dcel :
  public CGAL::Arr_dcel_base<My_arr_vertex<typename Kernel_::Point_2, Vector3>,
                             My_arr_halfedge<CGAL::Cgm_segment_2<Kernel_> >,
                             My_arr_face<typename Kernel_::Point_3>,
                             CGAL::Cgm_record_allocator<int> > {
};

}

#endif
