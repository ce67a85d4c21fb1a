// The player as a user runs it: command lines, exit statuses and what it
// prints, its window, what it draws (read back from screenshots) and the
// files it writes, driven with xdotool on the test display.

#include "support/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using vesk_test::Program;
using vesk_test::Run_options;
using vesk_test::Run_result;

namespace {

std::string player() { return vesk_test::built("apps/player/player"); }

// A unit box facing the camera, lit by the head light, on the black default
// background.
const char* const s_box_scene =
  "#VRML V2.0 utf8\n"
  "Shape {\n"
  "  appearance Appearance { material Material { emissiveColor 1 1 1 } }\n"
  "  geometry Box { }\n"
  "}\n";

// The same box turned about the view axis, so that its edges slant, with an
// accumulation node in the configuration.
const char* const s_accumulation_scene =
  "#VRML V2.0 utf8\n"
  "veskConfiguration { accumulation Accumulation { } }\n"
  "Transform {\n"
  "  rotation 0 0 1 0.3\n"
  "  children Shape {\n"
  "    appearance Appearance { material Material { diffuseColor 1 1 1 } }\n"
  "    geometry Box { }\n"
  "  }\n"
  "}\n";

// A scene the factory cannot read.
const char* const s_unknown_node_scene =
  "#VRML V2.0 utf8\n"
  "Shape { geometry Frobnicate { } }\n";

// Escape, then the finished run; the key is released here since the program
// ends on the press.
Run_result quit(Program& program, const std::string& window)
{
  program.key(window, "Escape");
  return program.wait();
}

// The player run on scene text from a fresh directory (the scene's name
// starting with stem), with args before the scene's name; while_shown is
// called once its window shows.
vesk_test::Scene_run run_player(const std::string& scene, const std::string& stem,
                                const std::vector<std::string>& args = {},
                                const std::function<void(Program&, const std::string&)>&
                                  while_shown = {})
{
  std::vector<std::string> command{player()};
  command.insert(command.end(), args.begin(), args.end());
  vesk_test::Scene_options options;
  options.stem = stem;
  options.while_shown = while_shown;
  return vesk_test::run_scene(scene, command, options);
}

std::vector<std::string> lines(const std::string& text) { return vesk_test::lines(text); }

// The window of a started player, or a failure.
std::string window_of(Program& program, const std::string& title)
{
  const std::string window = program.find_window(title);
  EXPECT_FALSE(window.empty()) << "no window titled " << title;
  return window;
}

// What a screenshot shows of the lit shape in columns [x0, x1): how many
// pixels, their centroid and the size of their bounding box.
struct Blob {
  int count = 0;
  double cx = 0;
  double cy = 0;
  int width = 0;
  int height = 0;
};

Blob measure(const vesk_test::Image_rgb& image, int x0, int x1)
{
  Blob blob;
  int min_x = x1, max_x = x0 - 1, min_y = image.height, max_y = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = x0; x < x1; ++x) {
      const auto c = image.at(x, y);
      if (std::max({c[0], c[1], c[2]}) < 40) continue;
      ++blob.count;
      blob.cx += x;
      blob.cy += y;
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
    }
  }
  if (blob.count) {
    blob.cx /= blob.count;
    blob.cy /= blob.count;
    blob.width = max_x - min_x + 1;
    blob.height = max_y - min_y + 1;
  }
  return blob;
}

// Pixels of column range [x0, x1) that are neither background nor the
// shape's full colour: the blended edges antialiasing leaves.
int count_blended(const vesk_test::Image_rgb& image, int x0, int x1, int full)
{
  int count = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = x0; x < x1; ++x) {
      const int v = image.at(x, y)[0];
      if (v > full * 0.2 && v < full * 0.8) ++count;
    }
  return count;
}

// The brightest red value in columns [x0, x1).
int brightest(const vesk_test::Image_rgb& image, int x0, int x1)
{
  int best = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = x0; x < x1; ++x) best = std::max<int>(best, image.at(x, y)[0]);
  return best;
}

template <typename Case>
void print_case(const Case& c, std::ostream* os) { *os << c.name; }

// Options, exit statuses and messages, before any window -----------------------

struct Option_case {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string out;   // expected standard output, whole (or a line it holds, see below)
  bool out_contains; // out is a set of lines that must appear, in order
  std::string err;   // expected standard error, whole
};

void PrintTo(const Option_case& c, std::ostream* os) { print_case(c, os); }

class Player_options : public ::testing::TestWithParam<Option_case> {};

