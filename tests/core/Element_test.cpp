// The attribute bag and the attribute-text helpers.

#include "core/Attribute_text.h"
#include "core/Element.h"
#include "tests/core/Probe_containers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using VESK::Element;

// Exercises the attribute-text helpers and the Element attribute bag through gtest. The helper
// tests are table-driven: each case struct carries a name that case_name turns into the test's
// suffix and PrintTo prints in place of the raw fields. One TEST_P per table runs a helper on the
// case text and compares the result. The Element tests add string, single-container and
// container-list attributes, walk them with the bag's iterators, mark entries during the walk and
// call delete_marked afterwards. They then check that only the marked entries are gone and the
// rest keep their order.
template <class Case>
std::string case_name(const testing::TestParamInfo<Case>& info)
{
  return info.param.name;
}

// One case for compare_to_true: expected is the result the helper must give for text.
struct Bool_case {
  const char* name;
  const char* text;
  bool expected;
};

void PrintTo(const Bool_case& c, std::ostream* out) { *out << c.name; }

class CompareToTrueTest : public testing::TestWithParam<Bool_case> {};

TEST_P(CompareToTrueTest, SortsAgainstTrue)
{
  EXPECT_EQ(VESK::compare_to_true(GetParam().text), GetParam().expected);
}

// The table expects true exactly when the text, ignoring case, sorts at or after "true". "yes" and
// "trv" pass on a higher letter, "tru" and "trud" fail on a shorter or lower one, and a leading
// quote or digit sorts below 't'.
const Bool_case bool_cases[] = {
  {"Upper", "TRUE", true},     {"Capitalised", "True", true}, {"Lower", "true", true},
  {"Longer", "truex", true},   {"Yes", "yes", true},          {"False", "FALSE", false},
  {"LowerFalse", "false", false}, {"Zero", "0", false},       {"One", "1", false},
  {"Prefix", "tru", false},    {"Empty", "", false},          {"Quoted", "\"TRUE\"", false},
  {"DiffersLateUpward", "trv", true}, {"DiffersLateDownward", "trud", false},
};

INSTANTIATE_TEST_SUITE_P(AttributeText, CompareToTrueTest, testing::ValuesIn(bool_cases),
                         case_name<Bool_case>);

struct Text_case {
  const char* name;
  const char* text;
  const char* expected;
};

void PrintTo(const Text_case& c, std::ostream* out) { *out << c.name; }

class StripDoubleQuotesTest : public testing::TestWithParam<Text_case> {};

TEST_P(StripDoubleQuotesTest, RemovesOuterQuotes)
{
  EXPECT_EQ(VESK::strip_double_quotes(GetParam().text), GetParam().expected);
}

// At most one quote comes off each end: "\"\"x\"\"" loses only its outer pair and keeps "\"x\"",
// and quotes inside the text always stay.
const Text_case quote_cases[] = {
  {"Both", "\"a\"", "a"},
  {"LeadingOnly", "\"abc", "abc"},
  {"TrailingOnly", "abc\"", "abc"},
  {"LoneQuote", "\"", ""},
  {"TwoQuotes", "\"\"", ""},
  {"Empty", "", ""},
  {"None", "plain text", "plain text"},
  {"OnlyOneEachSide", "\"\"x\"\"", "\"x\""},
  {"InnerQuotesKept", "\"a\"\"b\"", "a\"\"b"},
};

INSTANTIATE_TEST_SUITE_P(AttributeText, StripDoubleQuotesTest, testing::ValuesIn(quote_cases),
                         case_name<Text_case>);

struct Count_case {
  const char* name;
  const char* text;
  unsigned expected;
};

void PrintTo(const Count_case& c, std::ostream* out) { *out << c.name; }

class NumTokensTest : public testing::TestWithParam<Count_case> {};

TEST_P(NumTokensTest, CountsRuns)
{
  EXPECT_EQ(VESK::get_num_tokens(GetParam().text), GetParam().expected);
}

// A token is a run of characters other than blank, tab, comma, carriage return and line feed; a
// semicolon counts as token text, so "a;b c" has two tokens.
const Count_case token_cases[] = {
  {"BlankAndComma", "1 2, 3", 3},
  {"SeparatorsOnly", ", \t ,,\t", 0},
  {"Empty", "", 0},
  {"One", "-1.5e3", 1},
  {"SurroundingSeparators", "\r\n 4\t5 \n", 2},
  {"CommaWithoutBlank", "1,2,3,-1", 4},
  {"OtherCharactersAreToken", "a;b c", 2},
};

INSTANTIATE_TEST_SUITE_P(AttributeText, NumTokensTest, testing::ValuesIn(token_cases),
                         case_name<Count_case>);

