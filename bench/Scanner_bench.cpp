// Scanning time of one long token (a comment, a string, a number, a DEF
// name, a run of blanks) of 1, 4 and 16 MB: the time per megabyte stays flat
// when scanning is linear in the file's size.

#include "core/wrl_parser.h"
#include "core/wrl_scanner.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

const std::size_t s_megabyte = 1u << 20;

// Scans \p text to its end; \return the number of tokens.
int scan_all(const std::string& text)
{
  std::istringstream in(text);
  wrlFlexLexer scanner(&in);
  int tokens = 0;
  for (int code = scanner.yylex(); code != 0; code = scanner.yylex()) {
    if (code == IDENTIFIER || code == STRING_LITERAL || code == NUMBER)
      VESK::wrl::delete_text(yylval.text);
    ++tokens;
  }
  return tokens;
}

void run(benchmark::State& state, const std::string& text)
{
  for (auto _ : state) benchmark::DoNotOptimize(scan_all(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

// A scene holding one token of state.range(0) megabytes of \p fill between
// \p before and \p after.
void BM_long_token(benchmark::State& state, const char* before, char fill, const char* after)
{
  const std::size_t length = static_cast<std::size_t>(state.range(0)) * s_megabyte;
  run(state, std::string("#VRML V2.0 utf8\n") + before + std::string(length, fill) + after);
}

#define LONG_TOKEN(name, before, fill, after) \
  BENCHMARK_CAPTURE(BM_long_token, name, before, fill, after) \
    ->RangeMultiplier(4)->Range(1, 16)->Unit(benchmark::kMillisecond)

LONG_TOKEN(line_comment, "#", 'c', "\nGroup {}\n");
LONG_TOKEN(block_comment, "/*", 'c', "*/ Group {}\n");
LONG_TOKEN(string, "WorldInfo { title \"", 's', "\" }\n");
LONG_TOKEN(number, "WorldInfo { info 1.", '5', " }\n");
LONG_TOKEN(def_name, "DEF ", 'n', " Group {}\n");
LONG_TOKEN(blanks, "Group {", ' ', "}\n");

} // namespace

BENCHMARK_MAIN();
