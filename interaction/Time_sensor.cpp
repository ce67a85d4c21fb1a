/*
 * Drives a time sensor from tick events. Each tick yields a time in seconds, and update_time
 * decides whether the sensor is active, computes the cycle fraction and cascades the outputs.
 * Attribute reading and the change callbacks check inputs, pairing each routable value with an
 * m_accepted_ copy that holds the last good value. While the sensor is active,
 * set_blocking_of_fields_for_active blocks startTime, start, cycleInterval and fraction_changed.
 * The declarations also mark startTime and start blocked until the first update releases them, and
 * subscription to ticks follows m_enabled.
 */
#include "interaction/Time_sensor.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_declarer.h"
#include "core/Scene_graph.h"
#include "interaction/Refused_value.h"
#include "interaction/Tick_event.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace VESK {

const char* Time_sensor::s_tag = "veskTimeSensor";
Container_proto* Time_sensor::s_prototype = nullptr;
const double Time_sensor::s_def_cycle_interval = 1;
const bool Time_sensor::s_def_enabled = true;
const bool Time_sensor::s_def_loop = false;
const double Time_sensor::s_def_start_time = 0;
const double Time_sensor::s_def_stop_time = 0;
const float Time_sensor::s_def_fraction_bias = 0;
const float Time_sensor::s_def_fraction_scale = 1;

namespace {

// Names the reader in refusal messages.
const char* const s_reader = "Time_sensor::set_attributes()";

//! A number of seconds: read as a double, kept to single precision.
double read_seconds(const std::string& text)
{
  // Unparsable text reads as 0 through strtod. Rounding through float makes 0.1 read as
  // 0.100000001490116.
  return static_cast<double>(static_cast<float>(std::strtod(text.c_str(), nullptr)));
}

// Predicates for read_checked. is_any accepts every value, because finiteness is checked
// separately.
bool is_any(double) { return true; }
bool is_positive(double value) { return value > 0; }
bool is_not_negative(double value) { return value >= 0; }

/*! Reads attribute @p name, a number of seconds (or a float), into
 *  @p member when it is finite and @p valid takes it; else reports it,
 *  saying @p requirement, and keeps @p member. */
template <typename T>
bool read_checked(const std::string& name, const std::string& text, T& member,
                  bool (*valid)(double), const char* requirement)
{
  // The member is stored only when the value is finite and valid. Otherwise the member is
  // unchanged, the refusal is reported and false is returned, so callers leave their accepted copy
  // alone.
  const double value = read_seconds(text);
  if (std::isfinite(value) && valid(value)) {
    member = static_cast<T>(value);
    return true;
  }
  report_refused(s_reader, name, requirement, text, member);
  return false;
}

//! Cascades field @p id of @p container when the field exists.
void cascade(Container* container, unsigned id)
{
  if (Field* field = container->get_field(id)) field->cascade();
}

} // namespace

// m_time starts just below 0, so a first tick at 0 has a small positive delta. The negative
// m_elapsed makes the first active update begin a fresh cycle.
Time_sensor::Time_sensor(bool proto) :
  Node(proto),
  m_cycle_interval(s_def_cycle_interval),
  m_frequency(0),
  m_enabled(s_def_enabled),
  m_loop(s_def_loop),
  m_start_time(s_def_start_time),
  m_stop_time(s_def_stop_time),
  m_cycle_time(0),
  m_fraction(0),
  m_true_fraction_changed(false),
  m_fraction_bias(s_def_fraction_bias),
  m_fraction_scale(s_def_fraction_scale),
  m_is_active(false),
  m_time(-0.000001),
  m_start(0),
  m_stop(0),
  m_elapsed(-1000),
  m_cycle_finished(false),
  m_first_update(true),
  m_quit_time(0),
  m_accepted_cycle_interval(s_def_cycle_interval),
  m_accepted_start_time(s_def_start_time),
  m_accepted_stop_time(s_def_stop_time),
  m_accepted_fraction_bias(s_def_fraction_bias),
  m_accepted_fraction_scale(s_def_fraction_scale)
{
  // Only instances that are not the prototype subscribe, and only while enabled; m_enabled is
  // still the default here.
  if (!proto && m_enabled) register_events();
}

Time_sensor::~Time_sensor()
{
  // Leaving a set one is not in does nothing.
  unregister_events();
}

Container* Time_sensor::clone() { return new Time_sensor(false); }

