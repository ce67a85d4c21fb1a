/*
 * Turns pointer events into the touch-sensor fields `isOver`, `isActive`, `touchTime` and
 * `enbRoutedNode`. While enabled, an instance subscribes to mouse, motion, passive-motion and tick
 * events. Passive motion asks the scene graph to pick under the pointer, and `isOver` is cascaded
 * only when it differs from the last cascaded value. The drag hooks turn a press and release over
 * the geometry into `isActive` true, then false. `set_attributes` must run before picking can do
 * anything: it stores the scene graph and registers the sensor to get the first of its selection
 * ids.
 */
#include "interaction/Touch_sensor.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_declarer.h"
#include "core/Scene_graph.h"
#include "interaction/Event_handler.h"
#include "interaction/Motion_event.h"
#include "interaction/Mouse_event.h"
#include "interaction/Passive_motion_event.h"
#include "interaction/Refused_value.h"
#include "interaction/Tick_event.h"

#include <iostream>

namespace VESK {

const char* Touch_sensor::s_tag = "veskTouchSensor";
Container_proto* Touch_sensor::s_prototype = nullptr;
const bool Touch_sensor::s_def_enabled = true;

namespace {

// Cascades the field with this id when the container has one; an unknown id does nothing.
void cascade(Container* container, unsigned id)
{
  if (Field* field = container->get_field(id)) field->cascade();
}

} // namespace

Touch_sensor::Touch_sensor(bool proto) :
  Node(proto),
  m_enabled(s_def_enabled),
  m_is_active(false),
  m_is_over(false),
  m_ex_activate(false),
  m_touch_time(0),
  m_routed_node(nullptr),
  m_number_of_selection_ids(1),
  m_selection_id(0),
  m_scene_graph(nullptr),
  m_first_selection_id(0),
  m_last_is_over(false),
  m_pressed_over(false)
{
  // Only non-prototype instances subscribe, and only because `s_def_enabled` is true; a prototype
  // never receives events.
  if (!proto && m_enabled) register_events();
}

// Unsubscribes unconditionally, so a disabled sensor also goes through the same four unsubscribe
// calls.
Touch_sensor::~Touch_sensor() { unregister_events(); }

// The copy is a regular instance, so its constructor subscribes it to events.
Container* Touch_sensor::clone() { return new Touch_sensor(false); }

void Touch_sensor::init_prototype()
{
  if (s_prototype) return;
  // Chained to the Node prototype so node fields are found through this table as well.
  s_prototype = new Container_proto(Node::get_prototype());
  Field_declarer<Touch_sensor> declare_field(s_prototype);
  //            id                       name                    member                                  on change
  declare_field(ENABLED,                 "enabled",              &Touch_sensor::m_enabled,               nullptr);
  declare_field(HIT_NORMAL,              "hitNormal",            &Touch_sensor::m_hit_normal,            nullptr);
  declare_field(HIT_POINT,               "hitPoint",             &Touch_sensor::m_hit_point,             nullptr);
  declare_field(HIT_TEX_COORD,           "hitTexCoord",          &Touch_sensor::m_hit_tex_coord,         nullptr);
  declare_field(IS_ACTIVE,               "isActive",             &Touch_sensor::m_is_active,             nullptr);
  declare_field(IS_OVER,                 "isOver",               &Touch_sensor::m_is_over,               nullptr);
  // A change to `ex_activate` runs `external_activate`; a change to `enbRoutedNode` requests a
  // redraw.
  declare_field(EX_ACTIVATE,             "ex_activate",          &Touch_sensor::m_ex_activate,           &Touch_sensor::external_activate);
  declare_field(TOUCH_TIME,              "touchTime",            &Touch_sensor::m_touch_time,            nullptr);
  declare_field(ENB_ROUTED_NODE,         "enbRoutedNode",        &Touch_sensor::m_routed_node,           &Container::set_rendering_required);
  declare_field(NUMBER_OF_SELECTION_IDS, "numberOfSelectionIds", &Touch_sensor::m_number_of_selection_ids, nullptr);
  declare_field(SELECTION_ID,            "SelectionId",          &Touch_sensor::m_selection_id,          nullptr);
}

void Touch_sensor::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Touch_sensor::get_prototype()
{
  if (!s_prototype) Touch_sensor::init_prototype();
  return s_prototype;
}

void Touch_sensor::set_attributes(Element* elem, Scene_graph* sg)
{
  // Stored before anything else so `pick` has a graph to ask once events arrive.
  m_scene_graph = sg;
  Node::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    // Attributes already marked, by the Node call above, are skipped.
    if (elem->is_marked(ai)) continue;
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "enabled") {
      set_enabled(compare_to_true(value));
    }
    else if (name == "numberOfSelectionIds") {
      int count = 0;
      // A value that is not an integer is reported and the count keeps its previous value.
      if (!read_integers(value, &count, 1))
        report_bad_value("Touch_sensor::set_attributes", name, value);
      else if (count < 0)
        report_refused("Touch_sensor::set_attributes()", name, "must not be negative", value,
                       m_number_of_selection_ids);
      else
        m_number_of_selection_ids = count;
    }
    else continue;
    // Reached only for the two recognised names; any other attribute is left on the element.
    elem->mark_delete(ai);
  }
  elem->delete_marked();
  // Registration comes after the loop so the graph gets the final count; with
  // `numberOfSelectionIds="3"` the graph reserves three ids and returns the first.
  if (sg) m_first_selection_id = sg->add_touch_sensor(this, get_num_selection_ids());
}

