/*
 * Reacts to one key. Each instance that is not the prototype subscribes to key events when it is
 * built, and handle steps its state and cascades the output fields. set_attributes reads the key,
 * the mode and the state count from the element, consuming each attribute it recognizes.
 * number_of_states_changed checks a routed count, so the modulo in handle gets a count of at least
 * 1 from both input paths.
 */
#include "interaction/Single_key_sensor.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_declarer.h"
#include "interaction/Keyboard_event.h"
#include "interaction/Refused_value.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace VESK {

const char* Single_key_sensor::s_tag = "veskSingleKeySensor";
Container_proto* Single_key_sensor::s_prototype = nullptr;
const int Single_key_sensor::s_def_num_states = 2;

Single_key_sensor::Single_key_sensor(bool proto) :
  Key_listener(proto),
  m_press(false),
  m_press_time(0),
  m_state(false),
  m_int_state(0),
  m_number_of_states(s_def_num_states),
  m_key(0),
  m_boolean(true),
  m_accepted_number_of_states(s_def_num_states)
{
  // The prototype is never subscribed; only real instances listen to key events.
  if (!proto) register_events();
}

Container* Single_key_sensor::clone() { return new Single_key_sensor(false); }

void Single_key_sensor::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Node::get_prototype());
  Field_declarer<Single_key_sensor> declare_field(s_prototype);
  //            id                name              member                                   on change
  declare_field(PRESS,            "press",          &Single_key_sensor::m_press,            nullptr);
  declare_field(PRESS_TIME,       "pressTime",      &Single_key_sensor::m_press_time,       nullptr);
  declare_field(STATE,            "state",          &Single_key_sensor::m_state,            nullptr);
  declare_field(INT_STATE,        "intState",       &Single_key_sensor::m_int_state,        nullptr);
  // Only numberOfStates is checked when routed; the other fields have no change callback.
  declare_field(NUMBER_OF_STATES, "numberOfStates", &Single_key_sensor::m_number_of_states, &Single_key_sensor::number_of_states_changed);
}

void Single_key_sensor::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Single_key_sensor::get_prototype()
{
  if (!s_prototype) Single_key_sensor::init_prototype();
  return s_prototype;
}

void Single_key_sensor::set_attributes(Element* elem, Scene_graph* sg)
{
  Node::set_attributes(elem, sg);
  // Attributes already marked are skipped. Each one recognized here is marked, and all marked ones
  // are deleted at the end, so that later readers see only the rest.
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    if (elem->is_marked(ai)) continue;
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "key") {
      // A leading double quote is skipped. For the value "a" in quotes the key is 'a' (first is
      // 1), and for b it is 'b'. An empty value or a lone quote gives key 0.
      const std::string::size_type first = (!value.empty() && value[0] == '"') ? 1 : 0;
      m_key = first < value.size() ? static_cast<unsigned char>(value[first]) : 0;
    }
    else if (name == "numberOfStates") {
      int count = 0;
      // A failed conversion only prints a line and keeps the current count. sscanf takes a leading
      // number, so "3x" gives 3.
      if (std::sscanf(value.c_str(), "%d", &count) != 1)
        std::cerr << s_tag << ": Failed to convert " << message_text(value) << " to integer!"
                  << std::endl;
      else if (count < 1)
        report_refused("Single_key_sensor::set_attributes()", name, "must be at least 1", value,
                       m_number_of_states);
      else
        m_number_of_states = m_accepted_number_of_states = count;
    }
    else if (name == "boolean") m_boolean = compare_to_true(value);
    else if (name == "state") m_state = compare_to_true(value);
    else if (name == "intState") m_int_state = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
    else continue;
    // Reached only for a recognized name; unknown names continue unmarked and are left for other
    // readers.
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

// Runs after the routed value is stored. A count of at least 1, such as 3, becomes the new
// fallback. A count of 0 is reported and replaced by the last accepted count, which is 2 at first.
void Single_key_sensor::number_of_states_changed(Field_info* /* info */)
{
  // The routed value is already in the member: put the last good one back.
  if (m_number_of_states >= 1) {
    m_accepted_number_of_states = m_number_of_states;
    return;
  }
  report_refused("Single_key_sensor::number_of_states_changed()", "numberOfStates",
                 "must be at least 1", std::to_string(m_number_of_states),
                 m_accepted_number_of_states);
  m_number_of_states = m_accepted_number_of_states;
}

void Single_key_sensor::handle(Keyboard_event* event)
{
  // Keys are compared as raw bytes, so case matters.
  if (event->get_key() != m_key) return;
  m_press = true;
  // press is always true, so its cascade is the event itself. No code here assigns pressTime, so
  // it is cascaded with 0.
  if (Field* field = get_field(PRESS)) field->cascade();
  if (Field* field = get_field(PRESS_TIME)) field->cascade();
  if (m_boolean) {
    m_state = !m_state;
    if (Field* field = get_field(STATE)) field->cascade();
  }
  else {
    // The sum is widened so that adding 1 to INT_MAX cannot overflow. With 3 states the values run
    // 0, 1, 2, 0. A negative intState read from an attribute steps up through the negatives: -2
    // gives -1, then 0.
    m_int_state = static_cast<int>((static_cast<long long>(m_int_state) + 1) % m_number_of_states);
    if (Field* field = get_field(INT_STATE)) field->cascade();
  }
}

void Single_key_sensor::identify() { std::cout << "Agent: Single_key_sensor" << std::endl; }

} // namespace VESK
