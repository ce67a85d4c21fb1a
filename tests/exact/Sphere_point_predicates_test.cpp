// The sphere-point predicates specialised for the exact kernel give the
// answers of CGAL's general ones (run here over CGAL::Cartesian<CGAL::Gmpq>)
// on every pair and triple of a point table built to reach each branch:
// poles and equators of the three sweeps, points on one half-circle, equal
// directions of different lengths, rationals, and near-degenerate large
// integers and rationals that the interval stage cannot decide. The
// specialised constructions (circle through two points, segment, crossing
// of two circles) give the general ones' circles and points up to a
// positive factor, on the same table.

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
typedef CGAL::Sphere_circle<K> Circle;
typedef CGAL::Sphere_circle<General_kernel> General_circle;
typedef CGAL::Sphere_segment<K> Segment;
typedef CGAL::Sphere_segment<General_kernel> General_segment;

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
  // Beyond the range of the double stage: left to intervals.
  t.push_back({power_of_two(400), 1, -3});
  t.push_back({CGAL::Gmpq(1) / power_of_two(400), -2, 1});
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

/*! \p c over the general kernel, with the same coefficients. */
General_circle general(const Circle& c)
{
  return General_circle(General_kernel::Plane_3(c.a(), c.b(), c.c(), c.d()));
}

/*! \p p over the general kernel, with the same coordinates. */
General_point general(const Point& p)
{
  const K::Point_3& q = p;
  return General_point(q.x(), q.y(), q.z());
}

std::string name(const Circle& c)
{
  std::ostringstream out;
  out << "[" << c.a() << ", " << c.b() << ", " << c.c() << ", " << c.d() << "]";
  return out.str();
}

bool antipodal(const Triple& a, const Triple& b)
{
  return point<General_point>(a) == point<General_point>(b).antipode();
}

TEST(SphereConstructions, CircleThroughTwoPointsAsTheGeneralOne)
{
  // Every ordered pair: orientation, equal directions (the degenerate
  // circle) and antipodes (a circle through both) included.
  const std::vector<Triple> points = table();
  int antipodes = 0;
  for (const Triple& a : points)
    for (const Triple& b : points) {
      const General_circle expected(point<General_point>(a), point<General_point>(b));
      const Circle circle(point<Point>(a), point<Point>(b));
      // Planes compare equal when one is a positive multiple of the other.
      ASSERT_TRUE(expected == general(circle)) << name(a) << " " << name(b) << " " << name(circle);
      EXPECT_TRUE(CGAL::is_zero(circle.d()));
      antipodes += antipodal(a, b);
    }
  EXPECT_GT(antipodes, 0);
}

TEST(SphereConstructions, SegmentAsTheGeneralOne)
{
  // The general segment refuses antipodes.
  const std::vector<Triple> points = table();
  const CGAL::Positive_halfsphere_geometry<K> geometry;
  const CGAL::Positive_halfsphere_geometry<General_kernel> general_geometry;
  for (const Triple& a : points)
    for (const Triple& b : points) {
      if (antipodal(a, b)) continue;
      const General_segment expected =
        general_geometry.construct_segment(point<General_point>(a), point<General_point>(b));
      const Segment segment = geometry.construct_segment(point<Point>(a), point<Point>(b));
      ASSERT_TRUE(expected.source() == general(segment.source())) << name(a) << " " << name(b);
      ASSERT_TRUE(expected.target() == general(segment.target())) << name(a) << " " << name(b);
      ASSERT_TRUE(expected.sphere_circle() == general(segment.sphere_circle()))
        << name(a) << " " << name(b) << " " << name(segment.sphere_circle());
    }
}

TEST(SphereConstructions, CrossingOfTwoCirclesAsTheGeneralOne)
{
  // Circles through near neighbours in the table: coordinate circles,
  // circles through the poles, large and rational normals.
  const std::vector<Triple> points = table();
  std::vector<std::pair<Circle, General_circle> > circles;
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size() && j <= i + 2; ++j) {
      const Circle c(point<Point>(points[i]), point<Point>(points[j]));
      if (CGAL::is_zero(c.a()) && CGAL::is_zero(c.b()) && CGAL::is_zero(c.c())) continue;
      circles.emplace_back(c, General_circle(point<General_point>(points[i]), point<General_point>(points[j])));
    }
  circles.emplace_back(Circle(0, 0, 1), General_circle(0, 0, 1));
  circles.emplace_back(Circle(1, 0, 0), General_circle(1, 0, 0));
  int crossings = 0;
  for (const auto& c1 : circles)
    for (const auto& c2 : circles) {
      if (CGAL::equal_as_sets(c1.second, c2.second)) continue;
      const General_point expected = CGAL::intersection(c1.second, c2.second);
      const Point crossing = CGAL::intersection(c1.first, c2.first);
      ASSERT_TRUE(expected == general(crossing)) << name(c1.first) << " " << name(c2.first);
      ++crossings;
    }
  EXPECT_GT(crossings, 1000);
}