void Time_sensor::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Node::get_prototype());
  Field_declarer<Time_sensor> declare_field(s_prototype);
  //            id                     name                   member                                on change                             blocked
  declare_field(CYCLE_INTERVAL,        "cycleInterval",       &Time_sensor::m_cycle_interval,        &Time_sensor::cycle_interval_changed);
  declare_field(FREQUENCY,             "frequency",           &Time_sensor::m_frequency,             nullptr);
  declare_field(ENABLED,               "enabled",             &Time_sensor::m_enabled,               &Time_sensor::execute_enabled);
  declare_field(LOOP,                  "loop",                &Time_sensor::m_loop,                  nullptr);
  // The trailing true declares startTime blocked; update_time unblocks it on the first tick.
  declare_field(START_TIME,            "startTime",           &Time_sensor::m_start_time,            &Time_sensor::start_time_changed,     true);
  declare_field(STOP_TIME,             "stopTime",            &Time_sensor::m_stop_time,             &Time_sensor::stop_time_changed);
  declare_field(CYCLE_TIME,            "cycleTime",           &Time_sensor::m_cycle_time,            nullptr);
  declare_field(FRACTION_CHANGED,      "fraction_changed",    &Time_sensor::m_fraction,              nullptr);
  declare_field(TRUE_FRACTION_CHANGED, "trueFractionChanged", &Time_sensor::m_true_fraction_changed, nullptr);
  declare_field(FRACTION_BIAS,         "veskFractionBias",    &Time_sensor::m_fraction_bias,         &Time_sensor::fraction_bias_changed);
  declare_field(FRACTION_SCALE,        "veskFractionScale",   &Time_sensor::m_fraction_scale,        &Time_sensor::fraction_scale_changed);
  declare_field(IS_ACTIVE,             "isActive",            &Time_sensor::m_is_active,             nullptr);
  declare_field(TIME,                  "time",                &Time_sensor::m_time,                  nullptr);
  // start is likewise blocked until the first tick. start and stop take offsets that their
  // callbacks turn into startTime and stopTime.
  declare_field(START,                 "start",               &Time_sensor::m_start,                 &Time_sensor::start,                  true);
  declare_field(STOP,                  "stop",                &Time_sensor::m_stop,                  &Time_sensor::stop);
}

void Time_sensor::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Time_sensor::get_prototype()
{
  if (!s_prototype) Time_sensor::init_prototype();
  return s_prototype;
}

void Time_sensor::set_attributes(Element* elem, Scene_graph* sg)
{
  Node::set_attributes(elem, sg);
  // The sensor is registered with the graph before any attribute is read, whatever the attributes
  // hold.
  if (sg) sg->add_time_sensor(this);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    if (elem->is_marked(ai)) continue;
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "cycleInterval") {
      // A refused value leaves both the member and its accepted copy unchanged, so
      // cycleInterval="0" keeps 1.
      if (read_checked(name, value, m_cycle_interval, is_positive, "must be positive and finite"))
        m_accepted_cycle_interval = m_cycle_interval;
    }
    else if (name == "startTime") {
      if (read_checked(name, value, m_start_time, is_any, "must be finite"))
        m_accepted_start_time = m_start_time;
    }
    else if (name == "stopTime") {
      if (read_checked(name, value, m_stop_time, is_any, "must be finite"))
        m_accepted_stop_time = m_stop_time;
    }
    else if (name == "quitTime") {
      // quitTime has no accepted copy because it is only read here; 0 means never.
      read_checked(name, value, m_quit_time, is_not_negative, "must be finite and not negative");
    }
    else if (name == "frequency") {
      int frequency = 0;
      // A failed read or a negative count is reported and the current frequency is kept.
      if (read_integers(value, &frequency, 1) && frequency >= 0)
        m_frequency = frequency;
      else
        report_refused(s_reader, name, "must be a whole number, not negative", value, m_frequency);
    }
    else if (name == "enabled") set_enabled(compare_to_true(value));
    else if (name == "loop") m_loop = compare_to_true(value);
    else if (name == "veskFractionBias") {
      if (read_checked(name, value, m_fraction_bias, is_any, "must be finite"))
        m_accepted_fraction_bias = m_fraction_bias;
    }
    else if (name == "veskFractionScale") {
      if (read_checked(name, value, m_fraction_scale, is_any, "must be finite"))
        m_accepted_fraction_scale = m_fraction_scale;
    }
    else continue;
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