void Touch_sensor::draw(Draw_action* /* action */) {}

unsigned Touch_sensor::get_num_selection_ids() const
{
  // A negative stored count is reported as zero ids.
  return m_number_of_selection_ids < 0 ? 0u : static_cast<unsigned>(m_number_of_selection_ids);
}

void Touch_sensor::identify() { std::cout << "Agent: Touch_sensor" << std::endl; }

void Touch_sensor::handle(Tick_event* event)
{
  // The division means simulation time is in microseconds: 2 500 000 becomes 2.5 seconds.
  m_touch_time = static_cast<double>(event->get_sim_time()) / 1000000.0;
}

void Touch_sensor::handle(Mouse_event* event)
{
  dispatch_button(event->get_button(), event->get_state(), event->get_x(), event->get_y());
}

void Touch_sensor::handle(Motion_event* event) { mouse_move(event->get_x(), event->get_y()); }

void Touch_sensor::handle(Passive_motion_event* event)
{
  if (!m_enabled) return;
  // Of motions queued together only the newest is picked: the graph picks
  // once a frame, so picking an older one would leave the pointer's resting
  // place unpicked until it moves again.
  if (dynamic_cast<const Passive_motion_event*>(Event_handler::peek())) return;
  // The cascade below compares against `m_last_is_over` rather than the previous `m_is_over`, so
  // repeated picks that keep the same answer send nothing.
  pick(event->get_x(), event->get_y());
  if (m_is_over != m_last_is_over) {
    cascade(this, IS_OVER);
    m_last_is_over = m_is_over;
  }
}

void Touch_sensor::pick(int x, int y)
{
  // Without a scene graph, which `set_attributes` supplies, nothing is picked.
  if (!m_scene_graph) return;
  // A pointer left of or below the window is over nothing.
  if (x < 0 || y < 0) {
    // This clears `isOver` on every sensor the graph knows, not only this one; no field is
    // cascaded here.
    for (Touch_sensor_interface* sensor : m_scene_graph->get_touch_sensors())
      sensor->set_is_over(false);
    return;
  }
  // The guard above keeps the casts from turning a negative coordinate into a huge unsigned one.
  m_scene_graph->isect(static_cast<unsigned>(x), static_cast<unsigned>(y));
}

void Touch_sensor::start_dragging(const Vector2sh& /* point */)
{
  // The last cascaded `isOver` decides, so a press counts only when the pointer was reported over
  // the geometry.
  if (!m_enabled || !m_last_is_over) return;
  m_pressed_over = true;
  m_is_active = true;
  cascade(this, IS_ACTIVE);
}

void Touch_sensor::dragging_done(const Vector2sh& point)
{
  // A release without a press that started over the geometry is ignored.
  if (!m_enabled || !m_pressed_over) return;
  // `isOver` is cleared before picking again at the release point.
  set_is_over(false);
  pick(point[0], point[1]);
  // The press-time value: passive motion alone updates it.
  if (m_last_is_over) {
    m_is_active = false;
    cascade(this, IS_ACTIVE);
    cascade(this, ENB_ROUTED_NODE);
    cascade(this, TOUCH_TIME);
  }
  // Cleared even when the pointer was not over the geometry, so the next release needs a new
  // press.
  m_pressed_over = false;
}

void Touch_sensor::external_activate(Field_info* /* info */)
{
  // Runs when the `ex_activate` field changes and acts only when the new value is false.
  if (m_ex_activate) return;
  set_rendering_required(nullptr);
  cascade(this, ENB_ROUTED_NODE);
  cascade(this, TOUCH_TIME);
}

void Touch_sensor::set_enabled(bool enabled)
{
  m_enabled = enabled;
  // Subscription follows the flag, so a disabled sensor stops receiving every event type, ticks
  // included.
  if (enabled) register_events();
  else unregister_events();
}

void Touch_sensor::register_events()
{
  Mouse_event::subscribe(this);
  Motion_event::subscribe(this);
  Passive_motion_event::subscribe(this);
  // The four subscriptions are mirrored one for one in `unregister_events`.
  Tick_event::subscribe(this);
}

void Touch_sensor::unregister_events()
{
  Mouse_event::unsubscribe(this);
  Motion_event::unsubscribe(this);
  Passive_motion_event::unsubscribe(this);
  Tick_event::unsubscribe(this);
}

} // namespace VESK