TEST(SphereConstructions, CirclesCompareAsTheGeneralOnes)
{
  // Equal as sets, and opposite as the sweep's crossing asks: circles of
  // one plane at other lengths and orientations, coordinate circles, and
  // degenerate circles (left to the general comparison).
  const std::vector<Triple> points = table();
  std::vector<std::pair<Circle, General_circle> > circles;
  for (std::size_t i = 0; i < points.size(); i += 2)
    for (std::size_t j = i + 1; j < points.size() && j <= i + 2; ++j) {
      const Circle c(point<Point>(points[i]), point<Point>(points[j]));
      const General_circle g(point<General_point>(points[i]), point<General_point>(points[j]));
      circles.emplace_back(c, g);
      circles.emplace_back(c.opposite(), g.opposite());
      const Circle twice(c.a() * 2, c.b() * 2, c.c() * 2);
      circles.emplace_back(twice, General_circle(c.a() * 2, c.b() * 2, c.c() * 2));
    }
  int equal = 0, degenerate = 0;
  for (const auto& c1 : circles)
    for (const auto& c2 : circles) {
      const bool expected = CGAL::equal_as_sets(c1.second, c2.second);
      ASSERT_EQ(expected, CGAL::equal_as_sets(c1.first, c2.first)) << name(c1.first) << " " << name(c2.first);
      equal += expected;
      degenerate += CGAL::is_zero(c1.first.a()) && CGAL::is_zero(c1.first.b()) && CGAL::is_zero(c1.first.c());
    }
  EXPECT_GT(equal, static_cast<int>(3 * circles.size()));
  EXPECT_GT(degenerate, 0);
}

TEST(SphereConstructions, SweepCrossingAsTheGeneralOne)
{
  // Segments between points on both sides of the equator, short and long,
  // which cross,
  // and segments towards one point on opposite circles, which share their
  // target. The sweep asks only for crossings in the interiors or for
  // opposite circles.
  typedef CGAL::Positive_halfsphere_geometry<K> Geometry;
  typedef CGAL::Positive_halfsphere_geometry<General_kernel> General_geometry;
  const std::vector<Triple> ends = {{1, 0, 0}, {1, 1, 1}, {-1, 2, 1}, {0, -3, 1}};
  const std::vector<Triple> others = {{2, -1, 1}, {-3, 1, 2}, {0, 2, 5}, {1, 3, -1}};
  struct Pair {
    Segment s;
    General_segment g;
  };
  std::vector<Pair> segments;
  const Triple n = {0, 0, 1};
  for (const Triple& e : ends) {
    for (const Triple& o : others) {
      segments.push_back({Segment(point<Point>(e), point<Point>(o)),
                          General_segment(point<General_point>(e), point<General_point>(o))});
      // The long way round from e to o.
      segments.push_back({Segment(point<Point>(e), point<Point>(o), Circle(point<Point>(e), point<Point>(o)).opposite()),
                          General_segment(point<General_point>(e), point<General_point>(o),
                                          General_circle(point<General_point>(e), point<General_point>(o)).opposite())});
    }
    // From (0, 0, 1) to e, and from beyond e back to e on the opposite
    // circle: one common target.
    const Triple m = {e.x - n.x, e.y - n.y, e.z - n.z};
    segments.push_back({Segment(point<Point>(n), point<Point>(e)),
                        General_segment(point<General_point>(n), point<General_point>(e))});
    segments.push_back({Segment(point<Point>(m), point<Point>(e), Circle(point<Point>(n), point<Point>(e)).opposite()),
                        General_segment(point<General_point>(m), point<General_point>(e),
                                        General_circle(point<General_point>(n), point<General_point>(e)).opposite())});
  }
  int crossings = 0, opposites = 0, long_ones = 0;
  for (const Pair& a : segments)
    for (const Pair& b : segments) {
      const bool opposite = a.g.sphere_circle() == b.g.sphere_circle().opposite();
      if (opposite && !(a.g.target() == b.g.target())) continue;
      if (!opposite && CGAL::equal_as_sets(a.g.sphere_circle(), b.g.sphere_circle())) continue;
      General_point gp;
      if (!opposite && !CGAL::do_intersect_internally(a.g, b.g, gp)) continue;
      const General_point expected = General_geometry().intersection(a.g, b.g);
      ASSERT_TRUE(expected == general(Geometry().intersection(a.s, b.s)));
      crossings += !opposite;
      opposites += opposite;
      long_ones += !opposite && (a.g.is_long() || b.g.is_long());
    }
  EXPECT_GT(crossings, 0);
  EXPECT_GT(opposites, 0);
  EXPECT_GT(long_ones, 0);
}

}
