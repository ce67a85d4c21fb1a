// Frustum: corners from the three aspect modes, planes, lazy recomputation,
// copying, the type text and the viewpoint attributes.
#include "core/Element.h"
#include "core/Frustum.h"
#include "core/Matrix4f.h"

#include "support/Cerr_capture.h"
#include "Math_test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>

using namespace VESK;
using vesk_test::Cerr_capture;
using vesk_test::sides_frustum;
using vesk_test::vec3_near;

namespace {

// Corner 0 and corner 7 as x0, x1, y0, y1, z0, z1.
void expect_diag_corners(Frustum& f, const std::array<float, 6>& want)
{
  // Compared exactly, so want must hold the very floats the frustum computes.
  std::array<float, 6> got;
  f.get_diag_corners(got[0], got[1], got[2], got[3], got[4], got[5]);
  EXPECT_EQ(got, want);
}

} // namespace

TEST(Frustum, DefaultCornersFromVerticalFieldOfView)
{
  // The default is a SIMPLE frustum in vertical-fov mode with near 0.1 and far 1000. t is
  // 0.1·tan(π/8) ≈ 0.041421, and r is t times 4/3 ≈ 0.055228.
  Frustum f;
  float l, r, b, t, n, fa;
  f.get_corners(l, r, b, t, n, fa);
  EXPECT_NEAR(t, 0.041421f, 1e-6f);
  EXPECT_NEAR(r, 0.055228f, 1e-6f);
  EXPECT_FLOAT_EQ(b, -t);
  EXPECT_FLOAT_EQ(l, -r);
  EXPECT_FLOAT_EQ(n, 0.1f);
  EXPECT_FLOAT_EQ(fa, 1000.0f);
  Vector3f c[4], d[4];
  // Near corners run left-bottom, right-bottom, left-top, right-top at z = near; far corners are
  // the same rays scaled by far/near = 10000.
  f.get_near(c[0], c[1], c[2], c[3]);
  f.get_far(d[0], d[1], d[2], d[3]);
  EXPECT_TRUE(vec3_near(c[0], l, b, 0.1f));
  EXPECT_TRUE(vec3_near(c[1], r, b, 0.1f));
  EXPECT_TRUE(vec3_near(c[2], l, t, 0.1f));
  EXPECT_TRUE(vec3_near(c[3], r, t, 0.1f));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(vec3_near(d[i], c[i][0] * 10000, c[i][1] * 10000, 1000, 1e-2f));
  EXPECT_EQ(f.get_type(), Frustum::SIMPLE);
  EXPECT_EQ(f.get_aspect_mode(), Frustum::VERT_FOV);
}

TEST(Frustum, HorizontalFieldOfViewAndSetFov)
{
  Frustum f;
  f.set_aspect_ratio(2.0f);
  // Here the horizontal angle follows as the vertical one times the aspect ratio: 0.5·2 = 1.
  f.set_fov(0.5f);
  EXPECT_FLOAT_EQ(f.get_vert_fov(), 0.5f);
  EXPECT_FLOAT_EQ(f.get_horiz_fov(), 1.0f);
  EXPECT_FLOAT_EQ(f.get_fov(), 1.0f);
  f.set_aspect_mode(Frustum::HORIZ_FOV);
  f.set_near(2.0f);
  float l, r, b, t, n, fa;
  // In HORIZ_FOV mode r = near·tan(horiz/2) = 2·tan(0.5), and t is r divided by the aspect ratio
  // 2.
  f.get_corners(l, r, b, t, n, fa);
  EXPECT_FLOAT_EQ(r, 2.0f * std::tan(0.5f));
  EXPECT_FLOAT_EQ(t, r / 2.0f);
  EXPECT_FLOAT_EQ(l, -r);
  EXPECT_FLOAT_EQ(b, -t);
}

TEST(Frustum, NearEqualToFarPushesFarOut)
{
  Frustum f;
  f.set_near(5);
  // Setting far equal to near moves far one past near, to 6 here.
  f.set_far(5);
  float n, fa;
  f.get_near_far(n, fa);
  EXPECT_EQ(n, 5.0f);
  EXPECT_EQ(fa, 6.0f);
}

TEST(Frustum, OrthogonalFarRectangleEqualsNear)
{
  Frustum f;
  // The sides are given as left, right, bottom, top; corner 7 then lies at far with the same right
  // 4 and top 3 as near.
  f.make_ortho(-2, 4, -1, 3);
  // The sides take effect in aspect mode 0 only.
  float l, r, b, t, n, fa;
  f.get_corners(l, r, b, t, n, fa);
  EXPECT_NE(l, -2.0f);
  f.set_aspect_mode(Frustum::SIDES);
  f.set_near(1);
  f.set_far(10);
  expect_diag_corners(f, {-2.0f, 4.0f, -1.0f, 3.0f, 1.0f, 10.0f});
}

