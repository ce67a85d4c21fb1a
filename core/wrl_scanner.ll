/* VRML 2.0 scanner: longest match, two states (before and after the header). */

%top{
#define VESK_WRL_SCANNER_SOURCE
}

%{
#include "core/wrl_scanner.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/Large_pages.h"
#include "core/wrl_parser.h"

namespace VESK {
namespace wrl {

wrlFlexLexer* s_instance = nullptr;

namespace {
// Short token strings given back by the grammar, handed out again: a scene
// is mostly numbers, and their strings need not each be allocated.
std::vector<std::unique_ptr<std::string>> s_spare_texts;
const std::size_t s_max_spare_texts = 64;
const std::size_t s_max_spare_capacity = 64;
} // namespace

std::string* new_text(const char* text, std::size_t length)
{
  if (s_spare_texts.empty()) return new std::string(text, length);
  std::string* result = s_spare_texts.back().release();
  s_spare_texts.pop_back();
  result->assign(text, length);
  return result;
}

namespace {
// The text of the string literal being scanned, quotes included.
std::string s_literal;
} // namespace

void begin_literal(const char* quote)
{
  s_literal.assign(quote, 1);
}

void append_literal(const char* text, std::size_t length)
{
  s_literal.append(text, length);
}

char end_literal_unclosed()
{
  const char quote = s_literal[0];
  std::string().swap(s_literal);
  return quote;
}

std::string* end_literal()
{
  if (s_literal.size() <= s_max_spare_capacity) return new_text(s_literal.data(), s_literal.size());
  // A long literal is handed over as it is, without a copy.
  std::string* result = new std::string(std::move(s_literal));
  s_literal.clear();
  return result;
}

namespace {
// The run of numbers being scanned, joined by single blanks; empty when no
// run is pending.
std::string s_run;
// The line ends scanned since the run began, counted once it is handed over.
int s_deferred_line_ends = 0;
// The size of the input in bytes, 0 when the stream cannot tell.
std::size_t s_input_size = 0;
// A run longer than this is given room for the whole input at once.
const std::size_t s_long_run = 1 << 16;
} // namespace

namespace {
// How far the scan is with a token refused for its length.
enum Refusal {
  NOT_REFUSED,  // no token refused
  REFUSED,      // a token refused, not yet handed to the grammar
  HANDED_OVER   // the grammar has it; the scan has ended
};
Refusal s_refusal = NOT_REFUSED;
// The token code the refusal is handed to the grammar as.
int s_refused_code = s_token_too_long;
// The bytes that the scanner may read beyond the end of a match before it
// decides where the match ends (an exponent's "e+" before a letter).
const std::size_t s_look_ahead = 64;
} // namespace

std::size_t s_max_token_length = s_default_max_token_length;

void reset_scan(std::istream& input)
{
  assert(s_max_token_length <= INT_MAX / 8 && "wrl scanner: token bound beyond flex's buffer");
  s_refusal = NOT_REFUSED;
  s_run.clear();
  s_deferred_line_ends = 0;
  std::string().swap(s_literal);
  s_input_size = 0;
  std::streambuf* buffer = input.rdbuf();
  if (!buffer) return;
  const std::streamoff here = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
  const std::streamoff end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
  if (here >= 0 && end >= here) s_input_size = static_cast<std::size_t>(end - here);
  if (here >= 0) buffer->pubseekoff(here, std::ios::beg, std::ios::in);
}

bool run_pending() { return !s_run.empty(); }

namespace {
// The characters of the scanner's BLANK.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == ','; }
} // namespace

void append_to_run(const char* text, std::size_t length)
{
  const std::size_t size = s_run.size() + 1 + length;
  if (size > s_run.capacity() && size > s_long_run) {
    // A long run (the coordinates or the index list of a mesh) would
    // otherwise be copied into twice the room each time it outgrows its
    // buffer, every copy touching fresh pages. The text cannot outgrow the
    // input, and the pages of the room it does not use are never touched:
    // they cost address space, not memory.
    s_run.reserve(std::max(s_input_size, 2 * size));
    advise_large_pages(&s_run[0], s_run.capacity());
  }
  if (!s_run.empty()) s_run += ' ';
  s_run.append(text, length);
}

// The length of the number \p text, less the blanks matched after it.
std::size_t number_length(const char* text, std::size_t length)
{
  while (length != 0 && is_blank(text[length - 1])) --length;
  return length;
}

void append_number_to_run(const char* text, std::size_t length)
{
  append_to_run(text, number_length(text, length));
}

std::string* end_run()
{
  std::string* result = nullptr;
  if (s_run.size() <= s_max_spare_capacity) {
    result = new_text(s_run.data(), s_run.size());
    s_run.clear();
  }
  else {
    // A long run is handed over as it is, without a copy.
    result = new std::string(std::move(s_run));
    s_run.clear();
  }
  return result;
}

void count_line_end(int& line)
{
  if (run_pending()) ++s_deferred_line_ends;
  else ++line;
}

void count_deferred_line_ends(int& line)
{
  line += s_deferred_line_ends;
  s_deferred_line_ends = 0;
}

namespace {
//! Ends the scan, to be handed to the grammar as the token \p code.
void refuse(int code, int& line)
{
  if (s_refusal != NOT_REFUSED) return;
  // The refused token's line is the message's: the lines of a pending run
  // come before it. The run is dropped with the scan.
  count_deferred_line_ends(line);
  std::string().swap(s_run);
  std::string().swap(s_literal);
  s_refusal = REFUSED;
  s_refused_code = code;
}
} // namespace

void refuse_token(int& line) { refuse(s_token_too_long, line); }

void refuse_unreadable_input(int& line) { refuse(s_input_unreadable, line); }

bool scan_refused() { return s_refusal != NOT_REFUSED; }

bool input_refused(std::size_t pending, int& line)
{
  // The text of the match in progress fills the buffer, which flex would
  // grow without end (and end the process when it no longer can).
  if (pending > s_max_token_length + s_look_ahead) refuse_token(line);
  return scan_refused();
}

int hand_over_refusal()
{
  if (s_refusal != REFUSED) return 0;
  s_refusal = HANDED_OVER;
  return s_refused_code;
}

void delete_text(std::string* text)
{
  if (text && text->capacity() <= s_max_spare_capacity &&
      s_spare_texts.size() < s_max_spare_texts)
    s_spare_texts.emplace_back(text);
  else
    delete text;
}

} // namespace wrl
} // namespace VESK

// Each read fills the free part of the input buffer, not a fixed share of
// it. A token that does not fit is scanned again from its start once more
// input is read; the buffer doubles whenever the token fills it, so these
// rescans grow geometrically and a token of any length costs time linear in
// its length. (Reads of a fixed size would rescan it every few kilobytes:
// quadratic time.)
#define YY_READ_BUF_SIZE (1 << 30)

// A fresh scanner starts with no run, no literal and no deferred line end.
#define YY_USER_INIT VESK::wrl::reset_scan(yyin);

// Once the match in progress is longer than any token taken, nothing more
// is read: the text read so far is matched and refused. Input that cannot
// be read (the stream went bad) ends the scan the same way, where flex
// would end the process.
#define YY_INPUT(buf, result, max_size) \
  if (VESK::wrl::input_refused( \
          static_cast<std::size_t>((buf) - YY_CURRENT_BUFFER_LVALUE->yy_ch_buf), yylineno)) \
    (result) = 0; \
  else if (static_cast<int>((result) = LexerInput(reinterpret_cast<char*>(buf), (max_size))) < 0) { \
    VESK::wrl::refuse_unreadable_input(yylineno); \
    (result) = 0; \
  }

// After a refusal, every match ends the scan: the refusal is handed to the
// grammar once, then the end of input.
#define YY_USER_ACTION \
  if (VESK::wrl::scan_refused()) return VESK::wrl::hand_over_refusal();

// Refuses a name or number of \p length bytes when it is too long.
#define WRL_REFUSE_LONGER(length) \
  do { \
    if (static_cast<std::size_t>(length) > VESK::wrl::s_max_token_length) { \
      VESK::wrl::refuse_token(yylineno); \
      return VESK::wrl::hand_over_refusal(); \
    } \
  } while (0)

// Before the token just matched is returned, or before a string literal
// begins, a pending run of numbers is handed to the grammar: the match is
// given back to the input and scanned again on the next call.
#define WRL_END_RUN() \
  do { \
    if (VESK::wrl::run_pending()) { \
      yyless(0); \
      yylval.text = VESK::wrl::end_run(); \
      return NUMBER; \
    } \
  } while (0)

// Hands the token text to the grammar as a new string.
#define WRL_TEXT_TOKEN(code) \
  do { \
    WRL_END_RUN(); \
    yylval.text = VESK::wrl::new_text(YYText(), YYLeng()); \
    return (code); \
  } while (0)

// At the end of input, a refusal or a pending run is handed over first.
#define WRL_END_RUN_AT_END() \
  do { \
    if (VESK::wrl::scan_refused()) return VESK::wrl::hand_over_refusal(); \
    if (VESK::wrl::run_pending()) { \
      yylval.text = VESK::wrl::end_run(); \
      return NUMBER; \
    } \
  } while (0)

// Returns a token without text.
#define WRL_TOKEN(code) \
  do { WRL_END_RUN(); return (code); } while (0)
%}

