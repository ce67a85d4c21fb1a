#ifndef VESK_VECTOR4F_H
#define VESK_VECTOR4F_H

#include "core/Vector_base.h"

#include <string>

namespace VESK {

class Matrix4f;

/*! @brief A 4-component float vector: colours with alpha, quaternions
 *  (x, y, z vector part, w scalar part).
 *
 * Default (0, 0, 0, 0). Text form: "%g %g %g %g"; `set_text` reads four numbers.
 */
class Vector4f : public Float_vector<Vector4f, 4> {
  using Base = Float_vector<Vector4f, 4>;

public:
  Vector4f() = default;
  Vector4f(float x, float y, float z, float w) { set(x, y, z, w); }

  using Base::get;
  using Base::set;

  void set(float x, float y, float z, float w)
  { m_v[0] = x; m_v[1] = y; m_v[2] = z; m_v[3] = w; }
  void get(float& x, float& y, float& z, float& w) const
  { x = m_v[0]; y = m_v[1]; z = m_v[2]; w = m_v[3]; }
  //! Every component becomes \p s.
  Vector4f& operator=(float s) { set(s); return *this; }

  //! this = \p m applied to the 4-vector \p v (all four rows). \p v may be this.
  void xform(const Vector4f& v, const Matrix4f& m);

  //! "%g %g %g %g".
  std::string get_text() const;
};

static_assert(sizeof(Vector4f) == 4 * sizeof(float), "Vector4f must be packed");

} // namespace VESK

#endif