TEST_P(Player_options, EndWithTheirStatusAndText)
{
  const Option_case& c = GetParam();
  std::vector<std::string> args{player()};
  args.insert(args.end(), c.args.begin(), c.args.end());
  Run_options options;
  options.cwd = vesk_test::temp_dir();
  options.unset_env = {"ROOT"};
  const Run_result result = vesk_test::run(args, options);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.err, c.err);
  if (!c.out_contains) {
    EXPECT_EQ(result.out, c.out);
    return;
  }
  // Each expected line appears, in order.
  const std::vector<std::string> got = lines(result.out);
  auto at = got.begin();
  for (const std::string& want : lines(c.out)) {
    at = std::find(at, got.end(), want);
    ASSERT_NE(at, got.end()) << "missing line \"" << want << "\" in\n" << result.out;
  }
}

const std::string s_help_lines =
  "VESK generic options:\n"
  "VESK configuration options:\n"
  "VESK bench options:\n"
  "Window options:\n"
  "  -W [ --width ] arg (=720)             window width\n"
  "  -H [ --height ] arg (=576)            window height\n"
  "  -X [ --x ] arg (=0)                   window origin X position\n"
  "  -Y [ --y ] arg (=0)                   window origin Y position\n"
  "  -F [ --full-screen ] arg (=0)         full screen\n"
  "Player options:\n"
  "  -G [ --grid ] arg (=0)                draw grid\n"
  "  --display-texture-info arg (=0)       display texture information\n"
  "  --display-geometry-info arg (=0)      display geometry information\n"
  "  --bench arg (=0)                      bench\n"
  "  --viewport-scale arg (=1)             scale viewport\n"
  "  --viewport-margin arg (=0)            mrgin viewport\n";

INSTANTIATE_TEST_SUITE_P(
  Table, Player_options,
  ::testing::Values(
    Option_case{"Help", {"--help"}, 0, s_help_lines, true, ""},
    Option_case{"Version", {"--version"}, 0, "1_00\n", false, ""},
    Option_case{"UndeclaredOption", {"--frobnicate", "x.wrl"}, 1, "", false,
                "unrecognised option '--frobnicate'\n"},
    Option_case{"BooleanWithoutValue", {"x.wrl", "--grid"}, 1, "", false,
                "the required argument for option '--grid' is missing\n"},
    Option_case{"BadBooleanValue", {"--grid", "maybe", "x.wrl"}, 1, "", false,
                "the argument ('maybe') for option '--grid' is invalid. Valid choices are "
                "'on|off', 'yes|no', '1|0' and 'true|false'\n"},
    Option_case{"NoInputFile", {}, 1, "", false, "input file missing!\n"},
    Option_case{"EmptyInputFileName", {""}, 1, "", false, "input file missing!\n"},
    Option_case{"InputFileFoundNowhere", {"nowhere.wrl"}, 255, "", false,
                "cannot find file  (nowhere.wrl)!\n"},
    Option_case{"ZeroViewportScale", {"--viewport-scale", "0", "x.wrl"}, 1, "", false,
                "the argument ('0') for option '--viewport-scale' is invalid\n"},
    Option_case{"NegativeViewportScale", {"--viewport-scale", "-1.5", "x.wrl"}, 1, "", false,
                "the argument ('-1.5') for option '--viewport-scale' is invalid\n"},
    Option_case{"NanViewportScale", {"--viewport-scale", "nan", "x.wrl"}, 1, "", false,
                "the argument ('nan') for option '--viewport-scale' is invalid\n"},
    // The window manager takes ints; a size must be positive, a position not
    // negative. As for every option error, the command line's message gives
    // the long name, also for a short option.
    Option_case{"ZeroWidth", {"--width", "0", "x.wrl"}, 1, "", false,
                "the argument ('0') for option '--width' is invalid\n"},
    Option_case{"NegativeHeight", {"-H", "-1", "x.wrl"}, 1, "", false,
                "the argument ('-1') for option '--height' is invalid\n"},
    Option_case{"WidthBeyondInt", {"-W", "2147483648", "x.wrl"}, 1, "", false,
                "the argument ('2147483648') for option '--width' is invalid\n"},
    Option_case{"HeightBeyondUnsigned", {"--height", "4294967296", "x.wrl"}, 1, "", false,
                "the argument ('4294967296') for option '--height' is invalid\n"},
    Option_case{"NegativeX", {"-X", "-1", "x.wrl"}, 1, "", false,
                "the argument ('-1') for option '--x' is invalid\n"},
    Option_case{"NegativeY", {"--y", "-30", "x.wrl"}, 1, "", false,
                "the argument ('-30') for option '--y' is invalid\n"},
    Option_case{"YBeyondInt", {"--y", "3000000000", "x.wrl"}, 1, "", false,
                "the argument ('3000000000') for option '--y' is invalid\n"},
    // X addresses pixels with 16-bit signed coordinates: larger sizes and
    // positions wrap, or reach the GL driver as a window it cannot hold.
    Option_case{"WidthBeyondSixteenBits", {"-W", "100000", "-H", "100000", "x.wrl"}, 1, "", false,
                "the argument ('100000') for option '--width' is invalid\n"},
    Option_case{"HeightBeyondSixteenBits", {"-H", "70000", "x.wrl"}, 1, "", false,
                "the argument ('70000') for option '--height' is invalid\n"},
    Option_case{"XBeyondSixteenBits", {"-X", "32768", "x.wrl"}, 1, "", false,
                "the argument ('32768') for option '--x' is invalid\n"}),
  [](const ::testing::TestParamInfo<Option_case>& info) { return std::string(info.param.name); });

