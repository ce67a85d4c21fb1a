// The position and orientation interpolators driven by routed fractions,
// the simulation node at the start of its graph's simulation, and the
// proximity sensor's subscriptions: each loaded from a small scene text.

#include "core/Element.h"
#include "core/Field.h"
#include "core/Group.h"
#include "core/Rotation.h"
#include "core/Scene_graph.h"
#include "core/Transform.h"
#include "core/Vector3f.h"
#include "interaction/Motion_event.h"
#include "interaction/Mouse_event.h"
#include "interaction/Passive_motion_event.h"
#include "interaction/Position_interpolator.h"
#include "interaction/Proximity_sensor.h"
#include "interaction/Rotation_interpolator.h"
#include "interaction/Simulation.h"
#include "support/Cerr_capture.h"
#include "tests/interaction/Sensor_probe.h"
#include "tests/nodes/Face_set_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using vesk_test::Cascade_log;
using vesk_test::Cerr_capture;
using vesk_test::Loaded_scene;
using vesk_test::Sensor_probe;
using vesk_test::route_value;
using VESK::Position_interpolator;
using VESK::Rotation_interpolator;
using VESK::Transform;

// Pi in double, used to build the expected angles of the orientation cases.
const double s_pi = 3.14159265358979323846;

//! Sends @p fraction into the interpolator's `set_fraction`, as a time sensor does.
void send_fraction(VESK::Container* interpolator, float fraction)
{
  // The float kind makes route_value carry the fraction as a single float into the named field,
  // where it arrives as a routed value.
  route_value(interpolator, "set_fraction", Sensor_probe::FLOAT_VALUE, fraction);
}

// Position interpolator ------------------------------------------------------

struct Vector_case {
  // Names the test instance, through the name generator at the end of the instantiation, and is
  // all that PrintTo shows.
  const char* name;
  const char* attributes;                    // of the interpolator, in the scene text
  std::vector<float> fractions;              // sent in this order
  // The test asserts that this has as many entries as fractions, so values[i] is never read past
  // its end.
  std::vector<std::array<float, 3>> values;  // the translation after each
  const char* err;                           // everything written on std::cerr
};

// gtest calls this to print a parameter in failure messages; only the case name is printed, not
// the struct's bytes.
void PrintTo(const Vector_case& c, std::ostream* os) { *os << c.name; }

// An empty fixture that only fixes the parameter type.
class PositionInterpolator : public testing::TestWithParam<Vector_case> {};

// The interpolator's value_changed is routed to the transform's translation, so every value is
// checked as the route delivers it. Fractions are sent one after another to the same interpolator,
// so each step starts from the state the previous one left.
TEST_P(PositionInterpolator, MovesTheRoutedTransform)
{
  const Vector_case& c = GetParam();
  // Collects what is written on std::cerr while it lives, so it can be compared at the end with
  // the case's expected text.
  Cerr_capture err;
  // The ROUTE line is what makes value_changed live; without a consumer the interpolator computes
  // nothing (see ComputeNothingUntilTheOutputIsLive).
  Loaded_scene scene(std::string("DEF T Transform { }\n"
                                 "DEF P PositionInterpolator { ") + c.attributes + " }\n"
                     "ROUTE P.value_changed TO T.translation\n");
  // Looked up by DEF name; a null result stops the test here before any dereference.
  auto* interpolator = scene.get<Position_interpolator>("P");
  auto* transform = scene.get<Transform>("T");
  ASSERT_NE(interpolator, nullptr);
  ASSERT_NE(transform, nullptr);
  ASSERT_EQ(c.fractions.size(), c.values.size());
  for (std::size_t i = 0; i < c.fractions.size(); ++i) {
    send_fraction(interpolator, c.fractions[i]);
    // Read straight after the send, so the routed value must already have reached the transform.
    VESK::Vector3f translation;
    transform->get_translation(translation);
    // A tolerance of 1e-5 per component absorbs float rounding in values such as 0.25·2.
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(translation[k], c.values[i][k], 1e-5)
        << "fraction " << c.fractions[i] << " (step " << i << "), component " << k;
  }
  // Compared as a whole, so an extra, missing or reworded diagnostic fails; clean cases expect the
  // empty string.
  EXPECT_EQ(err.str(), c.err);
}

