#ifndef CGAL_CGM_PLANE_3_H
#define CGAL_CGM_PLANE_3_H

#include <cassert>

namespace CGAL {

/*! \brief A plane through the origin, a*x + b*y + c*z = 0, that carries one
 * dual arc of a cubical Gaussian map. */
template <class Kernel_>
class Cgm_plane_3 : public Kernel_::Plane_3 {
public:
  typedef typename Kernel_::Plane_3 Base;
  typedef typename Kernel_::FT FT;
  typedef typename Kernel_::Point_2 Point_2;
  typedef typename Kernel_::Point_3 Point_3;

  /*! Builds the plane with coefficients (a, b, c) and d = 0. */
  Cgm_plane_3(const FT& a, const FT& b, const FT& c) : Base(a, b, c, FT(0)) {}

  /*! \return coefficient \p i of the plane's normal (0 a, 1 b, 2 c). */
  FT coefficient(unsigned i) const
  { return (i == 0) ? this->a() : ((i == 1) ? this->b() : this->c()); }

  /*! \return the point of the plane whose coordinates on axes (i+1) mod 3
   * and (i+2) mod 3 are p.x() and p.y().
   * \pre coefficient(i) is not 0. */
  Point_3 to_3d(const Point_2& p, unsigned i) const
  {
    assert(coefficient(i) != 0);
    FT coord[3];
    const unsigned j = (i + 1) % 3, k = (i + 2) % 3;
    coord[j] = p.x();
    coord[k] = p.y();
    coord[i] = -(coefficient(j) * p.x() + coefficient(k) * p.y()) / coefficient(i);
    return Point_3(coord[0], coord[1], coord[2]);
  }
};

}

#endif
