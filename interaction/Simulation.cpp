/*
 * Gives the simulation node a prototype with a single field, `start`, and registers each node with
 * its scene graph when its attributes are set. The graph can then call start, which cascades that
 * field so that routes from it fire.
 */
#include "interaction/Simulation.h"

#include "core/Container_proto.h"
#include "core/Field.h"
#include "core/Field_declarer.h"
#include "core/Scene_graph.h"

namespace VESK {

const char* Simulation::s_tag = "veskSimulation";
Container_proto* Simulation::s_prototype = nullptr;

Simulation::Simulation(bool proto) : Container(proto), m_start(false) {}

Container* Simulation::clone() { return new Simulation(false); }

void Simulation::init_prototype()
{
  if (s_prototype) return;
  // The prototype has no parent prototype, so `start` is its only field.
  s_prototype = new Container_proto(nullptr);
  Field_declarer<Simulation> declare_field(s_prototype);
  //            id     name     member                 on change
  declare_field(START, "start", &Simulation::m_start,  nullptr);
}

void Simulation::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Simulation::get_prototype()
{
  if (!s_prototype) Simulation::init_prototype();
  return s_prototype;
}

void Simulation::set_attributes(Element* elem, Scene_graph* sg)
{
  Container::set_attributes(elem, sg);
  if (sg) sg->add_simulation(this);
}

void Simulation::start()
{
  // A null field means there is nothing to cascade, and the call is skipped.
  if (Field* field = get_field(START)) field->cascade();
}

} // namespace VESK
