// The filtered rational kernel: the intervals that filter its predicates
// must contain the rationals they stand for, lines through two points keep
// their orientation, filtered predicates agree with exact arithmetic on
// degenerate and nearly degenerate input, and planes computed on integers
// are the rational ones.

#include "exact/Exact_kernel.h"
#include "exact/Integer_coordinates.h"

#include <CGAL/FPU.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Each test computes the expected answer itself with exact FT arithmetic and compares it with what
// the kernel or `VESK` returns. `power` builds the large and tiny rationals that the named cases
// use. The interval suite converts each case twice, once under the caller's rounding and once
// under upward rounding. The line and orientation suites check constructed lines and predicates
// against hand-derived coefficients and determinants. The plane test reads GMP integers from
// `integer_plane_through` and compares them with a cross product taken in FT.
typedef VESK::Exact_kernel K;
typedef K::FT FT;
typedef K::Point_2 Point_2;

// Repeated exact multiplication. An exponent of 0 returns 1, and `power(2, 3)` multiplies 1 by 2
// three times to give 8.
FT power(const FT& base, unsigned exponent)
{
  FT result = 1;
  for (unsigned i = 0; i < exponent; ++i) result *= base;
  return result;
}

struct Interval_case {
  const char* name;
  FT value;
};

class RationalInterval : public testing::TestWithParam<Interval_case> {};

TEST_P(RationalInterval, ContainsTheRationalInAnyRoundingMode)
{
  const FT& q = GetParam().value;
  const std::pair<double, double> nearest = VESK::rational_interval(q);
  std::pair<double, double> upward;
  {
    // While this guard is in scope the FPU rounds toward plus infinity, and the old mode comes
    // back when it is destroyed. The bounds must still contain `q`, so the conversion cannot rely
    // on round-to-nearest.
    CGAL::Protect_FPU_rounding<true> rounding_up;
    upward = VESK::rational_interval(q);
  }
  // The width bound is relative to `|q|`. For the Zero case it is 0, so both bounds must be
  // exactly 0.
  for (const auto& bounds : {nearest, upward}) {
    EXPECT_LE(FT(bounds.first), q);
    EXPECT_GE(FT(bounds.second), q);
    // A few ulps wide, so that the filter decides almost everything.
    EXPECT_LE(FT(bounds.second) - FT(bounds.first), CGAL::abs(q) / power(2, 48));
    // Integers that doubles hold convert exactly.
    if (VESK::is_integer(q) && CGAL::abs(q) < power(2, 53)) {
      // `-(2^53 - 1)` must give a single double. `2^53 + 1` needs 54 bits, so it is exempt and
      // only has to be bracketed.
      EXPECT_EQ(bounds.first, bounds.second);
    }
  }
}

// The cases sit on the boundaries of 64-bit limbs and of the 53-bit significand. Denominators are
// powers of two, nearly powers of two, or neither. Magnitudes run from about `2^-1000` to
// `2^1000`.
INSTANTIATE_TEST_SUITE_P(
  FilteredRationalKernel, RationalInterval,
  testing::Values(Interval_case{"Zero", FT(0)}, Interval_case{"Integer", FT(7)},
                  Interval_case{"LargestExactInteger", -(power(2, 53) - 1)},
                  Interval_case{"IntegerOfFiftyFourBits", power(2, 53) + 1},
                  Interval_case{"LongNegativeInteger", -power(3, 200) - 1},
                  Interval_case{"FullLimb", power(2, 64) - 1},
                  Interval_case{"NegativeFullLimb", 1 - power(2, 64)},
                  Interval_case{"JustTwoLimbs", power(2, 64)},
                  Interval_case{"TopBitOfSecondLimb", -power(2, 127) - 1},
                  Interval_case{"ThreeLimbsLowBitsSet", power(2, 129) + power(2, 70) + 3},
                  Interval_case{"FifteenFullLimbs", power(2, 960) - 1},
                  Interval_case{"IntegerOf960Bits", power(2, 959) + 1},
                  Interval_case{"IntegerBeyond960Bits", -power(2, 1000) - 1},
                  Interval_case{"Third", FT(1, 3)},
                  Interval_case{"Double", FT(-0.7071067811865476)},
                  Interval_case{"SmallOverLargestLimbPower", FT(5) / power(2, 63)},
                  Interval_case{"SmallOverLargest53BitDenominator", FT(5) / (power(2, 53) - 1)},
                  Interval_case{"SmallOverWideDenominator", FT(-3) / (power(2, 60) + 1)},
                  Interval_case{"LongOverPowerOfTwo", (power(3, 60) + 1) / power(2, 40)},
                  Interval_case{"LongNegativeOverPowerOfTwo", -(power(3, 100) + 2) / power(2, 63)},
                  Interval_case{"JustBelowMinusOne", -(power(2, 80) + 1) / power(2, 80)},
                  Interval_case{"LongFraction", (power(2, 200) + 1) / power(3, 100)},
                  Interval_case{"LargeInRange", power(2, 950) / 3},
                  Interval_case{"Huge", (power(2, 1000) + 1) / 3},
                  Interval_case{"Tiny", FT(-1) / (power(2, 1000) + 1)}),
  [](const testing::TestParamInfo<Interval_case>& info) { return info.param.name; });