// The configuration file's values are checked as the command line's are;
// the message names the option as the file writes it.
struct Config_case {
  const char* name;
  std::string config;
  std::string err;
};

void PrintTo(const Config_case& c, std::ostream* os) { *os << c.name; }

class Player_config_file : public ::testing::TestWithParam<Config_case> {};

TEST_P(Player_config_file, RejectsAnInvalidValue)
{
  Run_options options;
  options.cwd = vesk_test::temp_dir();
  options.unset_env = {"ROOT"};
  vesk_test::write_file(options.cwd + "/.vesk.cfg", GetParam().config);
  const Run_result result = vesk_test::run({player(), "x.wrl"}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, GetParam().err);
  EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(
  Table, Player_config_file,
  ::testing::Values(
    Config_case{"ZeroWidth", "width = 0\n", "the argument ('0') for option 'width' is invalid\n"},
    Config_case{"NegativeX", "x = -4\n", "the argument ('-4') for option 'x' is invalid\n"},
    Config_case{"HeightBeyondSixteenBits", "height = 70000\n",
                "the argument ('70000') for option 'height' is invalid\n"},
    Config_case{"ZeroViewportScale", "viewport-scale = 0\n",
                "the argument ('0') for option 'viewport-scale' is invalid\n"}),
  [](const ::testing::TestParamInfo<Config_case>& info) { return std::string(info.param.name); });

// A negative margin is a valid signed value: the player goes on to look for
// its file.
TEST(PlayerOptions, AcceptNegativeMargin)
{
  Run_options options;
  options.cwd = vesk_test::temp_dir();
  const Run_result result =
    vesk_test::run({player(), "--viewport-margin", "-12", "nowhere.wrl"}, options);
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.err, "cannot find file  (nowhere.wrl)!\n");
}

// The input file is looked up in ".", then in $ROOT/data/vrml, then in each
// input-path directory; the path found is printed first.
struct Search_case {
  const char* name;
  bool in_cwd, in_root, in_first_path, in_second_path;
  const char* found_in; // "cwd", "root", "first", "second"
};

void PrintTo(const Search_case& c, std::ostream* os) { print_case(c, os); }

class Player_search : public ::testing::TestWithParam<Search_case> {};

TEST_P(Player_search, TakesTheFirstDirectoryThatHoldsTheFile)
{
  const Search_case& c = GetParam();
  const std::string cwd = vesk_test::temp_dir();
  const std::string root = vesk_test::temp_dir();
  const std::string first = vesk_test::temp_dir();
  const std::string second = vesk_test::temp_dir();
  ASSERT_EQ(mkdir((root + "/data").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root + "/data/vrml").c_str(), 0755), 0);
  const std::string name = vesk_test::unique_scene_name("search");
  if (c.in_cwd) vesk_test::write_file(cwd + "/" + name, s_box_scene);
  if (c.in_root) vesk_test::write_file(root + "/data/vrml/" + name, s_box_scene);
  if (c.in_first_path) vesk_test::write_file(first + "/" + name, s_box_scene);
  if (c.in_second_path) vesk_test::write_file(second + "/" + name, s_box_scene);
  // A directory of the file's name is passed over.
  ASSERT_EQ(mkdir((first + "/" + name).c_str(), 0755) == 0, !c.in_first_path);

  const std::string found = std::string(c.found_in) == "cwd"    ? "./" + name
                            : std::string(c.found_in) == "root"  ? root + "/data/vrml/" + name
                            : std::string(c.found_in) == "first" ? first + "/" + name
                                                                 : second + "/" + name;
  Run_options options;
  options.cwd = cwd;
  options.env = {"ROOT=" + root};
  Program program({player(), "-I", first, "--input-path", second, name}, options);
  const std::string window = window_of(program, name);
  ASSERT_FALSE(window.empty());
  const Run_result result = quit(program, window);
  EXPECT_EQ(result.status, 0);
  const std::vector<std::string> out = lines(result.out);
  ASSERT_EQ(out.size(), 2u) << result.out;
  EXPECT_EQ(out[0], found);
  EXPECT_EQ(out[1], "0");
}

