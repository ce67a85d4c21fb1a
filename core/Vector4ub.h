#ifndef VESK_VECTOR4UB_H
#define VESK_VECTOR4UB_H

#include "core/Vector_base.h"

namespace VESK {

/*! @brief Four unsigned bytes: the colour write mask of the render state
 *  (a channel is written when its byte is not 0).
 *
 * Default (0, 0, 0, 0).
 */
class Vector4ub : public Vector_base<Vector4ub, unsigned char, 4> {
public:
  Vector4ub() = default;
  Vector4ub(unsigned char x, unsigned char y, unsigned char z, unsigned char w)
  { set(x, y, z, w); }

  using Vector_base::set;

  void set(unsigned char x, unsigned char y, unsigned char z, unsigned char w)
  { m_v[0] = x; m_v[1] = y; m_v[2] = z; m_v[3] = w; }
};

} // namespace VESK

#endif