// Numbers are read in exactly the forms the scanner gives: a token the
// scanner would split or reject is no number, and reading stops there.
struct Number_case {
  const char* name;
  const char* text;
  bool read;                    // every token was a number
  std::vector<double> numbers;  // those read before a bad token
  std::vector<long> integers;   // the integers read the same way
  // Whether read_integers accepted every token of the same text.
  bool integers_read;
};

void PrintTo(const Number_case& c, std::ostream* out) { *out << c.name; }

class ReadNumbersTest : public testing::TestWithParam<Number_case> {};

TEST_P(ReadNumbersTest, AcceptsTheScannerForms)
{
  const Number_case& c = GetParam();
  // Both destinations start with a stale 42 that no expected vector holds, so the checks show each
  // reader clears its destination before reading.
  std::vector<double> numbers{42};
  std::vector<long> integers{42};
  EXPECT_EQ(VESK::read_numbers(c.text, numbers), c.read);
  EXPECT_EQ(numbers, c.numbers);
  EXPECT_EQ(VESK::read_integers(c.text, integers), c.integers_read);
  EXPECT_EQ(integers, c.integers);
}

// Integers accept decimal and unsigned hexadecimal only, so the first fraction or exponent stops
// read_integers and "Fractions" yields none. A signed or digitless hex prefix, a hex fraction,
// inf, nan and a trailing suffix fail both readers. 99999999999999999999 fits a double as 1e20 but
// no long.
const Number_case number_cases[] = {
  {"Decimal", "3 -3 +7 007", true, {3, -3, 7, 7}, {3, -3, 7, 7}, true},
  {"Fractions", "+.5 5. -2.25", true, {0.5, 5, -2.25}, {}, false},
  {"Exponents", "1.5e-3 -2E+2 1e2", true, {1.5e-3, -200, 100}, {}, false},
  {"Hexadecimal", "0x1F 0XaB 0x0", true, {31, 171, 0}, {31, 171, 0}, true},
  {"CommasAndLineEnds", "1,2\r\n3\t4", true, {1, 2, 3, 4}, {1, 2, 3, 4}, true},
  {"Empty", " , ", true, {}, {}, true},
  {"TwoPeriods", "1 1.2.3", false, {1}, {1}, false},
  {"ExponentWithoutDigits", "2 1e", false, {2}, {2}, false},
  {"SignedHex", "-0x1F", false, {}, {}, false},
  {"HexWithoutDigits", "0x", false, {}, {}, false},
  {"HexFraction", "0x1.8p1", false, {}, {}, false},
  {"Words", "inf nan", false, {}, {}, false},
  {"SignAlone", "- 1", false, {}, {}, false},
  {"TrailingLetters", "5f", false, {}, {}, false},
  {"IntegerBeyondLong", "99999999999999999999", true, {1e20}, {}, false},
  {"QuotedNumber", "\"1\"", false, {}, {}, false},
};

INSTANTIATE_TEST_SUITE_P(AttributeText, ReadNumbersTest, testing::ValuesIn(number_cases),
                         case_name<Number_case>);

// A fixed count of numbers: another count, or a value beyond the type,
// leaves the destination untouched.
TEST(AttributeText, FixedCountsAndRanges)
{
  // Each failing call leaves all three 7s in place, checked through v[0]: two or four numbers for
  // three slots, or 1e39, which is beyond float.
  float v[3] = {7, 7, 7};
  EXPECT_FALSE(VESK::read_numbers("1 2", v, 3));
  EXPECT_FALSE(VESK::read_numbers("1 2 3 4", v, 3));
  EXPECT_FALSE(VESK::read_numbers("1 2 1e39", v, 3));
  EXPECT_EQ(v[0], 7);
  EXPECT_TRUE(VESK::read_numbers("0x10 -1e1 .5", v, 3));
  EXPECT_EQ(v[0], 16);
  EXPECT_EQ(v[1], -10);
  EXPECT_EQ(v[2], 0.5f);
  // The limits are exact: 32768 overflows short while -32768 fits, 2147483648 overflows int while
  // 0x7fffffff fits, and -1 is refused for unsigned while 0xFFFFFFFF fits.
  short s = 5;
  EXPECT_FALSE(VESK::read_integers("32768", &s, 1));
  EXPECT_TRUE(VESK::read_integers("-32768", &s, 1));
  EXPECT_EQ(s, -32768);
  int i = 5;
  EXPECT_FALSE(VESK::read_integers("2147483648", &i, 1));
  EXPECT_TRUE(VESK::read_integers("0x7fffffff", &i, 1));
  EXPECT_EQ(i, 2147483647);
  unsigned u = 5;
  EXPECT_FALSE(VESK::read_integers("-1", &u, 1));
  EXPECT_TRUE(VESK::read_integers("0xFFFFFFFF", &u, 1));
  EXPECT_EQ(u, 4294967295u);
}

