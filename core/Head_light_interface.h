#ifndef VESK_HEAD_LIGHT_INTERFACE_H
#define VESK_HEAD_LIGHT_INTERFACE_H

#include "core/Vector3f.h"

namespace VESK {

/*! @brief What the scene graph needs of the light it makes as the head light
 *  for a scene without lights.
 *
 * The point light class derives from `Node` (through its light bases) and
 * from this interface; the graph makes the light through the factory and
 * sets it up by this interface, so `core/` needs no node class.
 */
class Head_light_interface {
public:
  virtual ~Head_light_interface() = default;

  virtual void set_ambient_intensity(float intensity) = 0;
  //! The light's position, in the eye coordinates it is drawn in.
  virtual void set_location(const Vector3f& location) = 0;
};

} // namespace VESK

#endif
