/*
 * Tests strict containment and builds bounding spheres, either from a box or by merging a list.
 * The merge grows a copy of the first sphere around each further sphere in turn.
 */
#include "core/Sphere_bound.h"

namespace VESK {

Sphere_bound::Sphere_bound() : m_radius(0.0f) {}

Sphere_bound::Sphere_bound(const Vector3f& center, float radius)
  : m_center(center), m_radius(radius) {}

Sphere_bound::~Sphere_bound() = default;

bool Sphere_bound::does_contain(const Vector3f& point) const
{
  // Squares are compared to avoid a square root, and a point on the surface counts as outside.
  return m_radius * m_radius > m_center.sqr_distance(point);
}

bool Sphere_bound::does_contain(const Sphere_bound* other) const
{
  return m_radius > m_center.distance(other->m_center) + other->m_radius;
}

void Sphere_bound::set_around_box(const Vector3f& min, const Vector3f& max)
{
  m_center.combine(0.5f, min, 0.5f, max);
  m_radius = m_center.distance(max);
}

void Sphere_bound::set_around(const std::vector<const Sphere_bound*>& spheres)
{
  if (spheres.empty()) {
    m_center.set(0.0f);
    m_radius = 0.0f;
    return;
  }
  Sphere_bound s(*spheres.front());
  for (auto it = spheres.begin() + 1; it != spheres.end(); ++it) {
    const Sphere_bound& b = **it;
    if (s.does_contain(&b)) continue;
    if (b.does_contain(&s)) {
      s = b;
      continue;
    }
    Vector3f u;
    u.sub(b.m_center, s.m_center);
    const float d = u.normalize();
    // Example: s at the origin with radius 1 and b at (4, 0, 0) with radius 1 give d 4 and r 3.
    // The centre moves 2 along u to (2, 0, 0), so the sphere spans -1 to 5.
    const float r = 0.5f * (d + s.m_radius + b.m_radius);
    s.m_center.add_scaled(s.m_center, r - s.m_radius, u);
    s.m_radius = r;
  }
  *this = s;
}

} // namespace VESK