TEST(Frustum, PerspectiveSidesScaleWithDistance)
{
  // Far corners are the near sides scaled by far/near = 4, so (-1, -0.5) becomes (-4, -2).
  Frustum f = sides_frustum(Frustum::PERSPECTIVE, -1, 1, -0.5f, 0.5f, 2, 8);
  EXPECT_EQ(f.get_type(), Frustum::PERSPECTIVE);
  Vector3f a, b, c, d;
  f.get_far(a, b, c, d);
  EXPECT_TRUE(vec3_near(a, -4, -2, 8));
  EXPECT_TRUE(vec3_near(d, 4, 2, 8));
}

TEST(Frustum, IllegalAspectModeGivesDegenerateCornersOncePerRecomputation)
{
  Frustum f;
  // Both getters share one recomputation, so the message appears once, with no trailing newline.
  f.set_aspect_mode(static_cast<Frustum::Aspect_mode>(7));
  Vector3f a, b, c, d;
  {
    Cerr_capture cap;
    f.get_near(a, b, c, d);
    f.get_far(a, b, c, d);
    EXPECT_EQ(cap.str(), "Illegal aspect mode 7");
  }
  // With the illegal mode all far corners collapse onto the axis at z = far.
  EXPECT_TRUE(vec3_near(d, 0, 0, 1000));
  EXPECT_TRUE(vec3_near(a, 0, 0, 1000));
}

TEST(Frustum, ComparingSettersMarkDirtyOnlyOnChange)
{
  // With an illegal aspect mode every recomputation writes one message,
  // which shows whether a setter marked the frustum dirty.
  Frustum f;
  f.set_aspect_mode(static_cast<Frustum::Aspect_mode>(5));
  Cerr_capture cap;
  float n, fa;
  f.get_near_far(n, fa);
  const std::string once = "Illegal aspect mode 5";
  ASSERT_EQ(cap.str(), once);
  // Setting each value to what it already holds leaves the frustum clean, so no second message
  // appears.
  f.set_near(n);
  f.set_far(fa);
  f.set_aspect_ratio(f.get_aspect_ratio());
  f.set_vert_fov(f.get_vert_fov());
  f.set_horiz_fov(f.get_horiz_fov());
  f.set_aspect_mode(f.get_aspect_mode());
  f.get_near_far(n, fa);
  EXPECT_EQ(cap.str(), once);
  f.set_left(-30);  // the stored value, yet dirty
  f.get_near_far(n, fa);
  EXPECT_EQ(cap.str(), once + once);
  // set_type marks the frustum dirty even when the type is unchanged.
  f.set_type(f.get_type());
  f.get_near_far(n, fa);
  EXPECT_EQ(cap.str(), once + once + once);
  // A real change marks dirty as usual.
  f.set_near(n + 1);
  f.get_near_far(n, fa);
  EXPECT_EQ(cap.str(), once + once + once + once);
}

struct Plane_case {
  const char* name;
  Frustum frustum;
  float planes[6][4];  // normal and distance of left, right, near, far, bottom, top
};

// Names the case in test listings.
void PrintTo(const Plane_case& c, std::ostream* os) { *os << c.name; }

class FrustumPlanes : public ::testing::TestWithParam<Plane_case> {};

TEST_P(FrustumPlanes, FaceOutward)
{
  const Plane_case& c = GetParam();
  Frustum f = c.frustum;
  // Plane i holds the points p with normal·p = distance. Normals point out of the volume, so
  // inside points give less than distance.
  const Plane* p = f.get_facets();
  for (int i = 0; i < 6; ++i) {
    const float* want = c.planes[i];
    EXPECT_TRUE(vec3_near(p[i].get_normal(), want[0], want[1], want[2])) << "plane " << i;
    EXPECT_NEAR(p[i].get_distance(), want[3], 1e-5f) << "plane " << i;
  }
}

// Each 45° side normal has unit components √0.5, because the sides reach ±1 at near 1.
const float s_h = std::sqrt(0.5f);