INSTANTIATE_TEST_SUITE_P(
  Table, Player_search,
  ::testing::Values(Search_case{"CurrentDirectoryFirst", true, true, true, true, "cwd"},
                    Search_case{"RootBeforeInputPath", false, true, true, true, "root"},
                    Search_case{"InputPathsInOrder", false, false, true, true, "first"},
                    Search_case{"LastInputPath", false, false, false, true, "second"}),
  [](const ::testing::TestParamInfo<Search_case>& info) { return std::string(info.param.name); });

TEST(PlayerSearch, WithoutRootTheFileIsNotFoundThere)
{
  const std::string cwd = vesk_test::temp_dir();
  const std::string root = vesk_test::temp_dir();
  ASSERT_EQ(mkdir((root + "/data").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root + "/data/vrml").c_str(), 0755), 0);
  const std::string name = vesk_test::unique_scene_name("noroot");
  vesk_test::write_file(root + "/data/vrml/" + name, s_box_scene);
  Run_options options;
  options.cwd = cwd;
  options.unset_env = {"ROOT"};
  const Run_result result = vesk_test::run({player(), name}, options);
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.err, "cannot find file  (" + name + ")!\n");
}

// A file that is found but cannot be read ends the player after the
// loader's message, with no "0" line.
TEST(PlayerLoad, UnloadableFileEndsWithMinusOne)
{
  const std::string cwd = vesk_test::temp_dir();
  const std::string name = vesk_test::unique_scene_name("unknown");
  vesk_test::write_file(cwd + "/" + name, s_unknown_node_scene);
  Run_options options;
  options.cwd = cwd;
  const Run_result result = vesk_test::run({player(), name}, options);
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.out, "./" + name + "\n");
  const std::vector<std::string> err = lines(result.err);
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.back(), "Failed to parse ./" + name + "!");
}

// The window ---------------------------------------------------------------

struct Window_case {
  const char* name;
  std::vector<std::string> args;
  int x, y, width, height;
};

void PrintTo(const Window_case& c, std::ostream* os) { print_case(c, os); }

class Player_window : public ::testing::TestWithParam<Window_case> {};

TEST_P(Player_window, TakesItsTitleSizeAndPosition)
{
  const Window_case& c = GetParam();
  // Found by its title: the file name as typed.
  const vesk_test::Scene_run result =
    run_player(s_box_scene, "window", c.args, [&c](Program& program, const std::string& window) {
      const auto geometry = program.geometry(window);
      EXPECT_EQ(geometry[2], c.width);
      EXPECT_EQ(geometry[3], c.height);
      EXPECT_EQ(geometry[0], c.x);
      EXPECT_EQ(geometry[1], c.y);
    });
  ASSERT_TRUE(result.shown);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(
  Table, Player_window,
  // The window manager's default position of the first window is (0, 30).
  ::testing::Values(Window_case{"Defaults", {}, 0, 30, 720, 576},
                    Window_case{"SizeAndPosition", {"-W", "300", "-H", "200", "-X", "40", "-Y", "60"},
                                40, 60, 300, 200},
                    Window_case{"XAloneMoves", {"--width", "320", "--height", "240", "--x", "5"},
                                5, 0, 320, 240},
                    Window_case{"ZeroPositionStaysDefault", {"-X", "0", "-Y", "0", "-W", "200", "-H", "100"},
                                0, 30, 200, 100}),
  [](const ::testing::TestParamInfo<Window_case>& info) { return std::string(info.param.name); });

// The two views ------------------------------------------------------------

// Starts the player on scene text in a 400 by 200 window away from the
// screen edge; returns a screenshot taken once the frame is drawn: something
// shows, after the given number of accumulation samples (each announced by
// a line "2").
vesk_test::Image_rgb show(const char* scene, const std::vector<std::string>& extra,
                          Run_result* finished = nullptr, int accumulation_samples = 0,
                          const std::vector<std::string>& env = {})
{
  std::vector<std::string> args{player(), "-W", "400", "-H", "200", "-X", "20", "-Y", "20"};
  args.insert(args.end(), extra.begin(), extra.end());
  vesk_test::Scene_options options;
  options.stem = "view";
  options.run.env = env;
  vesk_test::Image_rgb image;
  options.while_shown = [&](Program& program, const std::string& window) {
    if (accumulation_samples > 0) {
      EXPECT_TRUE(program.wait_for_output("\n2", accumulation_samples));
    }
    image = program.wait_for_frame(window, vesk_test::has_content);
  };
  const vesk_test::Scene_run result = vesk_test::run_scene(scene, args, options);
  if (!result.shown) return {};
  EXPECT_EQ(result.status, 0);
  if (finished) *finished = result;
  return image;
}

TEST(PlayerViews, DrawTheSceneAlikeInBothHalves)
{
  const vesk_test::Image_rgb image = show(s_box_scene, {});
  ASSERT_EQ(image.width, 400);
  ASSERT_EQ(image.height, 200);
  const Blob left = measure(image, 0, 200);
  ASSERT_GT(left.count, 100);
  int differing = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const auto a = image.at(x, y);
      const auto b = image.at(x + 200, y);
      for (int i = 0; i < 3; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > 2) ++differing;
    }
  EXPECT_EQ(differing, 0);
  // Each view is centred in its half.
  EXPECT_NEAR(left.cx, 100, 1.0);
  EXPECT_NEAR(left.cy, 100, 1.0);
}

