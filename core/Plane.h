#ifndef VESK_PLANE_H
#define VESK_PLANE_H

#include "core/Vector3f.h"

namespace VESK {

/*! @brief The plane of the points p with normal . p = distance.
 *
 * The normal is of unit length after construction, unless the construction
 * was degenerate (then it is the zero vector).
 */
class Plane {
public:
  Plane();

  //! Through a, b, c: normal = (b - a) x (c - b) normalised, distance = normal . b.
  void make_pts(const Vector3f& a, const Vector3f& b, const Vector3f& c);
  //! normal = n normalised, distance = normal . p.
  void make_norm_pt(const Vector3f& n, const Vector3f& p);

  const Vector3f& get_normal() const { return m_normal; }
  float get_distance() const { return m_distance; }

private:
  Vector3f m_normal;
  float m_distance;
};

} // namespace VESK

#endif