// Two segments: (0,0,0) to (2,0,0) over [0, 0.5], then on to (2,2,0) over [0.5, 1]. For example,
// 0.75 is halfway through the second segment and gives (2,1,0).
const char* const s_three_keys = "key [0 0.5 1] keyValue [0 0 0, 2 0 0, 2 2 0]";

// Traced: in FallingFractions 0.9 is 0.8 of the way through the second segment, so y = 2·0.8 =
// 1.6, and 0.4 is 0.8 through the first, so x = 1.6. In Steps each fraction takes the value of the
// key at or below it, so 0.75 and 0.6 give (2,0,0) and 0.25 gives (0,0,0). In FewerValuesThanKeys,
// 0.4 still interpolates the first segment to 1.6. When keyValue fails to parse, the translation
// stays at its default.
INSTANTIATE_TEST_SUITE_P(
  Keys, PositionInterpolator,
  testing::Values(
    Vector_case{"RisingFractionsAndEnds", s_three_keys,
                {-1, 0, 0.25f, 0.5f, 0.75f, 1, 1.5f},
                {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 2, 0}}, ""},
    // Each falls into an earlier segment than the one before.
    Vector_case{"FallingFractions", s_three_keys, {0.9f, 0.6f, 0.4f, 0.1f},
                {{2, 1.6f, 0}, {2, 0.4f, 0}, {1.6f, 0, 0}, {0.4f, 0, 0}}, ""},
    Vector_case{"Steps", "key [0 0.5 1] keyValue [0 0 0, 2 0 0, 2 2 0] enbInterpolateFlag FALSE",
                {0.75f, 0.25f, 0.6f, 3}, {{2, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, ""},
    Vector_case{"SeventhNumberIgnored", "key [0 1] keyValue [0 0 0, 4 0 0, 9]", {0.5f, 2},
                {{2, 0, 0}, {4, 0, 0}}, ""},
    Vector_case{"SingleKey", "key 0.3 keyValue [1 2 3]", {0, 0.3f, 5},
                {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, ""},
    Vector_case{"NoKeysGiveTheDefault", "keyValue [1 2 3]", {0.5f}, {{0, 0, 0}}, ""},
    // The jump at 0.5: reached from below it is the second value, from
    // above the third; nothing is divided by the empty segment between.
    Vector_case{"EqualAdjacentKeys", "key [0 0.5 0.5 1] keyValue [0 0 0, 1 0 0, 10 0 0, 11 0 0]",
                {0.25f, 0.5f, 0.75f, 0.5f, 0.25f},
                {{0.5f, 0, 0}, {1, 0, 0}, {10.5f, 0, 0}, {10, 0, 0}, {0.5f, 0, 0}}, ""},
    // Only the first two keys are used: beyond the second, its value.
    Vector_case{"FewerValuesThanKeys", "key [0 0.5 1] keyValue [0 0 0, 2 0 0]",
                {0.25f, 0.75f, 1, -1, 0.4f}, {{1, 0, 0}, {2, 0, 0}, {2, 0, 0}, {0, 0, 0}, {1.6f, 0, 0}},
                "Vector3f_interpolator::set_attributes(): fewer key values than keys (2 for 3 keys)\n"},
    Vector_case{"KeysThatAreNotNumbers", "key \"0 x 1\" keyValue [0 0 0, 2 0 0]", {0.5f},
                {{0, 0, 0}},
                "Vector3f_interpolator::set_attributes(): bad value for key (\"0 x 1\")\n"},
    // A fraction that is not finite leaves the value where it was.
    Vector_case{"FractionsNotFiniteIgnored", s_three_keys,
                {0.25f, std::nanf(""), 0.75f, HUGE_VALF, -HUGE_VALF},
                {{1, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 1, 0}, {2, 1, 0}},
                "Vector3f_interpolator::execute(): set_fraction must be finite (nan); keeping 0.25\n"
                "Vector3f_interpolator::execute(): set_fraction must be finite (inf); keeping 0.75\n"
                "Vector3f_interpolator::execute(): set_fraction must be finite (-inf); keeping 0.75\n"},
    Vector_case{"KeyValueBeyondFloat", "key [0 1] keyValue [0 0 0, 1e39 0 0]", {0.5f},
                {{0, 0, 0}},
                "Vector3f_interpolator::set_attributes(): bad value for keyValue (0 0 0 1e39 0 0)\n"
                "Vector3f_interpolator::set_attributes(): fewer key values than keys (0 for 2 keys)\n"},
    Vector_case{"KeyBeyondFloat", "key [0 1e39] keyValue [0 0 0, 2 0 0]", {0.5f},
                {{0, 0, 0}},
                "Vector3f_interpolator::set_attributes(): bad value for key (0 1e39)\n"},
    // Finite values whose difference is not: nothing is cascaded.
    Vector_case{"ValuesTooFarApart", "key [0 1] keyValue [-3e38 0 0, 3e38 0 0]", {0.5f},
                {{0, 0, 0}},
                "Vector3f_interpolator::execute(): value_changed not finite at set_fraction 0.5; "
                "not cascaded\n"}),
  [](const testing::TestParamInfo<Vector_case>& info) { return std::string(info.param.name); });

// Orientation interpolator ---------------------------------------------------

//! @p v turned by @p angle about the unit @p axis (Rodrigues' formula, in double).
std::array<double, 3> turn(const std::array<double, 3>& axis, double angle,
                           const std::array<double, 3>& v)
{
  // Rodrigues' formula, v·cos + (k×v)·sin + k·(k·v)·(1−cos); it holds only for a unit axis k.
  const double c = std::cos(angle), s = std::sin(angle);
  // The component of v along the axis, which the turn leaves unchanged.
  const double d = axis[0] * v[0] + axis[1] * v[1] + axis[2] * v[2];
  const std::array<double, 3> cross{axis[1] * v[2] - axis[2] * v[1],
                                    axis[2] * v[0] - axis[0] * v[2],
                                    axis[0] * v[1] - axis[1] * v[0]};
  std::array<double, 3> out;
  // Worked: turning (1,0,0) a quarter about (0,0,1) gives c = 0, s = 1, d = 0 and cross = (0,1,0),
  // so out = (0,1,0).
  for (int i = 0; i < 3; ++i) out[i] = v[i] * c + cross[i] * s + axis[i] * d * (1 - c);
  return out;
}

//! An expected rotation as axis and angle.
struct Axis_angle {
  // Must be of unit length when passed to turn; slerp returns it already divided by the sine of
  // the half angle.
  std::array<double, 3> axis;
  // In radians.
  double angle;
};

//! Spherical interpolation of two rotations by the quaternion formula, in double.
Axis_angle slerp(const Axis_angle& a, const Axis_angle& b, double t)
{
  // The unit quaternion (sin(θ/2)·axis, cos(θ/2)), with w last.
  auto quaternion = [](const Axis_angle& r) {
    const double s = std::sin(r.angle / 2);
    return std::array<double, 4>{s * r.axis[0], s * r.axis[1], s * r.axis[2], std::cos(r.angle / 2)};
  };
  const auto q0 = quaternion(a), q1 = quaternion(b);
  double dot = 0;
  for (int i = 0; i < 4; ++i) dot += q0[i] * q1[i];
  // The dot is not sign-corrected. For the two quarter turns used here, q0 = (sin45°,0,0,cos45°)
  // and q1 = (0,sin45°,0,cos45°), so dot = 0.5 and omega = π/3. Equal inputs would give omega = 0
  // and divide by zero below.
  const double omega = std::acos(dot);
  const double w0 = std::sin((1 - t) * omega) / std::sin(omega);
  const double w1 = std::sin(t * omega) / std::sin(omega);
  std::array<double, 4> q;
  for (int i = 0; i < 4; ++i) q[i] = w0 * q0[i] + w1 * q1[i];
  // Recovers the half angle from w; dividing by its sine below needs a result that is not the
  // identity.
  const double half = std::acos(q[3]);
  const double s = std::sin(half);
  return {{q[0] / s, q[1] / s, q[2] / s}, 2 * half};
}

struct Rotation_case {
  const char* name;
  const char* attributes;
  // Sent once; only the single resulting rotation is checked.
  float fraction;
  // Compared by where it sends each coordinate axis, so any axis and angle describing the same
  // turn match, for example (−axis, −angle) or an angle differing by 2π.
  Axis_angle expected;
};

void PrintTo(const Rotation_case& c, std::ostream* os) { *os << c.name; }

class OrientationInterpolator : public testing::TestWithParam<Rotation_case> {};

// One fraction is routed to the transform's rotation. The transform's axis is normalised, and the
// images of the three unit axes under the obtained and expected rotations must agree within 1e-4.
TEST_P(OrientationInterpolator, TurnsTheRoutedTransform)
{
  const Rotation_case& c = GetParam();
  Cerr_capture err;
  Loaded_scene scene(std::string("DEF T Transform { }\n"
                                 "DEF O OrientationInterpolator { ") + c.attributes + " }\n"
                     "ROUTE O.value_changed TO T.rotation\n");
  auto* interpolator = scene.get<Rotation_interpolator>("O");
  auto* transform = scene.get<Transform>("T");
  ASSERT_NE(interpolator, nullptr);
  ASSERT_NE(transform, nullptr);
  send_fraction(interpolator, c.fraction);
  VESK::Rotation rotation;
  transform->get_rotation(rotation);
  const VESK::Vector3f& axis = rotation.get_axis();
  const double length = axis.length();
  // Guards the division by the length below; a rotation whose axis is near zero fails here
  // instead.
  ASSERT_GT(length, 0.5);
  const std::array<double, 3> got_axis{axis[0] / length, axis[1] / length, axis[2] / length};
  // The same turn: the same image of each coordinate axis.
  for (const std::array<double, 3>& v :
       {std::array<double, 3>{1, 0, 0}, std::array<double, 3>{0, 1, 0}, std::array<double, 3>{0, 0, 1}}) {
    const auto expected = turn(c.expected.axis, c.expected.angle, v);
    const auto got = turn(got_axis, rotation.get_angle(), v);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], expected[k], 1e-4) << "component " << k;
  }
  // Every rotation case expects no diagnostics.
  EXPECT_EQ(err.str(), "");
}

