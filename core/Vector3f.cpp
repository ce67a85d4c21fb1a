/*
 * Geometry on 3-component float vectors: cross products, transformations by a 4x4 matrix whose
 * translation is at 12, 13, 14, clamping, and the text form.
 */
#include "core/Vector3f.h"

#include "core/Matrix4f.h"

#include <algorithm>

namespace VESK {

void Vector3f::cross(const Vector3f& a, const Vector3f& b)
{
  m_v[0] = a[1] * b[2] - a[2] * b[1];
  m_v[1] = a[2] * b[0] - a[0] * b[2];
  m_v[2] = a[0] * b[1] - a[1] * b[0];
}

void Vector3f::xform_pt(const Vector3f& v, const Matrix4f& m)
{
  // Reads v into locals first, so v may be this vector.
  const float x = v[0], y = v[1], z = v[2];
  m_v[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
  m_v[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
  m_v[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
}

void Vector3f::xform_vec(const Vector3f& v, const Matrix4f& m)
{
  const float x = v[0], y = v[1], z = v[2];
  m_v[0] = x * m[0] + y * m[4] + z * m[8];
  m_v[1] = x * m[1] + y * m[5] + z * m[9];
  m_v[2] = x * m[2] + y * m[6] + z * m[10];
}

void Vector3f::full_xform_pt(const Vector3f& v, const Matrix4f& m)
{
  // w is taken from v before xform_pt overwrites this vector, which may be v; m[3], m[7], m[11]
  // and m[15] give the homogeneous w.
  const float w = v[0] * m[3] + v[1] * m[7] + v[2] * m[11] + m[15];
  xform_pt(v, m);
  scale(1.0f / w);
}

float Vector3f::get_max_comp() const { return std::max(m_v[0], std::max(m_v[1], m_v[2])); }

void Vector3f::clamp(const Vector3f& v, float lo, float hi)
{
  // Each component is clamped on its own: with lo 0 and hi 1, (-2, 0.5, 3) becomes (0, 0.5, 1).
  for (int i = 0; i < 3; ++i) m_v[i] = v[i] < lo ? lo : (v[i] > hi ? hi : v[i]);
}

std::string Vector3f::get_text() const { return format_components(m_v, 3); }

} // namespace VESK