%option c++
%option prefix="wrl"
%option 8bit
%option nodefault
%option noyywrap
%option never-interactive
%option warn
%option full

%x MAIN
%x HEADER_LINE
%x LINE_COMMENT
%x BLOCK_COMMENT
%x DOUBLE_QUOTED
%x SINGLE_QUOTED

DIGIT       [0-9]
HEX_DIGIT   [0-9a-fA-F]
EXPONENT    [eE][+-]?{DIGIT}+
NUMBER      [+-]?({DIGIT}+("."{DIGIT}*)?|"."{DIGIT}+){EXPONENT}?
HEX_NUMBER  0[xX]{HEX_DIGIT}+
ID_FIRST    [A-Za-z_$\x80-\xff]
ID_REST     [A-Za-z0-9_$\-\x80-\xff]
BLANK       [ \t\v\f,]
LINE_END    \n\r|\r\n|\n

%%

  /* The line ends scanned within a run of numbers are counted once the run
     is handed over, so that the run's token carries the line of its first
     number, as each of its numbers would. */
  VESK::wrl::count_deferred_line_ends(yylineno);

  /* Header lines, comments, strings and blanks are scanned in pieces of at
     most 64 characters, so that a long one does not grow the input buffer.
     A name or a number is matched whole, up to the longest token taken. */

