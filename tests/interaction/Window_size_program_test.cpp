// The window sizes the programs take, as a user gives them: on the command
// line or in ".vesk.cfg". A size the GL cannot draw into is refused with the
// option library's line and status 1; the largest it can is opened and drawn.
// A window resized beyond it is brought back to it and drawn.

#include "support/Gl_test.h"
#include "support/Program.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using vesk_test::Program;
using vesk_test::Run_options;
using vesk_test::Run_result;

namespace {

// A program and a scene it shows: the player's fills its window blue.
struct Program_kind {
  const char* name;
  const char* path;  // in the build tree
  std::string scene;
};

const Program_kind s_player{"Player", "apps/player/player",
                            "#VRML V2.0 utf8\n"
                            "Background { skyColor 0 0 1 }\n"
                            "Shape { geometry Box { } }\n"};
const Program_kind s_zonix{"Zonix", "apps/zonix/zonix",
                           vesk_test::read_file(vesk_test::source("data/vrml/zonix_tetrahedra.wrl"))};

// The largest side the GL of the test display draws into, as the programs
// should find it: its largest viewport, at most 32767 (X's coordinates).
class Window_size : public vesk_test::Gl_test {
protected:
  static unsigned int largest(int axis)
  {
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    return std::min(static_cast<unsigned int>(dims[axis]), 32767u);
  }
};

enum Where { COMMAND_LINE, CONFIG_FILE };

// Runs the program on its scene in a fresh directory with width and height
// given where said; the run ends by itself or with Escape once drawn.
Run_result run_sized(const Program_kind& program, unsigned int width, unsigned int height,
                     Where where, const std::string& dir)
{
  vesk_test::write_file(dir + "/scene.wrl", program.scene);
  std::vector<std::string> args{vesk_test::built(program.path)};
  const std::string w = std::to_string(width), h = std::to_string(height);
  if (where == COMMAND_LINE) args.insert(args.end(), {"-W", w, "-H", h});
  else vesk_test::write_file(dir + "/.vesk.cfg", "width = " + w + "\nheight = " + h + "\n");
  args.push_back("scene.wrl");
  Run_options options;
  options.cwd = dir;
  // Long enough for a sanitized build on a loaded machine; a program that
  // does not refuse runs until then.
  options.timeout_seconds = 120;
  return vesk_test::run(args, options);
}

struct Refused_case {
  const char* name;
  int width_beyond;   // pixels beyond the largest width (0: within), or
  int height_beyond;  // beyond the largest height
  unsigned int width, height;  // used when both are 0: fixed sizes
  const char* option;  // the side named
};

// Every way a side can be too large, from each place a size comes from, for
// both programs: exactly the option library's line, status 1.
TEST_F(Window_size, BeyondTheGlIsRefusedOnOneLine)
{
  const Refused_case cases[] = {
    {"WidthOneBeyond", 1, 0, 0, 0, "width"},
    {"HeightOneBeyond", 0, 1, 0, 0, "height"},
    // These crashed in the GL's image upload or ended with an X error.
    {"Both32768", 0, 0, 32768, 32768, "width"},
    {"Both46000", 0, 0, 46000, 46000, "width"},
    {"Both65535", 0, 0, 65535, 65535, "width"},
  };
  for (const Program_kind* program : {&s_player, &s_zonix}) {
    for (const Refused_case& c : cases) {
      for (Where where : {COMMAND_LINE, CONFIG_FILE}) {
        SCOPED_TRACE(std::string(program->name) + " " + c.name +
                     (where == COMMAND_LINE ? " command line" : " configuration file"));
        const bool fixed = c.width_beyond == 0 && c.height_beyond == 0;
        const unsigned int width = fixed ? c.width : c.width_beyond ? largest(0) + c.width_beyond : 200;
        const unsigned int height = fixed ? c.height : c.height_beyond ? largest(1) + c.height_beyond : 60;
        const unsigned int value = std::string(c.option) == "width" ? width : height;
        vesk_test::Temp_dir dir;
        const Run_result result = run_sized(*program, width, height, where, dir.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "the argument ('" + std::to_string(value) + "') for option '" +
                                (where == COMMAND_LINE ? "--" : "") + c.option + "' is invalid\n");
      }
    }
  }
}

// The visible part of the window, seen from the root window, shows a frame:
// most of its pixels are not the black the screen holds before.
bool drawn_in(const vesk_test::Image_rgb& root, const std::array<int, 4>& geometry)
{
  const int x0 = std::max(geometry[0], 0), y0 = std::max(geometry[1], 0);
  const int x1 = std::min(geometry[0] + geometry[2], root.width);
  const int y1 = std::min(geometry[1] + geometry[3], root.height);
  int lit = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) {
      const auto c = root.at(x, y);
      lit += std::max({c[0], c[1], c[2]}) > 40;
    }
  return all > 0 && lit * 2 > all;
}

