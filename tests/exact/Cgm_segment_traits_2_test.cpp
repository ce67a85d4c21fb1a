// The cube-face segment traits: their intersection must give what CGAL's
// segment traits give for every kind of meeting (crossings, shared and
// touching end points, collinear pieces, misses), and the overlay's dyadic
// sum must equal the rational sum, in canonical form; facet normals formed
// on integers must be the coprime integer direction of the rational cross
// product.

#include "exact/Cgm_arithmetic.h"
#include "exact/Cgm_segment_traits_2.h"
#include "exact/Exact_kernel.h"

#include <gtest/gtest.h>

#include <boost/variant.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace {

typedef VESK::Exact_kernel K;
typedef K::FT FT;
typedef K::Point_2 Point_2;
typedef CGAL::Cgm_segment_traits_2<K> Traits;
typedef CGAL::Arr_segment_traits_2<K> Cgal_traits;
typedef Traits::X_monotone_curve_2 Segment;
typedef std::pair<Point_2, Traits::Multiplicity> Intersection_point;
// Matches what intersect_2 writes: an isolated point with its multiplicity, or a shared segment.
typedef boost::variant<Intersection_point, Segment> Intersection;

/*! The intersections written as text, so that two lists compare whole. */
std::string describe(const std::vector<Intersection>& xs)
{
  // Printing each point or segment in order makes one string comparison check the kinds, the order
  // and the exact coordinates at once.
  std::ostringstream out;
  for (const Intersection& x : xs) {
    if (const Intersection_point* p = boost::get<Intersection_point>(&x))
      out << "point " << p->first << " x" << p->second << "; ";
    else {
      const Segment& s = boost::get<Segment>(x);
      out << "segment " << s.source() << " -> " << s.target() << "; ";
    }
  }
  return out.str();
}

struct Intersection_case {
  const char* name;
  Point_2 a1, a2, b1, b2;
  std::size_t count;  // intersections expected
};

class CgmSegmentTraitsIntersection : public testing::TestWithParam<Intersection_case> {};

TEST_P(CgmSegmentTraitsIntersection, AgreesWithCgalSegmentTraits)
{
  const Intersection_case& c = GetParam();
  const Segment a(c.a1, c.a2), b(c.b1, c.b2);
  const Traits traits;
  const Cgal_traits cgal;
  // Both argument orders are tried. Each must give the expected count and match CGAL's output for
  // that same order.
  for (const auto& order : {std::make_pair(a, b), std::make_pair(b, a)}) {
    std::vector<Intersection> ours, theirs;
    traits.intersect_2_object()(order.first, order.second, std::back_inserter(ours));
    cgal.intersect_2_object()(order.first, order.second, std::back_inserter(theirs));
    EXPECT_EQ(ours.size(), c.count);
    EXPECT_EQ(describe(ours), describe(theirs));
  }
}

// One third is not dyadic, so cases using it reach the general rational path of the arithmetic.
const FT s_third(1, 3);

INSTANTIATE_TEST_SUITE_P(
  CgmSegmentTraits, CgmSegmentTraitsIntersection,
  testing::Values(
    Intersection_case{"ProperCrossing", Point_2(0, 0), Point_2(3, 1), Point_2(0, 1), Point_2(2, -1), 1},
    Intersection_case{"CrossingAtRationalPoint", Point_2(s_third, 0), Point_2(1, 1), Point_2(0, 1),
                      Point_2(1, FT(1, 7)), 1},
    Intersection_case{"SharedLeftEnd", Point_2(0, 0), Point_2(2, 1), Point_2(0, 0), Point_2(1, 3), 1},
    Intersection_case{"SharedRightEnd", Point_2(-1, 2), Point_2(1, 1), Point_2(-3, 0), Point_2(1, 1), 1},
    Intersection_case{"EndToEnd", Point_2(0, 0), Point_2(1, 1), Point_2(1, 1), Point_2(2, 0), 1},
    Intersection_case{"EndOnSquareSide", Point_2(-s_third, FT(1, 2)), Point_2(1, s_third),
                      Point_2(1, -1), Point_2(1, 1), 1},
    Intersection_case{"CollinearOverlap", Point_2(-1, -1), Point_2(1, 1), Point_2(0, 0), Point_2(2, 2), 1},
    Intersection_case{"SquareSidesOverlap", Point_2(-1, 1), Point_2(1, 1), Point_2(s_third, 1),
                      Point_2(1, 1), 1},
    Intersection_case{"CollinearEndToEnd", Point_2(0, 0), Point_2(1, 2), Point_2(1, 2), Point_2(2, 4), 1},
    Intersection_case{"VerticalThroughRationalLine", Point_2(s_third, -1), Point_2(s_third, 1),
                      Point_2(0, s_third), Point_2(1, FT(-1, 5)), 1},
    Intersection_case{"Miss", Point_2(0, 0), Point_2(1, 1), Point_2(2, 0), Point_2(3, -5), 0},
    Intersection_case{"MissInYOnly", Point_2(0, 0), Point_2(4, 1), Point_2(1, 2), Point_2(3, 3), 0},
    Intersection_case{"ParallelApart", Point_2(0, 0), Point_2(2, 1), Point_2(0, 1), Point_2(2, 2), 0},
    Intersection_case{"CollinearApart", Point_2(0, 0), Point_2(1, 1), Point_2(2, 2), Point_2(3, 3), 0}),
  [](const testing::TestParamInfo<Intersection_case>& info) { return info.param.name; });

