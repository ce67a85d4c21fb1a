// The reader as a user meets it, through tools/vesk_dump: the graph printed
// for a file, the failures that return, and the syntax errors that end the
// process with status -1.

#include "support/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using vesk_test::Run_result;

Run_result dump(const std::string& path)
{
  return vesk_test::run({vesk_test::built("tools/vesk_dump"), path});
}

Run_result dump_text(const std::string& text)
{
  std::string path = vesk_test::temp_dir() + "/scene.wrl";
  vesk_test::write_file(path, text);
  return dump(path);
}

bool has_line(const std::string& out, const std::string& line)
{
  std::vector<std::string> all = vesk_test::lines(out);
  return std::find(all.begin(), all.end(), line) != all.end();
}

TEST(ReaderProgram, PrintsTheGraphOfAFile)
{
  Run_result result = dump(vesk_test::source("tests/reader/data/def_use.wrl"));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(has_line(result.out, "root veskGroup")) << result.out;
  EXPECT_TRUE(has_line(result.out, "Transform DEF NAVIGATION_ROOT")) << result.out;
  // The navigation root holds T twice and U; U holds its group.
  EXPECT_TRUE(has_line(result.out, "  children [ DEF T, DEF T, DEF U ]")) << result.out;
  EXPECT_TRUE(has_line(result.out, "  children [ veskGroup ]")) << result.out;
  EXPECT_TRUE(has_line(result.out, "ROUTE")) << result.out;
}

TEST(ReaderProgram, UnknownTypeFailsTheLoad)
{
  std::string path = vesk_test::source("tests/reader/data/unknown_type.wrl");
  Run_result result = dump(path);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Shaep\nFailed to parse " + path + "!\n");
  EXPECT_TRUE(has_line(result.out, "  children [ veskGroup ]")) << "what was made stays";
}

TEST(ReaderProgram, MissingFileFailsTheLoad)
{
  std::string path = vesk_test::temp_dir() + "/missing.wrl";
  Run_result result = dump(path);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Cannot open file " + path + "!\n");
  EXPECT_EQ(result.out, "");
}

struct Syntax_case {
  const char* name;
  std::string text;
  int line;
  /*! The low byte of the look-ahead token code as the message shows it:
   *  printable ASCII as itself, any other byte as \xNN. */
  std::string token;
};

void PrintTo(const Syntax_case& c, std::ostream* out) { *out << c.name; }

class ReaderSyntaxError : public testing::TestWithParam<Syntax_case> {};

TEST_P(ReaderSyntaxError, EndsTheProcessWithStatusMinusOne)
{
  Run_result result = dump_text(GetParam().text);
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.err, "Syntax error on line " + std::to_string(GetParam().line) + " token " +
                            GetParam().token + "\n");
  EXPECT_EQ(result.out, "");
}

const std::string header = "#VRML V2.0 utf8\n";

std::string nested_groups(int depth)
{
  std::string text = header;
  for (int i = 0; i < depth; ++i) text += "Group { children [ ";
  for (int i = 0; i < depth; ++i) text += "] } ";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderSyntaxError,
    testing::Values(
        Syntax_case{"CommentBeforeHeader", "# a comment\n#VRML V2.0 utf8\nGroup {}\n", 1, "#"},
        Syntax_case{"Vrml1Header", "#VRML V1.0 ascii\nSeparator {}\n", 1, "#"},
        Syntax_case{"NoHeader", "\n\nGroup {}\n", 3, "G"},
        Syntax_case{"LoneCarriageReturns", "#VRML V2.0 utf8\rGroup {}\r", 1, "\\x0d"},
        Syntax_case{"BooleanInBrackets", header + "Group {\n  veskVisible [ TRUE ]\n}\n", 3,
                    "\\x05"},
        Syntax_case{"NumbersAndStringsMixed", header + "WorldInfo { info [ 1 \"a\" ] }", 2,
                    "\\x03"},
        Syntax_case{"StringsAndNumbersMixed", header + "WorldInfo { info [ \"a\" 1 ] }", 2,
                    "\\x04"},
        Syntax_case{"TwoStringsWithoutBrackets", header + "WorldInfo { title \"a\" \"b\" }", 2,
                    "\\x03"},
        Syntax_case{"EmptyScriptBody", header + "\nScript { }\n", 3, "}"},
        Syntax_case{"KeywordAsNodeName", header + "DEF TRUE Group {}", 2, "\\x05"},
        Syntax_case{"NumberAsNodeName", header + "DEF 1 Group {}", 2, "\\x04"},
        Syntax_case{"FieldWithoutValue", header + "Group { children }", 2, "}"},
        Syntax_case{"UnclosedBodyAtEnd", header + "Group {\n", 3, "\\x00"},
        Syntax_case{"CharacterNotInGrammar", header + "Group { } !", 2, "!"},
        // A NUL byte does not end the file early: the rest is never dropped.
        Syntax_case{"NulBeforeHeader", std::string("\0#VRML V1.0 garbage", 19), 1, "\\x00"},
        Syntax_case{"NulAfterAScene", header + "Group {}\n" + std::string(1, '\0') + "Group {}", 3,
                    "\\x00"},
        Syntax_case{"NulInsideABody", header + "Group {\n" + std::string(1, '\0') + "}", 3, "\\x00"},
        Syntax_case{"UnclosedString", header + "\nWorldInfo { title \"open }\n", 3, "\""},
        Syntax_case{"CarriageReturnLineFeedCounted",
                    "#VRML V2.0 utf8\r\nDEF A Group {}\r\n\r\nGroup { children [ USE A, 1 ] }\r\n",
                    4, "\\x04"},
        Syntax_case{"LineFeedCarriageReturnCounted", "#VRML V2.0\n\r\n\rGroup { ] }", 3, "]"},
        // Bytes outside printable ASCII never reach the terminal raw.
        Syntax_case{"ControlByte", header + "Group {}\n\x02", 3, "\\x02"},
        Syntax_case{"EscapeSequence", header + "Group { \x1b[31m }", 2, "\\x1b"},
        Syntax_case{"Delete", header + "\x7f", 2, "\\x7f"},
        // A run of numbers is reported on the line of its first number.
        Syntax_case{"NumbersAsNodeName", header + "DEF 1\n2\n\nGroup {}", 2, "\\x04"},
        Syntax_case{"LastPrintable", header + "~", 2, "~"},
        Syntax_case{"BackslashAsItself", header + "\\", 2, "\\"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReaderProgram, UnclosedCommentIsReportedBeforeTheSyntaxError)
{
  Run_result result = dump_text(header + "Group { /* open\n");
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.err, "EOF in comment!\nSyntax error on line 3 token \\x00\n");
}

// A well-formed file nested deeper than the graph's walks can take fails the
// load with a message naming the line, as an unknown node type does.
TEST(ReaderProgram, NestingBeyondTheLimitFailsTheLoad)
{
  const std::string path = vesk_test::temp_dir() + "/nested.wrl";
  vesk_test::write_file(path, nested_groups(5000));
  Run_result result = dump(path);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Loader::load(): nesting too deep (line 2)\nFailed to parse " + path + "!\n");
}

} // namespace