<INITIAL>{
"#VRML V2.0"          { BEGIN(HEADER_LINE); }
}

<HEADER_LINE>{
[^\r\n]{1,64}         { }
\r|\n                 { yyless(0); BEGIN(MAIN); }
}

  /* Input that could not be read ends the scan in every state, before the
     header too. */
<INITIAL,HEADER_LINE><<EOF>> { WRL_END_RUN_AT_END(); yyterminate(); }

<MAIN>{
"/*"                  { BEGIN(BLOCK_COMMENT); }
"#"                   { BEGIN(LINE_COMMENT); }

"TRUE"                { WRL_TOKEN(K_TRUE); }
"FALSE"               { WRL_TOKEN(K_FALSE); }
"DEF"                 { WRL_TOKEN(K_DEF); }
"USE"                 { WRL_TOKEN(K_USE); }
"PROTO"               { WRL_TOKEN(K_PROTO); }
"EXTERNPROTO"         { WRL_TOKEN(K_EXTERNPROTO); }
"TO"                  { WRL_TOKEN(K_TO); }
"ROUTE"               { WRL_TOKEN(K_ROUTE); }
"IS"                  { WRL_TOKEN(K_IS); }
"NULL"                { WRL_TOKEN(K_NULL); }
"eventIn"             { WRL_TOKEN(K_EVENTIN); }
"eventOut"            { WRL_TOKEN(K_EVENTOUT); }
"exposedField"        { WRL_TOKEN(K_EXPOSEDFIELD); }
"field"               { WRL_TOKEN(K_FIELD); }
"Script"              { WRL_TOKEN(K_SCRIPT); }

"MFColor"             { WRL_TOKEN(MFColor); }
"MFFloat"             { WRL_TOKEN(MFFloat); }
"MFInt32"             { WRL_TOKEN(MFInt32); }
"MFNode"              { WRL_TOKEN(MFNode); }
"MFRotation"          { WRL_TOKEN(MFRotation); }
"MFString"            { WRL_TOKEN(MFString); }
"MFTime"              { WRL_TOKEN(MFTime); }
"MFVec2f"             { WRL_TOKEN(MFVec2f); }
"MFVec3f"             { WRL_TOKEN(MFVec3f); }
"SFBool"              { WRL_TOKEN(SFBool); }
"SFColor"             { WRL_TOKEN(SFColor); }
"SFFloat"             { WRL_TOKEN(SFFloat); }
"SFImage"             { WRL_TOKEN(SFImage); }
"SFInt32"             { WRL_TOKEN(SFInt32); }
"SFNode"              { WRL_TOKEN(SFNode); }
"SFRotation"          { WRL_TOKEN(SFRotation); }
"SFString"            { WRL_TOKEN(SFString); }
"SFTime"              { WRL_TOKEN(SFTime); }
"SFVec2f"             { WRL_TOKEN(SFVec2f); }
"SFVec3f"             { WRL_TOKEN(SFVec3f); }

  /* Numbers separated only by blanks, line ends and comments make one run,
     handed to the grammar as one token: their texts joined by single
     blanks, as the grammar joins a list of numbers. A number is matched
     with a few of the blanks after it, which are then dropped. */
({NUMBER}|{HEX_NUMBER}){BLANK}{0,8} {
                        WRL_REFUSE_LONGER(VESK::wrl::number_length(YYText(), YYLeng()));
                        VESK::wrl::append_number_to_run(YYText(), YYLeng());
                      }
{ID_FIRST}{ID_REST}*  { WRL_REFUSE_LONGER(YYLeng()); WRL_TEXT_TOKEN(IDENTIFIER); }
\"                    { WRL_END_RUN(); VESK::wrl::begin_literal(YYText()); BEGIN(DOUBLE_QUOTED); }
'                     { WRL_END_RUN(); VESK::wrl::begin_literal(YYText()); BEGIN(SINGLE_QUOTED); }
<<EOF>>               { WRL_END_RUN_AT_END(); yyterminate(); }
}