// SIMPLE and PERSPECTIVE give the same planes. Near and far lie at z = 1 and z = 3, so near has
// normal (0,0,-1) with distance -1.
INSTANTIATE_TEST_SUITE_P(
  Frustum, FrustumPlanes,
  ::testing::Values(
    // The side planes pass through the eye.
    Plane_case{"Perspective",
               sides_frustum(Frustum::PERSPECTIVE, -1, 1, -1, 1, 1, 3),
               {{-s_h, 0, -s_h, 0}, {s_h, 0, -s_h, 0}, {0, 0, -1, -1}, {0, 0, 1, 3},
                {0, -s_h, -s_h, 0}, {0, s_h, -s_h, 0}}},
    Plane_case{"Simple",
               sides_frustum(Frustum::SIMPLE, -1, 1, -1, 1, 1, 3),
               {{-s_h, 0, -s_h, 0}, {s_h, 0, -s_h, 0}, {0, 0, -1, -1}, {0, 0, 1, 3},
                {0, -s_h, -s_h, 0}, {0, s_h, -s_h, 0}}},
    // The faces of the box (-2, -1, 1)..(4, 3, 5).
    Plane_case{"Orthogonal",
               sides_frustum(Frustum::ORTHOGONAL, -2, 4, -1, 3, 1, 5),
               {{-1, 0, 0, 2}, {1, 0, 0, 4}, {0, 0, -1, -1}, {0, 0, 1, 5},
                {0, -1, 0, 1}, {0, 1, 0, 3}}}),
  [](const auto& info) { return std::string(info.param.name); });

TEST(Frustum, GlProjectionMatrixIsTransposedFrustum)
{
  Frustum f = sides_frustum(Frustum::PERSPECTIVE, -1, 3, -2, 2, 1, 5);
  Matrix4f m;
  f.get_gl_proj_mat(m);
  // These are the glFrustum entries for these sides, row by row: 2n/(r−l) = 2/4 = 0.5, (r+l)/(r−l)
  // = 0.5, −(f+n)/(f−n) = −1.5, −2fn/(f−n) = −2.5.
  const float expected[16] = {0.5f, 0, 0.5f, 0, 0, 0.5f, 0, 0,
                              0, 0, -1.5f, -2.5f, 0, 0, -1, 0};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], expected[i]) << "index " << i;
}

TEST(Frustum, NothingIsCulled)
{
  Frustum f;
  // contains returns false both for a point well inside the default view and for a null sphere.
  EXPECT_FALSE(f.contains(Vector3f(0, 0, 1)));
  EXPECT_FALSE(f.contains(static_cast<const Sphere_bound*>(nullptr)));
}

TEST(Frustum, CopyTakesParametersAndCleanCorners)
{
  Frustum src;
  src.set_type(Frustum::ORTHOGONAL);
  src.set_near(2);
  src.set_far(20);
  src.set_aspect_ratio(2);
  src.set_fov(1.0f);
  src.set_aspect_mode(Frustum::HORIZ_FOV);
  Vector3f a, b, c, d;
  // Computing src's corners now gives the reference values a to d.
  src.get_near(a, b, c, d);

  Frustum dirty;
  dirty.copy(&src);
  EXPECT_EQ(dirty.get_type(), Frustum::ORTHOGONAL);
  EXPECT_EQ(dirty.get_aspect_mode(), Frustum::HORIZ_FOV);
  EXPECT_EQ(dirty.get_aspect_ratio(), 2.0f);
  EXPECT_EQ(dirty.get_vert_fov(), 1.0f);
  // The horizontal angle comes along as 2, the vertical 1 times aspect 2.
  EXPECT_EQ(dirty.get_horiz_fov(), 2.0f);
  Vector3f e, g, h, k;
  dirty.get_near(e, g, h, k);
  // dirty has computed nothing yet, so it recomputes from the copied parameters and matches src's
  // right-top near corner.
  EXPECT_EQ(k, d);

  // A clean frustum takes the corners as they are, without recomputing.
  Frustum clean;
  clean.set_aspect_mode(Frustum::SIDES);
  // clean computes its own corners in SIDES mode before the copy.
  clean.get_near(e, g, h, k);
  clean.copy(&src);
  clean.get_near(e, g, h, k);
  EXPECT_EQ(e, a);
  EXPECT_EQ(k, d);
}

struct Type_case {
  const char* name;
  const char* text;
  int result;
  Frustum::Frustum_type type;
  const char* message;
};

// Names the case in test listings.
void PrintTo(const Type_case& c, std::ostream* os) { *os << c.name; }

class FrustumParseType : public ::testing::TestWithParam<Type_case> {};

TEST_P(FrustumParseType, SetsTypeFromQuotedWord)
{
  const Type_case& c = GetParam();
  Frustum f;
  // Each case starts from ORTHOGONAL so that a kept type is visible.
  f.set_type(Frustum::ORTHOGONAL);
  Cerr_capture cap;
  EXPECT_EQ(f.parse_type(c.text), c.result);
  EXPECT_EQ(f.get_type(), c.type);
  EXPECT_EQ(cap.str(), c.message);
}

