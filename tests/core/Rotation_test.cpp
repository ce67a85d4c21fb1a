// Rotation: quaternion conversions, products, interpolation, text form, and
// the rule that a zero axis acts as the identity without producing NaN.
#include "core/Matrix4f.h"
#include "core/Rotation.h"

#include "Math_test_util.h"
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace VESK;
using vesk_test::vec3_near;

namespace {

// Float pi. Every expectation built on it uses a tolerance of about 1e-5, so the truncation does
// not matter.
const float s_pi = 3.14159265f;

// True only when all three axis components and the angle are finite. The degenerate-input tests
// use it to catch NaN or infinity before comparing values.
bool finite(const Rotation& r)
{
  return std::isfinite(r.get_axis()[0]) && std::isfinite(r.get_axis()[1]) &&
         std::isfinite(r.get_axis()[2]) && std::isfinite(r.get_angle());
}

// The same rotation, regardless of how it is written (q and -q, axis sign).
void expect_same_rotation(const Rotation& a, const Rotation& b, float eps = 1e-5f)
{
  // Compares the images of the three unit basis vectors rather than the stored axis and angle.
  // That way q and -q, or an axis and angle against the negated axis and angle, count as equal.
  const Vector3f probes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
  for (const Vector3f& p : probes) {
    Vector3f ra, rb;
    a.rotate(p, ra);
    b.rotate(p, rb);
    EXPECT_TRUE(vec3_near(ra, rb[0], rb[1], rb[2], eps));
  }
}

} // namespace

// Exactly opposite directions have no unique turning axis. The expected result is a zero angle
// about X, not a half turn.
TEST(Rotation, MakeOfOppositeDirectionsIsIdentityAboutX)
{
  Rotation r;
  r.make(Vector3f(1, 0, 0), Vector3f(-1, 0, 0));
  EXPECT_EQ(r.get_axis(), Vector3f(1, 0, 0));
  EXPECT_EQ(r.get_angle(), 0.0f);
}

TEST(Rotation, MakeTurnsAOntoB)
{
  // The two vectors have different lengths, so the images are normalized and only direction is
  // compared. The axis that make produces must still be unit length.
  const Vector3f a(1, 2, 0.5f), b(-3, 0.5f, 2);
  Rotation r;
  r.make(a, b);
  Vector3f out;
  r.rotate(a, out);
  out.normalize();
  Vector3f nb = b;
  nb.normalize();
  EXPECT_TRUE(vec3_near(out, nb[0], nb[1], nb[2]));
  EXPECT_NEAR(r.get_axis().length(), 1.0f, 1e-6f);
}

TEST(Rotation, QuaternionRoundTrip)
{
  // The half angle is 0.625, and (0, 0.6, 0.8) is already unit. So w = cos 0.625 and z = 0.8 sin
  // 0.625. back starts about X with angle 0, so set_quaternion must overwrite both the axis and
  // the angle.
  Rotation r(0, 0.6f, 0.8f, 1.25f);
  Vector4f q;
  r.make_quaternion(q);
  EXPECT_NEAR(q[3], std::cos(0.625f), 1e-6f);
  EXPECT_NEAR(q[2], 0.8f * std::sin(0.625f), 1e-6f);
  Rotation back(1, 0, 0, 0);
  back.set_quaternion(q);
  EXPECT_TRUE(vec3_near(back.get_axis(), 0, 0.6f, 0.8f));
  EXPECT_NEAR(back.get_angle(), 1.25f, 1e-5f);
}

TEST(Rotation, SetQuaternionKeepsAxisForIdentity)
{
  // The identity quaternion carries no axis because sin 0 = 0. The expected result keeps the
  // previous axis (0, 1, 0) and only zeroes the angle.
  Rotation r(0, 1, 0, 2);
  r.set_quaternion(Vector4f(0, 0, 0, 1));
  EXPECT_EQ(r.get_axis(), Vector3f(0, 1, 0));
  EXPECT_EQ(r.get_angle(), 0.0f);
}

TEST(Rotation, SetQuaternionClampsScalarPart)
{
  // Rounding can push w just past 1; the angle must stay 0, not NaN.
  Rotation r(0, 0, 1, 1);
  // The scalar part is clamped to [-1, 1]. Then 1.0000002 gives angle 0, and -1.0000002 gives 2 *
  // acos(-1) = 2 pi.
  r.set_quaternion(Vector4f(0, 0, 0, 1.0000002f));
  EXPECT_EQ(r.get_angle(), 0.0f);
  r.set_quaternion(Vector4f(0, 0, 0, -1.0000002f));
  EXPECT_NEAR(r.get_angle(), 2 * s_pi, 1e-5f);
  EXPECT_TRUE(finite(r));
}

