/*
 * Builds a plane from three points or from a normal and a point.
 */
#include "core/Plane.h"

namespace VESK {

Plane::Plane() : m_distance(0.0f) {}

void Plane::make_pts(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
  Vector3f ab, bc;
  ab.sub(b, a);
  bc.sub(c, b);
  m_normal.cross(ab, bc);
  m_normal.normalize();
  // Any point on the plane gives the same distance; b is used here.
  m_distance = m_normal.dot(b);
}

void Plane::make_norm_pt(const Vector3f& n, const Vector3f& p)
{
  m_normal = n;
  m_normal.normalize();
  m_distance = m_normal.dot(p);
}

} // namespace VESK
