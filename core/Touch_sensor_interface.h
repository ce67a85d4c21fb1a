#ifndef VESK_TOUCH_SENSOR_INTERFACE_H
#define VESK_TOUCH_SENSOR_INTERFACE_H

#include "core/Event_sensor_interface.h"

namespace VESK {

/*! @brief What a group needs of a touch sensor child.
 *
 * The touch sensor class derives from `Node` and from this interface; a
 * group holding one takes the sensor's first selection id as its own, so
 * that its whole subtree is drawn in that id's colour when picking.
 */
class Touch_sensor_interface : public Event_sensor_interface {
public:
  //! The first id of the sensor's range of selection ids (0 before registration).
  virtual unsigned get_first_selection_id() const = 0;

  /// \name Picking (`Scene_graph::isect`)
  /// @{
  //! The number of selection ids of the sensor's range.
  virtual unsigned get_num_selection_ids() const = 0;
  //! Whether the pointer is over the sensor's geometry (stored, not cascaded).
  virtual void set_is_over(bool over) = 0;
  //! The id found under the pointer within the sensor's range (stored, not cascaded).
  virtual void set_selection_id(unsigned id) = 0;
  /// @}
};

} // namespace VESK

#endif