struct Line_case {
  const char* name;
  Point_2 p, q;
};

class IntegerLine : public testing::TestWithParam<Line_case> {};

TEST_P(IntegerLine, IsAPositiveMultipleOfTheOrientedLine)
{
  const Line_case& c = GetParam();
  const K::Line_2 line = K().construct_line_2_object()(c.p, c.q);
  // The oriented line from p to q as written in the textbooks.
  const FT a = c.p.y() - c.q.y();
  const FT b = c.q.x() - c.p.x();
  // For the Integers case, `p = (0, 0)` and `q = (2, 1)` give `a = -1`, `b = 2`, `c = 0`. The
  // kernel's line must be a positive multiple of `(-1, 2, 0)`.
  const FT cc = c.p.x() * c.q.y() - c.p.y() * c.q.x();
  // The factor is taken from `a`, so every case here must have `p.y != q.y`. Horizontal lines are
  // covered by the axis-parallel test.
  ASSERT_NE(FT(0), a);
  const FT factor = line.a() / a;
  EXPECT_GT(factor, FT(0));
  EXPECT_EQ(factor * b, line.b());
  EXPECT_EQ(factor * cc, line.c());
  // Even when the points have unrelated denominators, the constructed coefficients must all be
  // integers.
  for (const FT& coefficient : {line.a(), line.b(), line.c()})
    EXPECT_EQ(CGAL::Gmpz(1), coefficient.denominator()) << coefficient;
  EXPECT_TRUE(line.has_on(c.p));
  EXPECT_TRUE(line.has_on(c.q));
}

INSTANTIATE_TEST_SUITE_P(
  FilteredRationalKernel, IntegerLine,
  testing::Values(
    Line_case{"Integers", Point_2(0, 0), Point_2(2, 1)},
    Line_case{"SameDenominators", Point_2(FT(1, 6), FT(5, 6)), Point_2(FT(-7, 6), FT(1, 6))},
    Line_case{"UnrelatedDenominators", Point_2(FT(-1, 3), FT(2, 7)), Point_2(FT(5, 11), FT(-4, 9))},
    Line_case{"LongFractions",
              Point_2((power(2, 110) - 3) / (power(2, 109) + 7), FT(-1)),
              Point_2(FT(1), (power(3, 60) + 2) / power(2, 95))},
    Line_case{"Leftwards", Point_2(FT(3, 2), FT(1, 5)), Point_2(FT(-1, 4), FT(9, 8))}),
  [](const testing::TestParamInfo<Line_case>& info) { return info.param.name; });

TEST(FilteredRationalKernel, AxisParallelLinesKeepTheirOrientation)
{
  const Point_2 p(FT(1, 3), FT(-1)), up(FT(1, 3), FT(2, 5)), left(FT(-7, 2), FT(-1));
  // Here `a = p.y - up.y = -7/5` and `b = 0`, so the first line is vertical. The second line has
  // `a = 0`.
  const K::Line_2 vertical(p, up), horizontal(p, left);
  EXPECT_TRUE(vertical.is_vertical());
  EXPECT_TRUE(horizontal.is_horizontal());
  EXPECT_TRUE(vertical.has_on(p) && vertical.has_on(up));
  EXPECT_TRUE(horizontal.has_on(p) && horizontal.has_on(left));
  // Going up, the point to the left lies on the positive (left) side.
  EXPECT_EQ(CGAL::ON_POSITIVE_SIDE, vertical.oriented_side(left));
  // Going left, the point above lies to the right, which is the negative side.
  EXPECT_EQ(CGAL::ON_NEGATIVE_SIDE, horizontal.oriented_side(up));
}

struct Orientation_case {
  const char* name;
  Point_2 p, q, r;
};

class FilteredOrientation : public testing::TestWithParam<Orientation_case> {};

TEST_P(FilteredOrientation, AgreesWithExactDeterminant)
{
  const Orientation_case& c = GetParam();
  // Positive when `r` is to the left of the directed line from `p` to `q`.
  const FT determinant = (c.q.x() - c.p.x()) * (c.r.y() - c.p.y()) -
                         (c.q.y() - c.p.y()) * (c.r.x() - c.p.x());
  // In CGAL `Orientation` is the same type as `Sign`, so `LEFT_TURN` compares equal to `POSITIVE`.
  EXPECT_EQ(CGAL::sign(determinant), CGAL::orientation(c.p, c.q, c.r));
  EXPECT_EQ(CGAL::is_zero(determinant), CGAL::collinear(c.p, c.q, c.r));
}

// Points on a line through long fractions, and the same points moved off it
// by far less than the intervals' width.
const FT s_long = (power(2, 110) - 3) / (power(2, 109) + 7);
const FT s_nudge = FT(1) / power(2, 200);