struct Sum_case {
  const char* name;
  FT a, b;
};

class CgmRationalSum : public testing::TestWithParam<Sum_case> {};

TEST_P(CgmRationalSum, EqualsTheRationalSumInCanonicalForm)
{
  const Sum_case& c = GetParam();
  // The result is compared with GMP's own sum, which is always canonical.
  const FT sum = VESK::rational_sum(c.a, c.b);
  // mpq_equal compares canonical forms only: a stray common factor or a
  // negative denominator makes it fail.
  EXPECT_TRUE(mpq_equal(sum.mpq(), (c.a + c.b).mpq())) << sum << " != " << c.a + c.b;
  // Canonical form also means a positive denominator and a numerator coprime to it; both are
  // checked separately here.
  EXPECT_GT(mpz_sgn(mpq_denref(sum.mpq())), 0);
  mpz_t g;
  mpz_init(g);
  mpz_gcd(g, mpq_numref(sum.mpq()), mpq_denref(sum.mpq()));
  EXPECT_EQ(mpz_cmp_ui(g, 1), 0);
  mpz_clear(g);
}

INSTANTIATE_TEST_SUITE_P(
  CgmArithmetic, CgmRationalSum,
  testing::Values(Sum_case{"Integers", FT(3), FT(-5)}, Sum_case{"Halves", FT(1, 2), FT(1, 4)},
                  Sum_case{"CancelsToInteger", FT(3, 8), FT(5, 8)},
                  Sum_case{"CancelsPartly", FT(3, 16), FT(1, 16)},
                  Sum_case{"Zero", FT(-7, 32), FT(7, 32)},
                  Sum_case{"NegativeDyadic", FT(-0.1), FT(0.3)},
                  Sum_case{"DoublesFarApart", FT(1e-300), FT(-12345.678)},
                  Sum_case{"IntegerAndDyadic", FT(2), FT(-3, 1024)},
                  Sum_case{"Thirds", FT(1, 3), FT(1, 6)},
                  Sum_case{"DyadicAndThird", FT(1, 4), FT(-2, 3)}),
  [](const testing::TestParamInfo<Sum_case>& info) { return info.param.name; });

struct Normal_case {
  const char* name;
  K::Point_3 p, q, r;
};

class CgmIntegerNormal : public testing::TestWithParam<Normal_case> {};

TEST_P(CgmIntegerNormal, IsTheCoprimeDirectionOfTheCrossProduct)
{
  const Normal_case& c = GetParam();
  // Uses the same edge order, q - p and r - q, as integer_normal's input is expected to follow.
  const K::Vector_3 expected = CGAL::cross_product(c.q - c.p, c.r - c.q);
  const FT* const coordinates[9] = {&c.p.x(), &c.p.y(), &c.p.z(), &c.q.x(), &c.q.y(),
                                    &c.q.z(), &c.r.x(), &c.r.y(), &c.r.z()};
  FT x, y, z;
  VESK::integer_normal(coordinates, x, y, z);
  const K::Vector_3 n(x, y, z);
  // Collinear points give a null cross product, and the integer normal must then be zero too.
  if (expected == CGAL::NULL_VECTOR) {
    EXPECT_EQ(n, CGAL::NULL_VECTOR);
    return;
  }
  // A zero cross product with the rational normal means parallel, and a positive dot product rules
  // out the opposite direction.
  EXPECT_EQ(CGAL::cross_product(n, expected), CGAL::NULL_VECTOR) << n << " against " << expected;
  EXPECT_GT(n * expected, 0) << n << " against " << expected;
  mpz_t g;
  mpz_init(g);
  // g starts at 0 and gcd(0, a) = |a|, so folding gives the gcd of all three numerators. For
  // CommonFactor the rational normal (108, 72, 54) must come out as (6, 4, 3).
  for (const FT* f : {&x, &y, &z}) {
    EXPECT_EQ(mpz_cmp_ui(mpq_denref(f->mpq()), 1), 0) << *f;
    mpz_gcd(g, g, mpq_numref(f->mpq()));
  }
  EXPECT_EQ(mpz_cmp_ui(g, 1), 0) << n;
  mpz_clear(g);
}

