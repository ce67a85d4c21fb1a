#ifndef VESK_SPHERE_BOUND_H
#define VESK_SPHERE_BOUND_H

#include "core/Vector3f.h"

#include <vector>

namespace VESK {

/*! @brief The bounding sphere that nodes and geometries keep and groups merge.
 *
 * Default centre (0, 0, 0), radius 0; a radius of 0 means an empty bound.
 */
class Sphere_bound {
public:
  Sphere_bound();
  Sphere_bound(const Vector3f& center, float radius);
  Sphere_bound(const Sphere_bound& other) = default;
  Sphere_bound& operator=(const Sphere_bound& other) = default;
  virtual ~Sphere_bound();

  const Vector3f& get_center() const { return m_center; }
  void set_center(const Vector3f& center) { m_center = center; }
  float get_radius() const { return m_radius; }
  void set_radius(float radius) { m_radius = radius; }

  //! Whether \p point lies strictly inside.
  bool does_contain(const Vector3f& point) const;
  //! Whether \p other lies strictly inside.
  bool does_contain(const Sphere_bound* other) const;

  /*! The sphere around the box of the points [first, last): centre at the
   *  box centre, radius half the box diagonal. An empty range gives the
   *  empty bound. `Iterator` dereferences to a `Vector3f`.
   */
  template <typename Iterator>
  void set_around(Iterator first, Iterator last);

  /*! Grows the first sphere, in order, around each further one: a sphere
   *  already inside is skipped, a sphere containing the current one replaces
   *  it, otherwise the smallest sphere around both is taken. No sphere gives
   *  the empty bound. \pre no pointer is null.
   */
  void set_around(const std::vector<const Sphere_bound*>& spheres);

private:
  //! Sets the sphere around the box [min, max].
  void set_around_box(const Vector3f& min, const Vector3f& max);

  Vector3f m_center;
  float m_radius;
};

template <typename Iterator>
void Sphere_bound::set_around(Iterator first, Iterator last)
{
  if (first == last) { set_around_box(Vector3f(), Vector3f()); return; }
  Vector3f min = *first, max = *first;
  for (++first; first != last; ++first) {
    const Vector3f& p = *first;
    for (int i = 0; i < 3; ++i) {
      if (p[i] < min[i]) min[i] = p[i];
      else if (p[i] > max[i]) max[i] = p[i];
    }
  }
  set_around_box(min, max);
}

} // namespace VESK

#endif
