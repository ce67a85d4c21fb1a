// The time, key and touch sensors and the navigation type, driven directly
// with events and routed values (no window).

#include "core/Element.h"
#include "core/Scene_graph.h"
#include "interaction/Keyboard_event.h"
#include "interaction/Motion_event.h"
#include "interaction/Mouse_event.h"
#include "interaction/Navigation_info.h"
#include "interaction/Passive_motion_event.h"
#include "interaction/Key_sensor.h"
#include "interaction/Single_key_sensor.h"
#include "interaction/Tick_event.h"
#include "interaction/Time_sensor.h"
#include "interaction/Touch_sensor.h"
#include "tests/interaction/Sensor_probe.h"
#include "support/Cerr_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using vesk_test::Cascade_log;
using vesk_test::Cerr_capture;
using vesk_test::Sensor_probe;
using vesk_test::route_value;
using VESK::Element;
using VESK::Scene_graph;
using VESK::Time_sensor;

using Attributes = std::vector<std::pair<std::string, std::string>>;

//! Hands @p attributes to @p container as the reader would.
void apply(VESK::Container* container, const Attributes& attributes, Scene_graph* graph)
{
  // The attributes are added in the given order, as the reader would pass them; graph may be null,
  // as in the TouchSensor fixture.
  Element element;
  for (const auto& [name, value] : attributes) element.add_attribute(name, value);
  container->set_attributes(&element, graph);
}

bool subscribed(VESK::Agent* agent, const VESK::Event::Agent_set& set)
{
  // Membership is checked by pointer value only, so the check can be made for an agent that has
  // already been deleted.
  return set.count(agent) != 0;
}

// Time sensor -------------------------------------------------------------

//! Watches every output of a time sensor, in one log.
void watch_outputs(Time_sensor& sensor, Cascade_log& log)
{
  // The order of the watch calls does not fix the order of the log: each probe logs when the
  // sensor cascades its output, so the log follows the sensor's own order.
  log.watch(&sensor, "isActive", Sensor_probe::BOOL_VALUE);
  log.watch(&sensor, "cycleTime", Sensor_probe::DOUBLE_VALUE);
  log.watch(&sensor, "fraction_changed", Sensor_probe::FLOAT_VALUE);
  log.watch(&sensor, "trueFractionChanged", Sensor_probe::BOOL_VALUE);
  log.watch(&sensor, "time", Sensor_probe::DOUBLE_VALUE);
}

//! The ticks of the window manager, for a fixed-step sensor.
void tick(Time_sensor& sensor, int count = 1)
{
  for (int i = 0; i < count; ++i) {
    // The event is handled by this sensor alone, not sent to every tick subscriber.
    VESK::Tick_event event(33333, 0);
    sensor.handle(&event);
  }
}

TEST(TimeSensor, LoopingFractionsOnAOneSecondClock)
{
  Scene_graph graph(true);
  Time_sensor sensor;
  apply(&sensor, {{"loop", "TRUE"}, {"cycleInterval", "2"}, {"frequency", "1"}}, &graph);
  Cascade_log log;
  watch_outputs(sensor, log);

  // Each tick advances one second from the starting time of -1e-6 s.
  const double eps = 0.000001;
  struct Step {
    double time;
    float fraction;
    std::vector<std::string> extra; // cascaded before the fraction
  };
  // (1 - eps) / 2 is about 0.4999995; at 3 - eps the time is past the 2 s cycle, yet the fraction
  // holds at 1; the next tick restarts the cycle with cycleTime 4 - eps, so at 5 - eps the
  // fraction is (5 - 4) / 2 = 0.5.
  const Step steps[] = {
    {1 - eps, float((1 - eps) / 2), {"isActive=TRUE"}},
    {2 - eps, float((2 - eps) / 2), {}},
    {3 - eps, 1.0f, {}},                       // capped at the cycle's end
    {4 - eps, 0.0f, {"cycleTime="}},          // restarts
    {5 - eps, 0.5f, {}},
  };
  for (const Step& step : steps) {
    log.log().clear();
    tick(sensor);
    EXPECT_NEAR(sensor.get_time(), step.time, 1e-9);
    // Every tick cascades exactly three regular outputs, fraction_changed, trueFractionChanged and
    // time, after any extra ones.
    ASSERT_EQ(log.log().size(), step.extra.size() + 3) << step.time;
    // Only the prefix of each extra line is compared, so the cycleTime value itself is not
    // checked.
    for (std::size_t i = 0; i < step.extra.size(); ++i)
      EXPECT_EQ(log.log()[i].substr(0, step.extra[i].size()), step.extra[i]);
    EXPECT_NEAR(sensor.get_fraction(), step.fraction, 1e-5) << step.time;
    EXPECT_EQ(log.log()[step.extra.size()].rfind("fraction_changed=", 0), 0u);
    EXPECT_EQ(log.log()[step.extra.size() + 1], "trueFractionChanged=TRUE");
    EXPECT_EQ(log.log()[step.extra.size() + 2].rfind("time=", 0), 0u);
  }
  // The cycle restarted on the fourth tick, so cycleTime stays at that tick's time.
  EXPECT_NEAR(sensor.get_cycle_time(), 4 - eps, 1e-9);
}