void Time_sensor::draw(Draw_action* /* action */) {}

// With frequency f, each tick adds 1/f to the sensor's time whatever the real time, so f = 25
// steps 0.04 s. Otherwise the tick's simulation time in microseconds becomes seconds, so 1500000
// gives 1.5.
void Time_sensor::handle(Tick_event* event)
{
  // A fixed-step clock advances one step a tick, in floating point.
  const double t = m_frequency != 0 ? m_time + 1.0 / m_frequency
                                    : static_cast<double>(event->get_sim_time()) / 1000000.0;
  update_time(t);
  // The check follows the update, so the outputs for t are cascaded before the program exits. A
  // quitTime of 0 never exits.
  if (m_quit_time != 0 && t >= m_quit_time) std::exit(0);
}

void Time_sensor::identify() { std::cout << "Agent: Time_sensor" << std::endl; }

// A routed enabled only changes m_enabled and neither subscribes nor unsubscribes. update_time
// returns early while it is false.
void Time_sensor::execute_enabled(Field_info* /* info */) {}

void Time_sensor::start(Field_info* /* info */)
{
  double accepted = 0;
  // When accept_finite refuses the offset, the method returns and startTime is left unchanged.
  if (!accept_finite("Time_sensor::start()", "start", m_start, accepted)) return;
  // The offset is taken from the sensor's time, so start = 2 at time 5 gives startTime 7, which
  // also becomes the fallback.
  m_start_time = m_accepted_start_time = m_time + m_start;
  cascade(this, START_TIME);
}

void Time_sensor::stop(Field_info* /* info */)
{
  double accepted = 0;
  if (!accept_finite("Time_sensor::stop()", "stop", m_stop, accepted)) return;
  // The same offset rule applies: stop = 1 at time 5 gives stopTime 6.
  m_stop_time = m_accepted_stop_time = m_time + m_stop;
  cascade(this, STOP_TIME);
}

bool Time_sensor::accept_cycle_interval(double interval, const char* where) const
{
  // Rejects 0, negative values and infinities, and also NaN because it fails interval > 0. The
  // report names m_accepted_cycle_interval as the value kept.
  if (interval > 0 && std::isfinite(interval)) return true;
  std::ostringstream text;
  text << interval;
  report_refused(where, "cycleInterval", "must be positive and finite", text.str(),
                 m_accepted_cycle_interval);
  return false;
}

void Time_sensor::set_cycle_interval(double interval)
{
  // This setter checks its value; a refused value changes nothing.
  if (accept_cycle_interval(interval, "Time_sensor::set_cycle_interval()"))
    m_cycle_interval = m_accepted_cycle_interval = interval;
}

// For example, a routed -1 with 2 accepted is reported and the member goes back to 2.
void Time_sensor::cycle_interval_changed(Field_info* /* info */)
{
  // The routed value is already in the member: put the last good one back.
  if (accept_cycle_interval(m_cycle_interval, "Time_sensor::cycle_interval_changed()"))
    m_accepted_cycle_interval = m_cycle_interval;
  else
    m_cycle_interval = m_accepted_cycle_interval;
}

// startTime, stopTime, bias and scale each pass their member and its m_accepted_ copy to
// accept_finite.
void Time_sensor::start_time_changed(Field_info* /* info */)
{
  accept_finite("Time_sensor::start_time_changed()", "startTime", m_start_time,
                m_accepted_start_time);
}

void Time_sensor::stop_time_changed(Field_info* /* info */)
{
  accept_finite("Time_sensor::stop_time_changed()", "stopTime", m_stop_time,
                m_accepted_stop_time);
}

void Time_sensor::fraction_bias_changed(Field_info* /* info */)
{
  accept_finite("Time_sensor::fraction_bias_changed()", "veskFractionBias", m_fraction_bias,
                m_accepted_fraction_bias);
}

void Time_sensor::fraction_scale_changed(Field_info* /* info */)
{
  accept_finite("Time_sensor::fraction_scale_changed()", "veskFractionScale", m_fraction_scale,
                m_accepted_fraction_scale);
}

