/*
 * Runs the option parser on real command lines, optionally paired with a `.vesk.cfg` file, and
 * checks the resulting variables map, the parser's getters, the exceptions it throws and what it
 * prints. The Options fixture changes into the test directory in SetUp and back in TearDown, so
 * the file is written and read there. parse builds a C-style argv from words, prefixed with
 * "prog", and hands it to the parser. Table-driven tests cover values, errors and generic options.
 * The configure tests check how parsed settings are pushed into a Configuration, its Accumulation
 * and the Gfx_conf singleton.
 */
#include "interaction/Option_parser.h"

#include "core/Configuration.h"
#include "core/Gfx_conf.h"
#include "core/Trace.h"
#include "nodes/Accumulation.h"

#include "support/Cerr_capture.h"
#include "support/Program.h"

#include <boost/program_options/errors.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

using namespace VESK;
namespace po = boost::program_options;

namespace {

// Runs each test in a fresh directory, where `.vesk.cfg` may be written.
class Options : public ::testing::Test {
protected:
  void SetUp() override
  {
    char buffer[4096];
    // getcwd returns null if the path does not fit in 4096 bytes; the ASSERT then aborts the
    // set-up.
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    m_old_dir = buffer;
    ASSERT_EQ(chdir(vesk_test::temp_dir().c_str()), 0);
  }
  // Restores the starting directory, so later tests and the runner are unaffected.
  void TearDown() override { ASSERT_EQ(chdir(m_old_dir.c_str()), 0); }