// With `p = (L, 1/3)`, `q = (2L, 2/3)` and `r = (3L, 1 + n)`, the determinant is `L*(2/3 + n) -
// (1/3)*2L = L*n`. JustLeft is therefore positive by `s_long * 2^-200`, and JustRight is negative
// by the same amount.
INSTANTIATE_TEST_SUITE_P(
  FilteredRationalKernel, FilteredOrientation,
  testing::Values(
    Orientation_case{"Collinear", Point_2(s_long, FT(1, 3)), Point_2(s_long * 2, FT(2, 3)),
                     Point_2(s_long * 3, FT(1))},
    Orientation_case{"JustLeft", Point_2(s_long, FT(1, 3)), Point_2(s_long * 2, FT(2, 3)),
                     Point_2(s_long * 3, FT(1) + s_nudge)},
    Orientation_case{"JustRight", Point_2(s_long, FT(1, 3)), Point_2(s_long * 2, FT(2, 3)),
                     Point_2(s_long * 3, FT(1) - s_nudge)},
    Orientation_case{"Repeated", Point_2(s_long, FT(1, 3)), Point_2(s_long, FT(1, 3)),
                     Point_2(FT(1), FT(1))},
    Orientation_case{"Plain", Point_2(0, 0), Point_2(1, 0), Point_2(0, 1)}),
  [](const testing::TestParamInfo<Orientation_case>& info) { return info.param.name; });

// The plane through three points of 61-bit integer coordinates, computed in
// machine integers, is the plane of rational arithmetic: (p - r) x (q - r)
// and its product with r negated, each coefficient exactly.
TEST(IntegerPlane, SmallCoordinatesGiveTheRationalPlane)
{
  // The largest magnitude that fits in `s_small_coordinate_bits` bits, used as both the positive
  // and the negative extreme.
  const std::int64_t top = (std::int64_t(1) << VESK::s_small_coordinate_bits) - 1;
  // Each row holds `p`, `q` and `r` as three xyz triples, with `r` last. This matches how `u` and
  // `v` are formed below. The hand-written rows put coordinates at 0 and at `±top`.
  std::vector<std::array<std::int64_t, 9>> rows = {
    {0, 0, 0, 1, 0, 0, 0, 1, 0},
    {top, -top, top, -top, top, -top, top, top, -top},
    {-top, -top, -top, top, top, top, 0, 0, 0},
    {top, 0, 0, 0, top, 0, 0, 0, top},
    {-top, 0, 0, 0, -top, 0, 0, 0, -top},
    {1, 2, 3, 2, 4, 6, 3, 6, 9},  // on one line: the zero normal
    {top, top, top, top, top, top, top, top, top}};
  // A fixed seed gives the same 2000 rows on every run, so a failing row can be reproduced.
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::int64_t> coordinate(-top, top);
  for (int n = 0; n < 2000; ++n) {
    std::array<std::int64_t, 9> row;
    // Shifting by 0 to 61 bits mixes full-width coordinates with ever smaller ones.
    for (std::int64_t& x : row) x = coordinate(random) >> (n % 62);
    rows.push_back(row);
  }
  // These four integers are initialised once, reused for every row, and released by `mpz_clears`
  // at the end.
  mpz_t a, b, c, d;
  mpz_inits(a, b, c, d, nullptr);
  for (const auto& p : rows) {
    FT x[9];
    // The value passes through its decimal text, so the full 64-bit integer reaches `Gmpz`
    // exactly.
    for (int k = 0; k < 9; ++k) x[k] = FT(CGAL::Gmpz(std::to_string(p[k])));
    const FT u[3] = {x[0] - x[6], x[1] - x[7], x[2] - x[8]};
    const FT v[3] = {x[3] - x[6], x[4] - x[7], x[5] - x[8]};
    const FT expected[3] = {u[1] * v[2] - v[1] * u[2], u[2] * v[0] - v[2] * u[0],
                            u[0] * v[1] - v[0] * u[1]};
    // `d` is minus the normal dotted with `r`, so the plane equation is zero at `r`.
    const FT expected_d = -(expected[0] * x[6] + expected[1] * x[7] + expected[2] * x[8]);
    VESK::integer_plane_through(p.data(), a, b, c, d);
    const mpz_srcptr got[4] = {a, b, c, d};
    const FT want[4] = {expected[0], expected[1], expected[2], expected_d};
    for (int k = 0; k < 4; ++k) {
      // With a null buffer, GMP allocates the string with its own allocator.
      char* text = mpz_get_str(nullptr, 10, got[k]);
      EXPECT_EQ(FT(CGAL::Gmpz(text)), want[k]) << "coefficient " << k << " of row " << p[0] << " "
                                               << p[1] << " " << p[2] << " ...";
      void (*release)(void*, std::size_t);
      // The text is handed back to GMP's free function, which takes the size allocated: the length
      // plus the terminator.
      mp_get_memory_functions(nullptr, nullptr, &release);
      release(text, std::strlen(text) + 1);
    }
  }
  mpz_clears(a, b, c, d, nullptr);
}

}
