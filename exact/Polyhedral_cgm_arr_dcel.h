#ifndef CGAL_POLYHEDRAL_CGM_ARR_DCEL_H
#define CGAL_POLYHEDRAL_CGM_ARR_DCEL_H

/*! \file
 * The polyhedral layer of the cube-face arrangement records: faces carry
 * the exact point of the primal vertex they stand for, halfedges the
 * operands that contributed them to a Minkowski sum.
 */

#include "exact/Cgm_arr_dcel.h"
#include "exact/Cgm_record_allocator.h"
#include "exact/Cgm_segment_traits_2.h"

#include <CGAL/Origin.h>

namespace CGAL {

/*! \brief Vertex record of a polyhedral map (no data of its own). */
template <class Point_2_>
class Polyhedral_cgm_arr_vertex : public Cgm_arr_vertex<Point_2_> {
public:
  Polyhedral_cgm_arr_vertex() {}
  virtual ~Polyhedral_cgm_arr_vertex() {}
};

/*! \brief Halfedge record: operand_mask has bit 1 for a piece of the first
 * operand of a sum, bit 2 for the second. */
template <class X_monotone_curve_2_>
class Polyhedral_cgm_arr_halfedge : public Cgm_arr_halfedge<X_monotone_curve_2_> {
public:
  typedef Cgm_arr_halfedge<X_monotone_curve_2_> Layer;

  Polyhedral_cgm_arr_halfedge() {}
  virtual ~Polyhedral_cgm_arr_halfedge() {}

  int operand_mask() const { return m_operand_mask; }
  void set_operand_mask(int mask) { m_operand_mask = mask; }

  void assign(const typename Layer::Base& other) override
  {
    Layer::assign(other);
    m_operand_mask = static_cast<const Polyhedral_cgm_arr_halfedge&>(other).m_operand_mask;
  }

private:
  int m_operand_mask = 0;
};

/*! \brief Face record: the exact point of the primal vertex; is_set says it
 * was assigned (and serves as the visited mark of the dual-face walk). */
template <class Point_3_>
class Polyhedral_cgm_arr_face : public Cgm_arr_face {
public:
  /*! The point starts as the origin, shared with every new face: the
   * overlay sets the point of each face it creates. */
  Polyhedral_cgm_arr_face() : m_point(origin()) {}
  virtual ~Polyhedral_cgm_arr_face() {}

  const Point_3_& point() const { return m_point; }
  void set_point(const Point_3_& point) { m_point = point; }
  bool is_set() const { return m_is_set; }
  void set_is_set(bool flag) { m_is_set = flag; }

  void assign(const Arr_face_base& other) override
  {
    Cgm_arr_face::assign(other);
    const Polyhedral_cgm_arr_face& f = static_cast<const Polyhedral_cgm_arr_face&>(other);
    m_point = f.m_point;
    m_is_set = f.m_is_set;
  }

private:
  static const Point_3_& origin()
  {
    static const Point_3_ s_origin(ORIGIN);
    return s_origin;
  }

  Point_3_ m_point;
  bool m_is_set = false;
};

/*! \brief The record set of a polyhedral map over a kernel, without the
 * drawing layer; its records come from pools owned by the record set. */
template <class Kernel_>
class Polyhedral_cgm_arr_dcel :
  public Arr_dcel_base<Polyhedral_cgm_arr_vertex<typename Kernel_::Point_2>,
                       Polyhedral_cgm_arr_halfedge<Cgm_segment_2<Kernel_> >,
                       Polyhedral_cgm_arr_face<typename Kernel_::Point_3>,
                       Cgm_record_allocator<int> > {
};

}

#endif