  // Parses "prog" + args with `.vesk.cfg` holding cfg (no file when empty).
  static void parse(Option_parser& parser, const std::vector<std::string>& args, const std::string& cfg)
  {
    if (!cfg.empty()) vesk_test::write_file(".vesk.cfg", cfg);
    // "prog" fills argv[0], the program-name slot, as main would receive it.
    std::vector<std::string> words{"prog"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // &w[0] gives a writable char* into each string, which stays alive in words for the whole
    // call; the trailing nullptr ends argv as main's does.
    for (auto& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    // argc counts "prog" and the arguments but not the null terminator.
    parser(static_cast<int>(words.size()), argv.data());
  }

private:
  std::string m_old_dir;
};

// The stored value of an option as text; lists joined with ",".
std::string text_of(const po::variables_map& map, const std::string& name)
{
  if (!map.count(name)) return "<none>";
  const boost::any& value = map[name].value();
  // The pointer form of any_cast returns null on a type mismatch, so each type is tried in turn;
  // types other than bool, unsigned int and vector<string> give "<unknown type>".
  if (auto b = boost::any_cast<bool>(&value)) return *b ? "true" : "false";
  if (auto u = boost::any_cast<unsigned int>(&value)) return std::to_string(*u);
  if (auto list = boost::any_cast<std::vector<std::string>>(&value)) {
    std::string joined;
    // Worked: {"a","b","c"} becomes "a,b,c", with no leading comma.
    for (const auto& s : *list) joined += (joined.empty() ? "" : ",") + s;
    return joined;
  }
  return "<unknown type>";
}

struct Value_case {
  const char* name;
  std::vector<std::string> args;
  const char* cfg;
  const char* option;
  const char* expected;
};

class Option_values : public Options, public ::testing::WithParamInterface<Value_case> {};

TEST_P(Option_values, CommandLineThenConfigurationFile)
{
  const Value_case& c = GetParam();
  Option_parser parser;
  parse(parser, c.args, c.cfg);
  EXPECT_EQ(text_of(parser.get_variable_map(), c.option), c.expected);
}

// Traced: in InputPathsComposeAcrossSources, "-I a" and "--input-path b" from the command line
// come first and "c" from the file follows, giving a,b,c. In CommandLineWinsOverFile, "-v 1" beats
// verbose=2. In WordsAreInputFiles, "1" is taken as -v's value, while x.wrl and y.wrl become input
// files. In LongNameWinsOverSecond, --map-texture true beats --tm false regardless of order.
INSTANTIATE_TEST_SUITE_P(
  Table, Option_values,
  ::testing::Values(
    Value_case{"VerboseDefault", {}, "", "verbose", "0"},
    Value_case{"VerboseFromFile", {}, "verbose=2\n", "verbose", "2"},
    Value_case{"CommandLineWinsOverFile", {"-v", "1"}, "verbose=2\n", "verbose", "1"},
    Value_case{"QuiteTakesAValue", {"--quite", "false"}, "", "quite", "false"},
    Value_case{"QuiteDefaultsToTrue", {}, "", "quite", "true"},
    Value_case{"AccumulateShortName", {"-A", "1"}, "", "accumulate", "true"},
    Value_case{"InputPathsComposeAcrossSources", {"-I", "a", "--input-path", "b"}, "input-path=c\n",
               "input-path", "a,b,c"},
    Value_case{"WordsAreInputFiles", {"x.wrl", "-v", "1", "y.wrl"}, "", "input-file", "x.wrl,y.wrl"},
    Value_case{"NoInputFile", {}, "", "input-file", "<none>"},
    Value_case{"SecondNameTm", {"--tm", "false"}, "", "map-texture", "false"},
    Value_case{"SecondNameDfps", {"--dfps", "true"}, "", "fps-display", "true"},
    Value_case{"SecondNameVboInFile", {}, "vbo=false\n", "use-vertex-buffer-object", "false"},
    Value_case{"SecondNameVa", {"--va", "no"}, "", "use-vertex-array", "false"},
    Value_case{"LongNameWinsOverSecond", {"--tm", "false", "--map-texture", "true"}, "", "map-texture",
               "true"},
    Value_case{"LongNameWinsInFile", {}, "dfps=true\nfps-display=false\n", "fps-display", "false"},
    Value_case{"SecondNameOnCommandLineWinsOverFile", {"--tm", "false"}, "map-texture=true\n",
               "map-texture", "false"},
    Value_case{"FileSecondNameWhenCommandLineSilent", {}, "tm=off\n", "map-texture", "false"},
    Value_case{"BenchSamples", {"-s", "20"}, "", "samples", "20"},
    Value_case{"BenchHeaderFromFile", {}, "header=false\n", "header", "false"},
    Value_case{"BenchNameLengthDefault", {}, "", "name-length", "32"}),
  [](const ::testing::TestParamInfo<Value_case>& info) { return std::string(info.param.name); });

TEST_F(Options, MembersFollowTheSettingsWhicheverNameGaveThem)
{
  Option_parser parser;
  // "-q 0" turns quite mode off, "-i 4" sets iterations, and the file's tm=false turns texture
  // mapping off. Vertex arrays, accumulation and samples (10) keep their defaults.
  parse(parser, {"--dfps", "true", "--vbo", "false", "-v", "3", "-q", "0", "-i", "4"}, "tm=false\n");
  EXPECT_TRUE(parser.is_fps_display());
  EXPECT_FALSE(parser.is_use_vertex_buffer_object());
  EXPECT_FALSE(parser.is_map_texture());
  EXPECT_TRUE(parser.is_use_vertex_array());
  EXPECT_FALSE(parser.is_accumulate());
  EXPECT_EQ(parser.get_verbose_level(), 3u);
  EXPECT_FALSE(parser.is_quite());
  EXPECT_EQ(parser.get_iterations(), 4u);
  EXPECT_EQ(parser.get_samples(), 10u);
}

struct Error_case {
  const char* name;
  std::vector<std::string> args;
  const char* cfg;
  const char* message;
};

class Option_errors : public Options, public ::testing::WithParamInterface<Error_case> {};

TEST_P(Option_errors, RaiseTheOptionLibrarysError)
{
  const Error_case& c = GetParam();
  Option_parser parser;
  try {
    parse(parser, c.args, c.cfg);
    // Reached only if parsing did not throw.
    FAIL() << "no error";
  }
  catch (const po::error& e) {
    // Only the text of what() is compared, so the exact wording of the option library's message
    // matters.
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
  Table, Option_errors,
  ::testing::Values(
    Error_case{"TraceNameIsCaseSensitive", {"-T", "Sim"}, "", "invalid value"},
    Error_case{"TraceNameInFile", {}, "trace=everything\n", "invalid value"},
    Error_case{"UnknownOption", {"--bogus"}, "", "unrecognised option '--bogus'"},
    Error_case{"BooleanNeedsAValue", {"--accumulate"}, "",
               "the required argument for option '--accumulate' is missing"},
    Error_case{"BadBooleanUnderSecondName", {"--tm", "maybe"}, "",
               "the argument ('maybe') for option '--tm' is invalid. Valid choices are 'on|off', "
               "'yes|no', '1|0' and 'true|false'"},
    Error_case{"GivenTwice", {"-v", "1", "-v", "2"}, "",
               "option '--verbose' cannot be specified more than once"},
    Error_case{"GenericOptionsAreCommandLineOnly", {}, "help=1\n", "unrecognised option 'help'"},
    Error_case{"InputFileIsCommandLineOnly", {}, "input-file=x.wrl\n",
               "unrecognised option 'input-file'"}),
  [](const ::testing::TestParamInfo<Error_case>& info) { return std::string(info.param.name); });

TEST_F(Options, TraceNamesEnableTheirCategoriesAndCompose)
{
  Option_parser first;
  parse(first, {"-T", "sim", "--trace", "event"}, "");
  // Bits 4 and 8 come from sim and event.
  EXPECT_EQ(Trace::get_instance()->get_mask(), 4u | 8u);
  Option_parser second;
  parse(second, {"-T", "cgm"}, "trace=graphics\n");
  // The Trace singleton keeps the first parser's bits; the second adds 64 and 1 from cgm and
  // graphics.
  EXPECT_EQ(Trace::get_instance()->get_mask(), 4u | 8u | 64u | 1u);
  EXPECT_EQ(Option_parser::number_trace_opts(), 7u);
}

struct Generic_case {
  const char* name;
  std::vector<std::string> args;
  int code;
  const char* out; // empty: help, checked elsewhere
};

class Generic_options : public Options, public ::testing::WithParamInterface<Generic_case> {};

TEST_P(Generic_options, PrintTheirTextAndThrowTheirCode)
{
  const Generic_case& c = GetParam();
  Option_parser parser;
  // Collects what is written to std::cout during the parse.
  vesk_test::Stream_capture out(std::cout);
  try {
    parse(parser, c.args, "");
    FAIL() << "no exception";
  }
  catch (const Generic_option_parser::Generic_option_exception& e) {
    // Each generic option has its own code: version 3, author 0, license 2, help 1. When several
    // are given, help wins, and version wins over author, whatever their order.
    EXPECT_EQ(e.get_code(), c.code);
  }
  // An empty expected text means the output is not compared here.
  if (*c.out) {
    EXPECT_EQ(out.str(), c.out);
  }
}

INSTANTIATE_TEST_SUITE_P(
  Table, Generic_options,
  ::testing::Values(
    Generic_case{"Version", {"--version"}, 3, "1_00\n"},
    Generic_case{"Author", {"--author"}, 0, "The VESK developers\n"},
    Generic_case{"License", {"--license"}, 2,
                 "VESK may be used under the terms of the license that comes with it\n"},
    Generic_case{"Help", {"--help"}, 1, ""},
    Generic_case{"HelpActsFirst", {"--version", "--license", "--help"}, 1, ""},
    Generic_case{"VersionBeforeAuthor", {"--author", "--version"}, 3, "1_00\n"}),
  [](const ::testing::TestParamInfo<Generic_case>& info) { return std::string(info.param.name); });

TEST_F(Options, HelpListsTheGroupsInOrder)
{
  Option_parser parser;
  vesk_test::Stream_capture out(std::cout);
  EXPECT_THROW(parse(parser, {"--help"}, ""), Generic_option_parser::Generic_option_exception);
  const std::vector<std::string> lines = vesk_test::lines(out.str());
  std::vector<std::string> titles;
  for (const auto& line : lines)
    if (!line.empty() && line.back() == ':') titles.push_back(line);
  EXPECT_EQ(titles, (std::vector<std::string>{"VESK generic options:", "VESK configuration options:",
                                              "VESK configuration options:", "VESK bench options:"}));
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("  --license                             print license"));
  EXPECT_TRUE(has("  -q [ --quite ] arg (=1)               quite mode"));
  EXPECT_TRUE(has("  -T [ --trace ] arg                    trace options"));
  EXPECT_TRUE(has("                                          vrml_parsing"));
  EXPECT_TRUE(has("  --tm arg (=1)                         map texture"));
  EXPECT_TRUE(has("  --dfps arg (=0)                       display FPS"));
  EXPECT_TRUE(has("  -i [ --iterations ] arg (=1)          number of iterations"));
  // The hidden input file is not listed.
  EXPECT_EQ(out.str().find("input-file"), std::string::npos);
  EXPECT_EQ(out.str().back(), '\n');
}

TEST_F(Options, ConfigureOverridesTheScenesSettings)
{
  Configuration conf;
  Accumulation accumulation;
  conf.set_accumulation(&accumulation);
  // As a scene file would have set them.
  conf.set_display_fps(true);
  conf.set_texture_map(false);
  accumulation.set_enabled(true);
  Gfx_conf::get_instance()->set_vertex_buffer_object_supported(true);

  Option_parser defaults;
  parse(defaults, {}, "");
  // Even with no options given, the defaults override the scene's settings: FPS display off,
  // texture mapping on and accumulation disabled.
  defaults.configure(defaults.get_variable_map(), &conf);
  EXPECT_FALSE(conf.is_display_fps());
  EXPECT_TRUE(conf.is_texture_map());
  EXPECT_FALSE(accumulation.is_enabled());
  EXPECT_TRUE(Gfx_conf::get_instance()->is_vertex_buffer_object_supported()); // true changes nothing

  Option_parser given;
  parse(given, {"--dfps", "1", "-A", "true", "--tm", "false", "--vbo", "false"}, "");
  given.configure(given.get_variable_map(), &conf);
  EXPECT_TRUE(conf.is_display_fps());
  EXPECT_FALSE(conf.is_texture_map());
  EXPECT_TRUE(accumulation.is_enabled());
  // An explicit false turns vertex buffer object support off.
  EXPECT_FALSE(Gfx_conf::get_instance()->is_vertex_buffer_object_supported());
}

TEST_F(Options, ConfigureWithoutAccumulationOrConfigurationIsHarmless)
{
  Configuration conf;
  conf.set_display_fps(true);
  Option_parser parser;
  parse(parser, {"-A", "true"}, "");
  parser.configure(parser.get_variable_map(), &conf);
  // Both calls only have to return without throwing or crashing, one with a null configuration and
  // one with a single null argument; nothing is checked afterwards.
  EXPECT_FALSE(conf.is_display_fps());
  // "-A true" has no accumulation to act on; the configuration still has none afterwards.
  EXPECT_EQ(conf.get_accumulation(), nullptr);
  parser.configure(parser.get_variable_map(), nullptr);
  parser.configure(nullptr);
}

} // namespace
