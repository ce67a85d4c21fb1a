// The bundled sample scenes as a user first sees them: each program that can
// show a sample run on it in the window it opens by default, for every scene
// file found in data/vrml (the player shows any scene, zonix the zonix_ ones).
// Every item of a sample lies wholly inside every view, so a band along the
// edges of each view shows the background only; each view shows something;
// and a view framed by the sample's own viewpoint shows each of the sample's
// items apart.

#include "interaction/Sim.h"
#include "support/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using vesk_test::Image_rgb;
using vesk_test::Program;
using vesk_test::Run_options;
using vesk_test::Run_result;

namespace {

// The window the programs open when no size is given.
constexpr int s_width = int(VESK::Sim::s_def_window_width);
constexpr int s_height = int(VESK::Sim::s_def_window_height);
// The band along the edges of a view that must show the background.
constexpr int s_band = 4;
// Pixels this close to the background in every channel count as background.
constexpr int s_tolerance = 16;
// Smaller specks of colour are not counted as items.
constexpr int s_min_item_pixels = 30;

using Rgb = std::array<int, 3>;

/*! A view: a rectangle of the window, x and y from the top left, ends
 *  excluded; \c items is the number of separate items it shows, or 0 where
 *  the view fits its camera to the scene itself (the items may then touch). */
struct View {
  std::string name;
  int x0, y0, x1, y1;
  int items;
};

struct Sample_case {
  std::string program;  // built path below the build tree
  std::string file;     // name in data/vrml
  Rgb background;
  std::vector<View> views;
};

// The player's two views fill the left and right halves of its window.
std::vector<View> player_views(int items)
{
  return {{"left", 0, 0, s_width / 2, s_height, items},
          {"right", s_width / 2, 0, s_width, s_height, items}};
}

/*! zonix's four quadrants, without the three pixels beside the separators:
 *  the work view (bottom left) is framed by the sample's viewpoint and shows
 *  the robot and the obstacle apart; the others fit themselves. */
std::vector<View> zonix_views()
{
  const int hw = s_width / 2, hh = s_height / 2;
  const int top0 = 0, top1 = hh - 3, bottom0 = s_height - hh + 3, bottom1 = s_height;
  return {{"work", 0, bottom0, hw - 3, bottom1, 2},
          {"aux", hw + 3, bottom0, s_width, bottom1, 0},
          {"configuration", 0, top0, hw - 3, top1, 0},
          {"gaussian", hw + 3, top0, s_width, top1, 0}};
}

const char* const s_player = "apps/player/player";
const char* const s_zonix = "apps/zonix/zonix";

/*! How many items the player shows apart in each view, for the samples whose
 *  content is known here (a zonix sample: the robot and the obstacle); other
 *  samples are checked for their framing only. */
const std::map<std::string, int>& player_items()
{
  static const std::map<std::string, int> items{
    {"antialiased.wrl", 1},
    {"exact_geometry.wrl", 6},
    {"primitives.wrl", 4},
    {"zonix_cube_octahedron.wrl", 2},
    {"zonix_prism_box.wrl", 2},
    {"zonix_tetrahedra.wrl", 2},
  };
  return items;
}

/*! The colour a scene clears its views to: the first sky colour of its
 *  Background, else black. */
Rgb background_of(const std::string& scene)
{
  static const std::regex sky(R"(skyColor\s*\[?\s*([-+.0-9eE]+)\s+([-+.0-9eE]+)\s+([-+.0-9eE]+))");
  std::smatch m;
  if (!std::regex_search(scene, m, sky)) return {0, 0, 0};
  Rgb rgb;
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<int>(std::stof(m[i + 1].str()) * 255 + 0.5f);
  return rgb;
}

bool is_zonix_sample(const std::string& file) { return file.rfind("zonix_", 0) == 0; }

/*! The scene files in data/vrml, in name order (none found leaves the
 *  suite without cases, which GoogleTest reports as a failure). */
std::vector<std::string> sample_files()
{
  std::vector<std::string> files;
  for (const std::string& name : vesk_test::listing(vesk_test::source("data/vrml")))
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wrl") == 0) files.push_back(name);
  return files;
}

//! Each sample in the player, and each zonix sample in zonix too.
std::vector<Sample_case> cases()
{
  std::vector<Sample_case> table;
  for (const std::string& file : sample_files()) {
    const Rgb background = background_of(vesk_test::read_file(vesk_test::source("data/vrml/" + file)));
    const auto known = player_items().find(file);
    table.push_back({s_player, file, background,
                     player_views(known == player_items().end() ? 0 : known->second)});
    if (is_zonix_sample(file)) table.push_back({s_zonix, file, background, zonix_views()});
  }
  return table;
}

//! The program's name, then the sample's file name without ".wrl".
std::string case_name(const Sample_case& sample)
{
  const std::string program = sample.program.substr(sample.program.rfind('/') + 1);
  std::string name = program + "_" + sample.file.substr(0, sample.file.size() - 4);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

void PrintTo(const Sample_case& sample, std::ostream* out)
{
  *out << sample.program << " " << sample.file;
}

bool is_background(const Image_rgb& image, int x, int y, const Rgb& background)
{
  const auto c = image.at(x, y);
  for (int i = 0; i < 3; ++i)
    if (std::abs(int(c[i]) - background[i]) > s_tolerance) return false;
  return true;
}

struct View_pixels {
  int background = 0;
  int other = 0;
};

View_pixels count_pixels(const Image_rgb& image, const View& view, const Rgb& background)
{
  View_pixels n;
  for (int y = view.y0; y < view.y1; ++y)
    for (int x = view.x0; x < view.x1; ++x)
      ++(is_background(image, x, y, background) ? n.background : n.other);
  return n;
}

bool in_band(const View& view, int x, int y)
{
  return x < view.x0 + s_band || x >= view.x1 - s_band || y < view.y0 + s_band ||
         y >= view.y1 - s_band;
}

/*! The pixels of the view's edge band that are not background: how many,
 *  and where the first one lies. */
std::pair<int, std::string> band_intruders(const Image_rgb& image, const View& view,
                                           const Rgb& background)
{
  int count = 0;
  std::string first;
  for (int y = view.y0; y < view.y1; ++y)
    for (int x = view.x0; x < view.x1; ++x)
      if (in_band(view, x, y) && !is_background(image, x, y, background)) {
        if (count++ == 0) {
          const auto c = image.at(x, y);
          std::ostringstream where;
          where << "(" << x << ", " << y << ") colour " << int(c[0]) << " " << int(c[1]) << " "
                << int(c[2]);
          first = where.str();
        }
      }
  return {count, first};
}

//! Separate regions of non-background pixels (8-connected) of at least the speck size.
int count_items(const Image_rgb& image, const View& view, const Rgb& background)
{
  const int w = view.x1 - view.x0, h = view.y1 - view.y0;
  std::vector<char> seen(static_cast<std::size_t>(w) * h, 0);
  std::vector<std::pair<int, int>> stack;
  int items = 0;
  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      if (seen[y0 * w + x0] || is_background(image, view.x0 + x0, view.y0 + y0, background)) continue;
      seen[y0 * w + x0] = 1;
      stack.assign(1, {x0, y0});
      int size = 0;
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        ++size;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[ny * w + nx]) continue;
            if (is_background(image, view.x0 + nx, view.y0 + ny, background)) continue;
            seen[ny * w + nx] = 1;
            stack.push_back({nx, ny});
          }
      }
      if (size >= s_min_item_pixels) ++items;
    }
  return items;
}

