/*
 * Transforms a 4-vector by a 4x4 matrix and formats its text.
 */
#include "core/Vector4f.h"

#include "core/Matrix4f.h"

namespace VESK {

void Vector4f::xform(const Vector4f& v, const Matrix4f& m)
{
  // Locals let v be this vector.
  const float x = v[0], y = v[1], z = v[2], w = v[3];
  for (int i = 0; i < 4; ++i) m_v[i] = x * m[i] + y * m[4 + i] + z * m[8 + i] + w * m[12 + i];
}

std::string Vector4f::get_text() const { return format_components(m_v, 4); }

} // namespace VESK
