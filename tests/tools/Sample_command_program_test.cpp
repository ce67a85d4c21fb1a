// The README's sample command as CI runs it, without a DISPLAY of its own:
// scripts/run-sample.sh shows the sample scene with the player on the test's
// display and saves the player's window as <build>/sample.png, and
// scripts/check-sample-picture.sh accepts only a picture of that scene.

#include "interaction/Sim.h"
#include "support/Program.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using vesk_test::Image_rgb;
using vesk_test::Run_options;
using vesk_test::Run_result;

namespace {

// The window the programs open when no size is given.
constexpr int s_width = int(VESK::Sim::s_def_window_width);
constexpr int s_height = int(VESK::Sim::s_def_window_height);

using Rgb = std::array<std::uint8_t, 3>;

// The shaded colours of the sample's four materials, and black.
const Rgb s_red{200, 45, 45};
const Rgb s_blue{45, 90, 200};
const Rgb s_green{45, 180, 65};
const Rgb s_yellow{200, 180, 45};
const Rgb s_black{0, 0, 0};

//! A \p width by \p height picture in \p background.
Image_rgb filled(int width, int height, const Rgb& background)
{
  Image_rgb image;
  image.width = width;
  image.height = height;
  for (int i = 0; i < width * height; ++i) image.rgb.insert(image.rgb.end(), background.begin(), background.end());
  return image;
}

//! Paints a 40 by 40 patch of \p colour at (x, y).
void patch(Image_rgb& image, int x, int y, const Rgb& colour)
{
  for (int j = y; j < y + 40; ++j)
    for (int i = x; i < x + 40; ++i)
      for (int c = 0; c < 3; ++c) image.rgb[(static_cast<std::size_t>(j) * image.width + i) * 3 + c] = colour[c];
}

//! Black with a patch of each of \p colours.
Image_rgb patches(int width, const std::vector<Rgb>& colours)
{
  Image_rgb image = filled(width, s_height, s_black);
  int x = 20;
  for (const Rgb& colour : colours) {
    patch(image, x, 100, colour);
    x += 60;
  }
  return image;
}

//! Writes \p image as a PNG file \p path, through a portable pixmap.
void write_png(const Image_rgb& image, const std::string& path)
{
  const std::string ppm = path + ".ppm";
  vesk_test::write_file(ppm, "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) +
                               "\n255\n" + std::string(image.rgb.begin(), image.rgb.end()));
  const Run_result made = vesk_test::run({"/bin/sh", "-c", "pnmtopng -quiet \"$0\" > \"$1\"", ppm, path});
  ASSERT_EQ(made.status, 0) << made.err;
  unlink(ppm.c_str());
}

Run_result check_picture(const std::string& path)
{
  return vesk_test::run({"/bin/bash", vesk_test::source("scripts/check-sample-picture.sh"), path});
}

struct Picture_case {
  const char* name;
  //! Writes the picture to the path it is given.
  std::function<void(const std::string&)> make;
  int status;
  //! What the check writes on standard error, "%s" standing for the path.
  std::vector<std::string> err;
};

std::string with_path(const std::vector<std::string>& lines, const std::string& path)
{
  std::string text;
  for (const std::string& line : lines) text += "check-sample-picture.sh: " + path + ": " + line + "\n";
  return text;
}

const Picture_case picture_cases[] = {
  {"Scene", [](const std::string& p) { write_png(patches(s_width, {s_red, s_blue, s_green, s_yellow}), p); },
   0, {}},
  {"Black", [](const std::string& p) { write_png(filled(s_width, s_height, s_black), p); }, 1,
   {"one colour only", "the red box shows on 0 pixels", "the blue sphere shows on 0 pixels",
    "the green cone shows on 0 pixels", "the yellow cylinder shows on 0 pixels"}},
  {"Grey", [](const std::string& p) { write_png(filled(s_width, s_height, {128, 128, 128}), p); }, 1,
   {"one colour only", "the red box shows on 0 pixels", "the blue sphere shows on 0 pixels",
    "the green cone shows on 0 pixels", "the yellow cylinder shows on 0 pixels"}},
  {"NoCylinder", [](const std::string& p) { write_png(patches(s_width, {s_red, s_blue, s_green}), p); }, 1,
   {"the yellow cylinder shows on 0 pixels"}},
  {"SpeckOfBox",
   [](const std::string& p) {
     Image_rgb image = patches(s_width, {s_blue, s_green, s_yellow});
     for (int i = 0; i < 10; ++i) image.rgb[i * 3] = 255;
     write_png(image, p);
   },
   1, {"the red box shows on 10 pixels"}},
  {"HalfWindow", [](const std::string& p) { write_png(patches(s_width / 2, {s_red, s_blue, s_green, s_yellow}), p); },
   1, {"360 by 576 pixels, not the window's 720 by 576"}},
  {"NotPng", [](const std::string& p) { vesk_test::write_file(p, "P3\n1 1\n255\n0 0 0\n"); }, 1,
   {"not a PNG picture"}},
  {"Empty", [](const std::string& p) { vesk_test::write_file(p, ""); }, 1, {"no picture"}},
  {"Missing", [](const std::string&) {}, 1, {"no picture"}},
};

void PrintTo(const Picture_case& c, std::ostream* os) { *os << c.name; }

class Sample_picture_check : public testing::TestWithParam<Picture_case> {};

TEST_P(Sample_picture_check, PassesOnlyAPictureOfTheSampleScene)
{
  const Picture_case& c = GetParam();
  const std::string path = vesk_test::temp_dir() + "/sample.png";
  c.make(path);
  const Run_result result = check_picture(path);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.err, with_path(c.err, path));
  EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(Pictures, Sample_picture_check, testing::ValuesIn(picture_cases),
                         [](const testing::TestParamInfo<Picture_case>& info) { return info.param.name; });

/*! A build tree for the script, in a temporary directory: its
 *  apps/player/player starts the built player, with the sanitizer runtime
 *  that a sanitized test build preloads (the script's shell runs without
 *  it), and the picture goes to the tree's sample.png. */
std::string build_tree()
{
  const std::string dir = vesk_test::temp_dir();
  vesk_test::run({"/bin/mkdir", "-p", dir + "/apps/player"});
  const char* preload = std::getenv("LD_PRELOAD");
  const std::string player = dir + "/apps/player/player";
  vesk_test::write_file(player, std::string("#!/bin/sh\n") +
                                  (preload && *preload ? "export LD_PRELOAD='" + std::string(preload) + "'\n" : "") +
                                  "exec '" + vesk_test::built("apps/player/player") + "' \"$@\"\n");
  EXPECT_EQ(chmod(player.c_str(), 0755), 0);
  return dir;
}

//! The sample command's part that runs on a display, on the test's display.
Run_result run_sample(const std::string& build)
{
  Run_options options;
  options.env = {"BUILD_DIR=" + build};
  options.timeout_seconds = 120;
  return vesk_test::run({"/bin/bash", vesk_test::source("scripts/run-sample.sh"), "--on-display"}, options);
}

//! Whether a window titled as the sample scene shows on the display.
bool sample_window_shows()
{
  return !vesk_test::capture({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^data/vrml/primitives\\.wrl$"})
            .empty();
}

TEST(SampleCommand, SavesThePlayersWindowAsAPictureOfTheScene)
{
  const std::string build = build_tree();
  const Run_result result = run_sample(build);
  EXPECT_EQ(result.status, 0) << result.err;
  const auto out = vesk_test::lines(result.out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), "Screenshot: " + build + "/sample.png");
  EXPECT_EQ(result.err, "");
  const Run_result checked = check_picture(build + "/sample.png");
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.err, "");
  EXPECT_FALSE(sample_window_shows()) << "the player outlived the script";
}

TEST(SampleCommand, FailingToSaveThePictureFailsTheRunAndEndsThePlayer)
{
  const std::string build = build_tree();
  // A directory that holds a non-empty sample.png of its own: the picture
  // cannot be moved there.
  vesk_test::run({"/bin/mkdir", "-p", build + "/sample.png/sample.png/x"});
  const Run_result result = run_sample(build);
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err, "");
  EXPECT_EQ(vesk_test::listing(build + "/sample.png"), std::set<std::string>{"sample.png"});
  EXPECT_FALSE(sample_window_shows()) << "the player outlived the script";
}

} // namespace
