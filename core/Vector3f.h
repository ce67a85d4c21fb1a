#ifndef VESK_VECTOR3F_H
#define VESK_VECTOR3F_H

#include "core/Vector_base.h"

#include <string>

namespace VESK {

class Matrix4f;

/*! @brief A 3-component float vector: points, directions, normals, colours.
 *
 * Default (0, 0, 0). Text form: "%g %g %g"; `set_text` reads three numbers.
 * The transformations take a `Matrix4f` in OpenGL memory order (translation
 * at indices 12, 13, 14).
 */
class Vector3f : public Float_vector<Vector3f, 3> {
  using Base = Float_vector<Vector3f, 3>;

public:
  Vector3f() = default;
  Vector3f(float x, float y, float z) { set(x, y, z); }

  using Base::get;
  using Base::set;

  void set(float x, float y, float z) { m_v[0] = x; m_v[1] = y; m_v[2] = z; }
  void get(float& x, float& y, float& z) const { x = m_v[0]; y = m_v[1]; z = m_v[2]; }
  //! Every component becomes \p s.
  Vector3f& operator=(float s) { set(s); return *this; }

  /*! this = a x b, written component by component.
   *  \pre this is neither \p a nor \p b.
   */
  void cross(const Vector3f& a, const Vector3f& b);
  //! this = the point \p v transformed by \p m (no division by w). \p v may be this.
  void xform_pt(const Vector3f& v, const Matrix4f& m);
  //! this = the direction \p v transformed by \p m (no translation). \p v may be this.
  void xform_vec(const Vector3f& v, const Matrix4f& m);
  //! this = the point \p v transformed by \p m, divided by w. \p v may be this.
  void full_xform_pt(const Vector3f& v, const Matrix4f& m);
  //! The largest of the three components.
  float get_max_comp() const;
  //! this = \p v with each component clamped into [lo, hi].
  void clamp(const Vector3f& v, float lo, float hi);

  //! "%g %g %g".
  std::string get_text() const;
};

static_assert(sizeof(Vector3f) == 3 * sizeof(float), "Vector3f must be packed");

} // namespace VESK

#endif
