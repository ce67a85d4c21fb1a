#ifndef VESK_VECTOR2SH_H
#define VESK_VECTOR2SH_H

#include "core/Vector_base.h"

namespace VESK {

/*! @brief A 2-component vector of shorts: window pixel positions of the mouse.
 *
 * Default (0, 0). `dot` and `sqr_distance` are reduced to a short.
 */
class Vector2sh : public Vector_base<Vector2sh, short, 2> {
  using Base = Vector_base<Vector2sh, short, 2>;

public:
  Vector2sh() = default;
  Vector2sh(short x, short y) { set(x, y); }

  using Base::get;
  using Base::set;

  void set(short x, short y) { m_v[0] = x; m_v[1] = y; }
  void get(short& x, short& y) const { x = m_v[0]; y = m_v[1]; }
  //! Both components become \p s.
  Vector2sh& operator=(short s) { m_v[0] = m_v[1] = s; return *this; }
};

static_assert(sizeof(Vector2sh) == 2 * sizeof(short), "Vector2sh must be packed");

} // namespace VESK

#endif
