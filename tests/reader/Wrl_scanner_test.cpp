// The VRML scanner on its own: token codes, token texts and line numbers.

#include "core/wrl_parser.h"
#include "core/wrl_scanner.h"

#include "support/Cerr_capture.h"

#include "reader/Token_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ios>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Token {
  int code;
  std::string text; // for identifiers, numbers and strings
  int line;         // the scanner's line once the token is returned

  bool operator==(const Token& other) const
  {
    return code == other.code && text == other.text && line == other.line;
  }
};

std::ostream& operator<<(std::ostream& out, const Token& token)
{
  return out << '{' << token.code << ", \"" << token.text << "\", line " << token.line << '}';
}

bool carries_text(int code)
{
  return code == IDENTIFIER || code == STRING_LITERAL || code == NUMBER;
}

// Every token of \p in up to and including the end of input (code 0).
std::vector<Token> scan(std::istream& in)
{
  wrlFlexLexer scanner(&in);
  std::vector<Token> tokens;
  for (int guard = 0; guard < 1000; ++guard) {
    int code = scanner.yylex();
    std::string text;
    if (carries_text(code)) {
      text = *yylval.text;
      VESK::wrl::delete_text(yylval.text);
    }
    tokens.push_back({code, text, scanner.lineno()});
    if (code == 0) break;
  }
  return tokens;
}

std::vector<Token> scan(const std::string& input)
{
  std::istringstream in(input);
  return scan(in);
}

const std::string header = "#VRML V2.0 utf8\n";

Token id(const std::string& text, int line = 2) { return {IDENTIFIER, text, line}; }
Token num(const std::string& text, int line = 2) { return {NUMBER, text, line}; }
Token str(const std::string& text, int line = 2) { return {STRING_LITERAL, text, line}; }
Token tok(int code, int line = 2) { return {code, "", line}; }
Token end(int line = 2) { return {0, "", line}; }

struct Scan_case {
  const char* name;
  std::string input;
  std::vector<Token> expected;
};

void PrintTo(const Scan_case& c, std::ostream* out) { *out << c.name; }

class ScannerTokens : public testing::TestWithParam<Scan_case> {};

TEST_P(ScannerTokens, GivesTheTokensInOrder)
{
  EXPECT_EQ(scan(GetParam().input), GetParam().expected);
}

const Scan_case header_cases[] = {
  {"EmptyInput", "", {end(1)}},
  {"BlanksOnly", " \t,\n\n", {end(3)}},
  {"HeaderWithoutLineEnd", "#VRML V2.0", {end(1)}},
  {"HeaderWithUtf8AndNode", header + "Group {}",
   {id("Group"), tok('{'), tok('}'), end()}},
  {"HeaderAfterBlankLines", "\n \n#VRML V2.0\nX", {id("X", 4), end(4)}},
  {"HeaderRestOfLineIgnored", "#VRML V2.0 anything TRUE \"x\"\nX", {id("X"), end()}},
  {"Vrml1HeaderIsCharacters", "#VRML V1.0",
   {tok('#', 1), tok('V', 1), tok('R', 1), tok('M', 1), tok('L', 1), tok('V', 1), tok('1', 1),
    tok('.', 1), tok('0', 1), end(1)}},
  {"CommentBeforeHeaderIsCharacters", "# x\n#VRML V2.0\n",
   {tok('#', 1), tok('x', 1), end(3)}},
  {"NoHeaderGivesCharacters", "G {}", {tok('G', 1), tok('{', 1), tok('}', 1), end(1)}},
  {"NumbersNotRecognisedBeforeHeader", "12", {tok('1', 1), tok('2', 1), end(1)}},
  {"OperatorsRecognisedBeforeHeader", "<=x", {tok(LE, 1), tok('x', 1), end(1)}},
  {"HeaderEndsAtCarriageReturn", "#VRML V2.0\rGroup {}\r",
   {tok('\r', 1), id("Group", 1), tok('{', 1), tok('}', 1), tok('\r', 1), end(1)}},
};
INSTANTIATE_TEST_SUITE_P(Header, ScannerTokens, testing::ValuesIn(header_cases),
                         [](const auto& info) { return std::string(info.param.name); });

