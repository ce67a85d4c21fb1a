#ifndef VESK_EVENT_SENSOR_INTERFACE_H
#define VESK_EVENT_SENSOR_INTERFACE_H

namespace VESK {

/*! @brief What the scene graph needs of a node that listens to events (the
 *  time and touch sensors, the navigation information): it switches a
 *  graph's sensors on and off in bulk (`Scene_graph::enable_sensors`,
 *  `Scene_graph::disable_sensors`).
 */
class Event_sensor_interface {
public:
  virtual ~Event_sensor_interface() = default;

  //! Whether the sensor's enabled flag is set.
  virtual bool is_enabled() const = 0;
  //! Subscribes the sensor to its events.
  virtual void register_events() = 0;
  //! Unsubscribes the sensor from its events.
  virtual void unregister_events() = 0;
};

} // namespace VESK

#endif