// The quarter turns about x and y: the ends of DifferentAxes and of the second segment in
// SecondSegment.
const Axis_angle s_quarter_x{{1, 0, 0}, s_pi / 2}, s_quarter_y{{0, 1, 0}, s_pi / 2};

INSTANTIATE_TEST_SUITE_P(
  Keys, OrientationInterpolator,
  testing::Values(
    Rotation_case{"SameAxis", "key [0 1] keyValue [0 0 1 0, 0 0 1 1.5]", 0.5f, {{0, 0, 1}, 0.75}},
    Rotation_case{"AxesAreNormalised", "key [0 1] keyValue [0 0 2 1, 0 0 5 2]", 0.5f, {{0, 0, 1}, 1.5}},
    // From +0.1 to -0.1 about y through the identity, not the long way round.
    Rotation_case{"OppositeAxesQuarter", "key [0 1] keyValue [0 1 0 0.1, 0 -1 0 0.1]", 0.25f,
                  {{0, 1, 0}, 0.05}},
    // 3 about y and 3 about -y are 0.28 apart through the half turn about y.
    Rotation_case{"OppositeAxesAcrossTheHalfTurn", "key [0 1] keyValue [0 1 0 3, 0 -1 0 3]", 0.25f,
                  {{0, 1, 0}, 3 + 0.25 * (2 * s_pi - 6)}},
    Rotation_case{"OppositeAxesMiddle", "key [0 1] keyValue [0 1 0 0.1, 0 -1 0 0.1]", 0.5f,
                  {{0, 1, 0}, 0}},
    // 3 and -3 about z are 0.28 apart through a half turn.
    Rotation_case{"AcrossTheHalfTurn", "key [0 1] keyValue [0 0 1 3, 0 0 1 -3]", 0.5f,
                  {{0, 0, 1}, s_pi}},
    Rotation_case{"TenTurnsApart", "key [0 1] keyValue [0 0 1 0.2, 0 0 1 63.3318530718]", 0.5f,
                  {{0, 0, 1}, 0.35}},
    Rotation_case{"DifferentAxes", "key [0 1] keyValue [1 0 0 1.5707963, 0 1 0 1.5707963]", 0.3f,
                  slerp(s_quarter_x, s_quarter_y, 0.3)},
    Rotation_case{"SecondSegment", "key [0 0.5 1] keyValue [1 0 0 0, 1 0 0 1.5707963, 0 1 0 1.5707963]",
                  0.65f, slerp(s_quarter_x, s_quarter_y, 0.3)},
    Rotation_case{"Steps", "key [0 0.5 1] keyValue [0 0 1 0, 0 0 1 1, 0 0 1 2] veskInterpolateFlag FALSE",
                  0.7f, {{0, 0, 1}, 1}},
    Rotation_case{"BeforeTheFirstKey", "key [0.2 1] keyValue [0 0 1 0.5, 0 0 1 1]", -3,
                  {{0, 0, 1}, 0.5}},
    Rotation_case{"BeyondTheLastKey", "key [0 0.2] keyValue [0 0 1 0.5, 0 0 1 1]", 0.9f,
                  {{0, 0, 1}, 1}}),
  [](const testing::TestParamInfo<Rotation_case>& info) { return std::string(info.param.name); });

