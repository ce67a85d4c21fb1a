#ifndef VESK_CAMERA_INTERFACE_H
#define VESK_CAMERA_INTERFACE_H

#include "core/Vector3f.h"

namespace VESK {

/*! @brief What the frame collector needs of the viewpoint camera.
 *
 * The camera class derives from this interface; the collector takes the eye
 * position from it to sort the second-pass shapes from far to near.
 */
class Camera_interface {
public:
  virtual ~Camera_interface() = default;

  //! The eye position (the camera's `position` field).
  virtual Vector3f get_position() const = 0;
};

} // namespace VESK

#endif
