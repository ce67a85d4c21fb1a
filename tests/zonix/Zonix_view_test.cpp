// zonix's window as a user sees it: four quadrants split by separators, the
// view under the pointer reacting to drags, the keys "1" and "4", the grid,
// the window size and the exported files. Screenshots are read back from
// the test display.

#include "support/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using vesk_test::Image_rgb;
using vesk_test::Program;
using vesk_test::Run_options;

namespace {

std::string zonix() { return vesk_test::built("apps/zonix/zonix"); }

typedef std::vector<std::pair<std::string, std::string>> Edits;

// A copy of a sample with each text of @p edits replaced (the first place it
// is found), followed by @p extra scene text, under a name no other window
// has as its title; empty when a text to replace is not there.
std::string copy_sample(const std::string& dir, const std::string& name, const std::string& extra,
                        const Edits& edits = {})
{
  static int count = 0;
  const std::string copy =
    "zonix-" + std::to_string(getpid()) + "-" + std::to_string(++count) + ".wrl";
  std::string scene = vesk_test::read_file(vesk_test::source("data/vrml/" + name));
  for (const auto& edit : edits) {
    const std::string::size_type at = scene.find(edit.first);
    if (at == std::string::npos) return "";
    scene.replace(at, edit.first.size(), edit.second);
  }
  vesk_test::write_file(dir + "/" + copy, scene + extra);
  return copy;
}

bool dark(const std::array<std::uint8_t, 3>& c) { return std::max({c[0], c[1], c[2]}) < 60; }

// Fraction of the pixels of column x (or row y, from the top) that are dark.
double dark_column(const Image_rgb& image, int x)
{
  int count = 0;
  for (int y = 0; y < image.height; ++y) count += dark(image.at(x, y));
  return double(count) / image.height;
}

double dark_row(const Image_rgb& image, int y)
{
  int count = 0;
  for (int x = 0; x < image.width; ++x) count += dark(image.at(x, y));
  return double(count) / image.width;
}

// Pixels of a rectangle (x, y from the top) close to a colour.
int count_colour(const Image_rgb& image, int x0, int y0, int x1, int y1, int r, int g, int b)
{
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const auto c = image.at(x, y);
      if (std::abs(c[0] - r) < 60 && std::abs(c[1] - g) < 60 && std::abs(c[2] - b) < 60) ++count;
    }
  return count;
}

// Whether two screenshots agree in a rectangle (x, y from the top).
bool same_region(const Image_rgb& a, const Image_rgb& b, int x0, int y0, int x1, int y1)
{
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (a.at(x, y) != b.at(x, y)) return false;
  return true;
}

// Screen rectangles of the quadrants of a w x h window, from the top left:
// 1 bottom left, 2 bottom right, 3 top left, 4 top right. The separators
// are left out.
std::array<int, 4> quadrant(int q, int w, int h)
{
  const int hw = w / 2, hh = h / 2;
  const int x0 = (q == 2 || q == 4) ? hw + 3 : 0;
  const int y0 = (q == 3 || q == 4) ? 0 : h - hh + 3;
  return {x0, y0, x0 + hw - 3, y0 + hh - 3};
}

bool separators_at(const Image_rgb& image, int x, int y_from_top)
{
  return dark_column(image, x) > 0.9 && dark_row(image, y_from_top) > 0.9;
}

/*! Whether the 720 x 576 four-view frame is drawn whole: the separators, and
 *  the views on their backgrounds (a slow machine may show the separators of a
 *  frame before its views). */
bool four_views_drawn(const Image_rgb& image)
{
  const auto q4 = quadrant(4, 720, 576);
  return image.width == 720 && image.height == 576 && separators_at(image, 360, 576 - 1 - 288) &&
         dark_column(image, 200) < 0.5 &&
         count_colour(image, q4[0], q4[1], q4[2], q4[3], 217, 217, 217) > 0;
}