TEST(TimeSensor, DefaultNeverBecomesActive)
{
  Scene_graph graph(true);
  Time_sensor sensor;
  // Without loop the sensor never becomes active, even after 50 ticks at frequency 10, so nothing
  // is cascaded.
  apply(&sensor, {{"frequency", "10"}}, &graph);
  Cascade_log log;
  watch_outputs(sensor, log);
  tick(sensor, 50);
  EXPECT_TRUE(log.log().empty());
  EXPECT_FALSE(sensor.is_active());
}

struct Fraction_case {
  const char* name;
  float bias;
  float scale;
  // The time into the cycle, passed straight to update_time with the default 1 s interval.
  double elapsed;   // of a cycle of 1 s
  float expected;
};

// gtest prints the case by its name in failure messages instead of dumping its bytes.
void PrintTo(const Fraction_case& c, std::ostream* out) { *out << c.name; }

class TimeSensorFraction : public testing::TestWithParam<Fraction_case> {};

TEST_P(TimeSensorFraction, WrapsOnceEachWay)
{
  const Fraction_case& c = GetParam();
  Scene_graph graph(true);
  Time_sensor sensor;
  apply(&sensor, {{"loop", "TRUE"}, {"veskFractionBias", std::to_string(c.bias)},
                  {"veskFractionScale", std::to_string(c.scale)}}, &graph);
  // update_time sets the clock directly, with no tick event.
  sensor.update_time(c.elapsed);
  EXPECT_NEAR(sensor.get_fraction(), c.expected, 1e-5);
}

// Bias 0.25 at 0.9 gives 1.15, wrapped down to 0.15; bias -0.5 at 0.25 gives -0.25, wrapped up to
// 0.75; scale 2 at 0.75 gives 1.5, wrapped to 0.5; scale 3 at 0.9 gives 2.7, which one wrap leaves
// at 1.7, so it is held at 1.
const Fraction_case fraction_cases[] = {
  {"BiasWrapsDown", 0.25f, 1, 0.9, 0.15f},
  {"NegativeBiasWrapsUp", -0.5f, 1, 0.25, 0.75f},
  {"ScaleWrapsOnce", 0, 2, 0.75, 0.5f},
  {"ScaleBeyondTwoWrapsOnceAndHoldsAtOne", 0, 3, 0.9, 1.0f},
  {"NoWrapInRange", 0.1f, 1, 0.5, 0.6f},
};

