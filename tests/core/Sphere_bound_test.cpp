// Bounding spheres around points and around other spheres.
#include "core/Sphere_bound.h"

#include "Math_test_util.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace VESK;
using vesk_test::vec3_near;

namespace {

struct Points_case {
  const char* name;
  std::vector<Vector3f> points;
  Vector3f center;
  float radius;
};

// Names the case in test listings.
void PrintTo(const Points_case& c, std::ostream* os) { *os << c.name; }

class SphereAroundPoints : public ::testing::TestWithParam<Points_case> {};

TEST_P(SphereAroundPoints, CentreOfBoxAndHalfDiagonal)
{
  const Points_case& c = GetParam();
  // Starts from a non-empty sphere to show that set_around replaces it rather than growing it;
  // empty input gives the origin with radius 0.
  Sphere_bound s(Vector3f(9, 9, 9), 9);
  s.set_around(c.points.begin(), c.points.end());
  EXPECT_TRUE(vec3_near(s.get_center(), c.center[0], c.center[1], c.center[2], 1e-6f));
  EXPECT_NEAR(s.get_radius(), c.radius, 1e-6f);
}

// In FirstIsMax, the first point sets every maximum; the box (-1..1)³ has half diagonal sqrt 3 ≈
// 1.732.
INSTANTIATE_TEST_SUITE_P(
  SphereBound, SphereAroundPoints,
  ::testing::Values(
    Points_case{"Empty", {}, Vector3f(0, 0, 0), 0},
    Points_case{"OnePoint", {Vector3f(1, 2, 3)}, Vector3f(1, 2, 3), 0},
    Points_case{"TwoPoints", {Vector3f(0, 0, 0), Vector3f(2, 0, 0)}, Vector3f(1, 0, 0), 1},
    // Box (-1,-2,0)..(3,2,4): centre (1,0,2), half diagonal sqrt(4+4+4).
    Points_case{"Box",
                {Vector3f(3, 0, 0), Vector3f(-1, 2, 4), Vector3f(0, -2, 1), Vector3f(1, 1, 2)},
                Vector3f(1, 0, 2), 3.4641016f},
    // The first point is the maximum on every axis.
    Points_case{"FirstIsMax", {Vector3f(1, 1, 1), Vector3f(-1, -1, -1)}, Vector3f(0, 0, 0), 1.7320508f}),
  [](const auto& info) { return std::string(info.param.name); });

TEST(SphereBound, AroundRawPointerRange)
{
  const Vector3f pts[2] = {Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
  Sphere_bound s;
  // Raw pointers work as iterators too. The points span z from -1 to 1, so the centre is the
  // origin and the radius is 1.
  s.set_around(pts, pts + 2);
  EXPECT_EQ(s.get_center(), Vector3f(0, 0, 0));
  EXPECT_FLOAT_EQ(s.get_radius(), 1.0f);
}

TEST(SphereBound, ContainmentIsStrict)
{
  const Sphere_bound s(Vector3f(1, 0, 0), 2);
  // Containment needs a distance below the radius. 1.9 is inside, 2 (on the surface) is out, and
  // (1, 2, 0) is also at distance 2.
  EXPECT_TRUE(s.does_contain(Vector3f(2.9f, 0, 0)));
  EXPECT_FALSE(s.does_contain(Vector3f(3, 0, 0)));
  EXPECT_FALSE(s.does_contain(Vector3f(1, 2, 0)));
  const Sphere_bound inner(Vector3f(2, 0, 0), 0.5f), touching(Vector3f(2, 0, 0), 1);
  // A sphere contains another when the centre distance plus the inner radius is below its own
  // radius: 1 + 0.5 = 1.5 < 2 passes, but 1 + 1 = 2 does not.
  EXPECT_TRUE(s.does_contain(&inner));
  EXPECT_FALSE(s.does_contain(&touching));
  EXPECT_FALSE(inner.does_contain(&s));
  const Sphere_bound empty;
  // A default sphere does not contain even its own centre.
  EXPECT_FALSE(empty.does_contain(Vector3f(0, 0, 0)));
}

struct Merge_case {
  const char* name;
  std::vector<Sphere_bound> spheres;
  Vector3f center;
  float radius;
};

// Names the case in test listings.
void PrintTo(const Merge_case& c, std::ostream* os) { *os << c.name; }

class SphereAroundSpheres : public ::testing::TestWithParam<Merge_case> {};

TEST_P(SphereAroundSpheres, MergesInOrder)
{
  const Merge_case& c = GetParam();
  std::vector<const Sphere_bound*> ptrs;
  for (const Sphere_bound& s : c.spheres) ptrs.push_back(&s);
  // Uses the same preset start as for points; the merge must overwrite it.
  Sphere_bound s(Vector3f(9, 9, 9), 9);
  // Spheres are merged in vector order, and each step's result is grown to cover the next sphere.
  s.set_around(ptrs);
  EXPECT_TRUE(vec3_near(s.get_center(), c.center[0], c.center[1], c.center[2]));
  EXPECT_NEAR(s.get_radius(), c.radius, 1e-5f);
  // Every input lies inside the result (allowing rounding).
  for (const Sphere_bound& b : c.spheres)
    EXPECT_LE(s.get_center().distance(b.get_center()) + b.get_radius(), s.get_radius() + 1e-5f);
}

// Disjoint: unit spheres at x 0 and x 4 span -1 to 5, giving centre 2 and radius 3. Three: the
// distance from (0,2,0) to (0,0,10) is sqrt(104) ≈ 10.198, so the new radius is (10.198 + 3) / 2.
// The centre moves from (0,2,0) toward (0,0,10) by (10.198 - 3) / 2.
INSTANTIATE_TEST_SUITE_P(
  SphereBound, SphereAroundSpheres,
  ::testing::Values(
    Merge_case{"None", {}, Vector3f(0, 0, 0), 0},
    Merge_case{"OneIsCopied", {Sphere_bound(Vector3f(1, 2, 3), 4)}, Vector3f(1, 2, 3), 4},
    Merge_case{"Disjoint",
               {Sphere_bound(Vector3f(0, 0, 0), 1), Sphere_bound(Vector3f(4, 0, 0), 1)},
               Vector3f(2, 0, 0), 3},
    Merge_case{"SecondInsideFirst",
               {Sphere_bound(Vector3f(0, 0, 0), 5), Sphere_bound(Vector3f(1, 1, 0), 1)},
               Vector3f(0, 0, 0), 5},
    Merge_case{"FirstInsideSecond",
               {Sphere_bound(Vector3f(1, 1, 0), 1), Sphere_bound(Vector3f(0, 0, 0), 5)},
               Vector3f(0, 0, 0), 5},
    Merge_case{"SameCentre",
               {Sphere_bound(Vector3f(1, 1, 1), 2), Sphere_bound(Vector3f(1, 1, 1), 2)},
               Vector3f(1, 1, 1), 2},
    // (0,0,0) r1 and (0,4,0) r1 give (0,2,0) r3, which then grows toward (0,0,10).
    Merge_case{"Three",
               {Sphere_bound(Vector3f(0, 0, 0), 1), Sphere_bound(Vector3f(0, 4, 0), 1),
                Sphere_bound(Vector3f(0, 0, 10), 0)},
               Vector3f(0, 2.0f - 2 * (10.198039f - 3) / 2 / 10.198039f,
                        10 * (10.198039f - 3) / 2 / 10.198039f),
               (10.198039f + 3) / 2}),
  [](const auto& info) { return std::string(info.param.name); });

} // namespace