// Only finiteness of the angle is checked, not its value.
TEST(OrientationInterpolator, HugeAngleApartEnds)
{
  // Whole turns are below the precision of the larger angle: the turns that
  // bring the two together are counted, not added one at a time.
  Loaded_scene scene("DEF T Transform { }\n"
                     "DEF O OrientationInterpolator { key [0 1] keyValue [0 0 1 0, 0 0 1 1e9] }\n"
                     "ROUTE O.value_changed TO T.rotation\n");
  auto* interpolator = scene.get<Rotation_interpolator>("O");
  ASSERT_NE(interpolator, nullptr);
  send_fraction(interpolator, 0.5f);
  // Reads the interpolator's own output rather than the transform's rotation.
  EXPECT_TRUE(std::isfinite(interpolator->get_value().get_angle()));
}

TEST(OrientationInterpolator, FewerValuesThanKeysSaysSoOnceAndClamps)
{
  Cerr_capture err;
  Loaded_scene scene("DEF T Transform { }\n"
                     "DEF O OrientationInterpolator { key [0 0.5 1] keyValue [0 0 1 0, 0 0 1 1, 0 0 1] }\n"
                     "ROUTE O.value_changed TO T.rotation\n");
  auto* interpolator = scene.get<Rotation_interpolator>("O");
  ASSERT_NE(interpolator, nullptr);
  // The third keyValue has only three numbers, so two values exist; 0.75 and 1 both clamp to the
  // second value, angle 1.
  for (float fraction : {0.25f, 0.75f, 1.0f}) send_fraction(interpolator, fraction);
  EXPECT_FLOAT_EQ(interpolator->get_value().get_angle(), 1);
  // A single line although three fractions were sent: the diagnostic comes from set_attributes at
  // load, not from each execution.
  EXPECT_EQ(err.str(),
            "Rotation_interpolator::set_attributes(): fewer key values than keys (2 for 3 keys)\n");
}