INSTANTIATE_TEST_SUITE_P(TimeSensor, TimeSensorFraction, testing::ValuesIn(fraction_cases),
                         [](const testing::TestParamInfo<Fraction_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(TimeSensor, StopAndStartCountFromTheSensorsTime)
{
  Scene_graph graph(true);
  Time_sensor sensor;
  apply(&sensor, {}, &graph);
  // The sensor's time of 10 is what the routed offsets count from.
  sensor.update_time(10);
  Cascade_log log;
  log.watch(&sensor, "stopTime", Sensor_probe::DOUBLE_VALUE);
  log.watch(&sensor, "startTime", Sensor_probe::DOUBLE_VALUE);
  // Routed stop and start are offsets from that time: stop 3 gives stopTime 13 and start 0.5 gives
  // startTime 10.5, logged in the order they were routed.
  route_value(&sensor, "stop", Sensor_probe::DOUBLE_VALUE, 3.0);
  route_value(&sensor, "start", Sensor_probe::DOUBLE_VALUE, 0.5);
  EXPECT_EQ(log.log(), (std::vector<std::string>{"stopTime=13", "startTime=10.5"}));
}

TEST(TimeSensor, IgnoresStartAndIntervalWhileActiveAndBeforeItsFirstTick)
{
  Scene_graph graph(true);
  Time_sensor sensor;
  apply(&sensor, {{"loop", "TRUE"}}, &graph);
  // Before the first tick the start fields are blocked.
  route_value(&sensor, "startTime", Sensor_probe::DOUBLE_VALUE, 7.0);
  route_value(&sensor, "start", Sensor_probe::DOUBLE_VALUE, 7.0);
  EXPECT_EQ(sensor.get_start_time(), 0);

  // With loop on and startTime 0, the first update at 0.5 makes the sensor active.
  sensor.update_time(0.5);
  ASSERT_TRUE(sensor.is_active());
  route_value(&sensor, "startTime", Sensor_probe::DOUBLE_VALUE, 7.0);
  route_value(&sensor, "start", Sensor_probe::DOUBLE_VALUE, 7.0);
  // While the sensor is active, startTime, start, cycleInterval and a routed fraction are all
  // ignored: start stays 0, the interval stays 1 and the fraction stays 0.5 / 1 = 0.5.
  route_value(&sensor, "cycleInterval", Sensor_probe::DOUBLE_VALUE, 4.0);
  route_value(&sensor, "fraction_changed", Sensor_probe::FLOAT_VALUE, 0.75f);
  EXPECT_EQ(sensor.get_start_time(), 0);
  EXPECT_EQ(sensor.get_cycle_interval(), 1);
  EXPECT_NEAR(sensor.get_fraction(), 0.5f, 1e-6);

  // Stopping is allowed; once inactive the fields take values again.
  route_value(&sensor, "stopTime", Sensor_probe::DOUBLE_VALUE, 0.6);
  // The stopTime of 0.6 was taken while active, and the update at 0.7 passes it, which ends the
  // activity.
  sensor.update_time(0.7);
  ASSERT_FALSE(sensor.is_active());
  route_value(&sensor, "cycleInterval", Sensor_probe::DOUBLE_VALUE, 4.0);
  route_value(&sensor, "startTime", Sensor_probe::DOUBLE_VALUE, 7.0);
  EXPECT_EQ(sensor.get_cycle_interval(), 4);
  EXPECT_EQ(sensor.get_start_time(), 7);
}

TEST(TimeSensor, RefusesACycleIntervalThatIsNotPositive)
{
  Scene_graph graph(true);
  Time_sensor sensor;
  {
    Cerr_capture err;
    // An interval of 0 is refused at load, with one line that names the value and the 1 that is
    // kept.
    apply(&sensor, {{"loop", "TRUE"}, {"cycleInterval", "0"}}, &graph);
    EXPECT_EQ(err.str(), "Time_sensor::set_attributes(): cycleInterval must be positive and finite (0); keeping 1\n");
  }
  EXPECT_EQ(sensor.get_cycle_interval(), 1);
  {
    Cerr_capture err;
    route_value(&sensor, "cycleInterval", Sensor_probe::DOUBLE_VALUE, -2.0);
    EXPECT_EQ(err.str(),
              "Time_sensor::cycle_interval_changed(): cycleInterval must be positive and finite "
              "(-2); keeping 1\n");
  }
  EXPECT_EQ(sensor.get_cycle_interval(), 1);
  Cascade_log log;
  log.watch(&sensor, "fraction_changed", Sensor_probe::FLOAT_VALUE);
  for (double t : {0.25, 0.5, 1.5, 2.0}) sensor.update_time(t);
  // Each of the four updates cascades one fraction, and with the kept 1 s interval each is finite
  // and within 0 to 1.
  ASSERT_EQ(log.last().m_floats.size(), 4u);
  for (float f : log.last().m_floats) EXPECT_TRUE(std::isfinite(f) && f >= 0 && f <= 1) << f;
}

// message is the whole of stderr for the case.
struct Refused_attribute_case {
  const char* name;
  Attributes attributes;
  std::string message;  // the one line on std::cerr
};

void PrintTo(const Refused_attribute_case& c, std::ostream* out) { *out << c.name; }

class TimeSensorRefused : public testing::TestWithParam<Refused_attribute_case> {};

// A refused attribute leaves the sensor as a default one: it quits at no
// time, runs the simulation clock and gives fractions of a 1-second cycle.
TEST_P(TimeSensorRefused, ReportsOneLineAndKeepsTheDefault)
{
  const Refused_attribute_case& c = GetParam();
  Scene_graph graph(true);
  Time_sensor sensor;
  // loop TRUE always comes first, so each case's refused attribute follows it.
  Attributes attributes{{"loop", "TRUE"}};
  attributes.insert(attributes.end(), c.attributes.begin(), c.attributes.end());
  {
    Cerr_capture err;
    apply(&sensor, attributes, &graph);
    EXPECT_EQ(err.str(), c.message);
  }
  EXPECT_EQ(sensor.get_quit_time(), 0);
  EXPECT_EQ(sensor.get_frequency(), 0);
  EXPECT_EQ(sensor.get_cycle_interval(), 1);
  EXPECT_EQ(sensor.get_start_time(), 0);
  EXPECT_EQ(sensor.get_stop_time(), 0);
  EXPECT_EQ(sensor.get_fraction_scale(), 1);
  EXPECT_EQ(sensor.get_fraction_bias(), 0);
  Cascade_log log;
  log.watch(&sensor, "fraction_changed", Sensor_probe::FLOAT_VALUE);
  // A cycle start (exactly 0) and points within and across cycles.
  for (long us : {1000000L, 1250000L, 2000000L, 2600000L}) {
    // Tick times are in microseconds: 1000000 is 1 s, the start of a cycle, giving 0; 1.25 s gives
    // 0.25; 2 s ends the cycle at 1; and 2.6 s still reads 1.
    VESK::Tick_event event(33333, us);
    sensor.handle(&event);
  }
  ASSERT_EQ(log.last().m_floats.size(), 4u);
  const float expected[] = {0, 0.25f, 1, 1};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(log.last().m_floats[i], expected[i], 1e-6) << i;
}

// 1e39 and 1e40 are above the largest float, about 3.4e38, and 4294967306 is 2^32 + 10, beyond a
// 32-bit unsigned int; each message repeats the value as given and names the default that is kept.
const Refused_attribute_case refused_attribute_cases[] = {
  {"ScaleBeyondFloat", {{"veskFractionScale", "1e39"}},
   "Time_sensor::set_attributes(): veskFractionScale must be finite (1e39); keeping 1\n"},
  {"BiasNotANumber", {{"veskFractionBias", "nan"}},
   "Time_sensor::set_attributes(): veskFractionBias must be finite (nan); keeping 0\n"},
  {"IntervalBeyondFloat", {{"cycleInterval", "1e39"}},
   "Time_sensor::set_attributes(): cycleInterval must be positive and finite (1e39); keeping 1\n"},
  {"StartTimeInfinite", {{"startTime", "-1e300"}},
   "Time_sensor::set_attributes(): startTime must be finite (-1e300); keeping 0\n"},
  {"StopTimeInfinite", {{"stopTime", "inf"}},
   "Time_sensor::set_attributes(): stopTime must be finite (inf); keeping 0\n"},
  {"QuitTimeNegative", {{"quitTime", "-1"}},
   "Time_sensor::set_attributes(): quitTime must be finite and not negative (-1); keeping 0\n"},
  {"QuitTimeBeyondFloat", {{"quitTime", "1e40"}},
   "Time_sensor::set_attributes(): quitTime must be finite and not negative (1e40); keeping 0\n"},
  {"FrequencyNegative", {{"frequency", "-10"}},
   "Time_sensor::set_attributes(): frequency must be a whole number, not negative (-10); "
   "keeping 0\n"},
  {"FrequencyBeyondInt", {{"frequency", "4294967306"}},
   "Time_sensor::set_attributes(): frequency must be a whole number, not negative "
   "(4294967306); keeping 0\n"},
};

INSTANTIATE_TEST_SUITE_P(TimeSensor, TimeSensorRefused, testing::ValuesIn(refused_attribute_cases),
                         [](const testing::TestParamInfo<Refused_attribute_case>& info) {
                           return std::string(info.param.name);
                         });

// field is the routed field; function is the name that appears in its message.
struct Refused_route_case {
  const char* field;
  const char* function;
};

void PrintTo(const Refused_route_case& c, std::ostream* out) { *out << c.field; }

class TimeSensorRefusedRoute : public testing::TestWithParam<Refused_route_case> {};

// Values routed in that are not finite change nothing, with one line each.
TEST_P(TimeSensorRefusedRoute, IgnoresValuesThatAreNotFinite)
{
  const Refused_route_case& c = GetParam();
  Scene_graph graph(true);
  Time_sensor sensor;
  apply(&sensor, {{"cycleInterval", "2"}}, &graph);
  sensor.update_time(0.1);  // inputs are taken from the first tick on
  // Fields whose names start with "vesk", the bias and the scale, are routed from a float probe;
  // the others from a double probe.
  const bool is_float = std::string(c.field).rfind("vesk", 0) == 0;
  // NaN and HUGE_VAL, which is infinity for double, are each refused with one line; the value kept
  // is 1 for the scale and 0 for the others.
  for (double bad : {std::nan(""), HUGE_VAL}) {
    Cerr_capture err;
    if (is_float)
      route_value(&sensor, c.field, Sensor_probe::FLOAT_VALUE, static_cast<float>(bad));
    else
      route_value(&sensor, c.field, Sensor_probe::DOUBLE_VALUE, bad);
    const std::string text = std::isnan(bad) ? "nan" : "inf";
    EXPECT_EQ(err.str(), std::string("Time_sensor::") + c.function + "(): " + c.field +
                           " must be finite (" + text + "); keeping " +
                           (std::string(c.field) == "veskFractionScale" ? "1" : "0") + "\n");
  }
  EXPECT_EQ(sensor.get_start_time(), 0);
  EXPECT_EQ(sensor.get_stop_time(), 0);
  EXPECT_EQ(sensor.get_fraction_scale(), 1);
  EXPECT_EQ(sensor.get_fraction_bias(), 0);
  // With loop on, the kept start of 0, scale 1 and bias 0 give 0.5 / 2 = 0.25 on the 2 s interval,
  // so none of the refused values took hold.
  sensor.set_loop(true);
  sensor.update_time(0.5);
  EXPECT_FLOAT_EQ(sensor.get_fraction(), 0.25f);
}

INSTANTIATE_TEST_SUITE_P(
  TimeSensor, TimeSensorRefusedRoute,
  testing::Values(Refused_route_case{"startTime", "start_time_changed"},
                  Refused_route_case{"stopTime", "stop_time_changed"},
                  Refused_route_case{"start", "start"},
                  Refused_route_case{"stop", "stop"},
                  Refused_route_case{"veskFractionBias", "fraction_bias_changed"},
                  Refused_route_case{"veskFractionScale", "fraction_scale_changed"}),
  [](const testing::TestParamInfo<Refused_route_case>& info) {
    return std::string(info.param.field);
  });

// The window manager's R restarts the simulation time at 0 while a looping
// sensor is in the middle of a cycle.
TEST(TimeSensor, ClockSetBackStartsANewCycle)
{
  Scene_graph graph(true);
  Time_sensor sensor;
  apply(&sensor, {{"loop", "TRUE"}, {"cycleInterval", "2"}}, &graph);
  Cascade_log log;
  log.watch(&sensor, "fraction_changed", Sensor_probe::FLOAT_VALUE);
  // 0.5 of a 2 s cycle gives 0.25; the jump to 100.2 ends the cycle at 1; 101.0 starts a new cycle
  // at 0; setting the clock back to 0.002 starts yet another, giving 0.002 / 2 = 0.001; then 0.5
  // gives 0.25, and 2.5, past the interval, is held at 1.
  for (double t : {0.5, 100.2, 101.0, 0.002, 0.5, 2.5})
    sensor.update_time(t);
  ASSERT_EQ(log.last().m_floats.size(), 6u);
  // A long gap ends the cycle (1), the next tick begins one (0).
  const float expected[] = {0.25f, 1, 0, 0.001f, 0.25f, 1};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(log.last().m_floats[i], expected[i], 1e-4) << i;
}

TEST(TimeSensor, EnabledAttributeSubscribesAndRoutedEnabledOnlyStores)
{
  Scene_graph graph(true);
  const auto& ticks = VESK::Tick_event::subscribers();
  // A sensor built with true does not subscribe to ticks, while a default one subscribes as soon
  // as it is built.
  Time_sensor prototype(true);
  EXPECT_FALSE(subscribed(&prototype, ticks));
  Time_sensor sensor;
  EXPECT_TRUE(subscribed(&sensor, ticks));
  // The enabled attribute FALSE removes the subscription; the graph still holds exactly one time
  // sensor, the one that was applied.
  apply(&sensor, {{"enabled", "FALSE"}}, &graph);
  EXPECT_FALSE(subscribed(&sensor, ticks));
  EXPECT_EQ(graph.get_time_sensors().size(), 1u);

  Time_sensor routed;
  apply(&routed, {{"loop", "TRUE"}}, &graph);
  // A routed enabled FALSE keeps the subscription; the sensor still takes the time 0.5 but
  // cascades no fraction.
  route_value(&routed, "enabled", Sensor_probe::BOOL_VALUE, false);
  EXPECT_TRUE(subscribed(&routed, ticks));
  Cascade_log log;
  log.watch(&routed, "fraction_changed", Sensor_probe::FLOAT_VALUE);
  routed.update_time(0.5);
  EXPECT_TRUE(log.log().empty());
  EXPECT_EQ(routed.get_time(), 0.5);
}

// Key sensors -------------------------------------------------------------

void press(unsigned char key)
{
  // handle() passes the key to every keyboard subscriber.
  VESK::Keyboard_event event(key, 0, 0, true);
  event.handle();
}

TEST(KeySensor, OnlyTheActiveOneListensAndActivationMoves)
{
  Scene_graph graph(true);
  VESK::Key_sensor first, second;
  first.set_name("first");
  second.set_name("second");
  apply(&first, {}, &graph);
  apply(&second, {}, &graph);
  // After bind, second, the last one applied, is the active sensor and alone receives keys: 'x'
  // arrives as 120.
  graph.bind();

  Cascade_log log;
  log.watch(&first, "keyPress", Sensor_probe::INT_VALUE, "first.keyPress");
  log.watch(&second, "keyPress", Sensor_probe::INT_VALUE, "second.keyPress");
  log.watch(&first, "isActive", Sensor_probe::BOOL_VALUE, "first.isActive");
  log.watch(&second, "isActive", Sensor_probe::BOOL_VALUE, "second.isActive");
  press('x');
  EXPECT_EQ(log.log(), (std::vector<std::string>{"second.keyPress=120"}));

  log.log().clear();
  // Routing isActive into first moves activation to it: second cascades FALSE, first cascades
  // TRUE, and 'y' (121) then reaches first.
  route_value(&first, "isActive", Sensor_probe::BOOL_VALUE, false);
  press('y');
  EXPECT_EQ(log.log(), (std::vector<std::string>{"second.isActive=FALSE", "first.isActive=TRUE",
                                                 "first.keyPress=121"}));
}

TEST(KeySensor, DisabledOneIsNotActivated)
{
  Scene_graph graph(true);
  VESK::Key_sensor sensor;
  apply(&sensor, {{"enabled", "FALSE"}}, &graph);
  graph.bind();
  // A sensor loaded with enabled FALSE never joins the keyboard subscribers, even after bind.
  EXPECT_FALSE(subscribed(&sensor, VESK::Keyboard_event::subscribers()));
}

struct Single_key_case {
  const char* name;
  Attributes attributes;
  // The keys are pressed in order; expected is the whole log and expected_err is all of stderr.
  std::string keys;
  std::vector<std::string> expected;
  std::string expected_err;
};

void PrintTo(const Single_key_case& c, std::ostream* out) { *out << c.name; }

class SingleKeySensor : public testing::TestWithParam<Single_key_case> {};

TEST_P(SingleKeySensor, ReactsToItsKeyOnly)
{
  const Single_key_case& c = GetParam();
  Scene_graph graph(true);
  VESK::Single_key_sensor sensor;
  // The capture starts before apply, so it holds both load messages and anything printed during
  // the presses.
  Cerr_capture err;
  apply(&sensor, c.attributes, &graph);
  Cascade_log log;
  log.watch(&sensor, "press", Sensor_probe::BOOL_VALUE);
  log.watch(&sensor, "pressTime", Sensor_probe::DOUBLE_VALUE);
  log.watch(&sensor, "state", Sensor_probe::BOOL_VALUE);
  log.watch(&sensor, "intState", Sensor_probe::INT_VALUE);
  // press and pressTime are cascaded on every matching press; pressTime is 0 because no tick has
  // set a time.
  for (char key : c.keys) press(static_cast<unsigned char>(key));
  EXPECT_EQ(log.log(), c.expected);
  EXPECT_EQ(err.str(), c.expected_err);
}

// Builds the log of presses in counting mode: press, pressTime and intState for each press, with
// no state line.
const std::vector<std::string> counted(std::vector<int> states)
{
  std::vector<std::string> log;
  for (int s : states) {
    log.push_back("press=TRUE");
    log.push_back("pressTime=0");
    log.push_back("intState=" + std::to_string(s));
  }
  return log;
}

// Key values are quoted as in the file. Three states count 1, 2, 0, 1; boolean mode toggles on a
// and ignores b; "A" does not match 'a'; "ab" keys on a only; a bad or zero numberOfStates keeps
// 2, so the count runs 1, 0, 1.
const Single_key_case single_key_cases[] = {
  {"CountsModuloTheNumberOfStates",
   {{"key", "\"a\""}, {"boolean", "FALSE"}, {"numberOfStates", "3"}}, "aaaa",
   counted({1, 2, 0, 1}), ""},
  {"TogglesInBooleanMode", {{"key", "\"a\""}}, "aba",
   {"press=TRUE", "pressTime=0", "state=TRUE", "press=TRUE", "pressTime=0", "state=FALSE"}, ""},
  {"CapitalIgnoresLowerCase", {{"key", "\"A\""}}, "a", {}, ""},
  {"FirstOfTwoCharacters", {{"key", "\"ab\""}, {"boolean", "FALSE"}}, "ba", counted({1}), ""},
  {"NumberOfStatesNotANumber",
   {{"key", "\"a\""}, {"boolean", "FALSE"}, {"numberOfStates", "\"x\""}}, "aaa",
   counted({1, 0, 1}), "veskSingleKeySensor: Failed to convert \"x\" to integer!\n"},
  {"NumberOfStatesZeroRefused",
   {{"key", "\"a\""}, {"boolean", "FALSE"}, {"numberOfStates", "0"}}, "aa", counted({1, 0}),
   "Single_key_sensor::set_attributes(): numberOfStates must be at least 1 (0); keeping 2\n"},
};

INSTANTIATE_TEST_SUITE_P(Keys, SingleKeySensor, testing::ValuesIn(single_key_cases),
                         [](const testing::TestParamInfo<Single_key_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(SingleKeySensorRoute, RefusesARoutedCountBelowOne)
{
  Scene_graph graph(true);
  VESK::Single_key_sensor sensor;
  apply(&sensor, {{"key", "\"a\""}, {"boolean", "FALSE"}, {"numberOfStates", "3"}}, &graph);
  Cerr_capture err;
  // -1 is refused with one line and 3 is kept, so four presses count 1, 2, 0, 1 and end at 1.
  route_value(&sensor, "numberOfStates", Sensor_probe::INT_VALUE, -1);
  EXPECT_EQ(err.str(), "Single_key_sensor::number_of_states_changed(): numberOfStates must be at "
                       "least 1 (-1); keeping 3\n");
  EXPECT_EQ(sensor.get_number_of_states(), 3);
  for (int i = 0; i < 4; ++i) press('a');
  EXPECT_EQ(sensor.get_int_state(), 1);
}

TEST(SingleKeySensorRoute, PrototypeDoesNotListen)
{
  VESK::Single_key_sensor prototype(true);
  EXPECT_FALSE(subscribed(&prototype, VESK::Keyboard_event::subscribers()));
  // Cloning the prototype gives a listening sensor, which the test deletes itself.
  VESK::Container* made = prototype.clone();
  EXPECT_TRUE(subscribed(dynamic_cast<VESK::Agent*>(made), VESK::Keyboard_event::subscribers()));
  delete made;
}

// Both key sensors leave the keyboard subscribers when they are destroyed
// while listening: no key reaches a sensor that is gone.
TEST(KeySensors, LeaveTheKeyboardSubscribersWhenDestroyed)
{
  Scene_graph graph(true);
  auto* key_sensor = new VESK::Key_sensor(false);
  apply(key_sensor, {}, &graph);
  graph.bind();
  // A temporary prototype is cloned, and the clone is the second listener.
  VESK::Container* single = VESK::Single_key_sensor(true).clone();
  VESK::Agent* agents[] = {key_sensor, dynamic_cast<VESK::Agent*>(single)};
  for (VESK::Agent* agent : agents)
    EXPECT_TRUE(subscribed(agent, VESK::Keyboard_event::subscribers()));
  // After deletion the pointers are only compared by value inside subscribed(), never followed.
  delete key_sensor;
  delete single;
  for (VESK::Agent* agent : agents)
    EXPECT_FALSE(subscribed(agent, VESK::Keyboard_event::subscribers()));
  press('x');  // reaches nobody
}

// Touch sensor (the pick itself needs a window: see the player's tests) ----

void send_passive(int x, int y)
{
  VESK::Passive_motion_event event(x, y);
  event.handle();
}

void send_button(int button, int state, int x, int y)
{
  VESK::Mouse_event event(button, state, x, y);
  event.handle();
}

void send_motion(int x, int y)
{
  VESK::Motion_event event(x, y);
  event.handle();
}

class TouchSensor : public testing::Test {
protected:
  void SetUp() override
  {
    // No graph is given; all four outputs are watched in one log for every test.
    apply(&m_sensor, {}, nullptr);
    m_log.watch(&m_sensor, "isOver", Sensor_probe::BOOL_VALUE);
    m_log.watch(&m_sensor, "isActive", Sensor_probe::BOOL_VALUE);
    m_log.watch(&m_sensor, "enbRoutedNode", Sensor_probe::NODE_VALUE);
    m_log.watch(&m_sensor, "touchTime", Sensor_probe::DOUBLE_VALUE);
  }
  //! The pointer moves with no button down; the pick found the sensor or not.
  void hover(bool over)
  {
    // set_is_over supplies the pick result; the passive motion event then lets the sensor cascade
    // isOver.
    m_sensor.set_is_over(over);
    send_passive(5, 5);
  }

  VESK::Touch_sensor m_sensor;
  Cascade_log m_log;
};

TEST_F(TouchSensor, CascadesIsOverOnlyWhenItChanges)
{
  // Four hovers cascade isOver only twice, once for TRUE and once for FALSE.
  hover(true);
  hover(true);
  hover(false);
  hover(false);
  EXPECT_EQ(m_log.log(), (std::vector<std::string>{"isOver=TRUE", "isOver=FALSE"}));
}

TEST_F(TouchSensor, PressDragOffReleaseActivatesThenDeactivates)
{
  hover(true);
  {
    // A tick at 2500000 µs sets the time of 2.5 that the release reports as touchTime.
    VESK::Tick_event tick(33333, 2500000);
    tick.handle();
  }
  // A press of button 0 (state 0) over the sensor cascades isActive TRUE; the release (state 1)
  // after dragging off cascades isActive FALSE, a null enbRoutedNode and touchTime 2.5.
  send_button(0, 0, 5, 5);
  send_motion(50, 50);  // off the geometry
  send_button(0, 1, 50, 50);
  EXPECT_EQ(m_log.log(), (std::vector<std::string>{"isOver=TRUE", "isActive=TRUE",
                                                   "isActive=FALSE", "enbRoutedNode=null",
                                                   "touchTime=2.5"}));
}

TEST_F(TouchSensor, MiddleButtonAndPressesElsewhereDoNothing)
{
  hover(true);
  // Button 1 while over the sensor, and button 0 while not over it, cascade nothing; only the
  // hovers are logged.
  send_button(1, 0, 5, 5);
  send_button(1, 1, 5, 5);
  hover(false);
  send_button(0, 0, 5, 5);
  send_button(0, 1, 5, 5);
  EXPECT_EQ(m_log.log(), (std::vector<std::string>{"isOver=TRUE", "isOver=FALSE"}));
}

TEST(TouchSensorSetup, DisabledSensorListensToNothing)
{
  Scene_graph graph(true);
  VESK::Touch_sensor sensor;
  // A new touch sensor listens to passive motion at once; enabled FALSE removes it from the mouse,
  // motion, passive motion and tick subscribers.
  EXPECT_TRUE(subscribed(&sensor, VESK::Passive_motion_event::subscribers()));
  apply(&sensor, {{"enabled", "FALSE"}}, &graph);
  for (const VESK::Event::Agent_set* set :
       {&VESK::Mouse_event::subscribers(), &VESK::Motion_event::subscribers(),
        &VESK::Passive_motion_event::subscribers(), &VESK::Tick_event::subscribers()})
    EXPECT_FALSE(subscribed(&sensor, *set));
}

TEST(TouchSensorSetup, RangesOfSelectionIdsDoNotOverlap)
{
  Scene_graph graph(true);
  VESK::Touch_sensor first, second;
  apply(&first, {{"numberOfSelectionIds", "3"}}, &graph);
  apply(&second, {}, &graph);
  // first takes 3 ids, so second starts 3 after it.
  EXPECT_EQ(first.get_num_selection_ids(), 3u);
  EXPECT_EQ(second.get_first_selection_id(), first.get_first_selection_id() + 3);
}

TEST(TouchSensorSetup, NegativeCountOfSelectionIdsIsAnError)
{
  Scene_graph graph(true);
  VESK::Touch_sensor first, second;
  {
    Cerr_capture err;
    // -5 is refused and 1 is kept, so second starts just 1 after first.
    apply(&first, {{"numberOfSelectionIds", "-5"}}, &graph);
    EXPECT_EQ(err.str(), "Touch_sensor::set_attributes(): numberOfSelectionIds must not be "
                         "negative (-5); keeping 1\n");
  }
  apply(&second, {}, &graph);
  EXPECT_EQ(first.get_num_selection_ids(), 1u);
  EXPECT_EQ(second.get_first_selection_id(), first.get_first_selection_id() + 1);
}

// Without a context the widest colour map bounds the ids (the player's
// 24-bit map is checked in its tests).
TEST(TouchSensorSetup, RangeBeyondTheColourMapIsRefused)
{
  Scene_graph graph(true);
  const unsigned long long num_ids = graph.get_num_selection_ids();
  // The map holds 2^30 = 1073741824 ids; fitting takes all but two of them, starting at 1, so it
  // ends at 1073741822.
  ASSERT_EQ(num_ids, 1ull << 30);
  VESK::Touch_sensor fitting, beyond, last;
  apply(&fitting, {{"numberOfSelectionIds", std::to_string(num_ids - 2)}}, &graph);
  EXPECT_EQ(fitting.get_first_selection_id(), 1u);
  {
    Cerr_capture err;
    // beyond would need ids 1073741823 and 1073741824, one past the map, so it is refused and its
    // first id stays 0.
    apply(&beyond, {{"numberOfSelectionIds", "2"}}, &graph);
    EXPECT_EQ(err.str(), "Scene_graph::add_touch_sensor(): selection ids beyond the 1073741824 "
                         "the colour map holds (1073741823 + 2); the touch sensor is not picked\n");
  }
  EXPECT_EQ(beyond.get_first_selection_id(), 0u);
  // The refused range takes no ids: the last one left still fits.
  apply(&last, {}, &graph);
  // last takes the single id 1073741823, which still fits.
  EXPECT_EQ(last.get_first_selection_id(), num_ids - 1);
}

// Navigation type ---------------------------------------------------------

struct Type_case {
  // text is the field as read, type and any are the expected state, result is the return value and
  // err is the stderr text.
  const char* name;
  std::string text;
  VESK::Navigation_info::Type type;
  bool any;
  int result;
  std::string err;
};

void PrintTo(const Type_case& c, std::ostream* out) { *out << c.name; }

class NavigationType : public testing::TestWithParam<Type_case> {};

TEST_P(NavigationType, TakesTheFirstRecognisedWord)
{
  const Type_case& c = GetParam();
  VESK::Navigation_info info;
  Cerr_capture err;
  // parse_type returns 0 or -1 and sets the type and the any flag as it reads the quoted words.
  EXPECT_EQ(info.parse_type(c.text), c.result);
  EXPECT_EQ(info.get_type(), c.type);
  EXPECT_EQ(info.is_any(), c.any);
  EXPECT_EQ(err.str(), c.err);
}

using Nav = VESK::Navigation_info;
// Words are read in order: an unknown one is skipped, ANY sets the flag and stops the reading,
// leading spaces are passed over, empty text gives NONE and 0, unquoted text gives -1 and one
// error line, and an unterminated word sets its type yet returns -1 with no message.
const Type_case type_cases[] = {
  {"Examine", "\"EXAMINE\"", Nav::EXAMINE, false, 0, ""},
  {"UnknownThenWalk", "\"FOO\"\"WALK\"", Nav::WALK, false, 0, ""},
  {"AnyStopsBeforeExamine", "\"ANY\"\"EXAMINE\"", Nav::NONE, true, 0, ""},
  {"LeadingSpaces", "   \"TRANSFORM\"", Nav::TRANSFORM, false, 0, ""},
  {"Empty", "", Nav::NONE, false, 0, ""},
  {"NotQuoted", "1", Nav::NONE, false, -1, "Invalid type field!\n"},
  {"Unterminated", "\"FLY", Nav::FLY, false, -1, ""},
  {"OnlyUnknown", "\"FOO\"", Nav::NONE, false, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Navigation, NavigationType, testing::ValuesIn(type_cases),
                         [](const testing::TestParamInfo<Type_case>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