/*! Whether the whole frame shows: the window has its default size and every
 *  view holds both background and something drawn on it (a window not drawn
 *  yet is all black, which is no zonix background and nothing on the
 *  player's). */
bool frame_drawn(const Image_rgb& image, const Sample_case& sample)
{
  if (image.width != s_width || image.height != s_height) return false;
  for (const View& view : sample.views) {
    const View_pixels n = count_pixels(image, view, sample.background);
    if (n.background == 0 || n.other < s_min_item_pixels) return false;
  }
  return true;
}

class Sample_framing : public ::testing::TestWithParam<Sample_case> {};

TEST_P(Sample_framing, EveryItemLiesWhollyInsideEachViewOfTheDefaultWindow)
{
  const Sample_case& sample = GetParam();
  // Run as a user runs it from the top of the source tree, with no options.
  const std::string name = std::string("data/vrml/") + sample.file;
  Run_options options;
  options.cwd = vesk_test::source("");
  Program program({vesk_test::built(sample.program), name}, options);
  const std::string window = program.find_window(name);
  ASSERT_FALSE(window.empty()) << "no window titled " << name;
  const Image_rgb frame = program.wait_for_frame(
    window, [&](const Image_rgb& image) { return frame_drawn(image, sample); });
  program.key(window, "Escape");
  const Run_result result = program.wait();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");

  ASSERT_EQ(frame.width, s_width);
  ASSERT_EQ(frame.height, s_height);
  for (const View& view : sample.views) {
    SCOPED_TRACE(view.name + " view");
    const auto [intruders, first] = band_intruders(frame, view, sample.background);
    EXPECT_EQ(intruders, 0) << "drawn pixels in the edge band, the first at " << first;
    EXPECT_GE(count_pixels(frame, view, sample.background).other, s_min_item_pixels)
      << "the view shows nothing";
    if (view.items > 0) {
      EXPECT_EQ(count_items(frame, view, sample.background), view.items);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bundled, Sample_framing, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Sample_case>& info) {
                           return case_name(info.param);
                         });

} // namespace
