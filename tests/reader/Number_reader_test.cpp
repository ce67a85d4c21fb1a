// Numbers of attribute texts are converted once, straight from the text,
// and must round exactly as strtod (and strtol) do.

#include "core/Number_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using VESK::Number_reader;

std::uint64_t bits(double value)
{
  std::uint64_t result;
  std::memcpy(&result, &value, sizeof result);
  return result;
}

// The number strtod reads from the whole of text, as the old reader did.
double strtod_value(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Reads text, which must be one number, and checks it bit for bit against
// strtod, and its float against strtod's rounded to float.
void expect_rounds_as_strtod(const std::string& text)
{
  Number_reader reader(text);
  double value = -42;
  ASSERT_EQ(reader.next_number(value), Number_reader::READ) << "[" << text << "]";
  const double expected = strtod_value(text);
  EXPECT_EQ(bits(value), bits(expected)) << text << ": " << value << " against " << expected;
  EXPECT_EQ(static_cast<float>(value), static_cast<float>(expected)) << text;
  EXPECT_EQ(reader.next_number(value), Number_reader::END) << text;
}

struct Edge_case {
  const char* name;
  const char* text;
};

void PrintTo(const Edge_case& c, std::ostream* out) { *out << c.name; }

class NumberReaderEdges : public testing::TestWithParam<Edge_case> {};

TEST_P(NumberReaderEdges, RoundsAsStrtod) { expect_rounds_as_strtod(GetParam().text); }

const Edge_case edge_cases[] = {
  {"LeadingPlus", "+1.25"},
  {"LeadingPlusFraction", "+.5"},
  {"FractionOnly", ".5"},
  {"NegativeFractionOnly", "-.75"},
  {"TrailingPeriod", "5."},
  {"NegativeZero", "-0"},
  {"PlusZero", "+0.0e0"},
  {"LeadingZeros", "000123.4500"},
  {"ExponentSigns", "1.5E+3"},
  {"NegativeExponent", "-2e-3"},
  {"PointOne", "0.1"},
  {"LongMantissa", "0.1000000000000000055511151231257827021181583404541015625"},
  {"ManyDigits",
   "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899"},
  {"TieToEvenAboveTwoTo53", "9007199254740993"},
  {"JustAboveTie", "9007199254740993.0000000000000000001"},
  {"LargestDouble", "1.7976931348623157e308"},
  {"RoundsToLargest", "1.7976931348623158e308"},
  {"OverflowsToInfinity", "1.7976931348623159e308"},
  {"FarBeyondDouble", "1e400"},
  {"NegativeBeyondDouble", "-1e400"},
  {"HugeExponent", "1e99999999999999999999"},
  {"SmallestNormal", "2.2250738585072014e-308"},
  {"Subnormal", "1e-310"},
  {"SmallestSubnormal", "4.9406564584124654e-324"},
  {"HalfSmallestSubnormalTiesToZero", "2.4703282292062327e-324"},
  {"AboveHalfSmallestSubnormal", "2.4703282292062328e-324"},
  {"UnderflowsToZero", "1e-400"},
  {"NegativeUnderflow", "-1e-400"},
  {"TinyExponent", "1e-99999999999999999999"},
  {"ZeroWithHugeExponent", "0e99999"},
  {"BeyondFloatOnly", "3.5e38"},
  {"FloatTie", "1.00000005960464477539062500"},
  {"FloatSubnormal", "1e-45"},
  {"LongIntegerBeyondLong", "99999999999999999999"},
};

INSTANTIATE_TEST_SUITE_P(Edges, NumberReaderEdges, testing::ValuesIn(edge_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Random values in every precision and exponent, and random digit strings
// in the scanner's forms.
TEST(NumberReader, RandomNumbersRoundAsStrtod)
{
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-330, 310), precision(1, 25), digits(1, 30);
  char text[128];
  for (int i = 0; i < 20000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    if (!std::isfinite(value)) continue;
    std::snprintf(text, sizeof text, "%.*g", precision(random), value);
    expect_rounds_as_strtod(text);
    std::snprintf(text, sizeof text, "%.*f", precision(random) % 12, mantissa(random));
    expect_rounds_as_strtod(text);
  }
  for (int i = 0; i < 20000; ++i) {
    std::string number = random() % 2 ? "-" : random() % 2 ? "+" : "";
    const int before = digits(random) % 20, after = digits(random);
    for (int d = 0; d < before; ++d) number += static_cast<char>('0' + random() % 10);
    if (before == 0 || random() % 2) {
      number += '.';
      for (int d = 0; d < after; ++d) number += static_cast<char>('0' + random() % 10);
    }
    if (random() % 2) number += "e" + std::to_string(exponent(random));
    expect_rounds_as_strtod(number);
  }
}

// Integers as strtol reads them, refused beyond the range of long.
TEST(NumberReader, IntegersAsStrtol)
{
  const char* texts[] = {"0", "-0", "+17", "007", "-1", "2147483648", "-2147483649",
                         "9223372036854775807", "-9223372036854775808", "0x7FFFFFFFFFFFFFFF"};
  for (const std::string text : texts) {
    Number_reader reader(text);
    long value = 42;
    ASSERT_EQ(reader.next_integer(value), Number_reader::READ) << text;
    const bool hex = text.find('x') != std::string::npos;
    EXPECT_EQ(value, hex ? static_cast<long>(std::strtoul(text.c_str() + 2, nullptr, 16))
                         : std::strtol(text.c_str(), nullptr, 10))
        << text;
  }
  const char* refused[] = {"9223372036854775808", "-9223372036854775809", "0x8000000000000000",
                           "1.0", "1e3", "--1", "+-1", "-0x1", "12a"};
  for (const std::string text : refused) {
    Number_reader reader(text);
    long value = 42;
    EXPECT_EQ(reader.next_integer(value), Number_reader::NOT_A_NUMBER) << text;
    EXPECT_EQ(value, 42) << text;
    EXPECT_EQ(reader.token(), text);
  }
}

// A reader walks the tokens of a text in order and names the one that is
// not a number.
TEST(NumberReader, WalksTokensAndNamesTheBadOne)
{
  const std::string text = " 1,\t2.5\r\n0x10 , x7 9";
  Number_reader reader(text);
  double value = 0;
  std::vector<double> read;
  Number_reader::Result result;
  while ((result = reader.next_number(value)) == Number_reader::READ) read.push_back(value);
  EXPECT_EQ(result, Number_reader::NOT_A_NUMBER);
  EXPECT_EQ(read, (std::vector<double>{1, 2.5, 16}));
  EXPECT_EQ(reader.token(), "x7");
  EXPECT_EQ(reader.next_number(value), Number_reader::READ);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(reader.next_number(value), Number_reader::END);
}

} // namespace
