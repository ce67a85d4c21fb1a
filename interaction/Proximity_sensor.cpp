/*
 * Defines a node with `enabled`, `position` and `orientation` fields. While enabled it subscribes
 * to mouse, motion and passive-motion events, but its handlers and `draw` do nothing with them.
 * Subscriptions follow the constructor and `set_enabled`, and the destructor unsubscribes
 * regardless of the flag.
 */
#include "interaction/Proximity_sensor.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "interaction/Motion_event.h"
#include "interaction/Mouse_event.h"
#include "interaction/Passive_motion_event.h"

#include <iostream>
#include <string>

namespace VESK {

const char* Proximity_sensor::s_tag = "ProximitySensor";
Container_proto* Proximity_sensor::s_prototype = nullptr;
const bool Proximity_sensor::s_def_enabled = true;

Proximity_sensor::Proximity_sensor(bool enabled, bool proto) :
  Node(proto),
  m_enabled(enabled),
  m_position(0, 0, 0),
  m_scene_graph(nullptr)
{
  // The prototype never subscribes, but each enabled instance subscribes as soon as it is built.
  if (!proto && m_enabled) register_events();
}

Proximity_sensor::~Proximity_sensor()
{
  // Whatever the flag says: a value routed into `enabled` changes the flag
  // but not the subscriptions. Leaving a set one is not in does nothing.
  unregister_events();
}

void Proximity_sensor::handle(Mouse_event* /* event */) {}

void Proximity_sensor::handle(Motion_event* /* event */) {}

void Proximity_sensor::handle(Passive_motion_event* /* event */) {}

void Proximity_sensor::identify() { std::cout << "Agent: Proximity_sensor" << std::endl; }

// `s_def_enabled` is true, so every clone is subscribed when it is created.
Container* Proximity_sensor::clone() { return new Proximity_sensor(s_def_enabled, false); }

void Proximity_sensor::init_prototype()
{
  // Built once; later calls keep the existing prototype.
  if (s_prototype) return;
  s_prototype = new Container_proto(Node::get_prototype());
  Field_declarer<Proximity_sensor> declare_field(s_prototype);
  //            id           name           member                           on change
  declare_field(ENABLED,     "enabled",     &Proximity_sensor::m_enabled,     nullptr);
  declare_field(POSITION,    "position",    &Proximity_sensor::m_position,    nullptr);
  declare_field(ORIENTATION, "orientation", &Proximity_sensor::m_orientation, nullptr);
}

void Proximity_sensor::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Proximity_sensor::get_prototype()
{
  if (!s_prototype) Proximity_sensor::init_prototype();
  return s_prototype;
}

void Proximity_sensor::set_attributes(Element* elem, Scene_graph* sg)
{
  Node::set_attributes(elem, sg);
  // The graph is saved before the attributes are read.
  m_scene_graph = sg;
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    if (elem->is_marked(ai)) continue;
    // Only `enabled` is consumed; other attributes stay in the element.
    if (elem->get_name(ai) != "enabled") continue;
    // The value goes through `compare_to_true`, and the subscription changes right away.
    set_enabled(compare_to_true(elem->get_value(ai)));
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

void Proximity_sensor::draw(Draw_action* /* action */) {}

void Proximity_sensor::set_enabled(bool enabled)
{
  m_enabled = enabled;
  // Each call subscribes or unsubscribes again, whatever the previous state was.
  if (enabled) register_events();
  else unregister_events();
}

void Proximity_sensor::register_events()
{
  Mouse_event::subscribe(this);
  Motion_event::subscribe(this);
  Passive_motion_event::subscribe(this);
}

void Proximity_sensor::unregister_events()
{
  Mouse_event::unsubscribe(this);
  Motion_event::unsubscribe(this);
  Passive_motion_event::unsubscribe(this);
}

} // namespace VESK
