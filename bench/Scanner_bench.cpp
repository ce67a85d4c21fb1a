// Scanning time of one long comment or string, for 1, 2, 4 and 8 MB: the
// time per megabyte stays flat when scanning is linear in the file's size.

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

void BM_line_comment(benchmark::State& state)
{
  const std::size_t length = static_cast<std::size_t>(state.range(0)) * s_megabyte;
  run(state, "#VRML V2.0 utf8\n#" + std::string(length, 'c') + "\nGroup {}\n");
}

void BM_block_comment(benchmark::State& state)
{
  const std::size_t length = static_cast<std::size_t>(state.range(0)) * s_megabyte;
  run(state, "#VRML V2.0 utf8\n/*" + std::string(length, 'c') + "*/ Group {}\n");
}

void BM_string(benchmark::State& state)
{
  const std::size_t length = static_cast<std::size_t>(state.range(0)) * s_megabyte;
  run(state, "#VRML V2.0 utf8\nWorldInfo { title \"" + std::string(length, 's') + "\" }\n");
}

BENCHMARK(BM_line_comment)->RangeMultiplier(2)->Range(1, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_block_comment)->RangeMultiplier(2)->Range(1, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_string)->RangeMultiplier(2)->Range(1, 8)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