// Each view is scale times half the window about its own centre, and a
// margin moves both toward the middle; measured against the plain views.
struct Viewport_case {
  const char* name;
  const char* scale;
  const char* margin;
  double size_ratio;
  double shift; // toward the middle, pixels
};

void PrintTo(const Viewport_case& c, std::ostream* os) { print_case(c, os); }

class Player_viewports : public ::testing::TestWithParam<Viewport_case> {};

TEST_P(Player_viewports, ScaleAboutTheCentreAndMoveByTheMargin)
{
  const Viewport_case& c = GetParam();
  const vesk_test::Image_rgb plain = show(s_box_scene, {});
  const vesk_test::Image_rgb image =
    show(s_box_scene, {"--viewport-scale", c.scale, "--viewport-margin", c.margin});
  ASSERT_EQ(image.width, 400);
  const Blob plain_left = measure(plain, 0, 200);
  const Blob left = measure(image, 0, 200);
  const Blob right = measure(image, 200, 400);
  ASSERT_GT(plain_left.count, 100);
  for (const Blob* view : {&left, &right}) {
    EXPECT_NEAR(view->width, plain_left.width * c.size_ratio, 2.0);
    EXPECT_NEAR(view->height, plain_left.height * c.size_ratio, 2.0);
    EXPECT_NEAR(view->cy, plain_left.cy, 1.0);
  }
  EXPECT_NEAR(left.cx, plain_left.cx + c.shift, 1.0);
  EXPECT_NEAR(right.cx, plain_left.cx + 200 - c.shift, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
  Table, Player_viewports,
  ::testing::Values(Viewport_case{"Enlarged", "1.5", "0", 1.5, 0},
                    Viewport_case{"Shrunk", "0.5", "0", 0.5, 0},
                    Viewport_case{"Margin", "1", "10", 1.0, 10},
                    Viewport_case{"NegativeMargin", "1", "-10", 1.0, -10}),
  [](const ::testing::TestParamInfo<Viewport_case>& info) { return std::string(info.param.name); });

// With the scene's accumulation node switched on, a still frame takes a run
// of eight samples, each announced by "2", and the slanted edges come out
// blended; without the option the run never starts and the edges stay hard.
TEST(PlayerAccumulation, AntialiasesStillFrames)
{
  Run_result on_result, off_result;
  const vesk_test::Image_rgb on = show(s_accumulation_scene, {"-A", "true"}, &on_result, 8);
  const vesk_test::Image_rgb off = show(s_accumulation_scene, {}, &off_result);
  ASSERT_EQ(on.width, 400);
  ASSERT_EQ(off.width, 400);

  const std::vector<std::string> out = lines(on_result.out);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[1], "0");
  const long twos = std::count(out.begin(), out.end(), "2");
  EXPECT_EQ(twos + 2, static_cast<long>(out.size())) << on_result.out;
  EXPECT_GE(twos, 8);
  EXPECT_EQ(twos % 8, 0);
  EXPECT_EQ(lines(off_result.out).size(), 2u) << off_result.out;

  const int full = brightest(off, 200, 400);
  ASSERT_GT(full, 100);
  const int blended_on = count_blended(on, 200, 400, full);
  const int blended_off = count_blended(off, 200, 400, full);
  EXPECT_GT(blended_on, 100);
  EXPECT_GT(blended_on, 4 * blended_off);
  // The averaged image is the same box.
  const Blob box_on = measure(on, 200, 400);
  const Blob box_off = measure(off, 200, 400);
  EXPECT_NEAR(box_on.cx, box_off.cx, 1.0);
  EXPECT_NEAR(box_on.cy, box_off.cy, 1.0);

  // The left view is drawn without jitter in every sample: it comes out as
  // without the option, hard edges in place.
  int differing = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      for (int i = 0; i < 3; ++i)
        if (std::abs(int(on.at(x, y)[i]) - int(off.at(x, y)[i])) > 2) ++differing;
  EXPECT_EQ(differing, 0);
  EXPECT_GT(measure(on, 0, 200).count, 100);
}

