#ifndef VESK_VECTOR2F_H
#define VESK_VECTOR2F_H

#include "core/Vector2sh.h"
#include "core/Vector_base.h"

#include <string>

namespace VESK {

/*! @brief A 2-component float vector; default (0, 0).
 *
 * Text form: "%g %g"; `set_text` reads two numbers.
 */
class Vector2f : public Float_vector<Vector2f, 2> {
  using Base = Float_vector<Vector2f, 2>;

public:
  Vector2f() = default;
  Vector2f(float x, float y) { set(x, y); }

  using Base::add;
  using Base::get;
  using Base::set;

  void set(float x, float y) { m_v[0] = x; m_v[1] = y; }
  void get(float& x, float& y) const { x = m_v[0]; y = m_v[1]; }
  //! Adds a pixel position.
  void add(const Vector2sh& v) { m_v[0] += v[0]; m_v[1] += v[1]; }
  //! Both components become \p s.
  Vector2f& operator=(float s) { set(s); return *this; }

  //! "%g %g".
  std::string get_text() const;
};

static_assert(sizeof(Vector2f) == 2 * sizeof(float), "Vector2f must be packed");

} // namespace VESK

#endif
