// Numbers of attribute texts are converted once, straight from the text,
// and must round exactly as strtod, strtof (and strtol) do.

#include "core/Number_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ios>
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

std::uint32_t bits(float value)
{
  std::uint32_t result;
  std::memcpy(&result, &value, sizeof result);
  return result;
}

// Reads text, which must be one number, as a T and checks it bit for bit
// against \p strto's reading.
template <typename T, typename Strto>
void expect_reads_as(const std::string& text, Strto strto)
{
  Number_reader reader(text);
  T value = -42;
  ASSERT_EQ(reader.next_number(value), Number_reader::READ) << "[" << text << "]";
  const T expected = strto(text.c_str(), nullptr);
  EXPECT_EQ(bits(value), bits(expected))
    << text << ": " << std::hexfloat << value << " against " << expected;
  EXPECT_EQ(reader.next_number(value), Number_reader::END) << text;
}

// Reads text as a double and as a float, against strtod and strtof.
void expect_rounds_as_strtod(const std::string& text)
{
  expect_reads_as<double>(text, [](const char* s, char** end) { return std::strtod(s, end); });
  expect_reads_as<float>(text, [](const char* s, char** end) { return std::strtof(s, end); });
}

struct Edge_case {
  const char* name;
  std::string text;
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
  // A value just above a tie between two floats: a double holds the tie,
  // so rounding through a double would round it down.
  {"FloatTieBrokenBeyondDouble", "1.00000005960464477539062500001"},
  {"FloatTieBrokenBelow", "1.00000005960464477539062499999"},
  // Hexadecimal constants are rounded once, from all their digits.
  {"HexSmall", "0x1F"},
  {"HexUpperCase", "0XABCDEF"},
  {"HexLeadingZeros", "0x0000000000000000000000000000001"},
  {"HexExactAtTwoTo53", "0x20000000000001"},
  {"HexTieToEvenAboveTwoTo53", "0x20000000000003"},
  {"HexStickyBitBreaksTie", "0x200000000000011"},
  {"HexTieToEvenDown", "0x200000000000010"},
  {"HexTieToEvenUp", "0x200000000000030"},
  {"HexAllOnesRoundsUp", "0xFFFFFFFFFFFFFFFF"},
  {"HexStickyBitFarBelow", "0x10000000000000800000000000000000001"},
  {"HexFloatTie", "0x1000001"},
  {"HexFloatAboveTie", "0x1000003"},
  {"HexFloatTieBrokenBeyondDouble", "0x10000010000000001"},
  // (2^53 - 1) 2^971 and (2^24 - 1) 2^104, then the ties above them.
  {"HexLargestDouble", "0xFFFFFFFFFFFFF8" + std::string(242, '0')},
  {"HexTieRoundsToInfinity", "0xFFFFFFFFFFFFFC" + std::string(242, '0')},
  {"HexLargestFloat", "0xFFFFFF" + std::string(26, '0')},
  {"HexFloatTieRoundsToInfinity", "0xFFFFFF8" + std::string(25, '0')},
  {"HexBeyondDouble", "0x1" + std::string(300, '0')},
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

// Random hexadecimal constants of every length up to beyond the range of
// double, their digits mostly runs of 0 and F (where ties and carries are)
// and some of any digit.
TEST(NumberReader, RandomHexConstantsRoundAsStrtod)
{
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<int> length(1, 40), long_length(200, 300);
  const char digits[] = "0123456789abcdefABCDEF";
  for (int i = 0; i < 20000; ++i) {
    std::string number = random() % 2 ? "0x" : "0X";
    const int n = i % 100 == 0 ? long_length(random) : length(random);
    const int kind = static_cast<int>(random() % 3);
    for (int d = 0; d < n; ++d) {
      if (kind == 0) number += digits[random() % 22];
      else if (kind == 1) number += random() % 8 == 0 ? "18"[random() % 2] : "0F"[random() % 2];
      else number += d == 0 ? "18"[random() % 2] : random() % 16 == 0 ? '1' : '0';
    }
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
