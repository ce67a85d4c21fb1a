// The way back out of exact arithmetic: which rationals are exactly a
// double, over every exponent a double has.

#include "exact/Exact_conversion.h"

#include <CGAL/Gmpq.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

//! 2^k as a rational, by repeated doubling or halving.
CGAL::Gmpq two_to(int k)
{
  CGAL::Gmpq p(1);
  const CGAL::Gmpq factor = k < 0 ? CGAL::Gmpq(1, 2) : CGAL::Gmpq(2);
  for (int i = 0; i < std::abs(k); ++i) p *= factor;
  return p;
}

//! \p m x 2^\p k as a rational.
CGAL::Gmpq times_two_to(long long m, int k) { return CGAL::Gmpq(m) * two_to(k); }

const long long s_53_bits = (1LL << 53) - 1;  // the widest odd mantissa of a double
const long long s_54_bits = (1LL << 53) + 1;  // one bit too wide

struct Exact_double_case {
  const char* name;
  CGAL::Gmpq q;
  bool exact;
  double d;  // when exact
};

std::ostream& operator<<(std::ostream& out, const Exact_double_case& c) { return out << c.name; }

class ExactDouble : public ::testing::TestWithParam<Exact_double_case> {};

TEST_P(ExactDouble, AcceptsEveryDoubleAndNothingElse)
{
  const Exact_double_case& c = GetParam();
  const double untouched = -12345;
  double d = untouched;
  EXPECT_EQ(VESK::exact_double(c.q, d), c.exact);
  if (c.exact) {
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(std::signbit(d), std::signbit(c.d));
  }
  else EXPECT_EQ(d, untouched);
}

INSTANTIATE_TEST_SUITE_P(
  Values, ExactDouble,
  ::testing::Values(
    Exact_double_case{"Zero", CGAL::Gmpq(0), true, 0.0},
    Exact_double_case{"One", CGAL::Gmpq(1), true, 1.0},
    Exact_double_case{"TheDoubleNearestATenth", CGAL::Gmpq(0.1), true, 0.1},
    // Integers beyond 2^53 whose odd part is narrow.
    Exact_double_case{"TwoToThe60", two_to(60), true, 1152921504606846976.0},
    Exact_double_case{"TenToThe20", CGAL::Gmpq(std::string("100000000000000000000")), true, 1e20},
    Exact_double_case{"ThreeTimesTwoToThe80", times_two_to(3, 80), true,
                      3 * 1208925819614629174706176.0},
    Exact_double_case{"MinusThreeTimesTwoToThe80", times_two_to(-3, 80), true,
                      -3 * 1208925819614629174706176.0},
    Exact_double_case{"LargestDouble", times_two_to(s_53_bits, 971), true, DBL_MAX},
    Exact_double_case{"SmallestNormal", two_to(-1022), true, DBL_MIN},
    Exact_double_case{"LargestSubnormal", times_two_to((1LL << 52) - 1, -1074), true,
                      DBL_MIN - std::numeric_limits<double>::denorm_min()},
    Exact_double_case{"SmallestSubnormal", two_to(-1074), true,
                      std::numeric_limits<double>::denorm_min()},
    Exact_double_case{"MinusSmallestSubnormal", -two_to(-1074), true,
                      -std::numeric_limits<double>::denorm_min()},
    // Rationals that no double holds.
    Exact_double_case{"OneThird", CGAL::Gmpq(1, 3), false, 0},
    Exact_double_case{"OneTenth", CGAL::Gmpq(1, 10), false, 0},
    Exact_double_case{"FiftyFourBits", CGAL::Gmpq(s_54_bits), false, 0},
    Exact_double_case{"FiftyFourBitsTimesTwoToThe100",
                      (CGAL::Gmpq(s_54_bits)) * two_to(100), false, 0},
    Exact_double_case{"FiftyFourBitsAmongSubnormals",
                      (CGAL::Gmpq(s_54_bits)) * two_to(-1074), false, 0},
    Exact_double_case{"TwoToThe1024", two_to(1024), false, 0},
    Exact_double_case{"LargestDoublePlusHalfAStep", times_two_to(s_53_bits, 971) + two_to(970),
                      false, 0},
    Exact_double_case{"HalfTheSmallestSubnormal", two_to(-1075), false, 0},
    Exact_double_case{"ThreeHalvesOfTheSmallestSubnormal", times_two_to(3, -1075), false, 0},
    Exact_double_case{"TwoToTheMinus2000", two_to(-2000), false, 0},
    Exact_double_case{"TwoToThe5000", two_to(5000), false, 0}),
  [](const ::testing::TestParamInfo<Exact_double_case>& info) {
    return std::string(info.param.name);
  });

// At every exponent k of a double, and some below, with either sign: m x 2^k
// is a double exactly when the odd m has at most 53 bits, its lowest bit is
// at 2^-1074 or above and its highest at 2^1023 or below; divided by an
// odd prime it never is.
TEST(ExactDouble, DecidesAtEveryExponent)
{
  struct Mantissa {
    long long m;  // odd
    int bits;
  };
  const Mantissa mantissas[] = {
    {1, 1}, {3, 2}, {(1LL << 52) + 1, 53}, {s_53_bits, 53}, {s_54_bits, 54}};
  const int lowest = -1074 - 60;
  std::vector<std::string> wrong;
  CGAL::Gmpq p = two_to(lowest);
  for (int k = lowest; k <= 1023; ++k, p *= 2) {
    for (const Mantissa& mantissa : mantissas) {
      for (int sign : {1, -1}) {
        const CGAL::Gmpq q = p * CGAL::Gmpq(sign * mantissa.m);
        const bool expected = mantissa.bits <= 53 && k >= -1074 && k + mantissa.bits - 1 <= 1023;
        double d = 0;
        const bool exact = VESK::exact_double(q, d);
        if (exact != expected || (exact && d != std::ldexp(double(sign * mantissa.m), k))) {
          std::ostringstream what;
          what << sign * mantissa.m << " x 2^" << k << (exact ? " taken as " : " refused");
          if (exact) what << d;
          wrong.push_back(what.str());
        }
      }
      // Divided by an odd prime that does not divide it.
      const int prime = mantissa.m % 3 != 0 ? 3 : 5;
      ASSERT_NE(mantissa.m % prime, 0);
      double d = 0;
      if (VESK::exact_double(p * CGAL::Gmpq(mantissa.m) / prime, d))
        wrong.push_back(std::to_string(mantissa.m) + " x 2^" + std::to_string(k) + " / " +
                        std::to_string(prime) + " taken");
    }
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, the first: " << wrong.front()
                             << ", the last: " << wrong.back();
}

} // namespace