// Values OpenGL would refuse or that would turn the view inside out are
// brought into range: a zero field of view (reported, the default kept), a
// negative radius scale, spot-light angles beyond a quarter turn or below
// zero. Mesa reports every GL error on the standard error stream.
TEST(PlayerGuards, OutOfRangeViewAndLightDrawWithoutGlErrors)
{
  const char* const scene =
    "#VRML V2.0 utf8\n"
    "Viewpoint { fieldOfView 0 radiusScale -1.1 }\n"
    "SpotLight { beamWidth -1 cutOffAngle 2 location 0 0 5 direction 0 0 -1 }\n"
    "SpotLight { beamWidth 3 cutOffAngle -1 location 0 0 5 direction 0 0 -1 }\n"
    "Shape {\n"
    "  appearance Appearance { material Material { emissiveColor 1 1 1 } }\n"
    "  geometry Box { }\n"
    "}\n";
  Run_result finished;
  const vesk_test::Image_rgb image = show(scene, {}, &finished, 0, {"MESA_DEBUG=1"});
  ASSERT_EQ(image.width, 400);
  EXPECT_EQ(finished.err,
            "Camera::set_field_of_view(): field of view not within (0, pi) (0)\n");
  const Blob left = measure(image, 0, 200), right = measure(image, 200, 400);
  EXPECT_GT(left.count, 100);
  EXPECT_LT(left.count, 200 * 200 / 2) << "the box is seen from in front, whole";
  EXPECT_NEAR(left.cx, 100, 1.0);
  EXPECT_NEAR(left.cy, 100, 1.0);
  EXPECT_EQ(right.count, left.count);
}

// Forty groups nested in one another around a box, the file of 40 levels
// that took exponential time to bound: it loads and draws in both views.
TEST(PlayerBounds, DeeplyNestedGroupsLoadAndDraw)
{
  std::string scene = "#VRML V2.0 utf8\n";
  for (int i = 0; i < 40; ++i) scene += "Group { children [\n";
  scene += "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } } geometry Box { } }\n";
  for (int i = 0; i < 40; ++i) scene += "] }\n";
  Run_result finished;
  const vesk_test::Image_rgb image = show(scene.c_str(), {}, &finished);
  ASSERT_EQ(image.width, 400);
  EXPECT_EQ(finished.err, "");
  const Blob left = measure(image, 0, 200), right = measure(image, 200, 400);
  EXPECT_GT(left.count, 100);
  EXPECT_NEAR(left.cx, 100, 1.0);
  EXPECT_NEAR(right.cx, 300, 1.0);
}

// The bundled sample scenes load, draw in both halves and end cleanly.
class Player_samples : public ::testing::TestWithParam<const char*> {};

TEST_P(Player_samples, ShowInBothHalves)
{
  const std::string scene = vesk_test::source(std::string("data/vrml/") + GetParam());
  Program program({player(), "-W", "400", "-H", "200", "-X", "20", "-Y", "20", scene});
  const std::string window = window_of(program, scene);
  ASSERT_FALSE(window.empty());
  const vesk_test::Image_rgb image = program.wait_for_frame(window, [](const vesk_test::Image_rgb& shot) {
    return measure(shot, 0, 200).count > 1000 && measure(shot, 200, 400).count > 1000;
  });
  const Run_result result = quit(program, window);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(lines(result.out), (std::vector<std::string>{scene, "0"}));
  ASSERT_EQ(image.width, 400);
  EXPECT_GT(measure(image, 0, 200).count, 1000);
  EXPECT_GT(measure(image, 200, 400).count, 1000);
}