INSTANTIATE_TEST_SUITE_P(
  CgmArithmetic, CgmIntegerNormal,
  testing::Values(
    Normal_case{"Integers", K::Point_3(0, 0, 0), K::Point_3(2, 0, 0), K::Point_3(0, 2, 0)},
    Normal_case{"CommonFactor", K::Point_3(6, 0, 0), K::Point_3(0, 9, 0), K::Point_3(0, 0, 12)},
    Normal_case{"Dyadic", K::Point_3(FT(1, 2), 0, 0), K::Point_3(0, FT(1, 4), 0),
                K::Point_3(0, 0, FT(-3, 8))},
    Normal_case{"DoublesFarApart", K::Point_3(1e-300, 0.1, -0.7), K::Point_3(12345.678, 0.5, 0.25),
                K::Point_3(-3.0, 1e10, 0.001)},
    Normal_case{"Thirds", K::Point_3(FT(1, 3), 0, 0), K::Point_3(0, FT(2, 3), 0),
                K::Point_3(0, 0, FT(1, 6))},
    Normal_case{"DyadicAndFifths", K::Point_3(FT(1, 4), FT(-2, 5), 1), K::Point_3(0, FT(1, 8), FT(3, 5)),
                K::Point_3(FT(7, 10), 2, FT(-1, 16))},
    Normal_case{"ClockwiseSeenFromAbove", K::Point_3(0, 0, 0), K::Point_3(0, 1, 0), K::Point_3(1, 0, 0)},
    Normal_case{"Collinear", K::Point_3(FT(1, 3), 1, 2), K::Point_3(FT(2, 3), 2, 4),
                K::Point_3(1, 3, 6)}),
  [](const testing::TestParamInfo<Normal_case>& info) { return info.param.name; });

struct Crossing_case {
  const char* name;
  FT a1, b1, c1, a2, b2, c2;
  VESK::Line_crossing expected;
};

class CgmLineCrossing : public testing::TestWithParam<Crossing_case> {};

TEST_P(CgmLineCrossing, MeetsAsTheLinesDo)
{
  const Crossing_case& c = GetParam();
  FT x, y;
  // For Crossing, 2x - 3y + 1 = 0 and 5x + 7y - 4 = 0 have determinant 29 and meet at (5/29,
  // 13/29).
  EXPECT_EQ(VESK::integer_line_crossing(c.a1, c.b1, c.c1, c.a2, c.b2, c.c2, &x, &y), c.expected);
  // x and y are checked only when a single point is reported.
  if (c.expected != VESK::Line_crossing::POINT) return;
  EXPECT_EQ(c.a1 * x + c.b1 * y + c.c1, 0);
  EXPECT_EQ(c.a2 * x + c.b2 * y + c.c2, 0);
  // Canonical: equal to themselves as GMP's own sums leave them.
  EXPECT_TRUE(mpq_equal(x.mpq(), (x + 0).mpq()));
  EXPECT_TRUE(mpq_equal(y.mpq(), (y + 0).mpq()));
}

INSTANTIATE_TEST_SUITE_P(
  CgmArithmetic, CgmLineCrossing,
  testing::Values(
    Crossing_case{"Crossing", 2, -3, 1, 5, 7, -4, VESK::Line_crossing::POINT},
    Crossing_case{"NegativeDeterminant", -4, 6, 10, 3, 9, 1, VESK::Line_crossing::POINT},
    Crossing_case{"Parallel", 2, -3, 1, -4, 6, 5, VESK::Line_crossing::PARALLEL},
    Crossing_case{"Equal", 2, -3, 1, 4, -6, 2, VESK::Line_crossing::PARALLEL},
    Crossing_case{"RationalCoefficient", FT(1, 2), 1, 0, 1, -1, 0,
                  VESK::Line_crossing::NOT_INTEGRAL}),
  [](const testing::TestParamInfo<Crossing_case>& info) { return info.param.name; });

}
