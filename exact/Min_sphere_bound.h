#ifndef VESK_MIN_SPHERE_BOUND_H
#define VESK_MIN_SPHERE_BOUND_H

#include "core/Vector3f.h"

#include <vector>

namespace VESK {

class Sphere_bound;

/*! Sets \p bound to the smallest sphere around \p points (float spheres of
 *  radius 0, farthest-first heuristic). An empty list leaves \p bound
 *  unchanged. \return whether \p bound was set */
bool set_min_sphere_bound(const std::vector<Vector3f>& points, Sphere_bound& bound);

} // namespace VESK

#endif