// Without a live output ------------------------------------------------------

TEST(Interpolators, ComputeNothingUntilTheOutputIsLive)
{
  // No ROUTE, so neither value_changed field has a consumer.
  Loaded_scene scene("DEF P PositionInterpolator { key [0 1] keyValue [1 1 1, 3 3 3] }\n"
                     "DEF O OrientationInterpolator { key [0 1] keyValue [1 0 0 1, 1 0 0 3] }\n");
  auto* position = scene.get<Position_interpolator>("P");
  auto* orientation = scene.get<Rotation_interpolator>("O");
  ASSERT_NE(position, nullptr);
  ASSERT_NE(orientation, nullptr);
  send_fraction(position, 0.5f);
  send_fraction(orientation, 0.5f);
  // Still the default zero vector and default rotation after a fraction was sent: nothing was
  // computed.
  EXPECT_EQ(position->get_value(), VESK::Vector3f(0, 0, 0));
  EXPECT_EQ(orientation->get_value(), VESK::Rotation());
  // Asked for, the output is live: the next fraction is computed.
  ASSERT_NE(position->add_field(Position_interpolator::VALUE_CHANGED), nullptr);
  ASSERT_NE(orientation->add_field(Rotation_interpolator::VALUE_CHANGED), nullptr);
  send_fraction(position, 0.5f);
  send_fraction(orientation, 0.5f);
  // Midway between (1,1,1) and (3,3,3); for the rotation, midway between angles 1 and 3 about x,
  // which is 2.
  EXPECT_EQ(position->get_value(), VESK::Vector3f(2, 2, 2));
  EXPECT_FLOAT_EQ(orientation->get_value().get_angle(), 2);
}

