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
%x BLOCK_COMMENT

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

<INITIAL>{
"#VRML V2.0"[^\r\n]*  { BEGIN(MAIN); }
}

<MAIN>{
"/*"                  { BEGIN(BLOCK_COMMENT); }
"#"[^\n]*             { /* line comment; the line feed is scanned next */ }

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
\"([^"\\]|\\[^\n])*\" { WRL_TEXT_TOKEN(STRING_LITERAL); }
'([^'\\]|\\[^\n])*'   { WRL_TEXT_TOKEN(STRING_LITERAL); }
}

<BLOCK_COMMENT>{
"*/"                  { BEGIN(MAIN); }
[^*\n]+               { }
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