class ZonixView : public testing::Test {
protected:
  void start(const std::vector<std::string>& extra, const std::string& sample,
             const std::string& extra_scene = "", const Edits& edits = {})
  {
    m_dir = vesk_test::temp_dir();
    const std::string name = copy_sample(m_dir, sample, extra_scene, edits);
    ASSERT_FALSE(name.empty()) << "an edit of " << sample << " did not apply";
    // zonix runs through a link in the test's directory, where the files it
    // exports (named after how it was invoked) then go, not into the build tree.
    ASSERT_EQ(symlink(zonix().c_str(), (m_dir + "/zonix").c_str()), 0);
    std::vector<std::string> args{"./zonix"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(name);
    Run_options options;
    options.cwd = m_dir;
    m_program.reset(new Program(args, options));
    m_window = m_program->find_window(name);
    ASSERT_FALSE(m_window.empty());
  }
  // Ends the program with Escape.
  void stop()
  {
    if (m_program && m_program->running() && !m_window.empty()) {
      m_program->key(m_window, "Escape");
      const vesk_test::Run_result result = m_program->wait();
      EXPECT_EQ(result.status, 0);
      // Nothing went wrong on the way: no operand or sum failed to build.
      EXPECT_EQ(result.err, "");
    }
    m_program.reset();
  }
  void TearDown() override { stop(); }

  std::string m_dir;
  std::unique_ptr<Program> m_program;
  std::string m_window;
};

TEST_F(ZonixView, FourQuadrantsWithSeparators)
{
  start({}, "zonix_tetrahedra.wrl");
  const auto q1 = quadrant(1, 720, 576), q2 = quadrant(2, 720, 576);
  const auto q3 = quadrant(3, 720, 576), q4 = quadrant(4, 720, 576);
  const Image_rgb frame = m_program->wait_for_frame(m_window, four_views_drawn);
  ASSERT_EQ(frame.width, 720);
  EXPECT_TRUE(separators_at(frame, 360, 576 - 1 - 288));
  EXPECT_LT(dark_column(frame, 200), 0.5);
  // Work view: the red robot and the blue obstacle; aux view: the obstacle
  // and the reflected robot; configuration view: the green sum.
  EXPECT_GT(count_colour(frame, q1[0], q1[1], q1[2], q1[3], 230, 77, 51) +
              count_colour(frame, q1[0], q1[1], q1[2], q1[3], 180, 60, 40), 100);
  EXPECT_GT(count_colour(frame, q2[0], q2[1], q2[2], q2[3], 51, 102, 230) +
              count_colour(frame, q2[0], q2[1], q2[2], q2[3], 40, 80, 180), 100);
  EXPECT_GT(count_colour(frame, q3[0], q3[1], q3[2], q3[3], 51, 179, 51) +
              count_colour(frame, q3[0], q3[1], q3[2], q3[3], 40, 140, 40), 100);
  // The Gaussian space: thin lines on the background, no lit solid.
  const int q4_area = (q4[2] - q4[0]) * (q4[3] - q4[1]);
  EXPECT_GT(count_colour(frame, q4[0], q4[1], q4[2], q4[3], 217, 217, 217), q4_area / 2);
  EXPECT_LT(count_colour(frame, q4[0], q4[1], q4[2], q4[3], 51, 179, 51), 50);
}

TEST_F(ZonixView, DragChangesItsQuadrantOnly)
{
  start({}, "zonix_tetrahedra.wrl");
  // Compare from a frame with all four views drawn: one caught earlier, on a
  // slow machine, differs from the later frames in the views still to come.
  auto ready = [](const Image_rgb& image) { return four_views_drawn(image); };
  m_program->move(m_window, 180, 576 - 144);
  const Image_rgb before = m_program->wait_for_frame(m_window, ready);
  m_program->button(1, true);
  for (int step = 1; step <= 8; ++step) m_program->move(m_window, 180 + 8 * step, 576 - 144);
  m_program->button(1, false);
  const Image_rgb after = m_program->wait_for_frame(m_window, [&](const Image_rgb& image) {
    const auto q = quadrant(1, 720, 576);
    return ready(image) && !same_region(image, before, q[0], q[1], q[2], q[3]);
  });
  const auto q1 = quadrant(1, 720, 576);
  EXPECT_FALSE(same_region(after, before, q1[0], q1[1], q1[2], q1[3]));
  for (int q : {2, 3, 4}) {
    const auto r = quadrant(q, 720, 576);
    EXPECT_TRUE(same_region(after, before, r[0], r[1], r[2], r[3])) << "quadrant " << q;
  }
}

// Pixels close to the robot's dual lines (dark red) or the obstacle's (dark blue).
bool robot_line(const std::array<std::uint8_t, 3>& c) { return c[0] > 100 && c[2] < 80 && c[1] < 80; }
bool obstacle_line(const std::array<std::uint8_t, 3>& c) { return c[2] > 100 && c[0] < 80 && c[1] < 80; }

TEST_F(ZonixView, RobotNavigationMovesTheRobotOnly)
{
  start({}, "zonix_tetrahedra.wrl");
  auto ready = [](const Image_rgb& image) { return separators_at(image, 360, 287); };
  m_program->move(m_window, 180, 576 - 144);
  m_program->wait_for_frame(m_window, ready);
  m_program->key(m_window, "a");  // binds the robot's navigation
  const Image_rgb before = m_program->wait_for_frame(m_window, ready);
  m_program->button(1, true);
  for (int step = 1; step <= 8; ++step) m_program->move(m_window, 180 + 6 * step, 576 - 144 - 4 * step);
  m_program->button(1, false);
  const auto q2 = quadrant(2, 720, 576), q4 = quadrant(4, 720, 576);
  const Image_rgb after = m_program->wait_for_frame(m_window, [&](const Image_rgb& image) {
    return ready(image) && !same_region(image, before, q2[0], q2[1], q2[2], q2[3]) &&
           !same_region(image, before, q4[0], q4[1], q4[2], q4[3]);
  });
  for (int q : {2, 3, 4}) {
    const auto r = quadrant(q, 720, 576);
    EXPECT_FALSE(same_region(after, before, r[0], r[1], r[2], r[3])) << "quadrant " << q;
  }
  // In the Gaussian space the robot's lines move and the obstacle's stay:
  // an obstacle pixel may only be covered or uncovered by a robot line.
  int moved_robot = 0, moved_obstacle = 0;
  for (int y = q4[1]; y < q4[3]; ++y)
    for (int x = q4[0]; x < q4[2]; ++x) {
      const auto b = before.at(x, y), a = after.at(x, y);
      if (robot_line(b) != robot_line(a)) ++moved_robot;
      if (obstacle_line(b) && !obstacle_line(a) && !robot_line(a)) ++moved_obstacle;
      if (obstacle_line(a) && !obstacle_line(b) && !robot_line(b)) ++moved_obstacle;
    }
  EXPECT_GT(moved_robot, 20);
  EXPECT_EQ(moved_obstacle, 0);
}

// Pixels of the lit robot (red), obstacle (blue) and sum (green) in a rectangle.
int robot_pixels(const Image_rgb& image, const std::array<int, 4>& r)
{
  return count_colour(image, r[0], r[1], r[2], r[3], 230, 77, 51) +
         count_colour(image, r[0], r[1], r[2], r[3], 180, 60, 40);
}
int obstacle_pixels(const Image_rgb& image, const std::array<int, 4>& r)
{
  return count_colour(image, r[0], r[1], r[2], r[3], 51, 102, 230) +
         count_colour(image, r[0], r[1], r[2], r[3], 40, 80, 180);
}
int sum_pixels(const Image_rgb& image, const std::array<int, 4>& r)
{
  return count_colour(image, r[0], r[1], r[2], r[3], 51, 179, 51) +
         count_colour(image, r[0], r[1], r[2], r[3], 40, 140, 40);
}

// Each operand of each sample, turned by left drags in four directions in
// the work view: the operand, the reflected robot and the sum stay drawn,
// and nothing is refused on the way (checked when the program ends).
class ZonixOperandDrags : public ZonixView, public testing::WithParamInterface<const char*> {};

TEST_P(ZonixOperandDrags, OperandsAndSumStayDrawn)
{
  start({}, GetParam());
  const auto q1 = quadrant(1, 720, 576), q2 = quadrant(2, 720, 576), q3 = quadrant(3, 720, 576);
  auto all_drawn = [&](const Image_rgb& image) {
    return separators_at(image, 360, 287) && robot_pixels(image, q1) > 50 &&
           obstacle_pixels(image, q1) > 50 && robot_pixels(image, q2) > 50 &&
           sum_pixels(image, q3) > 100;
  };
  m_program->move(m_window, 180, 576 - 144);
  Image_rgb before = m_program->wait_for_frame(m_window, all_drawn, 20);
  ASSERT_TRUE(all_drawn(before));
  const int directions[][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const char* key : {"a", "o"}) {
    m_program->key(m_window, key);  // binds the operand's navigation
    for (const auto& d : directions) {
      m_program->move(m_window, 180, 576 - 144);
      m_program->button(1, true);
      for (int step = 1; step <= 6; ++step)
        m_program->move(m_window, 180 + 7 * step * d[0], 576 - 144 + 7 * step * d[1]);
      m_program->button(1, false);
      const Image_rgb after = m_program->wait_for_frame(m_window, [&](const Image_rgb& image) {
        return all_drawn(image) && !same_region(image, before, q1[0], q1[1], q1[2], q1[3]);
      }, 20);
      EXPECT_TRUE(all_drawn(after)) << "key " << key << " direction " << d[0] << ", " << d[1];
      EXPECT_FALSE(same_region(after, before, q1[0], q1[1], q1[2], q1[3]))
        << "key " << key << " direction " << d[0] << ", " << d[1];
      before = after;
    }
    m_program->key(m_window, key);  // lets it go
  }
}

INSTANTIATE_TEST_SUITE_P(Zonix, ZonixOperandDrags,
                         testing::Values("zonix_tetrahedra.wrl", "zonix_cube_octahedron.wrl",
                                         "zonix_prism_box.wrl"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           name = name.substr(6, name.size() - 10);  // "zonix_" ... ".wrl"
                           name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                           return name;
                         });

// A robot transformer whose rotation axis has length 0 turns nothing: an
// upward right-button drag of the robot moves it, and the program goes on.
TEST_F(ZonixView, ZeroAxisTurnMovesTheRobot)
{
  start({}, "zonix_prism_box.wrl", "",
        {{"DEF ROBOT_TRANSFORMER CoordinateTransformer {",
          "DEF ROBOT_TRANSFORMER CoordinateTransformer { rotation 0 0 0 3.14159"}});
  const auto q1 = quadrant(1, 720, 576);
  auto ready = [&](const Image_rgb& image) {
    return separators_at(image, 360, 287) && robot_pixels(image, q1) > 50;
  };
  m_program->move(m_window, 180, 576 - 144);
  const Image_rgb before = m_program->wait_for_frame(m_window, ready);
  ASSERT_TRUE(ready(before));
  m_program->key(m_window, "a");  // binds the robot's navigation
  m_program->button(3, true);
  for (int step = 1; step <= 8; ++step) m_program->move(m_window, 180, 576 - 144 - 6 * step);
  m_program->button(3, false);
  const Image_rgb after = m_program->wait_for_frame(m_window, [&](const Image_rgb& image) {
    return ready(image) && !same_region(image, before, q1[0], q1[1], q1[2], q1[3]);
  }, 20);
  EXPECT_TRUE(ready(after));
  EXPECT_FALSE(same_region(after, before, q1[0], q1[1], q1[2], q1[3]));
  EXPECT_TRUE(m_program->running());
}  // stop(): status 0, nothing on standard error

// A robot that is not convex, dragged: every frame of the drag rebuilds the
// robot, its reflection and the sum, each refused again, but each refusal is
// on standard error once, as at the start, and names its map. A plain face
// set of the same moved coordinates shows each frame of the drag.
TEST_F(ZonixView, RefusedRobotDraggedIsReportedOnce)
{
  const char* outline =
    "Shape { appearance USE ROBOT_APP geometry DEF OUTLINE IndexedFaceSet { coord USE ROBOT_COORD "
    "coordIndex [ 2, 1, 0, -1, 3, 4, 5, -1, 0, 1, 4, 3, -1, 1, 2, 5, 4, -1, 2, 0, 3, 5, -1 ] } }\n"
    "ROUTE ROBOT_TRANSFORMER.coord_changed TO OUTLINE.coord\n";
  start({}, "zonix_prism_box.wrl", outline, {{"1.6 0 1.2", "1.6 0.3 1.2"}});
  const auto q1 = quadrant(1, 720, 576);
  auto ready = [&](const Image_rgb& image) {
    return separators_at(image, 360, 287) && robot_pixels(image, q1) > 50;
  };
  m_program->move(m_window, 180, 576 - 144);
  Image_rgb before = m_program->wait_for_frame(m_window, ready);
  ASSERT_TRUE(ready(before));
  m_program->key(m_window, "a");  // binds the robot's navigation
  m_program->button(1, true);
  int frames = 0;
  for (int step = 1; step <= 10; ++step) {
    m_program->move(m_window, 180 + 5 * step, 576 - 144 - 3 * step);
    const Image_rgb frame = m_program->wait_for_frame(m_window, [&](const Image_rgb& image) {
      return ready(image) && !same_region(image, before, q1[0], q1[1], q1[2], q1[3]);
    }, 20);
    if (!same_region(frame, before, q1[0], q1[1], q1[2], q1[3])) ++frames;
    before = frame;
  }
  m_program->button(1, false);
  EXPECT_GE(frames, 8);
  m_program->key(m_window, "Escape");
  const vesk_test::Run_result result = m_program->wait();
  m_program.reset();
  EXPECT_EQ(result.status, 0);
  const std::vector<std::string> err = vesk_test::lines(result.err);
  EXPECT_NE(std::find(err.begin(), err.end(),
                      "Zonix_scene::init_scene(): cannot build the Gaussian map of the operand "
                      "(ROBOT)"),
            err.end())
    << result.err;
  // The robot's refusal, its reflection's, the sum's and the line above.
  EXPECT_EQ(err.size(), 4u) << result.err;
  for (const std::string& line : err) {
    EXPECT_EQ(std::count(err.begin(), err.end(), line), 1) << line;
    EXPECT_FALSE(line.size() >= 2 && line.compare(line.size() - 2, 2, "()") == 0) << line;
  }
}

// A navigation bound or let go with the pointer over another view stays
// deaf there: a drag in that view turns that view only, and never the
// operand or the work view.
TEST_F(ZonixView, BindingOverAnotherViewMovesNoOperand)
{
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> keys;  // quadrant of the pointer, key pressed there
  };
  const Case cases[] = {
    {"BoundOverTheAuxView", {{2, "a"}}},
    {"BoundInTheWorkViewLetGoOverTheAuxView", {{1, "a"}, {2, "a"}}},
    {"ObstacleBoundOverTheConfigurationView", {{3, "o"}}},
  };
  for (const Case& c : cases) {
    start({}, "zonix_tetrahedra.wrl");
    auto ready = [](const Image_rgb& image) { return separators_at(image, 360, 287); };
    auto centre = [](int q) {
      const auto r = quadrant(q, 720, 576);
      return std::make_pair((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
    };
    for (const auto& key : c.keys) {
      m_program->move(m_window, centre(key.first).first, centre(key.first).second);
      m_program->wait_for_frame(m_window, ready);
      m_program->key(m_window, key.second);
    }
    const int dragged = c.keys.back().first;
    const auto from = centre(dragged);
    const Image_rgb before = m_program->wait_for_frame(m_window, ready);
    m_program->button(1, true);
    for (int step = 1; step <= 8; ++step) m_program->move(m_window, from.first - 8 * step, from.second);
    m_program->button(1, false);
    const auto d = quadrant(dragged, 720, 576);
    const Image_rgb after = m_program->wait_for_frame(m_window, [&](const Image_rgb& image) {
      return ready(image) && !same_region(image, before, d[0], d[1], d[2], d[3]);
    }, 20);
    EXPECT_FALSE(same_region(after, before, d[0], d[1], d[2], d[3])) << c.name;
    for (int q : {1, 2, 3, 4}) {
      if (q == dragged) continue;
      const auto r = quadrant(q, 720, 576);
      EXPECT_TRUE(same_region(after, before, r[0], r[1], r[2], r[3]))
        << c.name << ": quadrant " << q;
    }
    stop();
  }
}

// "1" before the pointer ever moved over the window shows the work view
// whole, with the grid over its background.
TEST_F(ZonixView, KeyOneBeforeAnyMotionShowsTheWorkView)
{
  vesk_test::capture({"/usr/bin/xdotool", "mousemove", "1270", "1010"});  // off the window
  start({"-G", "true"}, "zonix_tetrahedra.wrl");
  m_program->wait_for_frame(m_window, four_views_drawn);
  m_program->key(m_window, "1");
  const std::array<int, 4> whole{0, 0, 720, 576};
  auto work_view = [&](const Image_rgb& image) {
    return dark_column(image, 144) > 0.9 && dark_column(image, 360) < 0.5 &&
           robot_pixels(image, whole) > 200 && obstacle_pixels(image, whole) > 200;
  };
  const Image_rgb one = m_program->wait_for_frame(m_window, work_view, 20);
  EXPECT_TRUE(work_view(one));
  for (int x : {144, 288, 432, 576}) EXPECT_GT(dark_column(one, x), 0.9) << "x " << x;
  // The grid lies on the view's background, not on black.
  EXPECT_GT(count_colour(one, 0, 0, 720, 576, 217, 217, 217), 720 * 576 / 2);
}

TEST_F(ZonixView, KeysOneAndFourWithGrid)
{
  start({"-G", "true"}, "zonix_tetrahedra.wrl");
  m_program->move(m_window, 180, 576 - 144);
  m_program->wait_for_frame(m_window, [](const Image_rgb& image) {
    return separators_at(image, 360, 287);
  });
  m_program->key(m_window, "1");
  const Image_rgb one = m_program->wait_for_frame(m_window, [](const Image_rgb& image) {
    return dark_column(image, 144) > 0.9 && dark_column(image, 360) < 0.5;
  });
  for (int x : {144, 288, 432, 576}) EXPECT_GT(dark_column(one, x), 0.9) << "x " << x;
  for (int y : {144, 288, 432}) EXPECT_GT(dark_row(one, 576 - 1 - y), 0.9) << "y " << y;
  EXPECT_LT(dark_column(one, 360), 0.5);
  m_program->key(m_window, "4");
  const Image_rgb four = m_program->wait_for_frame(m_window, [](const Image_rgb& image) {
    return separators_at(image, 360, 287) && dark_column(image, 144) < 0.5;
  });
  EXPECT_TRUE(separators_at(four, 360, 287));
  EXPECT_LT(dark_column(four, 144), 0.5);  // the grid is drawn in the single view only
}

TEST_F(ZonixView, OddWidthGivesEqualQuadrants)
{
  start({"-W", "801"}, "zonix_cube_octahedron.wrl");
  const Image_rgb frame = m_program->wait_for_frame(m_window, [](const Image_rgb& image) {
    return image.width == 801 && separators_at(image, 400, 287);
  });
  EXPECT_EQ(frame.width, 801);
  EXPECT_TRUE(separators_at(frame, 400, 287));
}

TEST_F(ZonixView, ExportCoversTheWholeWindow)
{
  struct Export_case {
    const char* key;
    const char* extension;
    const char* page;  // the page size the file declares: the whole window
  };
  const Export_case cases[] = {
    {"E", ".eps", "%%BoundingBox: 0 0 720 576"},
    {"P", ".pdf", "/MediaBox [0 0 720 576]"},
  };
  start({}, "zonix_tetrahedra.wrl");
  m_program->move(m_window, 180, 576 - 144);
  m_program->wait_for_frame(m_window, [](const Image_rgb& image) {
    return separators_at(image, 360, 287);
  });
  int exports = 0;
  for (const Export_case& c : cases) {
    m_program->key(m_window, c.key);
    ASSERT_TRUE(m_program->wait_for_output("Done!", ++exports)) << c.key;
    const std::string text = vesk_test::read_file(m_dir + "/zonix" + c.extension);
    EXPECT_NE(text.find(c.page), std::string::npos) << c.key << ": " << text.substr(0, 400);
  }
}

// Accumulation ---------------------------------------------------------------

typedef std::array<std::uint8_t, 3> Rgb;

bool near_colour(const Rgb& a, const Rgb& b, int tolerance)
{
  for (int i = 0; i < 3; ++i)
    if (std::abs(int(a[i]) - int(b[i])) > tolerance) return false;
  return true;
}

// The colours that fill at least 20 pixels of a rectangle (x, y from the
// top): in a frame drawn without antialiasing, the faces, the lines and the
// background.
std::vector<Rgb> palette(const Image_rgb& image, const std::array<int, 4>& r)
{
  std::map<Rgb, int> counts;
  for (int y = r[1]; y < r[3]; ++y)
    for (int x = r[0]; x < r[2]; ++x) ++counts[image.at(x, y)];
  std::vector<Rgb> colours;
  for (const auto& count : counts)
    if (count.second >= 20) colours.push_back(count.first);
  return colours;
}

// Pixels of a rectangle whose colour is none of @p colours: blends of them.
int count_blended(const Image_rgb& image, const std::array<int, 4>& r,
                  const std::vector<Rgb>& colours)
{
  int count = 0;
  for (int y = r[1]; y < r[3]; ++y)
    for (int x = r[0]; x < r[2]; ++x) {
      const Rgb c = image.at(x, y);
      if (std::none_of(colours.begin(), colours.end(),
                       [&](const Rgb& p) { return near_colour(c, p, 6); }))
        ++count;
    }
  return count;
}

// Pixels of a rectangle that differ between the frames but lie farther than
// one pixel from every edge of @p plain (where neighbours differ).
int count_changed_off_edges(const Image_rgb& plain, const Image_rgb& image,
                            const std::array<int, 4>& r)
{
  auto edge = [&](int x, int y) {
    for (int v = std::max(y - 1, 0); v <= std::min(y + 1, plain.height - 1); ++v)
      for (int u = std::max(x - 1, 0); u <= std::min(x + 1, plain.width - 1); ++u)
        if (!near_colour(plain.at(u, v), plain.at(x, y), 6)) return true;
    return false;
  };
  int count = 0;
  for (int y = r[1] + 1; y < r[3] - 1; ++y)
    for (int x = r[0] + 1; x < r[2] - 1; ++x) {
      if (near_colour(plain.at(x, y), image.at(x, y), 6)) continue;
      bool near_edge = false;
      for (int v = y - 1; v <= y + 1 && !near_edge; ++v)
        for (int u = x - 1; u <= x + 1 && !near_edge; ++u) near_edge = edge(u, v);
      if (!near_edge) ++count;
    }
  return count;
}

// Blended pixels of a rectangle, beside those of the same frame drawn
// without accumulation: antialiased when there are many more.
struct Blending {
  std::array<int, 4> rect;
  std::vector<Rgb> colours; // of the plain frame
  int plain;                // blended pixels of the plain frame

  Blending(const Image_rgb& plain_frame, const std::array<int, 4>& r)
    : rect(r), colours(palette(plain_frame, r)), plain(count_blended(plain_frame, r, colours))
  {}
  int of(const Image_rgb& image) const { return count_blended(image, rect, colours); }
  bool antialiased(const Image_rgb& image) const
  {
    const int blended = of(image);
    return blended > 40 && blended > 4 * plain;
  }
};

class ZonixAccumulation : public ZonixView {
protected:
  typedef std::function<bool(const Image_rgb&)> Check;

  /*! zonix on the tetrahedra with an accumulation node, accumulation on or
   *  off: the four views once @p four_done takes them, then the Gaussian
   *  space alone (the pointer over quadrant 4, key "1") once @p alone_done
   *  takes it. */
  std::array<Image_rgb, 2> frames(bool on, const Check& four_done, const Check& alone_done)
  {
    start(on ? std::vector<std::string>{"-A", "true"} : std::vector<std::string>{},
          "zonix_tetrahedra.wrl", "veskConfiguration { accumulation Accumulation { } }\n");
    if (!m_program) return {};
    std::array<Image_rgb, 2> images;
    images[0] = m_program->wait_for_frame(m_window, four_done);
    // Two moves: a synchronous move to where the pointer is already waits
    // for motion that never comes.
    m_program->move(m_window, 500, 100);
    m_program->move(m_window, 540, 144);
    m_program->key(m_window, "1");
    images[1] = m_program->wait_for_frame(m_window, alone_done);
    stop();
    return images;
  }

  // The Gaussian space alone: no separators, the robot's lines across the window.
  static bool gaussian_alone(const Image_rgb& image)
  {
    int lines = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) lines += robot_line(image.at(x, y));
    return image.width == 720 && dark_column(image, 360) < 0.5 && lines > 200;
  }
};

// With accumulation on, every view of the four-view frame is antialiased:
// each sample shifts the camera of every quadrant by the sample's offset, so
// the edges of the solids and the lines of the Gaussian maps take colours
// between theirs and their neighbours'. Shown alone, the Gaussian space is
// drawn by the agent, not by a graph: it runs the samples itself, so the run
// ends there too and the averaged frame shows. Averaged frames are the plain
// ones with their edges softened: nothing moves.
TEST_F(ZonixAccumulation, AntialiasesTheFourViewsAndTheGaussianSpaceAlone)
{
  const std::array<Image_rgb, 2> plain = frames(false, four_views_drawn, gaussian_alone);
  ASSERT_EQ(plain[0].width, 720);
  ASSERT_EQ(plain[1].width, 720);
  std::vector<Blending> views;
  for (int q = 1; q <= 4; ++q) views.emplace_back(plain[0], quadrant(q, 720, 576));
  const Blending alone(plain[1], {0, 0, 720, 576});

  const std::array<Image_rgb, 2> smooth = frames(
    true,
    [&](const Image_rgb& image) {
      return four_views_drawn(image) &&
             std::all_of(views.begin(), views.end(),
                         [&](const Blending& b) { return b.antialiased(image); });
    },
    [&](const Image_rgb& image) { return gaussian_alone(image) && alone.antialiased(image); });
  ASSERT_EQ(smooth[0].width, 720);
  ASSERT_EQ(smooth[1].width, 720);
  for (int q = 1; q <= 4; ++q) {
    const Blending& view = views[q - 1];
    EXPECT_TRUE(view.antialiased(smooth[0])) << "quadrant " << q << ": " << view.of(smooth[0])
                                             << " blended pixels, " << view.plain << " without";
    EXPECT_EQ(count_changed_off_edges(plain[0], smooth[0], view.rect), 0) << "quadrant " << q;
  }
  EXPECT_TRUE(four_views_drawn(smooth[0]));
  EXPECT_TRUE(alone.antialiased(smooth[1])) << "Gaussian space alone: " << alone.of(smooth[1])
                                            << " blended pixels, " << alone.plain << " without";
  EXPECT_EQ(count_changed_off_edges(plain[1], smooth[1], alone.rect), 0);
}

// A switch of view in the middle of a run starts the run over: the frame
// that ends it is the averaged Gaussian space alone, with nothing of the four
// views blended in. The keys follow each other faster than a run is drawn.
TEST_F(ZonixAccumulation, ViewSwitchedDuringARunStartsItOver)
{
  start({"-A", "true"}, "zonix_tetrahedra.wrl",
        "veskConfiguration { accumulation Accumulation { } }\n");
  m_program->wait_for_frame(m_window, four_views_drawn);
  m_program->move(m_window, 500, 100);
  m_program->move(m_window, 540, 144);
  m_program->key(m_window, "1");
  const Image_rgb alone = m_program->wait_for_frame(m_window, gaussian_alone);
  ASSERT_TRUE(gaussian_alone(alone));

  // Milliseconds between the keys: some of them land within a run.
  for (const char* delay : {"5", "15", "30", "60", "100"}) {
    vesk_test::run({"/usr/bin/xdotool", "key", "--window", m_window, "--delay", delay, "4", "1",
                    "4", "1"});
    const Image_rgb again = m_program->wait_for_frame(
      m_window, [&](const Image_rgb& image) { return image == alone; });
    EXPECT_EQ(count_changed_off_edges(alone, again, {0, 0, 720, 576}), 0) << delay << " ms";
    EXPECT_TRUE(again == alone) << delay << " ms";
  }
}

} // namespace