void Time_sensor::update_time(double t)
{
  // The first update unblocks startTime and start. If the sensor becomes active on the same
  // update, they are blocked again below.
  if (m_first_update) {
    m_first_update = false;
    set_blocking_of_fields_for_active(false);
  }
  // delta and m_time are updated before the enabled check, so a disabled sensor still tracks time,
  // and the first delta after re-enabling spans only one tick.
  const double delta = t - m_time;
  m_time = t;
  if (!m_enabled) return;

  // The sensor is active from startTime on, and a stopTime at or before startTime is ignored.
  // Without loop it runs one cycle, and only when startTime is not 0. With start 2, interval 1 and
  // no loop it is active for 2 <= t < 3; with startTime 0 and no loop it never becomes active.
  const bool active = t >= m_start_time &&
                      (m_stop_time <= m_start_time || t < m_stop_time) &&
                      (m_loop || (m_start_time != 0 && t < m_start_time + m_cycle_interval));
  bool active_changed = false;
  if (active != m_is_active) {
    m_is_active = active;
    active_changed = true;
    // Becoming active forces a fresh cycle below.
    if (active) m_elapsed = -1;
    // The inputs are blocked exactly while the sensor is active.
    set_blocking_of_fields_for_active(active);
  }
  // An inactive sensor cascades only isActive, and only on the update that made it inactive;
  // fraction and time keep their last values.
  if (!active) {
    if (active_changed) cascade(this, IS_ACTIVE);
    return;
  }

  // A clock set back (the simulation restarted) begins the cycle anew.
  if (delta < 0) m_elapsed = -1;
  // A new cycle starts after a finished looping cycle or when m_elapsed is negative. It resumes at
  // t - startTime if that lies within one interval, else at 0. With start 2 and interval 1, a
  // first active tick at 2.3 gives 0.3, and one at 5 gives 0.
  if ((m_cycle_finished && m_loop) || m_elapsed < 0) {
    const double x = t - m_start_time;
    m_elapsed = x < m_cycle_interval ? x : 0;
    m_cycle_finished = false;
  }
  else {
    // Otherwise the elapsed time grows by this tick's delta.
    m_elapsed += delta;
  }
  // A finished cycle without loop keeps its last fraction and cascades only a change of isActive.
  if (m_cycle_finished && !m_loop) {
    if (active_changed) cascade(this, IS_ACTIVE);
    return;
  }
  // Clamped to the interval and marked finished, so with interval 1 an elapsed 1.04 becomes 1.
  if (m_elapsed > m_cycle_interval) {
    m_elapsed = m_cycle_interval;
    m_cycle_finished = true;
  }
  bool cycle_began = false;
  // cycleTime is set only when elapsed is exactly 0. A cycle resumed part way through, such as at
  // 0.3, leaves cycleTime unchanged.
  if (m_elapsed == 0) {
    m_cycle_time = t;
    cycle_began = true;
  }
  // With elapsed 0.25, interval 1, scale 1 and bias 0.5 the fraction is 0.75. With elapsed 0.75 it
  // is 1.25, which wraps to 0.25.
  float fraction = static_cast<float>(m_elapsed / m_cycle_interval) * m_fraction_scale +
                   m_fraction_bias;
  // One wrap each way; a scale beyond 1 can still leave [0, 1].
  if (fraction > 1) fraction -= 1;
  if (fraction < 0) fraction += 1;
  // With scale 3 at the end of a cycle the fraction is 3, wraps once to 2 and is clamped to 1.
  m_fraction = std::min(std::max(fraction, 0.0f), 1.0f);
  // Set true on every active update; nothing here resets it.
  m_true_fraction_changed = true;

  // isActive is cascaded before the fraction and time of the same update.
  if (active_changed) cascade(this, IS_ACTIVE);
  if (cycle_began) cascade(this, CYCLE_TIME);
  cascade(this, FRACTION_CHANGED);
  cascade(this, TRUE_FRACTION_CHANGED);
  cascade(this, TIME);
}

void Time_sensor::set_enabled(bool enabled)
{
  // A repeated value returns early, so the sensor is not subscribed twice.
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  if (enabled) register_events();
  else unregister_events();
}

void Time_sensor::register_events() { Tick_event::subscribe(this); }

void Time_sensor::unregister_events() { Tick_event::unsubscribe(this); }

// The same four fields are passed either way, so unblocking releases every field that blocking
// covered.
void Time_sensor::set_blocking_of_fields_for_active(bool blocked)
{
  // Made when missing, so that a route made later finds them blocked too.
  for (unsigned id : {START_TIME, START, CYCLE_INTERVAL, FRACTION_CHANGED})
    if (Field* field = add_field(id)) field->set_blocked(blocked);
}

} // namespace VESK
