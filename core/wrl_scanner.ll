/* VRML 2.0 scanner: longest match, two states (before and after the header). */

%top{
#define VESK_WRL_SCANNER_SOURCE
}

%{
#include "core/wrl_scanner.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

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

// Hands the token text to the grammar as a new string.
#define WRL_TEXT_TOKEN(code) \
  do { yylval.text = VESK::wrl::new_text(YYText(), YYLeng()); return (code); } while (0)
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

  /* Header lines, comments and strings are scanned in pieces of at most 64
     characters: a token longer than the input buffer is scanned again from
     its start each time the buffer is refilled, so one long token would
     cost time quadratic in its length. */

<INITIAL>{
"#VRML V2.0"          { BEGIN(HEADER_LINE); }
}

<HEADER_LINE>{
[^\r\n]{1,64}         { }
\r|\n                 { yyless(0); BEGIN(MAIN); }
}

<MAIN>{
"/*"                  { BEGIN(BLOCK_COMMENT); }
"#"                   { BEGIN(LINE_COMMENT); }

"TRUE"                { return K_TRUE; }
"FALSE"               { return K_FALSE; }
"DEF"                 { return K_DEF; }
"USE"                 { return K_USE; }
"PROTO"               { return K_PROTO; }
"EXTERNPROTO"         { return K_EXTERNPROTO; }
"TO"                  { return K_TO; }
"ROUTE"               { return K_ROUTE; }
"IS"                  { return K_IS; }
"NULL"                { return K_NULL; }
"eventIn"             { return K_EVENTIN; }
"eventOut"            { return K_EVENTOUT; }
"exposedField"        { return K_EXPOSEDFIELD; }
"field"               { return K_FIELD; }
"Script"              { return K_SCRIPT; }

"MFColor"             { return MFColor; }
"MFFloat"             { return MFFloat; }
"MFInt32"             { return MFInt32; }
"MFNode"              { return MFNode; }
"MFRotation"          { return MFRotation; }
"MFString"            { return MFString; }
"MFTime"              { return MFTime; }
"MFVec2f"             { return MFVec2f; }
"MFVec3f"             { return MFVec3f; }
"SFBool"              { return SFBool; }
"SFColor"             { return SFColor; }
"SFFloat"             { return SFFloat; }
"SFImage"             { return SFImage; }
"SFInt32"             { return SFInt32; }
"SFNode"              { return SFNode; }
"SFRotation"          { return SFRotation; }
"SFString"            { return SFString; }
"SFTime"              { return SFTime; }
"SFVec2f"             { return SFVec2f; }
"SFVec3f"             { return SFVec3f; }

{NUMBER}|{HEX_NUMBER} { WRL_TEXT_TOKEN(NUMBER); }
{ID_FIRST}{ID_REST}*  { WRL_TEXT_TOKEN(IDENTIFIER); }
\"                    { VESK::wrl::begin_literal(YYText()); BEGIN(DOUBLE_QUOTED); }
'                     { VESK::wrl::begin_literal(YYText()); BEGIN(SINGLE_QUOTED); }
}

<LINE_COMMENT>{
[^\n]{1,64}           { }
\n                    { /* the line feed is scanned as a line end */ yyless(0); BEGIN(MAIN); }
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
<<EOF>>               { BEGIN(MAIN); return static_cast<unsigned char>(VESK::wrl::end_literal_unclosed()); }
}

<BLOCK_COMMENT>{
"*/"                  { BEGIN(MAIN); }
[^*\n]{1,64}           { }
"*"                   { }
\n                    { ++yylineno; }
<<EOF>>               {
                        std::cerr << "EOF in comment!\n";
                        BEGIN(MAIN);
                        return 0;
                      }
}

<INITIAL,MAIN>{
"<<"                  { return LS; }
">>"                  { return RS; }
"@@"                  { return AT; }
"&&"                  { return AND; }
"||"                  { return OR; }
"<="                  { return LE; }
">="                  { return GE; }
"=="                  { return EQ; }
"!="                  { return NE; }
{LINE_END}            { ++yylineno; }
{BLANK}+              { }
  /* A NUL byte is no end of input: the grammar rejects it on its line. */
\0                    { return VESK::wrl::s_invalid_byte; }
.                     { return static_cast<unsigned char>(YYText()[0]); }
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
  std::cerr << "Syntax error on line " << VESK::wrl::s_instance->lineno()
            << " token " << static_cast<char>(token & 0xff) << '\n';
  std::exit(-1);
}