const Scan_case line_cases[] = {
  {"LineFeeds", "#VRML V2.0\na\nb\n\nc\n", {id("a", 2), id("b", 3), id("c", 5), end(6)}},
  {"CarriageReturnLineFeeds", "#VRML V2.0\r\na\r\nb\r\n\r\nc\r\n",
   {id("a", 2), id("b", 3), id("c", 5), end(6)}},
  {"LineFeedCarriageReturns", "#VRML V2.0\n\ra\n\rb\n\r\n\rc\n\r",
   {id("a", 2), id("b", 3), id("c", 5), end(6)}},
  {"LoneCarriageReturnsAreCharacters", "#VRML V2.0\na\rb\r",
   {id("a"), tok('\r'), id("b"), tok('\r'), end()}},
  {"LineFeedInStringNotCounted", header + "\"a\nb\" X", {str("\"a\nb\""), id("X"), end()}},
  {"LineFeedsInBlockCommentCounted", header + "/* a\nb\n*/ X", {id("X", 4), end(4)}},
};
INSTANTIATE_TEST_SUITE_P(Lines, ScannerTokens, testing::ValuesIn(line_cases),
                         [](const auto& info) { return std::string(info.param.name); });

const Scan_case comment_cases[] = {
  {"LineComment", header + "# a comment { [\nX", {id("X", 3), end(3)}},
  {"LineCommentAtEndWithoutLineEnd", header + "X # last", {id("X"), end()}},
  {"HeaderAgainIsComment", header + "#VRML V2.0\nX", {id("X", 3), end(3)}},
  {"BlockComment", header + "A /* B # \" */ C", {id("A"), id("C"), end()}},
  {"BlockCommentStarsInside", header + "/*** x **/Y", {id("Y"), end()}},
  {"BlockCommentSlashStarSlashNotClosed", header + "/*/ X */ Y", {id("Y"), end()}},
  {"SlashAloneIsCharacter", header + "A/B", {id("A"), tok('/'), id("B"), end()}},
};
INSTANTIATE_TEST_SUITE_P(Comments, ScannerTokens, testing::ValuesIn(comment_cases),
                         [](const auto& info) { return std::string(info.param.name); });

const Scan_case keyword_cases[] = {
  {"Keywords",
   header + "TRUE FALSE DEF USE PROTO EXTERNPROTO TO ROUTE IS NULL eventIn eventOut "
            "exposedField field Script",
   {tok(261), tok(262), tok(263), tok(264), tok(265), tok(266), tok(267), tok(268),
    tok(269), tok(270), tok(271), tok(272), tok(273), tok(274), tok(275), end()}},
  {"FieldTypes",
   header + "MFColor MFFloat MFInt32 MFNode MFRotation MFString MFTime MFVec2f MFVec3f "
            "SFBool SFColor SFFloat SFImage SFInt32 SFNode SFRotation SFString SFTime "
            "SFVec2f SFVec3f",
   {tok(276), tok(277), tok(278), tok(279), tok(280), tok(281), tok(282), tok(283),
    tok(284), tok(285), tok(286), tok(287), tok(288), tok(289), tok(290), tok(291),
    tok(292), tok(293), tok(294), tok(295), end()}},
  {"CaseSensitive", header + "true Def script SFbool",
   {id("true"), id("Def"), id("script"), id("SFbool"), end()}},
  {"LongerIdentifierWins", header + "TRUEx DEFINE Scripts USE_1 TO-DO",
   {id("TRUEx"), id("DEFINE"), id("Scripts"), id("USE_1"), id("TO-DO"), end()}},
};
INSTANTIATE_TEST_SUITE_P(Keywords, ScannerTokens, testing::ValuesIn(keyword_cases),
                         [](const auto& info) { return std::string(info.param.name); });

