/*
 * Implements the key sensor node. set_attributes reads enabled, records the graph and makes an
 * enabled sensor the graph's sensor to activate. activate runs through the isActive callback or
 * the graph's binding: the previous sensor unsubscribes, this one subscribes, and both cascade
 * isActive. Keyboard events then reach handle, which stores the key and cascades keyPress or
 * keyRelease.
 */
#include "interaction/Key_sensor.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_declarer.h"
#include "core/Scene_graph.h"
#include "interaction/Keyboard_event.h"

#include <iostream>

namespace VESK {

const char* Key_sensor::s_tag = "KeySensor";
Container_proto* Key_sensor::s_prototype = nullptr;
const bool Key_sensor::s_def_enabled = true;

Key_sensor::Key_sensor(bool proto) :
  Key_listener(proto),
  m_key(0),
  m_action_key(0),
  m_shift_key(false),
  m_control_key(false),
  m_alt_key(false),
  m_is_active(false),
  m_scene_graph(nullptr),
  m_enabled(s_def_enabled),
  m_pressed(false)
{}

Key_sensor::~Key_sensor()
{
  // The graph must not activate a sensor that is gone.
  if (m_scene_graph && m_scene_graph->get_key_sensor_to_activate() == this)
    m_scene_graph->set_key_sensor_to_activate(nullptr);
}

// Returns a new non-prototype sensor with default values; no field values are copied.
Container* Key_sensor::clone() { return new Key_sensor(false); }

void Key_sensor::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Node::get_prototype());
  Field_declarer<Key_sensor> declare_field(s_prototype);
  //            id                  name                member                     on change
  declare_field(KEY_PRESS,          "keyPress",         &Key_sensor::m_key,         nullptr);
  declare_field(KEY_RELEASE,        "keyRelease",       &Key_sensor::m_key,         nullptr);
  declare_field(ACTION_KEY_PRESS,   "actionKeyPress",   &Key_sensor::m_action_key,  nullptr);
  declare_field(ACTION_KEY_RELEASE, "actionKeyRelease", &Key_sensor::m_action_key,  nullptr);
  declare_field(SHIFT_KEY,          "shiftKey",         &Key_sensor::m_shift_key,   nullptr);
  declare_field(CONTROL_KEY,        "controlKey",       &Key_sensor::m_control_key, nullptr);
  declare_field(ALT_KEY,            "altKey",           &Key_sensor::m_alt_key,     nullptr);
  declare_field(IS_ACTIVE,          "isActive",         &Key_sensor::m_is_active,   &Key_sensor::activate);
}

void Key_sensor::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Key_sensor::get_prototype()
{
  if (!s_prototype) Key_sensor::init_prototype();
  return s_prototype;
}

void Key_sensor::set_attributes(Element* elem, Scene_graph* sg)
{
  Node::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    // Attributes that are already marked, or that have other names, are passed over.
    if (elem->is_marked(ai) || elem->get_name(ai) != "enabled") continue;
    m_enabled = compare_to_true(elem->get_value(ai));
    elem->mark_delete(ai);
  }
  elem->delete_marked();
  m_scene_graph = sg;
  // Each enabled sensor that is read replaces the one before it, so the graph activates the last
  // enabled sensor.
  if (m_enabled && sg) sg->set_key_sensor_to_activate(this);
}

void Key_sensor::handle(Keyboard_event* event)
{
  m_key = event->get_key();
  m_pressed = event->get_pressed();
  // get_field gives null when the field is not live, and then nothing is cascaded.
  if (Field* field = get_field(m_pressed ? KEY_PRESS : KEY_RELEASE)) field->cascade();
}

void Key_sensor::identify() { std::cout << "Agent: Key_sensor" << std::endl; }

namespace {

// Set while key sensors publish their own `isActive`: the change callback
// runs on those cascades too and must not activate again.
bool s_publishing_is_active = false;

void publish_is_active(Key_sensor* sensor)
{
  if (Field* field = sensor->get_field(Key_sensor::IS_ACTIVE)) field->cascade();
}

} // namespace

void Key_sensor::activate(Field_info* /* info */)
{
  // publish_is_active cascades isActive, which calls this callback again; the flag makes those
  // nested calls return at once.
  if (s_publishing_is_active) return;
  Key_sensor* previous = nullptr;
  if (m_scene_graph) {
    // It is read before being replaced, so the previous sensor can be deactivated.
    previous = dynamic_cast<Key_sensor*>(m_scene_graph->get_key_sensor_to_activate());
    m_scene_graph->set_key_sensor_to_activate(this);
  }
  s_publishing_is_active = true;
  // When this sensor is already the graph's sensor, it is not deactivated first; it is only set
  // active again.
  if (previous && previous != this) {
    previous->set_active(false);
    publish_is_active(previous);
  }
  set_active(true);
  publish_is_active(this);
  s_publishing_is_active = false;
}

void Key_sensor::activate() { activate(nullptr); }

void Key_sensor::set_active(bool active)
{
  m_is_active = active;
  if (active) register_events();
  else unregister_events();
  // A press seen before the switch does not carry over into the next activation.
  m_pressed = false;
}

} // namespace VESK
