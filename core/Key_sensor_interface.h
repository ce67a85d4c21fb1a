#ifndef VESK_KEY_SENSOR_INTERFACE_H
#define VESK_KEY_SENSOR_INTERFACE_H

namespace VESK {

/*! @brief What the scene graph needs of a key sensor: the one registered for
 *  activation becomes its graph's active key sensor when the graph binds
 *  (`Scene_graph::bind`).
 */
class Key_sensor_interface {
public:
  virtual ~Key_sensor_interface() = default;

  virtual void activate() = 0;
};

} // namespace VESK

#endif