// Lists the string attributes as name=value in iteration order, so one comparison checks names,
// values and order together.
std::vector<std::string> str_names(Element& elem)
{
  std::vector<std::string> names;
  for (auto ai = elem.str_attrs_begin(); ai != elem.str_attrs_end(); ++ai)
    names.push_back(elem.get_name(ai) + "=" + elem.get_value(ai));
  return names;
}

TEST(Element, KeepsOrderAndFrontInsertion)
{
  Element elem;
  elem.add_attribute("b", std::string("2"));
  elem.add_attribute("c", std::string("3"));
  // Passing false puts "a" in front of the earlier entries; the duplicate "c" is kept as a second
  // entry after the first.
  elem.add_attribute("a", std::string("1"), false);
  elem.add_attribute("c", std::string("4"));
  EXPECT_EQ(str_names(elem), (std::vector<std::string>{"a=1", "b=2", "c=3", "c=4"}));
}

TEST(Element, DeleteMarkedKeepsTheOthersInOrder)
{
  Element elem;
  elem.add_attribute("first", std::string("1"));
  elem.add_attribute("second", std::string("2"));
  elem.add_attribute("third", std::string("3"));
  for (auto ai = elem.str_attrs_begin(); ai != elem.str_attrs_end(); ++ai) {
    if (elem.get_name(ai) == "second") {
      // The entry is only marked inside the walk; deletion waits for delete_marked after the loop
      // ends.
      elem.mark_delete(ai);
      EXPECT_TRUE(elem.is_marked(ai));
    }
  }
  elem.delete_marked();
  EXPECT_EQ(str_names(elem), (std::vector<std::string>{"first=1", "third=3"}));
}

TEST(Element, RepeatedAttributeReachesReaderInFileOrder)
{
  // The usual reader loop: for a single value the later entry wins.
  Element elem;
  elem.add_attribute("size", std::string("1"));
  elem.add_attribute("size", std::string("2"));
  std::string size;
  int seen = 0;
  for (auto ai = elem.str_attrs_begin(); ai != elem.str_attrs_end(); ++ai) {
    // Each size entry is read in insertion order and overwrites size, so the last one wins and
    // both are counted.
    if (elem.get_name(ai) != "size") continue;
    size = elem.get_value(ai);
    ++seen;
    elem.mark_delete(ai);
  }
  elem.delete_marked();
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(size, "2");
  // Both entries were marked, so nothing is left after delete_marked.
  EXPECT_TRUE(elem.empty());
}

TEST(Element, ContainerAttributes)
{
  vesk_test::Probe_plain one, two;
  Element elem;
  elem.add_attribute("appearance", &one);
  // A null single container is kept as an attribute, and a list may hold null among its members.
  elem.add_attribute("geometry", static_cast<VESK::Container*>(nullptr));
  elem.add_attribute("children", Element::Cont_list{&one, nullptr, &two});
  elem.add_attribute("choice", Element::Cont_list{&two});

  // Single containers and container lists are walked with separate iterators, each in insertion
  // order.
  auto ci = elem.cont_attrs_begin();
  EXPECT_EQ(elem.get_name(ci), "appearance");
  EXPECT_EQ(elem.get_value(ci), &one);
  ++ci;
  EXPECT_EQ(elem.get_name(ci), "geometry");
  EXPECT_EQ(elem.get_value(ci), nullptr);
  elem.mark_delete(ci);

  // A consumer takes the list, then consumes the entry.
  auto mi = elem.multi_cont_attrs_begin();
  EXPECT_EQ(elem.get_name(mi), "children");
  // The list is moved out before its entry is marked, so the consumer still holds its members
  // after delete_marked.
  Element::Cont_list children = std::move(elem.get_value(mi));
  elem.mark_delete(mi);
  EXPECT_EQ(children, (Element::Cont_list{&one, nullptr, &two}));

  // One delete_marked drops the marked entries from both sequences, leaving appearance and choice.
  elem.delete_marked();
  ASSERT_EQ(std::distance(elem.cont_attrs_begin(), elem.cont_attrs_end()), 1);
  EXPECT_EQ(elem.get_name(elem.cont_attrs_begin()), "appearance");
  ASSERT_EQ(std::distance(elem.multi_cont_attrs_begin(), elem.multi_cont_attrs_end()), 1);
  EXPECT_EQ(elem.get_name(elem.multi_cont_attrs_begin()), "choice");
  EXPECT_FALSE(elem.empty());
}

} // namespace