TEST(Interpolators, ClonesInterpolateAndPrototypesStep)
{
  Position_interpolator prototype(false, true);
  Rotation_interpolator rotation_prototype(false, true);
  // The prototypes report interpolation off; each clone reports it on.
  EXPECT_FALSE(prototype.is_interpolate());
  EXPECT_FALSE(rotation_prototype.is_interpolate());
  std::unique_ptr<VESK::Container> made(prototype.clone());
  std::unique_ptr<VESK::Container> rotation_made(rotation_prototype.clone());
  ASSERT_NE(dynamic_cast<Position_interpolator*>(made.get()), nullptr);
  EXPECT_TRUE(static_cast<Position_interpolator*>(made.get())->is_interpolate());
  // The clone carries the tag veskPositionInterpolator.
  EXPECT_STREQ(made->get_tag(), "veskPositionInterpolator");
  ASSERT_NE(dynamic_cast<Rotation_interpolator*>(rotation_made.get()), nullptr);
  EXPECT_TRUE(static_cast<Rotation_interpolator*>(rotation_made.get())->is_interpolate());
  // The fields of both: fraction in, value out.
  EXPECT_NE(made->get_field_info("set_fraction"), nullptr);
  // value_changed sits at field index 4 in the position interpolator but at index 2 in the
  // rotation one.
  EXPECT_EQ(made->get_field_info(4u), made->get_field_info("value_changed"));
  EXPECT_EQ(rotation_made->get_field_info(2u), rotation_made->get_field_info("value_changed"));
}

// Simulation -----------------------------------------------------------------

TEST(Simulation, StartCascadesEveryRegisteredNodeOnce)
{
  // The two simulation nodes use different tag spellings, and only S1 is routed anywhere.
  Loaded_scene scene("DEF A Group { }\n"
                     "DEF B Group { }\n"
                     "DEF S1 veskSimulation { }\n"
                     "DEF S2 Simulation { }\n"
                     "ROUTE S1.start TO A.veskVisible\n");
  // Both spellings register with the graph, giving two simulations.
  ASSERT_EQ(scene.graph()->get_simulations().size(), 2u);
  auto* a = scene.get<VESK::Group>("A");
  auto* b = scene.get<VESK::Group>("B");
  auto* second = scene.get<VESK::Simulation>("S2");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(second, nullptr);
  // A route made by hand from the second, to count its cascades.
  Cascade_log log;
  // Watching S2's start output is what routes it, so its cascades can be counted.
  log.watch(second, "start", Sensor_probe::BOOL_VALUE);
  EXPECT_TRUE(a->is_visible());
  // Each registered node cascades its start value, which is false.
  scene.graph()->start_simulation();
  // The start value, false, reached the group: it is hidden; the other is not.
  EXPECT_FALSE(a->is_visible());
  EXPECT_TRUE(b->is_visible());
  // Exactly one entry: S2 cascaded once, not once per registered node.
  EXPECT_EQ(log.log(), std::vector<std::string>{"start=FALSE"});
}

TEST(Simulation, ReadsNoAttributeAndRegistersWithItsGraph)
{
  VESK::Scene_graph graph(true);
  VESK::Simulation simulation;
  VESK::Element element;
  element.add_attribute("start", "TRUE");
  // The start attribute is given but is not an input, so set_attributes does not consume it.
  simulation.set_attributes(&element, &graph);
  // An attribute is not an input: left for nobody.
  EXPECT_FALSE(element.empty());
  ASSERT_EQ(graph.get_simulations().size(), 1u);
  EXPECT_EQ(graph.get_simulations()[0], &simulation);
  // Nothing routed from it: starting makes no field.
  graph.start_simulation();
  // No field was created by starting, because nothing is routed from the node.
  EXPECT_EQ(simulation.get_field(VESK::Simulation::START), nullptr);
}

