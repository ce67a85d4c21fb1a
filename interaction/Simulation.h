#ifndef VESK_INTERACTION_SIMULATION_H
#define VESK_INTERACTION_SIMULATION_H

#include "core/Container.h"
#include "core/Simulation_interface.h"

namespace VESK {

class Container_proto;
class Element;
class Scene_graph;

/*! @brief Announces the start of its scene graph's simulation: `start`
 *  is cascaded once the scene is loaded and completed, before the first
 *  frame, so that routes from it can set things up.
 *
 * The value of `start` never changes (false); only its cascade counts.
 */
class Simulation : public Container, public Simulation_interface {
public:
  enum Field_id { START = 0 };

  static const char* s_tag;
  static Container_proto* s_prototype;

  //! @param proto true for the factory's prototype instance
  explicit Simulation(bool proto = false);

  Container* clone() override;
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;
  //! Reads no attribute; registers the node with \p sg (when given).
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override { return s_tag; }

  //! Cascades `start` (when something is routed from it).
  void start() override;

private:
  bool m_start;
};

} // namespace VESK

#endif