const Scan_case number_cases[] = {
  // Numbers in a row come as one token, joined by single blanks.
  {"Forms", header + "3 -3 +.5 5. 1.5e-3 -2E+7 0x1F 0XaB 007",
   {num("3 -3 +.5 5. 1.5e-3 -2E+7 0x1F 0XaB 007"), end()}},
  {"TwoPeriodsGiveTwoNumbers", header + "1.2.3", {num("1.2 .3"), end()}},
  {"SignStartsANumber", header + "1-2+3", {num("1 -2 +3"), end()}},
  {"CommasAreBlanks", header + "1,2,,3", {num("1 2 3"), end()}},
  {"MinusBeforeLetter", header + "-a", {tok('-'), id("a"), end()}},
  {"SignsAlone", header + "+ - .", {tok('+'), tok('-'), tok('.'), end()}},
  {"ExponentWithoutDigits", header + "1e", {num("1"), id("e"), end()}},
  {"HexWithoutDigits", header + "0x", {num("0"), id("x"), end()}},
  {"HexIsUnsigned", header + "-0x1F", {num("-0"), id("x1F"), end()}},
  {"DigitThenLetters", header + "9abc", {num("9"), id("abc"), end()}},
};
INSTANTIATE_TEST_SUITE_P(Numbers, ScannerTokens, testing::ValuesIn(number_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A run of numbers ends at the first token that is not a number; blanks,
// line ends and comments within it are separators. The run carries the line
// of its first number, and the lines within it are counted before the next
// token.
const Scan_case run_cases[] = {
  {"AcrossLines", header + "1\n2\r\n3\n\rX", {num("1 2 3"), id("X", 5), end(5)}},
  {"AcrossComments", header + "1 # one\n2 /* two\n */ 3 X",
   {num("1 2 3"), id("X", 4), end(4)}},
  {"LineOfTheFirstNumber", header + "\n1\n\n2", {num("1 2", 3), end(5)}},
  {"EndedByEachKindOfToken", header + "1 A 2 TRUE 3 \"s\" 4 '' 5 [ 6 . 7 << 8 \x01 9",
   {num("1"), id("A"), num("2"), tok(K_TRUE), num("3"), str("\"s\""), num("4"), str("''"),
    num("5"), tok('['), num("6"), tok('.'), num("7"), tok(LS), num("8"), tok(1), num("9"),
    end()}},
  {"EndedByNul", header + "1 2" + std::string(1, '\0') + "3",
   {num("1 2"), tok(VESK::wrl::s_invalid_byte), num("3"), end()}},
  {"AtTheEndAfterALineComment", header + "1\n2 # last", {num("1 2"), end(3)}},
  {"BeforeAnUnclosedComment", header + "1\n2 /* open\n", {num("1 2"), end(4)}},
  {"EmptyAfterARun", header + "1 X 2", {num("1"), id("X"), num("2"), end()}},
  {"ManyBlanksBetween", header + "1 ,\t\v\f2" + std::string(40, ' ') + ",3 ,", {num("1 2 3"), end()}},
  {"BlanksThenAToken", header + "1 , A", {num("1"), id("A"), end()}},
};
INSTANTIATE_TEST_SUITE_P(Runs, ScannerTokens, testing::ValuesIn(run_cases),
                         [](const auto& info) { return std::string(info.param.name); });

const Scan_case identifier_cases[] = {
  {"Characters", header + "a-b_c$d9 _x $y", {id("a-b_c$d9"), id("_x"), id("$y"), end()}},
  {"HighBytes", header + "\xc3\xa9t\xc3\xa9 x\xff-",
   {id("\xc3\xa9t\xc3\xa9"), id("x\xff-"), end()}},
  {"PeriodSeparates", header + "T1.translation_changed",
   {id("T1"), tok('.'), id("translation_changed"), end()}},
};
INSTANTIATE_TEST_SUITE_P(Identifiers, ScannerTokens, testing::ValuesIn(identifier_cases),
                         [](const auto& info) { return std::string(info.param.name); });

const Scan_case string_cases[] = {
  {"DoubleQuoted", header + "\"a b\"\"\"", {str("\"a b\""), str("\"\""), end()}},
  {"SingleQuoted", header + "'it \"x\"'", {str("'it \"x\"'"), end()}},
  {"Escapes", header + "\"a\\\"b\\\\\" 'c\\'d'", {str("\"a\\\"b\\\\\""), str("'c\\'d'"), end()}},
  {"KeywordInsideString", header + "\"TRUE\"", {str("\"TRUE\""), end()}},
  {"Unterminated", header + "\"abc", {tok('"'), end()}},
  {"UnterminatedSingleQuoted", header + "'abc\\", {tok('\''), end()}},
  {"BackslashBeforeLineFeedLeavesItOpen", header + "\"a\\\nb\"",
   {tok('"'), id("b", 3), tok('"', 3), end(3)}},
};
INSTANTIATE_TEST_SUITE_P(Strings, ScannerTokens, testing::ValuesIn(string_cases),
                         [](const auto& info) { return std::string(info.param.name); });

const Scan_case character_cases[] = {
  {"Punctuation", header + ";():|{}[]?=*/+-~&^%@.",
   {tok(';'), tok('('), tok(')'), tok(':'), tok('|'), tok('{'), tok('}'), tok('['),
    tok(']'), tok('?'), tok('='), tok('*'), tok('/'), tok('+'), tok('-'), tok('~'),
    tok('&'), tok('^'), tok('%'), tok('@'), tok('.'), end()}},
  {"Operators", header + "<< >> @@ && || <= >= == !=",
   {tok(296), tok(297), tok(298), tok(299), tok(300), tok(301), tok(302), tok(303),
    tok(304), end()}},
  {"LongestOperatorFirst", header + "<<=", {tok(LS), tok('='), end()}},
  {"OtherCharacters", header + "! < > \\ ` \x01",
   {tok('!'), tok('<'), tok('>'), tok('\\'), tok('`'), tok(1), end()}},
  {"Blanks", header + "a\tb\vc\fd,e", {id("a"), id("b"), id("c"), id("d"), id("e"), end()}},
  // A NUL byte is a character the grammar rejects, never the end of input.
  {"NulIsNoEnd", header + std::string("a\0b", 3),
   {id("a"), tok(VESK::wrl::s_invalid_byte), id("b"), end()}},
  {"NulBeforeHeader", std::string("\0#VRML V2.0\n", 12),
   {tok(VESK::wrl::s_invalid_byte, 1), end(2)}},
};
INSTANTIATE_TEST_SUITE_P(Characters, ScannerTokens, testing::ValuesIn(character_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Comments, strings and header lines longer than the scanner's pieces and its
// input buffer come through whole, with the lines around them counted.
TEST(Scanner, LongCommentsAndStringsAreOneTokenEach)
{
  const std::string body(100000, 'x');
  const std::string escaped = "\\\"" + body + "\\'";
  EXPECT_EQ(scan("#VRML V2.0 " + body + "\n# " + body + "\n/* " + body + "*" + body +
                 "\n*/ \"" + escaped + "\" '" + body + "\n' A"),
            (std::vector<Token>{str("\"" + escaped + "\"", 4), str("'" + body + "\n'", 4),
                                id("A", 4), end(4)}));
}

TEST(Scanner, UnterminatedBlockCommentReportsAndEnds)
{
  vesk_test::Cerr_capture capture;
  EXPECT_EQ(scan(header + "A /* open\n\n"), (std::vector<Token>{id("A"), end(4)}));
  EXPECT_EQ(capture.str(), "EOF in comment!\n");
}

TEST(Scanner, ClosedBlockCommentIsSilent)
{
  vesk_test::Cerr_capture capture;
  scan(header + "/* closed */");
  EXPECT_EQ(capture.str(), "");
}

// A stream of \p head, then \p length copies of \p fill, then \p tail,
// made as it is read: a token of a gigabyte costs no memory to give.
class Generated_input : public std::streambuf {
public:
  Generated_input(std::string head, char fill, std::size_t length, std::string tail)
    : m_head(std::move(head)), m_tail(std::move(tail)), m_fill_left(length),
      m_chunk(1 << 12, fill)
  {
  }

  //! The bytes handed to the reader so far.
  std::size_t given() const { return m_given; }

protected:
  int_type underflow() override
  {
    while (true) {
      char* begin = nullptr;
      std::size_t size = 0;
      switch (m_part) {
      case HEAD:
        begin = &m_head[0];
        size = m_head.size();
        m_part = FILL;
        break;
      case FILL:
        if (m_fill_left == 0) {
          m_part = TAIL;
          continue;
        }
        begin = &m_chunk[0];
        size = std::min(m_fill_left, m_chunk.size());
        m_fill_left -= size;
        break;
      case TAIL:
        begin = &m_tail[0];
        size = m_tail.size();
        m_part = END;
        break;
      case END:
        return traits_type::eof();
      }
      if (size == 0) continue;
      m_given += size;
      setg(begin, begin, begin + size);
      return traits_type::to_int_type(*gptr());
    }
  }

private:
  enum Part { HEAD, FILL, TAIL, END };

  std::string m_head;
  std::string m_tail;
  std::size_t m_fill_left;
  std::string m_chunk;
  Part m_part = HEAD;
  std::size_t m_given = 0;
};

struct Too_long_case {
  const char* name;
  std::string head; // before the long token
  char fill;        // its bytes
  std::vector<Token> expected;
};

void PrintTo(const Too_long_case& c, std::ostream* out) { *out << c.name; }

class ScannerTooLong : public testing::TestWithParam<Too_long_case> {};

// A name or number of 1.1 GB is refused after a read of a few times the
// longest token taken, not to its end; the scan then ends, and the tokens
// before it come as ever. The refused token is counted on its own line,
// after the line ends of a run of numbers before it.
TEST_P(ScannerTooLong, IsRefusedAfterABoundedRead)
{
  vesk_test::Token_bound lowered(4096);
  Generated_input input(GetParam().head, GetParam().fill, 1100000000, " X\n");
  std::istream in(&input);
  EXPECT_EQ(scan(in), GetParam().expected);
  EXPECT_LT(input.given(), std::size_t(1) << 20);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScannerTooLong,
    testing::Values(
        Too_long_case{"Name", header + "A n", 'n',
                      {id("A"), tok(VESK::wrl::s_token_too_long), end()}},
        Too_long_case{"NumberAfterARun", header + "A 1\n2\n3", '0',
                      {id("A"), tok(VESK::wrl::s_token_too_long, 4), end(4)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Input whose reading fails after \p head: the stream's buffer throws, as a
// file buffer does on a read error, and the stream goes bad.
class Failing_input : public std::streambuf {
public:
  explicit Failing_input(std::string head) : m_head(std::move(head)) {}

protected:
  int_type underflow() override
  {
    if (m_given || m_head.empty()) throw std::ios_base::failure("read error");
    m_given = true;
    setg(&m_head[0], &m_head[0], &m_head[0] + m_head.size());
    return traits_type::to_int_type(m_head[0]);
  }

private:
  std::string m_head;
  bool m_given = false;
};

// A read that fails ends the scan (flex would end the process): whatever
// the failing read brought is dropped, the failure is handed over once, on
// the line the scan reached, then the end of input, in every state the scan
// may be in, with nothing more on std::cerr; the next scan reads as ever.
// A short input is read whole in the read that fails; the scanner's first
// read of a long one (its buffer, 16 KiB) succeeds and leaves the scan
// inside a string or a comment.
struct Unreadable_case {
  const char* name;
  std::string head;  // what the stream gives before its reading fails
  std::vector<Token> expected;
};

const std::string s_long_text(1 << 15, 'x');

void PrintTo(const Unreadable_case& c, std::ostream* out) { *out << c.name; }

class ScannerUnreadable : public testing::TestWithParam<Unreadable_case> {};

TEST_P(ScannerUnreadable, EndsTheScan)
{
  Failing_input failing(GetParam().head);
  std::istream in(&failing);
  vesk_test::Cerr_capture capture;
  EXPECT_EQ(scan(in), GetParam().expected);
  EXPECT_EQ(capture.str(), "");
  EXPECT_EQ(scan(header + "C"), (std::vector<Token>{id("C"), end()}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScannerUnreadable,
    testing::Values(
        Unreadable_case{"Nothing", "", {tok(VESK::wrl::s_input_unreadable, 1), end(1)}},
        Unreadable_case{"WithinTheHeader", "#VRML V2.0 utf8",
                        {tok(VESK::wrl::s_input_unreadable, 1), end(1)}},
        Unreadable_case{"AfterTokens", header + "A 1\n2\nB",
                        {tok(VESK::wrl::s_input_unreadable, 1), end(1)}},
        Unreadable_case{"InsideAString", header + "A \"" + s_long_text,
                        {id("A"), tok(VESK::wrl::s_input_unreadable), end()}},
        Unreadable_case{"InsideABlockComment", header + "A /* " + s_long_text,
                        {id("A"), tok(VESK::wrl::s_input_unreadable), end()}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