// Proximity sensor -----------------------------------------------------------

bool in_pointer_sets(VESK::Agent* agent)
{
  // A fresh event of each kind is constructed only to reach its set of subscribers, which reflects
  // the sensor's subscription across instances.
  const bool mouse = VESK::Mouse_event().get_set().count(agent) != 0;
  const bool motion = VESK::Motion_event().get_set().count(agent) != 0;
  const bool passive = VESK::Passive_motion_event().get_set().count(agent) != 0;
  // The three sets must agree; a sensor that is in only some of them fails here.
  EXPECT_EQ(mouse, motion);
  EXPECT_EQ(mouse, passive);
  return mouse && motion && passive;
}

TEST(ProximitySensor, SubscribesWhileEnabled)
{
  VESK::Proximity_sensor prototype(false, true);
  // The prototype subscribes to nothing.
  EXPECT_FALSE(in_pointer_sets(&prototype));
  std::unique_ptr<VESK::Container> made(prototype.clone());
  auto* sensor = dynamic_cast<VESK::Proximity_sensor*>(made.get());
  ASSERT_NE(sensor, nullptr);
  EXPECT_TRUE(sensor->is_enabled());
  // The enabled clone is in all three sets.
  EXPECT_TRUE(in_pointer_sets(sensor));
  sensor->set_enabled(false);
  // set_enabled(false) removes it from the sets, and set_enabled(true) adds it back.
  EXPECT_FALSE(in_pointer_sets(sensor));
  sensor->set_enabled(true);
  // A routed false changes the flag only: still subscribed, and still
  // unsubscribed when destroyed.
  route_value(sensor, "enabled", Sensor_probe::BOOL_VALUE, false);
  EXPECT_FALSE(sensor->is_enabled());
  EXPECT_TRUE(in_pointer_sets(sensor));
  // Destroying the clone must take it out of every set.
  made.reset();
  // Destroyed: no set still holds it.
  EXPECT_EQ(VESK::Mouse_event().get_set().count(sensor), 0u);
  EXPECT_EQ(VESK::Passive_motion_event().get_set().count(sensor), 0u);
}

TEST(ProximitySensor, LoadsWithRoutesAndCascadesNothing)
{
  Cerr_capture err;
  // A cascade of the sensor's (0, 0, 0) and identity would reach the transform.
  Loaded_scene scene("DEF T Transform { translation 5 5 5 rotation 1 0 0 1 }\n"
                     "DEF P ProximitySensor { enabled TRUE size 2 2 2 }\n"
                     "DEF OFF ProximitySensor { enabled FALSE }\n"
                     "ROUTE P.position_changed TO T.translation\n"
                     "ROUTE P.orientation_changed TO T.rotation\n");
  auto* sensor = scene.get<VESK::Proximity_sensor>("P");
  auto* off = scene.get<VESK::Proximity_sensor>("OFF");
  ASSERT_NE(sensor, nullptr);
  ASSERT_NE(off, nullptr);
  EXPECT_TRUE(in_pointer_sets(sensor));
  // ProximitySensor with enabled FALSE is not subscribed after loading.
  EXPECT_FALSE(in_pointer_sets(off));
  EXPECT_EQ(sensor->get_scene_graph(), scene.graph());
  VESK::Mouse_event press(0, 0, 10, 10);
  VESK::Motion_event motion(12, 10);
  VESK::Passive_motion_event passive(14, 10);
  // Each kind of event is handed to the sensor directly.
  press.handle(sensor);
  motion.handle(sensor);
  passive.handle(sensor);
  auto* transform = scene.get<Transform>("T");
  ASSERT_NE(transform, nullptr);
  VESK::Vector3f translation;
  transform->get_translation(translation);
  // Translation and rotation are unchanged, so the events cascaded nothing along either route.
  EXPECT_EQ(translation, VESK::Vector3f(5, 5, 5));
  VESK::Rotation rotation;
  transform->get_rotation(rotation);
  EXPECT_EQ(rotation, VESK::Rotation(1, 0, 0, 1));
  // Neither loading nor the events wrote diagnostics.
  EXPECT_EQ(err.str(), "");
}

} // namespace