// The largest width the GL takes, in a window of modest height so that its
// buffers stay small: the window opens at that size and is drawn, and Escape
// ends the program as usual.
TEST_F(Window_size, TheLargestWidthOpensAndDraws)
{
  for (const Program_kind* program : {&s_player, &s_zonix}) {
    SCOPED_TRACE(program->name);
    vesk_test::Temp_dir dir;
    vesk_test::Scene_options options;
    options.run.cwd = dir.path();
    options.stem = "largest";
    std::array<int, 4> geometry{};
    options.while_shown = [&](Program& running, const std::string& window) {
      geometry = running.geometry(window);
      const auto root = running.wait_for_frame(
        "root", [&](const vesk_test::Image_rgb& image) { return drawn_in(image, geometry); });
      EXPECT_TRUE(drawn_in(root, geometry)) << "no frame drawn";
    };
    const vesk_test::Scene_run result = vesk_test::run_scene(
      program->scene, {vesk_test::built(program->path), "-W", std::to_string(largest(0)), "-H", "60"},
      options);
    ASSERT_TRUE(result.shown);
    EXPECT_EQ(geometry[2], int(largest(0)));
    EXPECT_EQ(geometry[3], 60);
    EXPECT_EQ(result.status, 0) << result.err;
  }
}

struct Resize_case {
  const char* name;
  unsigned int width, height;  // as the window is resized to
};

// Waits until the window has the given size; its geometry after the timeout.
std::array<int, 4> wait_for_size(Program& running, const std::string& window, int width, int height)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::array<int, 4> geometry = running.geometry(window);
  while ((geometry[2] != width || geometry[3] != height) && running.running() &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    geometry = running.geometry(window);
  }
  return geometry;
}

// A resize reaches no start-up check: the 32767 by 32767 window ended both
// programs inside the GL's rasteriser. The window is brought back to the
// largest size the GL takes, a later frame fills what shows of it, and
// Escape ends the program as usual.
TEST_F(Window_size, AResizeBeyondTheGlIsBroughtBackAndDrawn)
{
  const Resize_case cases[] = {
    {"Both32767", 32767, 32767},
    {"Width32767", 32767, 300},
  };
  for (const Program_kind* program : {&s_player, &s_zonix}) {
    for (const Resize_case& c : cases) {
      SCOPED_TRACE(std::string(program->name) + " " + c.name);
      const int width = int(std::min(c.width, largest(0)));
      const int height = int(std::min(c.height, largest(1)));
      vesk_test::Temp_dir dir;
      vesk_test::Scene_options options;
      options.run.cwd = dir.path();
      options.run.timeout_seconds = 300;
      options.stem = "resized";
      std::array<int, 4> geometry{};
      options.while_shown = [&](Program& running, const std::string& window) {
        const std::array<int, 4> first = running.geometry(window);
        running.wait_for_frame("root", [&](const vesk_test::Image_rgb& image) {
          return drawn_in(image, first);
        });
        const Run_result resized = vesk_test::run(
          {"/usr/bin/xdotool", "windowsize", window, std::to_string(c.width), std::to_string(c.height)});
        ASSERT_EQ(resized.status, 0) << resized.err;
        geometry = wait_for_size(running, window, width, height);
        // Right of the first window the screen was black: only a frame
        // drawn after the resize fills it.
        const int right = first[0] + first[2];
        const std::array<int, 4> beyond{right, geometry[1], geometry[0] + geometry[2] - right,
                                        geometry[3]};
        const auto root = running.wait_for_frame(
          "root", [&](const vesk_test::Image_rgb& image) { return drawn_in(image, beyond); }, 240);
        EXPECT_TRUE(drawn_in(root, beyond)) << "no frame drawn after the resize";
        EXPECT_TRUE(running.running());
      };
      const vesk_test::Scene_run result =
        vesk_test::run_scene(program->scene, {vesk_test::built(program->path)}, options);
      ASSERT_TRUE(result.shown);
      EXPECT_EQ(geometry[2], width);
      EXPECT_EQ(geometry[3], height);
      EXPECT_EQ(result.status, 0) << result.err;
    }
  }
}

} // namespace
