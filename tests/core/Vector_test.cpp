// Vectors: component access, arithmetic, transformations and text forms.
#include "core/Matrix4f.h"
#include "core/Plane.h"
#include "core/Vector2f.h"
#include "core/Vector2sh.h"
#include "core/Vector3f.h"
#include "core/Vector4f.h"

#include "Math_test_util.h"
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <ostream>
#include <string>

using namespace VESK;
using vesk_test::vec3_near;

// Indices below 0 or past the last component return zero, for the float and the short vector types
// alike.
TEST(Vector, GetOutsideRangeGivesZero)
{
  const Vector2f f(3.0f, 4.0f);
  const Vector2sh s(5, 6);
  const Vector3f v(1.0f, 2.0f, 3.0f);
  EXPECT_EQ(f.get(2), 0.0f);
  EXPECT_EQ(f.get(-1), 0.0f);
  EXPECT_EQ(f.get(1), 4.0f);
  EXPECT_EQ(s.get(-1), 0);
  EXPECT_EQ(s.get(2), 0);
  EXPECT_EQ(s.get(0), 5);
  EXPECT_EQ(v.get(3), 0.0f);
  EXPECT_EQ(v.get(2), 3.0f);
}

TEST(Vector, RoundTruncatesTowardZero)
{
  Vector2f v(1.7f, -1.7f);
  // 1.7 becomes 1 and -1.7 becomes -1, not 2 and -2 as rounding to nearest would give.
  v.round();
  EXPECT_EQ(v, Vector2f(1.0f, -1.0f));
}

TEST(Vector, Vector2fArithmetic)
{
  const Vector2f a(1.0f, 2.0f), b(3.0f, -4.0f);
  Vector2f v;
  v.add(a, b);
  EXPECT_EQ(v, Vector2f(4.0f, -2.0f));
  v.sub(a, b);
  EXPECT_EQ(v, Vector2f(-2.0f, 6.0f));
  // a + 2b = (1 + 6, 2 - 8) = (7, -6).
  v.add_scaled(a, 2.0f, b);
  EXPECT_EQ(v, Vector2f(7.0f, -6.0f));
  // 2a - b = (2 - 3, 4 + 4) = (-1, 8).
  v.combine(2.0f, a, -1.0f, b);
  EXPECT_EQ(v, Vector2f(-1.0f, 8.0f));
  // The scalar is divided by each component: 12 / 3 = 4, 12 / -4 = -3.
  v.div(12.0f, Vector2f(3.0f, -4.0f));
  EXPECT_EQ(v, Vector2f(4.0f, -3.0f));
  v.negate(v);
  EXPECT_EQ(v, Vector2f(-4.0f, 3.0f));
  EXPECT_FLOAT_EQ(v.length(), 5.0f);
  EXPECT_FLOAT_EQ(a.dot(b), -5.0f);
  // (1 - 3)^2 + (2 + 4)^2 = 4 + 36 = 40.
  EXPECT_FLOAT_EQ(a.sqr_distance(b), 40.0f);
  v.scale(0.5f, b);
  EXPECT_EQ(v, Vector2f(1.5f, -2.0f));
  // The short vector's components are added as floats.
  v.add(Vector2sh(2, -3));
  EXPECT_EQ(v, Vector2f(3.5f, -5.0f));
  // Assigning a scalar sets every component to it.
  v = 2.5f;
  EXPECT_EQ(v, Vector2f(2.5f, 2.5f));
  EXPECT_NE(v, Vector2f(2.5f, 2.0f));
  EXPECT_TRUE(v.equal(Vector2f(2.5f, 2.5f)));
}

