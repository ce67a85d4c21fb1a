#ifndef VESK_NAVIGATION_INFO_INTERFACE_H
#define VESK_NAVIGATION_INFO_INTERFACE_H

#include "core/Event_sensor_interface.h"

namespace VESK {

class Scene_graph;

/*! @brief What the scene graph needs of the navigation information, which
 *  derives from `Bindable_node` and from this interface: the default one it
 *  makes for a scene without one is told its graph, and the active one's
 *  events are switched with the graph's sensors.
 */
class Navigation_info_interface : public Event_sensor_interface {
public:
  //! The graph the navigation information moves (not owned).
  virtual void set_scene_graph(Scene_graph* graph) = 0;
};

} // namespace VESK

#endif
