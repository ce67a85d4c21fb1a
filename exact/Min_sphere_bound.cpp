/*
 * Bounds float points with CGAL's smallest enclosing sphere of spheres over a float Cartesian
 * kernel, treating each point as a sphere of radius 0. The resulting centre and radius are then
 * copied into the Sphere_bound.
 */
#include "exact/Min_sphere_bound.h"

#include "core/Sphere_bound.h"

#include <CGAL/Cartesian.h>
#include <CGAL/Min_sphere_of_spheres_d.h>
#include <CGAL/Min_sphere_of_spheres_d_traits_3.h>

namespace VESK {

bool set_min_sphere_bound(const std::vector<Vector3f>& points, Sphere_bound& bound)
{
  // Empty input returns before any CGAL object is built, which leaves the bound as it was.
  if (points.empty()) return false;
  typedef CGAL::Min_sphere_of_spheres_d_traits_3<CGAL::Cartesian<float>, float> Traits;
  typedef CGAL::Min_sphere_of_spheres_d<Traits> Min_sphere;
  typedef CGAL::Cartesian<float>::Point_3 Float_point;

  std::vector<Traits::Sphere> spheres;
  spheres.reserve(points.size());
  for (const Vector3f& p : points) spheres.emplace_back(Float_point(p[0], p[1], p[2]), 0.0f);
  // Over floats the results are plain numbers (square roots are taken).
  Min_sphere min_sphere(spheres.begin(), spheres.end());
  // The centre is given as an iterator over its coordinates, read here in x, y, z order.
  auto c = min_sphere.center_cartesian_begin();
  const float x = *c++;
  const float y = *c++;
  const float z = *c;
  bound.set_center(Vector3f(x, y, z));
  bound.set_radius(min_sphere.radius());
  return true;
}

} // namespace VESK