TEST(Vector, Vector2shResultsAreShorts)
{
  const Vector2sh a(200, 300), b(-100, 50);
  Vector2sh v;
  v.sub(a, b);
  EXPECT_EQ(v, Vector2sh(300, 250));
  v.negate(v);
  EXPECT_EQ(v, Vector2sh(-300, -250));
  // 200*200 + 300*300 = 130000 wraps in 16 bits.
  EXPECT_EQ(a.dot(a), static_cast<short>(130000));
  // 300^2 + 250^2 = 152500, which wraps as well.
  EXPECT_EQ(a.sqr_distance(b), static_cast<short>(300 * 300 + 250 * 250));
  EXPECT_EQ(Vector2sh(3, 4).dot(Vector2sh(1, 2)), 11);
  v = short(7);
  EXPECT_EQ(v, Vector2sh(7, 7));
}

TEST(Vector, CrossFollowsRightHandRule)
{
  Vector3f v;
  v.cross(Vector3f(1, 0, 0), Vector3f(0, 1, 0));
  EXPECT_EQ(v, Vector3f(0, 0, 1));
  v.cross(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
  // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
  EXPECT_EQ(v, Vector3f(-3, 6, -3));
}

TEST(Vector, TransformsUseOpenGlMemoryOrder)
{
  // Translation (10, 20, 30) after a rotation of 90 degrees about z.
  const float values[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
  const Matrix4f m(values);
  Vector3f p(1, 2, 3);
  // Input and output may be the same vector. Worked: (1,2,3) turns to (-2,1,3), then moves to
  // (8,21,33).
  p.xform_pt(p, m);
  EXPECT_TRUE(vec3_near(p, 8, 21, 33));
  Vector3f d;
  // A direction ignores the translation column, leaving only the rotation's (-2,1,3).
  d.xform_vec(Vector3f(1, 2, 3), m);
  EXPECT_TRUE(vec3_near(d, -2, 1, 3));
  Vector4f q;
  // w = 0.5 scales the translation by half: (-2 + 5, 1 + 10, 3 + 15, 0.5).
  q.xform(Vector4f(1, 2, 3, 0.5f), m);
  EXPECT_EQ(q, Vector4f(3, 11, 18, 0.5f));
}

TEST(Vector, FullTransformDividesByW)
{
  // Perspective-like fourth row: w = -z.
  const float values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0};
  Vector3f p;
  // w = -(-2) = 2, so (2,4,-2) / 2 = (1,2,-1).
  p.full_xform_pt(Vector3f(2, 4, -2), Matrix4f(values));
  EXPECT_TRUE(vec3_near(p, 1, 2, -1));
}

TEST(Vector, MaxComponentAndClamp)
{
  EXPECT_EQ(Vector3f(-1, 5, 2).get_max_comp(), 5.0f);
  // The largest signed value, not the largest magnitude.
  EXPECT_EQ(Vector3f(-3, -5, -2).get_max_comp(), -2.0f);
  Vector3f v;
  // Each component is clamped into [0, 1] on its own.
  v.clamp(Vector3f(-2, 0.5f, 3), 0, 1);
  EXPECT_EQ(v, Vector3f(0, 0.5f, 1));
}

TEST(Vector, NormalizeKeepsZeroVector)
{
  Vector3f v(3, 0, 4);
  // normalize returns the length the vector had before scaling.
  EXPECT_FLOAT_EQ(v.normalize(), 5.0f);
  EXPECT_TRUE(vec3_near(v, 0.6f, 0, 0.8f));
  Vector3f zero;
  // A zero vector returns 0 and stays zero rather than becoming NaN.
  EXPECT_EQ(zero.normalize(), 0.0f);
  EXPECT_EQ(zero, Vector3f(0, 0, 0));
}

struct Text_case {
  const char* name;
  const char* text;
  bool ok;
  // The vector expected after set_text; only the first three entries are read.
  float v[4];
};

// Names the case in test listings.
void PrintTo(const Text_case& c, std::ostream* os) { *os << c.name; }

class Vector3fText : public ::testing::TestWithParam<Text_case> {};

TEST_P(Vector3fText, ReadsThreeNumbers)
{
  const Text_case& c = GetParam();
  // Starting from (7,8,9) shows whether a failed parse leaves the vector untouched.
  Vector3f v(7, 8, 9);
  EXPECT_EQ(v.set_text(c.text), c.ok);
  EXPECT_EQ(v, Vector3f(c.v[0], c.v[1], c.v[2]));
}

// ExtraIsNotDropped: a fourth number fails the whole parse, so the old value stays.
INSTANTIATE_TEST_SUITE_P(
  Vector, Vector3fText,
  ::testing::Values(Text_case{"Plain", "1 2 3", true, {1, 2, 3}},
                    Text_case{"Blanks", "  -1.5\t2e1\n 0.25 ", true, {-1.5f, 20, 0.25f}},
                    Text_case{"ExtraIsNotDropped", "1 2 3 4", false, {7, 8, 9}},
                    Text_case{"TooFewKeepsValue", "1 2", false, {7, 8, 9}},
                    Text_case{"NotANumberKeepsValue", "1 x 3", false, {7, 8, 9}},
                    Text_case{"EmptyKeepsValue", "", false, {7, 8, 9}}),
  [](const auto& info) { return std::string(info.param.name); });

TEST(Vector, TextFormsRoundTrip)
{
  const Vector2f v2(0.5f, -1e-7f);
  const Vector3f v3(1, 2.25f, -3);
  const Vector4f v4(0.1f, 0.2f, 0.3f, 1);
  // Small magnitudes print in exponent form, as "-1e-07".
  EXPECT_EQ(v2.get_text(), "0.5 -1e-07");
  EXPECT_EQ(v3.get_text(), "1 2.25 -3");
  EXPECT_EQ(v4.get_text(), "0.1 0.2 0.3 1");
  Vector2f r2;
  Vector3f r3;
  Vector4f r4;
  ASSERT_TRUE(r2.set_text(v2.get_text()));
  ASSERT_TRUE(r3.set_text(v3.get_text()));
  ASSERT_TRUE(r4.set_text(v4.get_text()));
  // Exact equality after the round trip: the text keeps enough digits to give back each float,
  // 0.1f included.
  EXPECT_EQ(r2, v2);
  EXPECT_EQ(r3, v3);
  EXPECT_EQ(r4, v4);
  // The stream forms agree with the text forms.
  std::ostringstream os;
  os << v3;
  EXPECT_EQ(os.str(), v3.get_text());
  std::istringstream is("4 5 6 7");
  Vector4f s;
  is >> s;
  // The stream reads the four whitespace-separated numbers in order.
  EXPECT_EQ(s, Vector4f(4, 5, 6, 7));
}

TEST(Plane, ThroughThreePoints)
{
  Plane p;
  // Counter-clockwise seen from +z: normal +z, at height 2.
  p.make_pts(Vector3f(0, 0, 2), Vector3f(1, 0, 2), Vector3f(0, 1, 2));
  EXPECT_TRUE(vec3_near(p.get_normal(), 0, 0, 1));
  // The distance is the normal dotted with any of the points: (0,0,1)·(0,0,2) = 2.
  EXPECT_FLOAT_EQ(p.get_distance(), 2.0f);
  // Collinear points leave a zero normal, never NaN.
  p.make_pts(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2));
  EXPECT_EQ(p.get_normal(), Vector3f(0, 0, 0));
  EXPECT_EQ(p.get_distance(), 0.0f);
}

TEST(Plane, FromNormalAndPoint)
{
  Plane p;
  // The normal (0,3,4) is normalised to (0,0.6,0.8); the distance is 0.6*5 + 0.8*0 = 3.
  p.make_norm_pt(Vector3f(0, 3, 4), Vector3f(1, 5, 0));
  EXPECT_TRUE(vec3_near(p.get_normal(), 0, 0.6f, 0.8f));
  EXPECT_FLOAT_EQ(p.get_distance(), 3.0f);
}