<LINE_COMMENT>{
[^\n]{1,64}           { }
\n                    { /* the line feed is scanned as a line end */ yyless(0); BEGIN(MAIN); }
<<EOF>>               { WRL_END_RUN_AT_END(); yyterminate(); }
}

<DOUBLE_QUOTED>{
[^"\\]{1,64}          { VESK::wrl::append_literal(YYText(), YYLeng()); }
\"                    {
                        VESK::wrl::append_literal(YYText(), 1);
                        BEGIN(MAIN);
                        yylval.text = VESK::wrl::end_literal();
                        return STRING_LITERAL;
                      }
}

<SINGLE_QUOTED>{
[^'\\]{1,64}          { VESK::wrl::append_literal(YYText(), YYLeng()); }
'                     {
                        VESK::wrl::append_literal(YYText(), 1);
                        BEGIN(MAIN);
                        yylval.text = VESK::wrl::end_literal();
                        return STRING_LITERAL;
                      }
}

<DOUBLE_QUOTED,SINGLE_QUOTED>{
\\[^\n]               { VESK::wrl::append_literal(YYText(), YYLeng()); }
  /* A backslash before a line feed or the end, or the end itself: the
     literal is not closed, and its opening quote is a character that no
     rule of the grammar accepts. */
\\                    { BEGIN(MAIN); return static_cast<unsigned char>(VESK::wrl::end_literal_unclosed()); }
<<EOF>>               {
                        BEGIN(MAIN);
                        if (VESK::wrl::scan_refused()) return VESK::wrl::hand_over_refusal();
                        return static_cast<unsigned char>(VESK::wrl::end_literal_unclosed());
                      }
}

<BLOCK_COMMENT>{
"*/"                  { BEGIN(MAIN); }
[^*\n]{1,64}           { }
"*"                   { }
\n                    { VESK::wrl::count_line_end(yylineno); }
<<EOF>>               {
                        // Input that could not be read has its own report.
                        if (!VESK::wrl::scan_refused()) std::cerr << "EOF in comment!\n";
                        BEGIN(MAIN);
                        WRL_END_RUN_AT_END();
                        return 0;
                      }
}

<INITIAL,MAIN>{
"<<"                  { WRL_TOKEN(LS); }
">>"                  { WRL_TOKEN(RS); }
"@@"                  { WRL_TOKEN(AT); }
"&&"                  { WRL_TOKEN(AND); }
"||"                  { WRL_TOKEN(OR); }
"<="                  { WRL_TOKEN(LE); }
">="                  { WRL_TOKEN(GE); }
"=="                  { WRL_TOKEN(EQ); }
"!="                  { WRL_TOKEN(NE); }
{LINE_END}            { VESK::wrl::count_line_end(yylineno); }
{BLANK}{1,64}         { }
  /* A NUL byte is no end of input: the grammar rejects it on its line. */
\0                    { WRL_TOKEN(VESK::wrl::s_invalid_byte); }
.                     { WRL_TOKEN(static_cast<unsigned char>(YYText()[0])); }
}

%%

namespace {
// The token most recently handed to the grammar.
int s_last_token = 0;
} // namespace

int yylex()
{
  s_last_token = VESK::wrl::s_instance->yylex();
  return s_last_token;
}

void yyerror(const char*)
{
  // Without a look-ahead (the parser stack overflowed right after a shift)
  // the token reported is the one just shifted.
  int token = yychar >= 0 ? yychar : s_last_token;
  if (token == VESK::wrl::s_token_too_long) {
    std::cerr << "Loader::load(): token longer than " << VESK::wrl::s_max_token_length
              << " bytes (line " << VESK::wrl::s_instance->lineno() << ")\n";
    return;
  }
  if (token == VESK::wrl::s_input_unreadable) {
    std::cerr << "Loader::load(): the input could not be read (line "
              << VESK::wrl::s_instance->lineno() << ")\n";
    return;
  }
  // A scene file must not reach the terminal with control bytes: only
  // printable ASCII is shown as itself.
  const unsigned byte = static_cast<unsigned>(token) & 0xffu;
  char shown[5] = {static_cast<char>(byte), '\0'};
  if (byte < 0x20 || byte > 0x7e) std::snprintf(shown, sizeof shown, "\\x%02x", byte);
  std::cerr << "Syntax error on line " << VESK::wrl::s_instance->lineno() << " token " << shown
            << '\n';
  std::exit(-1);
}