INSTANTIATE_TEST_SUITE_P(Bundled, Player_samples,
                         ::testing::Values("primitives.wrl", "antialiased.wrl"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

// Information on the loaded geometry --------------------------------------

TEST(PlayerInformation, ListsBoxesAndFaceSets)
{
  const char* scene =
    "#VRML V2.0 utf8\n"
    "Shape { geometry Box { } }\n"
    "Shape { geometry IndexedFaceSet {\n"
    "  coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] }\n"
    "  coordIndex [0 1 2 -1, 0 2 3 -1] } }\n"
    "Shape { geometry IndexedFaceSet {\n"
    "  coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 1] }\n"
    "  coordIndex [0 1 2 3 -1, 0 1 4 -1] } }\n"
    "Shape { geometry Box { size 1 2 3 } }\n";
  const vesk_test::Scene_run result =
    run_player(scene, "info", {"--display-geometry-info", "true"});
  ASSERT_TRUE(result.shown);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "./" + result.name + "\n"
                        "Geometry: Box\n"
                        "Geometry: Indexed_face_set, No. primitives: 2, Types: TRIANGLES\n"
                        "Geometry: Indexed_face_set, No. primitives: 2, Types: POLYGONS\n"
                        "Geometry: Box\n"
                        "0\n");
}

TEST(PlayerInformation, CountsGeneratedMeshes)
{
  const char* scene =
    "#VRML V2.0 utf8\n"
    "Shape { geometry Ellipsoid { } }\n"
    "Shape { geometry Ellipsoid { stacks 2 } }\n"
    "Shape { geometry Torus { } }\n"
    "Shape { geometry Torus { slices 8 stacks 4 } }\n"
    "Shape { geometry Extrusion { crossSection [1 1, 1 -1, -1 -1, -1 1] spine [0 0 0, 0 1 0] } }\n"
    "Shape { geometry Extrusion { crossSection [1 1, 1 -1, -1 -1, -1 1] spine [0 0 0, 0 1 0]\n"
    "  beginCap FALSE endCap FALSE } }\n"
    "Shape { geometry Piece { width 1 height 1 depth 1 composition [1] } }\n"
    "Shape { geometry Piece { width 2 height 1 depth 1 composition [1 1] } }\n"
    "Shape { geometry Piece { width 2 height 1 depth 1 composition [1 0] } }\n"
    "Shape { geometry Piece { width 2 height 2 depth 2 composition [1 1 1 1 1 1 1 1] } }\n"
    "Shape { geometry Piece { width 3 height 3 depth 3 composition [1 1 1 1 1 1 1 1 1\n"
    "  1 1 1 1 0 1 1 1 1  1 1 1 1 1 1 1 1 1] } }\n"
    "Shape { geometry Piece { } }\n"
    "Shape { geometry Extrusion { } }\n"
    "Shape { geometry Ellipsoid { stacks 1 slices 1 } }\n";
  const vesk_test::Scene_run result =
    run_player(scene, "generated", {"--display-geometry-info", "true"});
  ASSERT_TRUE(result.shown);
  EXPECT_EQ(result.status, 0);
  // The last ellipsoid's counts give it no mesh, and it says so.
  EXPECT_EQ(result.err, "Ellipsoid::clean(): slices below 2, ellipsoid not drawn (1)\n"
                        "Ellipsoid::clean(): stacks below 2, ellipsoid not drawn (1)\n");
  std::string expected = "./" + result.name + "\n";
  for (unsigned count : {32, 16, 256, 32, 6, 4, 6, 10, 6, 24, 60, 0, 0, 0})
    expected += "Geometry: Indexed_face_set, No. primitives: " + std::to_string(count) +
                ", Types: POLYGONS\n";
  EXPECT_EQ(result.out, expected + "0\n");
}

TEST(PlayerInformation, SilentByDefault)
{
  const vesk_test::Scene_run result = run_player(s_box_scene, "quiet");
  ASSERT_TRUE(result.shown);
  EXPECT_EQ(result.out, "./" + result.name + "\n0\n");
}

// With a verbose level the statistics of the exact hull named MINK_CH come
// right after loading: one rebuild, none on the frames drawn afterwards.
TEST(PlayerInformation, PrintsTheExactHullStatisticsOnce)
{
  const char* scene =
    "#VRML V2.0 utf8\n"
    "Shape {\n"
    "  appearance Appearance { material Material { emissiveColor 1 1 1 } }\n"
    "  geometry DEF MINK_CH ExactPolyhedron { convexHull TRUE\n"
    "    coord Coordinate { point [0 0 0, 1 0 0, 0 1 0, 1 1 0, 0 0 1, 1 0 1, 0 1 1, 1 1 1] } }\n"
    "}\n";
  Run_result result;
  const vesk_test::Image_rgb image = show(scene, {"-v", "1"}, &result);
  ASSERT_EQ(image.width, 400);
  const Blob left = measure(image, 0, 200);
  EXPECT_GT(left.count, 100);  // the hull is drawn
  const std::vector<std::string> out = lines(result.out);
  ASSERT_EQ(out.size(), 6u) << result.out;
  EXPECT_EQ(out[1], "Information for MINK_CH:");
  EXPECT_EQ(out[2], "Exact_polyhedron_geo::convex_hull");
  EXPECT_EQ(out[3], "Primal, no. vertices: 8,  no. edges: 18,  no. facets: 12");
  EXPECT_EQ(out[4].rfind("Convex hull took ", 0), 0u) << out[4];
  EXPECT_EQ(out[4].substr(out[4].size() - 19), " seconds to compute") << out[4];
  EXPECT_EQ(out[5], "0");
  EXPECT_EQ(result.err, "");
}

// A bad rational is reported on one line; the points before it make the
// hull and the player runs on.
TEST(PlayerInformation, ReportsABadRationalAndRunsOn)
{
  const char* scene =
    "#VRML V2.0 utf8\n"
    "Shape {\n"
    "  appearance Appearance { material Material { emissiveColor 1 1 1 } }\n"
    "  geometry DEF MINK_CH ExactPolyhedron { convexHull TRUE\n"
    "    coord ExactCoordinate { ratPoint \"0 0 0, 1 0 0, 0 1 0, 0 0 1, 1/0 1 1\" } }\n"
    "}\n";
  Run_result result;
  const vesk_test::Image_rgb image = show(scene, {"--verbose", "1"}, &result);
  ASSERT_EQ(image.width, 400);
  EXPECT_GT(measure(image, 0, 200).count, 50);
  EXPECT_EQ(result.err,
            "Exact_coord_array::set_attributes(): zero denominator in ratPoint (1/0)\n");
  const std::vector<std::string> out = lines(result.out);
  ASSERT_EQ(out.size(), 6u) << result.out;
  EXPECT_EQ(out[3], "Primal, no. vertices: 4,  no. edges: 6,  no. facets: 4");
}

// Keys ---------------------------------------------------------------------

// E writes the window as encapsulated PostScript beside the program's path
// as typed; Escape then ends the player with status 0.
TEST(PlayerKeys, ExportBesideTheInvokedPath)
{
  vesk_test::Scene_options options;
  options.stem = "export";
  options.run.cwd = vesk_test::temp_dir();
  const std::string cwd = options.run.cwd;
  ASSERT_EQ(mkdir((cwd + "/bin").c_str(), 0755), 0);
  ASSERT_EQ(symlink(player().c_str(), (cwd + "/bin/player").c_str()), 0);
  std::string eps;
  options.while_shown = [&](Program& program, const std::string& window) {
    program.key(window, "E");
    for (int i = 0; i < 100 && eps.find("%%EOF") == std::string::npos; ++i) {
      usleep(100 * 1000);
      eps = vesk_test::read_file(cwd + "/bin/player.eps");
    }
  };
  const vesk_test::Scene_run result =
    vesk_test::run_scene(s_box_scene, {"bin/player", "-W", "200", "-H", "100"}, options);
  ASSERT_TRUE(result.shown);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(eps.compare(0, 15, "%!PS-Adobe-3.0 "), 0) << eps.substr(0, 40);
  EXPECT_NE(eps.find("%%EOF"), std::string::npos);
  EXPECT_NE(result.out.find("Saving image to file bin/player.eps... Done!\n"), std::string::npos)
    << result.out;
}

// The simulation clock ------------------------------------------------------

// The simulation times of the ticks printed with verbose level 2.
std::vector<long> tick_times(const std::string& out)
{
  const std::string prefix = "Handling Tick event: Sim time: ";
  std::vector<long> times;
  for (const std::string& line : lines(out))
    if (line.compare(0, prefix.size(), prefix) == 0) times.push_back(std::atol(line.c_str() + prefix.size()));
  return times;
}

// s suspends the simulation and r resumes it: the scene's time stands still
// in between, so the first tick after r follows the last one before s by
// about a frame, not by the two seconds the player was suspended.
TEST(PlayerClock, TimeSpentSuspendedIsNotSimulated)
{
  const std::string scene = "#VRML V2.0 utf8\n"
                            "DEF T TimeSensor { loop TRUE }\n" +
                            std::string(s_box_scene).substr(std::string("#VRML V2.0 utf8\n").size());
  vesk_test::Temp_dir dir;
  vesk_test::Scene_options options;
  options.stem = "suspend";
  options.run.cwd = dir.path();
  std::size_t before_resume = 0;
  options.while_shown = [&](Program& program, const std::string& window) {
    ASSERT_TRUE(program.wait_for_output("Handling Tick event", 3));
    program.key(window, "s");
    // Ticks queued before the key may still print; then the count stands still.
    std::size_t before = 0, now = tick_times(program.output_so_far()).size();
    for (int i = 0; i < 60 && now != before; ++i) {
      before = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      now = tick_times(program.output_so_far()).size();
    }
    ASSERT_EQ(now, before) << "the ticks did not stop";
    // The suspension itself: two seconds of the wall clock.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    before_resume = tick_times(program.output_so_far()).size();
    program.key(window, "r");
    EXPECT_TRUE(program.wait_for_output("Handling Tick event", int(before_resume) + 1));
  };
  const vesk_test::Scene_run result = vesk_test::run_scene(scene, {player(), "-v", "2", "-W", "200", "-H", "100"}, options);
  ASSERT_TRUE(result.shown);
  EXPECT_EQ(result.status, 0);
  const std::vector<long> times = tick_times(result.out);
  ASSERT_GT(before_resume, 0u);
  ASSERT_GT(times.size(), before_resume) << result.out;
  const long last_suspended = times[before_resume - 1];
  const long first_resumed = times[before_resume];
  EXPECT_GE(first_resumed, last_suspended);
  EXPECT_LT(first_resumed - last_suspended, 1000000)
    << "the tick after r carries the time suspended: " << last_suspended << " then " << first_resumed;
}

} // namespace
