#ifndef VESK_SIMULATION_INTERFACE_H
#define VESK_SIMULATION_INTERFACE_H

namespace VESK {

/*! @brief What the scene graph needs of a simulation node: it is started
 *  when the graph starts its simulation (`Scene_graph::start_simulation`).
 */
class Simulation_interface {
public:
  virtual ~Simulation_interface() = default;

  virtual void start() = 0;
};

} // namespace VESK

#endif
