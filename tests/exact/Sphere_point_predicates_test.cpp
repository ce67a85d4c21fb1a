// The sphere-point predicates specialised for the exact kernel give the
// answers of CGAL's general ones (run here over CGAL::Cartesian<CGAL::Gmpq>)
// on every pair and triple of a point table built to reach each branch:
// poles and equators of the three sweeps, points on one half-circle, equal
// directions of different lengths, rationals, and near-degenerate large
// integers and rationals that the interval stage cannot decide.

#include "exact/Sphere_point_predicates.h"

#include <CGAL/Cartesian.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

typedef VESK::Exact_kernel K;
typedef CGAL::Cartesian<CGAL::Gmpq> General_kernel;
typedef CGAL::Sphere_point<K> Point;
typedef CGAL::Sphere_point<General_kernel> General_point;

struct Triple {
  CGAL::Gmpq x, y, z;
};

CGAL::Gmpq power_of_two(unsigned e)
{
  CGAL::Gmpq q(1);
  for (unsigned i = 0; i < e; ++i) q = q * 2;
  return q;
}

std::vector<Triple> table()
{
  const CGAL::Gmpq big = power_of_two(90);
  const CGAL::Gmpq third(1, 3), tiny = CGAL::Gmpq(1) / (power_of_two(70) + 1);
  std::vector<Triple> t;
  // The six axis directions, two of them at other lengths.
  for (int s : {1, -1}) {
    t.push_back({s, 0, 0});
    t.push_back({0, s, 0});
    t.push_back({0, 0, s});
  }
  t.push_back({0, 0, 5});
  t.push_back({0, CGAL::Gmpq(-7, 3), 0});
  // On the three coordinate great circles, on both sides.
  for (int a : {1, -2})
    for (int b : {3, -1}) {
      t.push_back({0, a, b});
      t.push_back({a, 0, b});
      t.push_back({a, b, 0});
    }
  // On one half-circle through the poles of each sweep, and equal
  // directions of other lengths and of rationals.
  t.push_back({1, 2, 3});
  t.push_back({2, 4, 1});
  t.push_back({2, 4, 6});
  t.push_back({third, third * 2, 1});
  t.push_back({3, 1, 2});
  t.push_back({3, 5, 2});
  t.push_back({-1, 2, -3});
  t.push_back({CGAL::Gmpq(-2, 7), CGAL::Gmpq(4, 7), CGAL::Gmpq(-6, 7)});
  // Near-degenerate: the 2x2 terms are tiny beside the products.
  t.push_back({big + 1, big, 1});
  t.push_back({big, big - 1, 1});
  t.push_back({big * 2 + 2, big * 2, 2});
  t.push_back({1, tiny, big});
  t.push_back({1, CGAL::Gmpq(1) / power_of_two(70), big});
  t.push_back({-(big + 1), 3, big});
  return t;
}

template <class P>
P point(const Triple& t)
{
  return P(t.x, t.y, t.z);
}

std::string name(const Triple& t)
{
  std::ostringstream out;
  out << "(" << t.x << ", " << t.y << ", " << t.z << ")";
  return out.str();
}

TEST(SpherePointPredicates, CompareAsTheGeneralSweepOrder)
{
  const std::vector<Triple> points = table();
  for (const Triple& a : points)
    for (const Triple& b : points) {
      const Point p = point<Point>(a), q = point<Point>(b);
      const General_point gp = point<General_point>(a), gq = point<General_point>(b);
      ASSERT_EQ(gp == gq, p == q) << name(a) << " " << name(b);
      for (int axis = 0; axis < 3; ++axis)
        for (int pos : {1, -1})
          ASSERT_EQ(CGAL::spherical_compare(gp, gq, axis, pos), CGAL::spherical_compare(p, q, axis, pos))
            << name(a) << " " << name(b) << " axis " << axis << " pos " << pos;
    }
}

TEST(SpherePointPredicates, OrientationAsTheGeneralOne)
{
  // Each set of three once: the orientation only changes sign with order.
  const std::vector<Triple> points = table();
  int zeros = 0;
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j)
      for (std::size_t k = j + 1; k < points.size(); ++k) {
        const Triple &a = points[i], &b = points[j], &c = points[k];
        const int expected = CGAL::spherical_orientation(point<General_point>(a), point<General_point>(b),
                                                         point<General_point>(c));
        ASSERT_EQ(expected, CGAL::spherical_orientation(point<Point>(a), point<Point>(b), point<Point>(c)))
          << name(a) << " " << name(b) << " " << name(c);
        zeros += expected == 0;
      }
  // The table reaches degenerate triples: on one great circle.
  EXPECT_GT(zeros, 0);
}

TEST(SpherePointPredicates, NearlyParallelLargeIntegersAreTold)
{
  const CGAL::Gmpq big = power_of_two(90);
  // (2^90 + 1) (2^90 - 1) - 2^90 2^90 = -1.
  const Point p(big + 1, big, 1), q(big, big - 1, 1);
  EXPECT_FALSE(p == q);
  EXPECT_EQ(-1, CGAL::spherical_compare(p, q, 1, 1));
  EXPECT_EQ(1, CGAL::spherical_compare(q, p, 1, 1));
  EXPECT_TRUE(Point(big * 2 + 2, big * 2, 2) == p);
}

}