TEST(Rotation, MultAppliesSecondOperandFirst)
{
  // rx turns (0, 1, 0) to (0, 0, 1), which rz leaves alone. rz turns (0, 1, 0) to (-1, 0, 0),
  // which rx leaves alone. So the two orders give different results, and the first expectation
  // shows that mult(rz, rx) applies rx first.
  const Rotation rx(1, 0, 0, s_pi / 2), rz(0, 0, 1, s_pi / 2);
  Rotation r;
  Vector3f out;
  r.mult(rz, rx);
  r.rotate(Vector3f(0, 1, 0), out);
  EXPECT_TRUE(vec3_near(out, 0, 0, 1));
  r.mult(rx, rz);
  r.rotate(Vector3f(0, 1, 0), out);
  EXPECT_TRUE(vec3_near(out, -1, 0, 0));
}

TEST(Rotation, MultByIdentityGivesOperand)
{
  // Rotation() is the identity operand here. With the identity second, the axis and angle come
  // back as given. With the identity first, only the action is compared, so another equivalent
  // form would still pass.
  const Rotation r(0.6f, 0, 0.8f, 0.7f);
  Rotation p;
  p.mult(r, Rotation());
  EXPECT_TRUE(vec3_near(p.get_axis(), 0.6f, 0, 0.8f));
  EXPECT_NEAR(p.get_angle(), 0.7f, 1e-6f);
  p.mult(Rotation(), r);
  expect_same_rotation(p, r);
}

TEST(Rotation, MultMayTakeItselfAsOperand)
{
  // r is both the output and both operands, so mult must read the inputs before writing. Half a
  // radian about z composed with itself gives 1.0.
  Rotation r(0, 0, 1, 0.5f);
  r.mult(r, r);
  EXPECT_TRUE(vec3_near(r.get_axis(), 0, 0, 1));
  EXPECT_NEAR(r.get_angle(), 1.0f, 1e-6f);
}

// An axis of any length stands for its direction: composing and
// interpolating give what the unit axis gives.
struct Long_axis_case {
  // Used as the printed case name and as the generated test name.
  const char* name;
  Rotation a, b;  // operands with non-unit axes
  float t;        // < 0: compose a b; else interpolate from a to b
  Rotation expected;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const Long_axis_case& c, std::ostream* os) { *os << c.name; }

class RotationLongAxis : public testing::TestWithParam<Long_axis_case> {};

TEST_P(RotationLongAxis, ActsAsTheUnitAxis)
{
  const Long_axis_case& c = GetParam();
  Rotation r;
  if (c.t < 0) r.mult(c.a, c.b);
  else r.slerp(c.t, c.a, c.b);
  // ASSERT stops the case when the result is not finite, so the comparisons below never run on
  // NaN.
  ASSERT_TRUE(finite(r));
  EXPECT_NEAR(r.get_angle(), c.expected.get_angle(), 1e-5f);
  expect_same_rotation(r, c.expected);
}

// Axis (0, 0, 2) at 1.57, applied twice, gives 3.14 about the unit z axis. Short y axes give 0.5 +
// 1.0 = 1.5. Halfway from 0 to 1.0 about (0, 0, 3) gives 0.5. t = 1 must reproduce b with its axis
// normalized.
const Long_axis_case long_axis_cases[] = {
  {"QuarterTurnTwiceIsAHalfTurn", Rotation(0, 0, 2, 1.57f), Rotation(0, 0, 2, 1.57f), -1,
   Rotation(0, 0, 1, 3.14f)},
  {"ShortAxisComposed", Rotation(0, 0.5f, 0, 0.5f), Rotation(0, 0.25f, 0, 1.0f), -1,
   Rotation(0, 1, 0, 1.5f)},
  {"InterpolatedHalfway", Rotation(0, 0, 3, 0), Rotation(0, 0, 3, 1.0f), 0.5f,
   Rotation(0, 0, 1, 0.5f)},
  {"InterpolatedEndpoint", Rotation(3, 0, 0, 0.4f), Rotation(0, 0.1f, 0, 1.2f), 1.0f,
   Rotation(0, 1, 0, 1.2f)},
};

// Names each instance after its case, so case names must be unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Rotation, RotationLongAxis, testing::ValuesIn(long_axis_cases),
                         [](const testing::TestParamInfo<Long_axis_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(Rotation, SlerpOfEqualRotationsIsThatRotation)
{
  const Rotation r(0, 0.6f, 0.8f, 2.0f);
  // Both endpoints and two interior values of t must return r's own axis and angle exactly, within
  // tolerance.
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
    Rotation s;
    s.slerp(t, r, r);
    EXPECT_TRUE(vec3_near(s.get_axis(), 0, 0.6f, 0.8f));
    EXPECT_NEAR(s.get_angle(), 2.0f, 1e-5f) << "t = " << t;
  }
}

