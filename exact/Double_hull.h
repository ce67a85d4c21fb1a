#ifndef VESK_DOUBLE_HULL_H
#define VESK_DOUBLE_HULL_H

#include <array>
#include <cstddef>
#include <vector>

namespace VESK {

/*! @brief The convex hull of points whose coordinates are finite doubles,
 *  decided by exact predicates on the doubles themselves, so that the hull
 *  is the one exact rationals give, without rational arithmetic.
 *
 * Large inputs are first thinned: the hull of a regular sample of the
 * points is an inner polytope, and every point that a bound proved at every
 * scale of input places strictly inside it is dropped, since it can be
 * neither a vertex of the hull nor on its boundary. Then CGAL's
 * `convex_hull_3` over exact predicates takes what remains. Like it, the
 * result has the extreme points as vertices and triangular facets; points
 * that all lie on one plane give the polygon of their extreme points, cut
 * into triangles that all face one side, with an open border.
 */
class Double_hull {
public:
  typedef std::array<double, 3> Point;
  typedef std::array<std::size_t, 3> Triangle;

  //! What the points allow.
  enum Span {
    SOLID,           //!< four points that span space: the hull is a solid
    PLANAR,          //!< three points that span a plane, which holds every point: a polygon
    TOO_FEW_POINTS,  //!< fewer than three points
    EQUAL,           //!< three points or more, all of them equal: no hull
    COLLINEAR        //!< every point on one line: no hull
  };

  Double_hull();
  ~Double_hull();

  /*! Computes the hull of the \p n points whose coordinates \p xyz holds
   *  (x, y, z of each in turn), which it reads in place. \pre each
   *  coordinate is finite \return what the points allow; the hull is empty
   *  unless SOLID or PLANAR */
  Span build(const float* xyz, std::size_t n);
  Span build(const double* xyz, std::size_t n);

  //! The vertices of the hull, each an input point.
  const std::vector<Point>& vertices() const { return m_vertices; }
  /*! The facets, as indices into `vertices()`, counter-clockwise seen from
   *  outside (for a polygon, from the side it faces). */
  const std::vector<Triangle>& triangles() const { return m_triangles; }

  /*! What the points [\p first, \p last) allow, decided by the kernel of
   *  their type (its `collinear` and `coplanar`, found by argument). */
  template <class Iterator> static Span span(Iterator first, Iterator last);

private:
  template <class T> Span build_from(const T* xyz, std::size_t n);

  std::vector<Point> m_vertices;
  std::vector<Triangle> m_triangles;
};

template <class Iterator>
Double_hull::Span Double_hull::span(Iterator first, Iterator last)
{
  Iterator it = first;
  for (int n = 0; n < 3; ++n, ++it)
    if (it == last) return TOO_FEW_POINTS;
  it = first;
  const auto& p = *first;
  while (it != last && *it == p) ++it;
  if (it == last) return EQUAL;
  const auto& q = *it;
  while (it != last && collinear(p, q, *it)) ++it;
  if (it == last) return COLLINEAR;
  const auto& r = *it;
  while (it != last && coplanar(p, q, r, *it)) ++it;
  return it == last ? PLANAR : SOLID;
}

} // namespace VESK

#endif