// The word must sit in double quotes after optional blanks, in upper case, and a known word may be
// followed by more letters. Unknown, empty or blank text returns 0 and keeps the type. A missing
// quote returns -1 with a message, though a missing closing quote still sets the type.
INSTANTIATE_TEST_SUITE_P(
  Frustum, FrustumParseType,
  ::testing::Values(
    Type_case{"Perspective", "\"PERSPECTIVE\"", 0, Frustum::PERSPECTIVE, ""},
    Type_case{"Simple", "  \"SIMPLE\"", 0, Frustum::SIMPLE, ""},
    Type_case{"LongerWordMatches", "\"SIMPLEX\"", 0, Frustum::SIMPLE, ""},
    Type_case{"UnknownKeepsType", "\"FISHEYE\"", 0, Frustum::ORTHOGONAL, ""},
    Type_case{"LowerCaseIsUnknown", "\"perspective\"", 0, Frustum::ORTHOGONAL, ""},
    Type_case{"Empty", "", 0, Frustum::ORTHOGONAL, ""},
    Type_case{"Blank", " \t ", 0, Frustum::ORTHOGONAL, ""},
    Type_case{"NoQuotes", "PERSPECTIVE", -1, Frustum::ORTHOGONAL, "Invalid type field!\n"},
    Type_case{"NoClosingQuote", "\"PERSPECTIVE", -1, Frustum::PERSPECTIVE,
              "Invalid type field!\n"},
    Type_case{"LoneQuote", "\"", -1, Frustum::ORTHOGONAL, "Invalid type field!\n"}),
  [](const auto& info) { return std::string(info.param.name); });

TEST(Frustum, AttributesConsumeWhatTheyKnow)
{
  Element e;
  e.add_attribute("fieldOfView", "0.5");
  e.add_attribute("type", "\"ORTHOGONAL\"");
  e.add_attribute("left", "-3");
  e.add_attribute("right", "5");
  e.add_attribute("bottom", "-1.5");
  e.add_attribute("top", "2.5");
  e.add_attribute("top", "7abc");  // not a number: reported, and nothing changes
  e.add_attribute("near", "x");
  e.add_attribute("far", "40");
  e.add_attribute("position", "0 0 10");
  Frustum f;
  Cerr_capture capture;
  f.set_attributes(&e, nullptr);

  // Any side attribute switches to SIDES mode; the bad near leaves 0.1, and the bad second top
  // leaves the first one's 2.5.
  EXPECT_EQ(f.get_type(), Frustum::ORTHOGONAL);
  EXPECT_EQ(f.get_aspect_mode(), Frustum::SIDES);
  expect_diag_corners(f, {-3.0f, 5.0f, -1.5f, 2.5f, 0.1f, 40.0f});
  EXPECT_EQ(capture.str(), "Frustum::set_attributes(): bad value for top (7abc)\n"
                           "Frustum::set_attributes(): bad value for near (x)\n");

  // The camera's attributes are left, in their order.
  std::vector<std::string> left;
  // Bad values are reported and still removed, so only attributes the frustum does not take
  // remain.
  for (auto ai = e.str_attrs_begin(); ai != e.str_attrs_end(); ++ai) left.push_back(e.get_name(ai));
  EXPECT_EQ(left, (std::vector<std::string>{"fieldOfView", "position"}));
}

TEST(Frustum, NearAloneSetsAspectModeZero)
{
  Element e;
  e.add_attribute("near", "0.5");
  Frustum f;
  f.set_attributes(&e, nullptr);
  // near alone switches to SIDES, so the default sides, left -30 and top 22.5, take effect.
  EXPECT_EQ(f.get_aspect_mode(), Frustum::SIDES);
  float l, r, b, t, n, fa;
  f.get_corners(l, r, b, t, n, fa);
  EXPECT_EQ(l, -30.0f);
  EXPECT_EQ(t, 22.5f);
  EXPECT_EQ(n, 0.5f);
  EXPECT_TRUE(e.empty());
}

TEST(Frustum, BadTypeAttributeIsReportedAndConsumed)
{
  Element e;
  e.add_attribute("type", "PERSPECTIVE");
  Frustum f;
  Cerr_capture cap;
  f.set_attributes(&e, nullptr);
  EXPECT_EQ(cap.str(), "Invalid type field!\n");
  // The bad text changes neither the default SIMPLE type nor the aspect mode, yet its entry is
  // consumed.
  EXPECT_EQ(f.get_type(), Frustum::SIMPLE);
  EXPECT_EQ(f.get_aspect_mode(), Frustum::VERT_FOV);
  EXPECT_TRUE(e.empty());
}