TEST(Rotation, SlerpHalfwayAboutZ)
{
  Rotation s;
  // From 0 to pi about z, t = 0.5 gives pi / 2.
  s.slerp(0.5f, Rotation(0, 0, 1, 0), Rotation(0, 0, 1, s_pi));
  EXPECT_TRUE(vec3_near(s.get_axis(), 0, 0, 1));
  EXPECT_NEAR(s.get_angle(), s_pi / 2, 1e-5f);
}

TEST(Rotation, SlerpEndpointsAndQuarter)
{
  const Rotation a(1, 0, 0, 0.4f), b(0, 1, 0, 1.2f);
  Rotation s;
  // The endpoints are compared by action, since slerp may return an equivalent form of a or b.
  s.slerp(0, a, b);
  expect_same_rotation(s, a);
  s.slerp(1, a, b);
  expect_same_rotation(s, b);
  // About one axis, slerp interpolates the angle linearly.
  s.slerp(0.25f, Rotation(0, 1, 0, 0.4f), Rotation(0, 1, 0, 2.0f));
  // 0.4 + 0.25 * (2.0 - 0.4) = 0.8.
  EXPECT_NEAR(s.get_angle(), 0.8f, 1e-5f);
  EXPECT_TRUE(vec3_near(s.get_axis(), 0, 1, 0));
}

TEST(Rotation, SlerpOfOppositeQuaternions)
{
  // q1 = (0, 0, 0, 1) and q2 = (0, 0, 0, -1) (2 pi about z): the path goes
  // through the perpendicular quaternion (0, 0, 1, 0), a half turn about z.
  Rotation s;
  s.slerp(1.0f, Rotation(0, 0, 1, 0), Rotation(0, 0, 1, 2 * s_pi));
  EXPECT_TRUE(finite(s));
  // At t = 1 the expected angle is pi, not the 2 pi stored in the second operand.
  EXPECT_NEAR(s.get_angle(), s_pi, 1e-5f);
  expect_same_rotation(s, Rotation(0, 0, 1, s_pi));
}

TEST(Rotation, ZeroAxisActsAsIdentity)
{
  // A zero axis with a nonzero angle; every operation below must treat it as no rotation.
  const Rotation zero(0, 0, 0, 1.5f);
  Vector4f q;
  zero.make_quaternion(q);
  EXPECT_EQ(q, Vector4f(0, 0, 0, 1));

  Vector3f out;
  zero.rotate(Vector3f(1, 2, 3), out);
  EXPECT_EQ(out, Vector3f(1, 2, 3));

  Matrix4f m;
  m.make_rot(zero.get_axis(), zero.get_angle());
  // All 16 entries must equal those of a default-constructed Matrix4f.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], Matrix4f()[i]) << "index " << i;

  const Rotation r(0, 1, 0, 0.5f);
  Rotation p;
  p.mult(zero, r);
  expect_same_rotation(p, r);
  p.mult(r, zero);
  expect_same_rotation(p, r);

  // Slerp between two zero-axis rotations gives exactly angle 0. From zero to 1.0 about z, halfway
  // gives 0.5, so the zero axis acts as a start at angle 0.
  p.slerp(0.5f, zero, zero);
  EXPECT_TRUE(finite(p));
  EXPECT_EQ(p.get_angle(), 0.0f);
  p.slerp(0.5f, zero, Rotation(0, 0, 1, 1.0f));
  EXPECT_TRUE(finite(p));
  EXPECT_NEAR(p.get_angle(), 0.5f, 1e-5f);

  // The stored value stays as read.
  EXPECT_EQ(zero.get_axis(), Vector3f(0, 0, 0));
  EXPECT_EQ(zero.get_angle(), 1.5f);
  // The text form writes the raw stored values, as "x y z angle".
  EXPECT_EQ(zero.get_text(), "0 0 0 1.5");
}

TEST(Rotation, TextFormRoundTrips)
{
  Rotation r;
  // Four numbers are accepted and read back with the same text.
  ASSERT_TRUE(r.set_text("0 1 0 1.5708"));
  EXPECT_EQ(r, Rotation(0, 1, 0, 1.5708f));
  EXPECT_EQ(r.get_text(), "0 1 0 1.5708");
  Rotation back;
  ASSERT_TRUE(back.set_text(r.get_text()));
  EXPECT_EQ(back, r);
  // Three numbers are refused, and the refused text leaves back unchanged.
  EXPECT_FALSE(back.set_text("0 1 0"));
  EXPECT_EQ(back, r);
  // get indexes x, y, z, angle as 0 to 3. Index 4 reads as 0.
  EXPECT_EQ(r.get(3), 1.5708f);
  EXPECT_EQ(r.get(1), 1.0f);
  EXPECT_EQ(r.get(4), 0.0f);
}
