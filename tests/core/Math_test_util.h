#ifndef VESK_TEST_MATH_TEST_UTIL_H
#define VESK_TEST_MATH_TEST_UTIL_H

#include "core/Frustum.h"
#include "core/Vector3f.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vesk_test {

//! Whether each component of \p v is within \p eps of (x, y, z).
inline ::testing::AssertionResult vec3_near(const VESK::Vector3f& v, float x, float y, float z,
                                            float eps = 1e-5f)
{
  const float want[3] = {x, y, z};
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(v[i] - want[i]) <= eps))
      return ::testing::AssertionFailure()
             << "(" << v << ") vs (" << x << " " << y << " " << z << "), component " << i;
  return ::testing::AssertionSuccess();
}

//! A frustum of the given type with explicit sides (aspect mode 0).
inline VESK::Frustum sides_frustum(VESK::Frustum::Frustum_type type, float left, float right,
                                   float bottom, float top, float near_dist, float far_dist)
{
  VESK::Frustum f;
  if (type == VESK::Frustum::ORTHOGONAL)
    f.make_ortho(left, right, bottom, top);
  else
    f.make_persp(left, right, bottom, top);
  f.set_type(type);
  f.set_aspect_mode(VESK::Frustum::SIDES);
  f.set_near(near_dist);
  f.set_far(far_dist);
  return f;
}

} // namespace vesk_test

#endif
