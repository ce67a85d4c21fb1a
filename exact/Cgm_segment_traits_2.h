#ifndef CGAL_CGM_SEGMENT_TRAITS_2_H
#define CGAL_CGM_SEGMENT_TRAITS_2_H

/*! \file
 * The segment traits of the cube-face arrangements: CGAL's segment traits,
 * with an intersection that spends less on the exact crossing point, and a
 * segment type that is cheap to create empty.
 *
 * Overlaying two maps on one cube face, most pairs of segments that meet
 * do so at a point one of them already holds: two arcs leaving the same
 * square corner, an arc ending on the other map's square side. The
 * intersection returns that point itself, and computes a new one only for
 * a true crossing, on the integer coefficients that the exact kernel gives
 * the supporting lines. Everything else (collinear segments, lines with
 * rational coefficients) is left to CGAL's traits, whose results these
 * equal.
 *
 * The overlay creates an empty segment for every edge of its operands and
 * assigns it afterwards. CGAL's empty segment creates a line and two
 * points of fresh rationals; this one shares those of one empty segment.
 */

#include "exact/Cgm_arithmetic.h"
#include "exact/Filtered_rational_kernel.h"

#include <CGAL/Arr_segment_traits_2.h>

#include <boost/variant.hpp>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace CGAL {

/*! \brief CGAL's arrangement segment, whose empty instances share their
 * (unused) line and points. */
template <class Kernel_>
class Cgm_segment_2 : public Arr_segment_2<Kernel_> {
public:
  typedef Arr_segment_2<Kernel_> Base;

  using Base::Base;
  /*! An empty segment, to be assigned. */
  Cgm_segment_2() : Base(empty()) {}
  Cgm_segment_2(const Base& segment) : Base(segment) {}

private:
  static const Base& empty()
  {
    static const Base s_empty;
    return s_empty;
  }
};

template <class Kernel_>
class Cgm_segment_traits_2 : public Arr_segment_traits_2<Kernel_> {
public:
  typedef Arr_segment_traits_2<Kernel_> Base;
  typedef typename Base::Point_2 Point_2;
  typedef Cgm_segment_2<Kernel_> X_monotone_curve_2;
  typedef Cgm_segment_2<Kernel_> Curve_2;
  typedef typename Base::Multiplicity Multiplicity;

  /*! \brief The intersection of two segments, as CGAL's, with the point
   * taken from the segments where they share it and crossings computed on
   * integers. */
  class Intersect_2 : public Base::Intersect_2 {
  public:
    explicit Intersect_2(const Cgm_segment_traits_2& traits) : Base::Intersect_2(traits) {}

    template <class OutputIterator>
    OutputIterator operator()(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2,
                              OutputIterator oi) const
    {
      typedef std::pair<Point_2, Multiplicity> Intersection_point;
      typedef boost::variant<Intersection_point, X_monotone_curve_2> Intersection_result;
      if (!do_y_ranges_overlap(cv1, cv2)) return oi;
      if (!this->do_intersect(cv1.left(), cv1.right(), cv2.left(), cv2.right())) return oi;
      // The segments meet. Unless they are collinear they meet in one point.
      const auto& l1 = cv1.line();
      const auto& l2 = cv2.line();
      const Point_2* shared = shared_end(cv1, cv2);
      typename Kernel_::FT x, y;
      const VESK::Line_crossing crossing =
        VESK::integer_line_crossing(l1.a(), l1.b(), l1.c(), l2.a(), l2.b(), l2.c(),
                                    shared != nullptr ? nullptr : &x,
                                    shared != nullptr ? nullptr : &y);
      if (crossing == VESK::Line_crossing::POINT) {
        const Point_2 p = shared != nullptr ? *shared : Point_2(x, y);
        *oi++ = Intersection_result(Intersection_point(p, 1));
        return oi;
      }
      // CGAL's traits, their segments handed on as this traits' segments.
      typedef boost::variant<Intersection_point, typename Base::X_monotone_curve_2> Base_result;
      std::vector<Base_result> results;
      Base::Intersect_2::operator()(cv1, cv2, std::back_inserter(results));
      for (const Base_result& result : results) {
        if (const Intersection_point* p = boost::get<Intersection_point>(&result))
          *oi++ = Intersection_result(*p);
        else
          *oi++ = Intersection_result(
            X_monotone_curve_2(boost::get<typename Base::X_monotone_curve_2>(result)));
      }
      return oi;
    }

  private:
    /*! \return false when the y ranges of \p cv1 and \p cv2 are told apart
     * by intervals. The x ranges are not tested: the sweep only intersects
     * segments that both span its current x, and the exact test that
     * follows decides in every case. */
    static bool do_y_ranges_overlap(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2)
    {
      const std::pair<double, double> a = VESK::rational_interval(cv1.left().y());
      const std::pair<double, double> b = VESK::rational_interval(cv1.right().y());
      const std::pair<double, double> c = VESK::rational_interval(cv2.left().y());
      const std::pair<double, double> d = VESK::rational_interval(cv2.right().y());
      const double low1 = std::min(a.first, b.first), high1 = std::max(a.second, b.second);
      const double low2 = std::min(c.first, d.first), high2 = std::max(c.second, d.second);
      return low1 <= high2 && low2 <= high1;
    }

    /*! \return an end point of \p cv1 that is an end point of \p cv2, or null. */
    static const Point_2* shared_end(const X_monotone_curve_2& cv1, const X_monotone_curve_2& cv2)
    {
      const Point_2* ends1[2] = {&cv1.left(), &cv1.right()};
      for (const Point_2* p : ends1)
        if (*p == cv2.left() || *p == cv2.right()) return p;
      return nullptr;
    }
  };

  Intersect_2 intersect_2_object() const { return Intersect_2(*this); }

  /*! \brief Wraps a segment as the one x-monotone curve it is. */
  class Make_x_monotone_2 {
  public:
    template <class OutputIterator>
    OutputIterator operator()(const Curve_2& cv, OutputIterator oi) const
    {
      *oi++ = boost::variant<Point_2, X_monotone_curve_2>(cv);
      return oi;
    }
  };

  Make_x_monotone_2 make_x_monotone_2_object() const { return Make_x_monotone_2(); }

  /*! \brief CGAL's segment constructions, their results as this traits'
   * segments. */
  template <class Functor>
  class Segment_result : public Functor {
  public:
    explicit Segment_result(const Functor& functor) : Functor(functor) {}
    template <class... Args>
    X_monotone_curve_2 operator()(const Args&... args) const
    { return X_monotone_curve_2(Functor::operator()(args...)); }
  };

  typedef Segment_result<typename Base::Construct_x_monotone_curve_2> Construct_x_monotone_curve_2;
  Construct_x_monotone_curve_2 construct_x_monotone_curve_2_object() const
  { return Construct_x_monotone_curve_2(Base::construct_x_monotone_curve_2_object()); }
  typedef Construct_x_monotone_curve_2 Construct_curve_2;
  Construct_curve_2 construct_curve_2_object() const
  { return construct_x_monotone_curve_2_object(); }
  typedef Segment_result<typename Base::Trim_2> Trim_2;
  Trim_2 trim_2_object() const { return Trim_2(Base::trim_2_object()); }
  typedef Segment_result<typename Base::Construct_opposite_2> Construct_opposite_2;
  Construct_opposite_2 construct_opposite_2_object() const
  { return Construct_opposite_2(Base::construct_opposite_2_object()); }
};

}

#endif
