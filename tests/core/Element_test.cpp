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

template <class Case>
std::string case_name(const testing::TestParamInfo<Case>& info)
{
  return info.param.name;
}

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
    if (elem.get_name(ai) != "size") continue;
    size = elem.get_value(ai);
    ++seen;
    elem.mark_delete(ai);
  }
  elem.delete_marked();
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(size, "2");
  EXPECT_TRUE(elem.empty());
}

TEST(Element, ContainerAttributes)
{
  vesk_test::Probe_plain one, two;
  Element elem;
  elem.add_attribute("appearance", &one);
  elem.add_attribute("geometry", static_cast<VESK::Container*>(nullptr));
  elem.add_attribute("children", Element::Cont_list{&one, nullptr, &two});
  elem.add_attribute("choice", Element::Cont_list{&two});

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
  Element::Cont_list children = std::move(elem.get_value(mi));
  elem.mark_delete(mi);
  EXPECT_EQ(children, (Element::Cont_list{&one, nullptr, &two}));

  elem.delete_marked();
  ASSERT_EQ(std::distance(elem.cont_attrs_begin(), elem.cont_attrs_end()), 1);
  EXPECT_EQ(elem.get_name(elem.cont_attrs_begin()), "appearance");
  ASSERT_EQ(std::distance(elem.multi_cont_attrs_begin(), elem.multi_cont_attrs_end()), 1);
  EXPECT_EQ(elem.get_name(elem.multi_cont_attrs_begin()), "choice");
  EXPECT_FALSE(elem.empty());
}

} // namespace
