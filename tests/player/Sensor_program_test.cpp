// The sensors in the running player, driven as a user drives it: ticks and
// their quit time, keys, hovering and pressing touched shapes in either
// half, and navigation by mouse drags. Every check polls the window (or the
// output) until the expected state shows, with a generous timeout.

#include "support/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using vesk_test::Image_rgb;
using vesk_test::Program;
using vesk_test::Run_options;
using vesk_test::Run_result;

namespace {

const double s_timeout = 30; // seconds, for anything the player should show

std::string player() { return vesk_test::built("apps/player/player"); }

//! A shape that shows exactly its colour, whatever the light.
std::string box(const std::string& rgb, const std::string& size = "2 2 2")
{
  return "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 "
         "emissiveColor " + rgb + " } } geometry Box { size " + size + " } }";
}

//! A box of colour @p rgb at @p xyz.
std::string box_at(const std::string& xyz, const std::string& rgb,
                   const std::string& size = "2 2 2")
{
  return "Transform { translation " + xyz + " children " + box(rgb, size) + " }\n";
}

using Colour = std::array<int, 3>;
const Colour red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0},
  magenta{255, 0, 255}, cyan{0, 255, 255}, white{255, 255, 255}, grey{128, 128, 128};

//! Pixels of columns [x0, x1) within 40 of @p colour in every channel.
int count(const Image_rgb& image, int x0, int x1, const Colour& colour)
{
  int n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = std::max(0, x0); x < std::min(x1, image.width); ++x) {
      const auto c = image.at(x, y);
      if (std::abs(c[0] - colour[0]) < 40 && std::abs(c[1] - colour[1]) < 40 &&
          std::abs(c[2] - colour[2]) < 40)
        ++n;
    }
  return n;
}

bool shows(const Image_rgb& image, int x0, int x1, const Colour& colour)
{
  return count(image, x0, x1, colour) > 20;
}

//! Mean column of the pixels of @p colour in columns [x0, x1), or -1.
double centroid_x(const Image_rgb& image, int x0, int x1, const Colour& colour)
{
  double sum = 0;
  int n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = x0; x < x1; ++x) {
      const auto c = image.at(x, y);
      if (std::abs(c[0] - colour[0]) < 40 && std::abs(c[1] - colour[1]) < 40 &&
          std::abs(c[2] - colour[2]) < 40) {
        sum += x;
        ++n;
      }
    }
  return n > 20 ? sum / n : -1;
}

//! Number of pixel channels of the two images differing by more than 2.
int differing(const Image_rgb& a, const Image_rgb& b)
{
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i)
    if (std::abs(int(a.rgb[i]) - int(b.rgb[i])) > 2) ++n;
  return n;
}

/*! The player on a scene, in a 400 by 200 window (two 200 by 200 halves),
 *  unless another size is given, started and shown. */
class Running_player {
public:
  explicit Running_player(const std::string& scene, std::vector<std::string> extra = {},
                          int width = 400, int height = 200)
  {
    m_dir = vesk_test::temp_dir();
    const std::string name = vesk_test::unique_scene_name("sensor");
    vesk_test::write_file(m_dir + "/" + name, scene);
    std::vector<std::string> args{player(), "-W", std::to_string(width), "-H",
                                  std::to_string(height), "-X", "20", "-Y", "20"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(name);
    Run_options options;
    options.cwd = m_dir;
    m_program.reset(new Program(args, options));
    m_window = m_program->find_window(name);
  }
  ~Running_player()
  {
    if (m_program->running() && !m_window.empty()) m_program->key(m_window, "Escape");
    m_program->wait();
  }

  bool started() const { return !m_window.empty(); }
  Program& program() { return *m_program; }
  const std::string& window() const { return m_window; }

  Image_rgb shot() { return m_program->screenshot(m_window); }

  /*! Screenshots until @p ready holds for one; that one, or the last taken
   *  (and a failure) after the timeout. */
  Image_rgb wait_for(const std::function<bool(const Image_rgb&)>& ready,
                     const std::string& what, double timeout = s_timeout)
  {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(long(timeout * 1000));
    Image_rgb image;
    while (true) {
      image = shot();
      if (image.width > 0 && ready(image)) return image;
      if (std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "timed out waiting for " << what;
    return image;
  }

  //! Waits for the drawn scene to show @p colour in the left half.
  Image_rgb wait_drawn(const Colour& colour) { return wait_for([&](const Image_rgb& i) { return shows(i, 0, 200, colour); }, "the first frame"); }

  //! Waits until two screenshots in a row agree and differ from @p before.
  Image_rgb wait_changed(const Image_rgb& before)
  {
    Image_rgb last;
    return wait_for([&](const Image_rgb& image) {
      const bool settled = differing(image, before) > 0 && differing(image, last) == 0;
      last = image;
      return settled;
    }, "the image to change and settle");
  }

  /*! Moves the pointer to (x, y) and, until @p ready holds, nudges it by a
   *  pixel back and forth (a pick happens at most once per drawn frame, so a
   *  move that came before the frame may go unpicked). */
  Image_rgb hover(int x, int y, const std::function<bool(const Image_rgb&)>& ready,
                  const std::string& what)
  {
    int step = 0;
    return wait_for([&](const Image_rgb& image) {
      if (ready(image)) return true;
      move(x + (step++ % 2), y);
      return false;
    }, what);
  }

  /*! Moves the pointer to (x, y) in the window; a move to where it already
   *  is sends nothing (xdotool would wait for a motion that never comes). */
  void move(int x, int y)
  {
    if (x == m_x && y == m_y) return;
    m_program->move(m_window, x, y);
    m_x = x;
    m_y = y;
  }

  /*! Moves the pointer through @p path in one xdotool run, so that the
   *  motion events arrive together, as from a fast hand. */
  void burst(const std::vector<std::array<int, 2>>& path)
  {
    std::vector<std::string> args{"/usr/bin/xdotool"};
    for (const auto& point : path)
      args.insert(args.end(), {"mousemove", "--window", m_window, std::to_string(point[0]),
                               std::to_string(point[1])});
    vesk_test::capture(args);
    m_x = path.back()[0];
    m_y = path.back()[1];
  }

  /*! Sends the key m, which the touch scenes route to a yellow marker, and
   *  waits for the marker to show (@p shown) or go: everything sent before
   *  the key has then been handled and drawn. */
  Image_rgb sync(bool shown)
  {
    m_program->key(m_window, "m");
    return wait_for([shown](const Image_rgb& i) { return shows(i, 0, 200, yellow) == shown; },
                    "the sync marker");
  }

  //! Drags with @p button from the first point through the others, then releases.
  void drag(int button, const std::vector<std::array<int, 2>>& path)
  {
    move(path[0][0], path[0][1]);
    m_program->button(button, true);
    for (std::size_t i = 1; i < path.size(); ++i) move(path[i][0], path[i][1]);
    m_program->button(button, false);
  }

private:
  std::string m_dir;
  std::unique_ptr<Program> m_program;
  std::string m_window;
  int m_x = -1; //!< where the pointer was last moved, in the window
  int m_y = -1;
};

std::vector<std::string> tick_lines(const std::string& out)
{
  std::vector<std::string> ticks;
  for (const std::string& line : vesk_test::lines(out))
    if (line.rfind("Handling Tick event: Sim time: ", 0) == 0) ticks.push_back(line);
  return ticks;
}

int tick_count(Program& program) { return int(tick_lines(program.output_so_far()).size()); }

// Time sensor ---------------------------------------------------------------

const char* const s_quitting_scene =
  "#VRML V2.0 utf8\n"
  "DEF T TimeSensor { frequency 10 quitTime 1 }\n";

TEST(PlayerTimeSensor, QuitTimeEndsThePlayerAfterPrintingTicks)
{
  const std::string dir = vesk_test::temp_dir();
  const std::string name = vesk_test::unique_scene_name("quit");
  vesk_test::write_file(dir + "/" + name, s_quitting_scene);
  Run_options options;
  options.cwd = dir;
  const Run_result result =
    vesk_test::run({player(), "-v", "2", "-W", "200", "-H", "100", name}, options);
  EXPECT_EQ(result.status, 0) << result.err;
  // A 10 Hz fixed-step clock from -1e-6 s reaches 1 s on the eleventh tick,
  // which the player may or may not print before the sensor ends it.
  const std::size_t ticks = tick_lines(result.out).size();
  EXPECT_TRUE(ticks == 10 || ticks == 11) << result.out;
}

TEST(PlayerTimeSensor, DisabledSensorDoesNotTickNorQuit)
{
  Running_player run("#VRML V2.0 utf8\n"
                     "DEF T TimeSensor { frequency 10 quitTime 1 enabled FALSE }\n" +
                       box_at("0 0 0", "1 0 0"),
                     {"-v", "2"});
  ASSERT_TRUE(run.started());
  run.wait_drawn(red);
  // A little longer than the enabled sensor takes to quit on a quiet machine.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_TRUE(run.program().running());
  EXPECT_EQ(tick_count(run.program()), 0);
}

TEST(PlayerTimeSensor, SStopsTheTicksAndRStartsThemAgain)
{
  Running_player run("#VRML V2.0 utf8\n"
                     "DEF T TimeSensor { loop TRUE }\n" + box_at("0 0 0", "1 0 0"),
                     {"-v", "2"});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.program().wait_for_output("Handling Tick event", 5, s_timeout));
  run.program().key(run.window(), "S");
  // Ticks queued before the key may still print; then the count stands still.
  int before = -1, now = tick_count(run.program());
  for (int i = 0; i < 50 && now != before; ++i) {
    before = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    now = tick_count(run.program());
  }
  ASSERT_EQ(now, before) << "the ticks did not stop";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(tick_count(run.program()), now);
  run.program().key(run.window(), "R");
  EXPECT_TRUE(run.program().wait_for_output("Handling Tick event", now + 5, s_timeout));
}

struct Clock_case {
  const char* name;
  int width, height;
};

void PrintTo(const Clock_case& c, std::ostream* os) { *os << c.name; }

class Player_clock : public testing::TestWithParam<Clock_case> {};

// A box carried across the window by a 2-second cycle: the simulation time
// the ticks carry advances as the wall clock does, whatever the window's
// size costs to draw. Each sample pairs the wall time with the simulation
// time of a tick seen to appear since the poll before, so it lags by a poll
// at most, however slowly a loaded machine draws.
TEST_P(Player_clock, SimulationTimeFollowsWallTime)
{
  const Clock_case& c = GetParam();
  Running_player run("#VRML V2.0 utf8\n"
                     "Viewpoint { position 0 0 10 }\n"
                     "DEF CLOCK TimeSensor { loop TRUE cycleInterval 2 }\n"
                     "DEF MOVE PositionInterpolator { key [0 1] keyValue [-3 0 0, 3 0 0] }\n"
                     "DEF MOVER Transform { children " + box("1 0 0", "4 4 4") + " }\n"
                     "ROUTE CLOCK.fraction_changed TO MOVE.set_fraction\n"
                     "ROUTE MOVE.value_changed TO MOVER.translation\n",
                     {"-v", "2"}, c.width, c.height);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.program().wait_for_output("Handling Tick event", 3, s_timeout));
  using Clock = std::chrono::steady_clock;
  auto fresh_sample = [&run](Clock::time_point& wall, long& sim) {
    const std::size_t before = tick_lines(run.program().output_so_far()).size();
    const auto deadline = Clock::now() + std::chrono::seconds(long(s_timeout));
    while (Clock::now() < deadline && run.program().running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const std::vector<std::string> ticks = tick_lines(run.program().output_so_far());
      wall = Clock::now();
      if (ticks.size() > before) {
        sim = std::atol(ticks.back().substr(ticks.back().rfind(' ') + 1).c_str());
        return true;
      }
    }
    return false;
  };
  Clock::time_point wall0, wall1;
  long sim0 = -1, sim1 = -1;
  ASSERT_TRUE(fresh_sample(wall0, sim0));
  // Two cycles and a half.
  std::this_thread::sleep_for(std::chrono::milliseconds(5000));
  ASSERT_TRUE(fresh_sample(wall1, sim1));
  const double wall = std::chrono::duration<double>(wall1 - wall0).count();
  const double sim = double(sim1 - sim0) / 1e6;
  EXPECT_GT(sim / wall, 0.8) << sim << " s simulated in " << wall << " s";
  EXPECT_LT(sim / wall, 1.2) << sim << " s simulated in " << wall << " s";
}

INSTANTIATE_TEST_SUITE_P(
  Windows, Player_clock,
  testing::Values(Clock_case{"Small", 400, 200}, Clock_case{"Large", 1260, 1000}),
  [](const testing::TestParamInfo<Clock_case>& info) { return std::string(info.param.name); });

// Values that would stop the clock, run it backwards, end the player at once
// or make the box vanish at each cycle's start: each is reported on one line
// and the sensor runs as a default looping one, carrying the box across.
TEST(PlayerTimeSensor, RefusedValuesAreReportedAndTheDefaultsKept)
{
  Running_player run("#VRML V2.0 utf8\n"
                     "Viewpoint { position 0 0 20 }\n"
                     "DEF CLOCK TimeSensor { loop TRUE cycleInterval 0.5 quitTime -1 "
                     "frequency -10 veskFractionScale 1e39 }\n"
                     "DEF MOVE PositionInterpolator { key [0 1] keyValue [-5 0 0, 5 0 0] }\n"
                     "DEF MOVER Transform { translation -5 0 0 children " + box("1 0 0") + " }\n"
                     "DEF K veskSingleKeySensor { key \"k\" boolean FALSE numberOfStates 0 }\n"
                     "ROUTE CLOCK.fraction_changed TO MOVE.set_fraction\n"
                     "ROUTE MOVE.value_changed TO MOVER.translation\n");
  ASSERT_TRUE(run.started());
  // Counting starts at the first drawn frame: a screenshot taken before it
  // shows an empty window, not a vanished box.
  run.wait_drawn(red);
  // Over many frames, several cycles: the box is always there and gets
  // across the window.
  double left = 1e9, right = -1;
  int frames = 0, missing = 0;
  run.wait_for([&](const Image_rgb& i) {
    const double x = centroid_x(i, 0, 200, red);
    ++frames;
    if (x < 0) ++missing;
    else {
      left = std::min(left, x);
      right = std::max(right, x);
    }
    return frames >= 20 && right - left > 60;
  }, "the box to move across");
  EXPECT_EQ(missing, 0) << "of " << frames << " frames";
  EXPECT_TRUE(run.program().running());
  run.program().key(run.window(), "Escape");
  const Run_result result = run.program().wait();
  EXPECT_EQ(result.status, 0);
  std::vector<std::string> err = vesk_test::lines(result.err);
  std::sort(err.begin(), err.end());
  EXPECT_EQ(err, (std::vector<std::string>{
    "Single_key_sensor::set_attributes(): numberOfStates must be at least 1 (0); keeping 2",
    "Time_sensor::set_attributes(): frequency must be a whole number, not negative (-10); keeping 0",
    "Time_sensor::set_attributes(): quitTime must be finite and not negative (-1); keeping 0",
    "Time_sensor::set_attributes(): veskFractionScale must be finite (1e39); keeping 1"}));
}

TEST(PlayerTimeSensor, OnlyALoopingSensorDrivesItsRoute)
{
  // The default sensor never becomes active; the looping one does at once.
  Running_player run("#VRML V2.0 utf8\n"
                     "DEF IDLE TimeSensor { }\n"
                     "DEF LOOP TimeSensor { loop TRUE }\n"
                     "DEF A Group { veskVisible FALSE children " + box_at("-2 0 0", "1 0 0") + " }\n"
                     "DEF B Group { veskVisible FALSE children " + box_at("2 0 0", "0 1 0") + " }\n"
                     "Transform { translation 0 3 0 children " + box("0 0 1") + " }\n"
                     "ROUTE IDLE.isActive TO A.veskVisible\n"
                     "ROUTE LOOP.isActive TO B.veskVisible\n");
  ASSERT_TRUE(run.started());
  const Image_rgb image =
    run.wait_for([](const Image_rgb& i) { return shows(i, 0, 200, green); }, "the looping box");
  EXPECT_FALSE(shows(image, 0, 400, red));
}

// Key sensors ---------------------------------------------------------------

// Four slots in a row: a switch stepped by a, a marker shown by A, a marker
// for the reserved key S, a switch stepped by b whose count does not parse.
const std::string s_key_scene =
  "#VRML V2.0 utf8\n"
  "Viewpoint { position 0 0 20 }\n"
  "DEF KA veskSingleKeySensor { key \"a\" boolean FALSE numberOfStates 3 }\n"
  "DEF KCAP veskSingleKeySensor { key \"A\" }\n"
  "DEF KS veskSingleKeySensor { key \"S\" }\n"
  "DEF KB veskSingleKeySensor { key \"b\" boolean FALSE numberOfStates \"x\" }\n"
  "Transform { translation -4.5 0 0 children DEF S1 Switch { whichChoice 0 children [\n  " +
  box("1 0 0") + "\n  " + box("0 1 0") + "\n  " + box("0 0 1") + " ] } }\n"
  "DEF G2 Group { veskVisible FALSE children " + box_at("-1.5 0 0", "1 1 0") + " }\n"
  "DEF G3 Group { veskVisible FALSE children " + box_at("1.5 0 0", "1 0 1") + " }\n"
  "Transform { translation 4.5 0 0 children DEF S4 Switch { whichChoice 0 children [\n  " +
  box("0 1 1") + "\n  " + box("1 1 1") + " ] } }\n"
  "ROUTE KA.intState TO S1.whichChoice\n"
  "ROUTE KCAP.state TO G2.veskVisible\n"
  "ROUTE KS.state TO G3.veskVisible\n"
  "ROUTE KB.intState TO S4.whichChoice\n";

TEST(PlayerKeySensors, StepToggleAndIgnoreAsTheyShould)
{
  Running_player run(s_key_scene);
  ASSERT_TRUE(run.started());
  run.wait_drawn(red);
  // The slot of the first switch: the left quarter of the left half.
  auto slot1 = [](const Image_rgb& i, const Colour& c) { return shows(i, 0, 70, c); };
  for (const Colour& next : {green, blue, red}) {
    run.program().key(run.window(), "a");
    run.wait_for([&](const Image_rgb& i) { return slot1(i, next); }, "the next child");
  }
  // b counts modulo 2, since its count did not parse.
  for (const Colour& next : {white, cyan, white}) {
    run.program().key(run.window(), "b");
    run.wait_for([&](const Image_rgb& i) { return shows(i, 130, 200, next); }, "b's child");
  }
  // The capital's marker stayed hidden through the lower-case presses; S is
  // the window manager's and never reaches a sensor.
  run.program().key(run.window(), "S");
  Image_rgb image = run.shot();
  EXPECT_FALSE(shows(image, 0, 400, yellow));
  run.program().key(run.window(), "A");
  image = run.wait_for([](const Image_rgb& i) { return shows(i, 0, 200, yellow); }, "A's marker");
  EXPECT_FALSE(shows(image, 0, 400, magenta));
  const Run_result result = [&] {
    run.program().key(run.window(), "Escape");
    return run.program().wait();
  }();
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.err.find("veskSingleKeySensor: Failed to convert \"x\" to integer!\n"),
            std::string::npos)
    << result.err;
}

// Touch sensor --------------------------------------------------------------

// A grey box with a touch sensor in the middle; its isOver shows a green
// marker, its isActive a blue one; the key m toggles a yellow one, to know
// that the player has handled everything sent before it.
std::string touch_scene(const std::string& before, const std::string& sensor)
{
  return "#VRML V2.0 utf8\n"
         "Viewpoint { position 0 0 20 }\n" + before +
         "Group { children [ DEF TS " + sensor + " " + box("0.5 0.5 0.5", "4 4 4") + " ] }\n"
         "DEF OVER Group { veskVisible FALSE children " + box_at("0 6 0", "0 1 0") + " }\n"
         "DEF ACTIVE Group { veskVisible FALSE children " + box_at("-6 6 0", "0 0 1") + " }\n"
         "DEF KM veskSingleKeySensor { key \"m\" }\n"
         "DEF SYNC Group { veskVisible FALSE children " + box_at("6 6 0", "1 1 0") + " }\n"
         "ROUTE TS.isOver TO OVER.veskVisible\n"
         "ROUTE TS.isActive TO ACTIVE.veskVisible\n"
         "ROUTE KM.state TO SYNC.veskVisible\n";
}

struct Touch_case {
  const char* name;
  std::string before; // nodes read before the sensor's group
};

void PrintTo(const Touch_case& c, std::ostream* os) { *os << c.name; }

class Player_touch : public testing::TestWithParam<Touch_case> {};

TEST_P(Player_touch, HoveringShowsTheMarkerInBothHalves)
{
  Running_player run(touch_scene(GetParam().before, "TouchSensor { }"));
  ASSERT_TRUE(run.started());
  run.wait_drawn(grey);
  for (int half : {0, 200}) {
    auto over = [half](const Image_rgb& i) { return shows(i, half, half + 200, green); };
    run.hover(half + 100, 100, over, "the marker");
    // The box of the other half, at the same height: never the other half's.
    run.hover(half + 20, 100, [&](const Image_rgb& i) { return !over(i); }, "the marker to go");
  }
}

INSTANTIATE_TEST_SUITE_P(
  Ids, Player_touch,
  testing::Values(Touch_case{"FirstSensor", ""},
                  // A sensor of 200 ids first: the tested one's ids start at 201.
                  Touch_case{"IdsAbove200",
                             "Group { children [ TouchSensor { numberOfSelectionIds 200 } " +
                               box_at("0 -6 0", "1 0 0", "1 1 1") + " ] }\n"}),
  [](const testing::TestParamInfo<Touch_case>& info) { return std::string(info.param.name); });

TEST(PlayerTouch, PressDragOffAndReleaseActivatesThenDeactivates)
{
  Running_player run(touch_scene("", "TouchSensor { }"));
  ASSERT_TRUE(run.started());
  run.wait_drawn(grey);
  run.hover(100, 100, [](const Image_rgb& i) { return shows(i, 0, 200, green); }, "the marker");
  run.program().button(1, true);
  run.wait_for([](const Image_rgb& i) { return shows(i, 0, 200, blue); }, "active");
  run.move(20, 190);
  run.move(10, 195);
  const Image_rgb held = run.shot();
  EXPECT_TRUE(shows(held, 0, 200, blue));
  run.program().button(1, false);
  run.wait_for([](const Image_rgb& i) { return !shows(i, 0, 200, blue); }, "inactive");
}

// The pointer rests off the box, then sweeps over it and off again, and
// later onto it, each in one burst of motion events: what counts is where
// each burst ends, however many of its events one frame saw.
TEST(PlayerTouch, BurstOfMotionsIsPickedWhereItEnds)
{
  Running_player run(touch_scene("", "TouchSensor { }"));
  ASSERT_TRUE(run.started());
  run.wait_drawn(grey);
  run.move(20, 100);
  run.sync(true);
  for (int i = 0; i < 3; ++i) {
    run.burst({{100, 100}, {104, 102}, {108, 100}, {70, 100}, {40, 100}, {25, 100}});
    Image_rgb image = run.sync(false);
    EXPECT_FALSE(shows(image, 0, 200, green)) << "over after the sweep off, round " << i;
    run.burst({{30, 100}, {50, 100}, {70, 100}, {90, 100}, {100, 102}});
    image = run.sync(true);
    EXPECT_TRUE(shows(image, 0, 200, green)) << "not over after the sweep on, round " << i;
    // A press at rest where the burst ended activates the sensor.
    run.program().button(1, true);
    run.wait_for([](const Image_rgb& im) { return shows(im, 0, 200, blue); }, "active");
    run.program().button(1, false);
    run.wait_for([](const Image_rgb& im) { return !shows(im, 0, 200, blue); }, "inactive");
  }
}

// A second sensor after one of 2^21 ids, as many as a 24-bit colour map
// holds: the big range is refused, the second sensor's colours do not alias
// the first's, and hovering its box shows its own marker only.
TEST(PlayerTouch, RangeBeyondTheColourMapIsRefused)
{
  Running_player run(touch_scene("Group { children [ DEF BIG TouchSensor { numberOfSelectionIds 2097152 } " +
                                   box_at("0 -6 0", "1 0 0", "1 1 1") + " ] }\n"
                                 "DEF BIG_OVER Group { veskVisible FALSE children " +
                                   box_at("-6 -6 0", "1 0 1") + " }\n"
                                 "ROUTE BIG.isOver TO BIG_OVER.veskVisible\n",
                                 "TouchSensor { }"));
  ASSERT_TRUE(run.started());
  run.wait_drawn(grey);
  const Image_rgb image =
    run.hover(100, 100, [](const Image_rgb& i) { return shows(i, 0, 200, green); }, "the marker");
  EXPECT_FALSE(shows(image, 0, 200, magenta));
  run.move(20, 100);
  run.sync(true);
  run.program().key(run.window(), "Escape");
  const Run_result result = run.program().wait();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "Scene_graph::add_touch_sensor(): selection ids beyond the 2097152 the "
                        "colour map holds (1 + 2097152); the touch sensor is not picked\n");
}

struct Touch_silent_case {
  const char* name;
  const char* sensor;
  int button;       // xdotool's numbering: 1 left, 2 middle
  bool shows_over;  // hovering still shows the isOver marker
};

void PrintTo(const Touch_silent_case& c, std::ostream* os) { *os << c.name; }

class Player_touch_silent : public testing::TestWithParam<Touch_silent_case> {};

TEST_P(Player_touch_silent, GivesNothing)
{
  const Touch_silent_case& c = GetParam();
  Running_player run(touch_scene("", c.sensor));
  ASSERT_TRUE(run.started());
  run.wait_drawn(grey);
  if (c.shows_over)
    run.hover(100, 100, [](const Image_rgb& i) { return shows(i, 0, 200, green); }, "over");
  run.move(100, 100);
  run.move(101, 100);
  run.program().button(c.button, true);
  run.program().button(c.button, false);
  // Once the key that follows has shown its marker, all of the above is handled.
  run.program().key(run.window(), "m");
  const Image_rgb image =
    run.wait_for([](const Image_rgb& i) { return shows(i, 0, 200, yellow); }, "the sync marker");
  EXPECT_EQ(shows(image, 0, 200, green), c.shows_over);
  EXPECT_FALSE(shows(image, 0, 400, blue));
}

INSTANTIATE_TEST_SUITE_P(
  Touch, Player_touch_silent,
  testing::Values(Touch_silent_case{"Disabled", "TouchSensor { enabled FALSE }", 1, false},
                  Touch_silent_case{"MiddleButton", "TouchSensor { }", 2, true}),
  [](const testing::TestParamInfo<Touch_silent_case>& info) {
    return std::string(info.param.name);
  });

TEST(PlayerIdle, StaticSceneWithSensorsUsesNoProcessorTime)
{
  Running_player run(touch_scene("DEF T TimeSensor { enabled FALSE loop TRUE }\n"
                                 "KeySensor { }\n",
                                 "TouchSensor { }"));
  ASSERT_TRUE(run.started());
  run.wait_drawn(grey);
  auto cpu_ticks = [&run] {
    std::ifstream in("/proc/" + std::to_string(run.program().pid()) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command's closing parenthesis: utime is the 12th, stime the 13th.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
      if (i == 12) utime = std::atol(field.c_str());
      if (i == 13) stime = std::atol(field.c_str());
    }
    return utime + stime;
  };
  const long start = cpu_ticks();
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const long used = cpu_ticks() - start;
  // Clock ticks of usually 10 ms: a busy idle loop would use about 500.
  EXPECT_LE(used, 10) << "clock ticks used while idle";
}

// Interpolators, simulation and proximity ------------------------------------

//! Rows of the image that hold pixels of @p colour in columns [x0, x1).
int rows_with(const Image_rgb& image, int x0, int x1, const Colour& colour)
{
  int rows = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = x0; x < x1; ++x) {
      const auto c = image.at(x, y);
      if (std::abs(c[0] - colour[0]) < 40 && std::abs(c[1] - colour[1]) < 40 &&
          std::abs(c[2] - colour[2]) < 40) {
        ++rows;
        break;
      }
    }
  return rows;
}

// A red box carried from left to right along the top, and a flat green bar
// below that turns a half turn about the line of sight, both driven by one
// looping time sensor of 40 fixed steps a cycle.
const std::string s_animated_scene =
  "#VRML V2.0 utf8\n"
  "Viewpoint { position 0 0 20 }\n"
  "DEF CLOCK TimeSensor { loop TRUE cycleInterval 4 frequency 10 }\n"
  "DEF MOVE PositionInterpolator { key [0 1] keyValue [-5 3 0, 5 3 0] }\n"
  "DEF TURN OrientationInterpolator { key [0 0.5 1] keyValue [0 0 1 0, 0 0 1 1.5708, 0 0 1 3.1416] }\n"
  "DEF MOVER Transform { translation -5 3 0 children " + box("1 0 0") + " }\n"
  "DEF TURNER Transform { translation 0 -3 0 children " + box("0 1 0", "6 0.5 0.5") + " }\n"
  "ROUTE CLOCK.fraction_changed TO MOVE.set_fraction\n"
  "ROUTE MOVE.value_changed TO MOVER.translation\n"
  "ROUTE CLOCK.fraction_changed TO TURN.set_fraction\n"
  "ROUTE TURN.value_changed TO TURNER.rotation\n";

TEST(PlayerInterpolators, TimeSensorMovesOneBoxAndTurnsTheOther)
{
  Running_player run(s_animated_scene);
  ASSERT_TRUE(run.started());
  const Image_rgb first = run.wait_for(
    [](const Image_rgb& i) { return shows(i, 0, 200, red) && shows(i, 0, 200, green); },
    "both boxes");
  // Both are followed over the frames, from wherever the first frame caught
  // them: the box across the window, the bar from flat to upright.
  double left = centroid_x(first, 0, 200, red), right = left;
  int low = rows_with(first, 0, 200, green), high = low;
  run.wait_for([&](const Image_rgb& i) {
    const double x = centroid_x(i, 0, 200, red);
    if (x >= 0) {
      left = std::min(left, x);
      right = std::max(right, x);
    }
    low = std::min(low, rows_with(i, 0, 200, green));
    high = std::max(high, rows_with(i, 0, 200, green));
    return right - left > 30 && high - low > 25;
  }, "the red box to move across and the green bar to turn");
  run.program().key(run.window(), "Escape");
  const Run_result result = run.program().wait();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

struct Start_case {
  const char* name;
  const char* route;  // from the simulation node, or none
  bool red_shown;
};

void PrintTo(const Start_case& c, std::ostream* os) { *os << c.name; }

class Player_simulation : public testing::TestWithParam<Start_case> {};

// The start value (false) routed into the red box's group hides it before
// the first frame is drawn.
TEST_P(Player_simulation, StartFiresBeforeTheFirstFrame)
{
  const Start_case& c = GetParam();
  Running_player run("#VRML V2.0 utf8\n"
                     "DEF SIM Simulation { }\n"
                     "DEF G Group { children " + box_at("-2 0 0", "1 0 0") + " }\n" +
                     box_at("2 0 0", "0 1 0") + c.route);
  ASSERT_TRUE(run.started());
  const Image_rgb image = run.wait_drawn(green);
  EXPECT_EQ(shows(image, 0, 400, red), c.red_shown);
  run.program().key(run.window(), "Escape");
  const Run_result result = run.program().wait();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(
  Routes, Player_simulation,
  testing::Values(Start_case{"RoutedHides", "ROUTE SIM.start TO G.veskVisible\n", false},
                  Start_case{"UnroutedDoesNothing", "", true}),
  [](const testing::TestParamInfo<Start_case>& info) { return std::string(info.param.name); });

TEST(PlayerProximity, RoutedSensorLoadsQuietlyAndMovesNothing)
{
  Running_player run("#VRML V2.0 utf8\n"
                     "Viewpoint { position 0 0 20 }\n"
                     "DEF NEAR ProximitySensor { size 10 10 10 }\n"
                     "DEF T Transform { translation 2 0 0 children " + box("1 0 0") + " }\n"
                     "DEF KM veskSingleKeySensor { key \"m\" }\n"
                     "DEF SYNC Group { veskVisible FALSE children " + box_at("0 4 0", "1 1 0") + " }\n"
                     "ROUTE NEAR.position_changed TO T.translation\n"
                     "ROUTE NEAR.orientation_changed TO T.rotation\n"
                     "ROUTE KM.state TO SYNC.veskVisible\n");
  ASSERT_TRUE(run.started());
  const Image_rgb before = run.wait_drawn(red);
  const double x = centroid_x(before, 0, 200, red);
  run.drag(2, {{100, 100}, {120, 110}, {60, 150}});
  run.move(30, 30);
  run.move(150, 40);
  run.program().key(run.window(), "m");
  const Image_rgb after =
    run.wait_for([](const Image_rgb& i) { return shows(i, 0, 200, yellow); }, "the sync marker");
  EXPECT_NEAR(centroid_x(after, 0, 200, red), x, 1);
  run.program().key(run.window(), "Escape");
  const Run_result result = run.program().wait();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

// Navigation ----------------------------------------------------------------

// Four boxes about the origin: red at +x, green at -x, blue at +z (in
// front), yellow at -z (hidden behind blue).
std::string compass_scene(const std::string& extra)
{
  return "#VRML V2.0 utf8\n" + extra + box_at("3 0 0", "1 0 0") + box_at("-3 0 0", "0 1 0") +
         box_at("0 0 3", "0 0 1") + box_at("0 0 -3", "1 1 0") +
         "DEF KM veskSingleKeySensor { key \"m\" }\n"
         "DEF SYNC Group { veskVisible FALSE children " + box_at("0 5 0", "1 0 1", "0.5 0.5 0.5") + " }\n"
         "ROUTE KM.state TO SYNC.veskVisible\n";
}

//! The left half's columns of the colours, left to right; hidden ones left out.
std::string order(const Image_rgb& image)
{
  std::vector<std::pair<double, char>> seen;
  for (auto [colour, letter] : {std::pair<Colour, char>{red, 'R'}, {green, 'G'}, {blue, 'B'},
                                {yellow, 'Y'}}) {
    const double x = centroid_x(image, 0, 200, colour);
    if (x >= 0) seen.push_back({x, letter});
  }
  std::sort(seen.begin(), seen.end());
  std::string letters;
  for (auto& s : seen) letters += s.second;
  return letters;
}

TEST(PlayerNavigation, LeftDragOf157PixelsTurnsAQuarterWhateverThePath)
{
  Image_rgb straight, detour;
  for (Image_rgb* result : {&straight, &detour}) {
    Running_player run(compass_scene(""));
    ASSERT_TRUE(run.started());
    const Image_rgb before = run.wait_drawn(blue);
    ASSERT_EQ(order(before), "GBR");
    if (result == &straight)
      run.drag(1, {{20, 100}, {60, 100}, {120, 100}, {177, 100}});
    else
      run.drag(1, {{20, 100}, {80, 40}, {150, 160}, {200, 60}, {177, 100}});
    *result = run.wait_changed(before);
  }
  // A quarter turn to the right: the front box goes right, the left one to the front.
  EXPECT_EQ(order(straight), "YGB");
  EXPECT_EQ(differing(straight, detour), 0);
}

TEST(PlayerNavigation, RightDragUpEnlargesAndDownShrinks)
{
  Running_player run(compass_scene(""));
  ASSERT_TRUE(run.started());
  const Image_rgb before = run.wait_drawn(blue);
  const int size = count(before, 0, 200, blue);
  run.drag(3, {{100, 100}, {100, 80}, {100, 60}});
  const Image_rgb nearer = run.wait_changed(before);
  EXPECT_GT(count(nearer, 0, 200, blue), size * 1.2);
  run.drag(3, {{100, 60}, {100, 100}, {100, 150}, {100, 190}});
  const Image_rgb farther = run.wait_changed(nearer);
  EXPECT_LT(count(farther, 0, 200, blue), size * 0.9);
}

TEST(PlayerNavigation, BothButtonsPan)
{
  Running_player run(compass_scene(""));
  ASSERT_TRUE(run.started());
  const Image_rgb before = run.wait_drawn(blue);
  const double x = centroid_x(before, 0, 200, blue);
  run.move(100, 100);
  run.program().button(1, true);
  run.program().button(3, true);
  run.move(130, 100);
  run.move(160, 100);
  run.program().button(3, false);
  run.program().button(1, false);
  const Image_rgb after = run.wait_changed(before);
  EXPECT_GT(centroid_x(after, 0, 200, blue), x + 10);
  // Moved in the view plane: about the same size (perspective aside).
  EXPECT_NEAR(count(after, 0, 200, blue), count(before, 0, 200, blue),
              0.15 * count(before, 0, 200, blue));
}

struct Type_case {
  const char* name;
  const char* navigation;
  bool navigates;
  const char* err;
};

void PrintTo(const Type_case& c, std::ostream* os) { *os << c.name; }

class Player_navigation_type : public testing::TestWithParam<Type_case> {};

TEST_P(Player_navigation_type, DecidesWhetherDragsMoveTheScene)
{
  const Type_case& c = GetParam();
  Running_player run(compass_scene(std::string(c.navigation) + "\n"));
  ASSERT_TRUE(run.started());
  const Image_rgb before = run.wait_drawn(blue);
  run.drag(1, {{20, 100}, {100, 100}, {177, 100}});
  run.program().key(run.window(), "m");
  const Image_rgb after =
    run.wait_for([](const Image_rgb& i) { return shows(i, 0, 200, magenta); }, "the sync marker");
  // The marker aside, the scene moved or not.
  int moved = 0;
  for (const Colour& colour : {red, green, blue, yellow})
    moved += std::abs(count(after, 0, 200, colour) - count(before, 0, 200, colour));
  if (c.navigates) EXPECT_GT(moved, 100);
  else EXPECT_EQ(moved, 0);
  run.program().key(run.window(), "Escape");
  const Run_result result = run.program().wait();
  EXPECT_EQ(result.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
  Types, Player_navigation_type,
  testing::Values(Type_case{"None", "NavigationInfo { type \"NONE\" }", false, ""},
                  Type_case{"Walk", "NavigationInfo { type \"WALK\" }", false, ""},
                  Type_case{"UnknownThenExamine", "NavigationInfo { type [ \"FOO\" \"EXAMINE\" ] }",
                            true, ""},
                  Type_case{"NotQuoted", "NavigationInfo { type 1 }", false,
                            "Invalid type field!\n"}),
  [](const testing::TestParamInfo<Type_case>& info) { return std::string(info.param.name); });

// A drag redraws once per motion event, not more. Frames are counted from
// the graphics trace: with display lists, each of the two views calls the
// face set's list once a frame ("glCallList(1);"). The window manager's
// help key marks where the counting starts and ends in the output; its own
// frame follows each mark.
const std::string s_help_mark = "  h\t- display help\n";

//! Frames drawn after the @p nth help mark (from 1) of @p out, up to the next one.
int frames_after_mark(const std::string& out, int nth)
{
  std::size_t at = 0;
  for (int i = 0; i < nth; ++i) {
    at = out.find(s_help_mark, at);
    if (at == std::string::npos) return -1;
    at += s_help_mark.size();
  }
  const std::size_t end = std::min(out.find(s_help_mark, at), out.size());
  int calls = 0;
  for (std::size_t c = out.find("glCallList(", at); c < end; c = out.find("glCallList(", c + 1))
    ++calls;
  return calls / 2;
}

//! Polls the player's output until @p frames frames follow the @p nth mark; false when more do or after the timeout.
bool wait_for_frames(Program& program, int nth, int frames)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(long(s_timeout));
  while (std::chrono::steady_clock::now() < deadline) {
    const int drawn = frames_after_mark(program.output_so_far(), nth);
    if (drawn == frames) return true;
    if (drawn > frames) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ADD_FAILURE() << frames_after_mark(program.output_so_far(), nth) << " frames after mark " << nth
                << ", expected " << frames;
  return false;
}

TEST(PlayerNavigation, ADragRedrawsOncePerMotionEvent)
{
  Running_player run("#VRML V2.0 utf8\n"
                     "veskConfiguration { geometryDrawingMode \"displayList\" }\n"
                     "Shape { appearance Appearance { material Material { diffuseColor 0 0 0\n"
                     "  emissiveColor 0 0 1 } }\n"
                     "  geometry IndexedFaceSet { coord Coordinate {\n"
                     "    point [ -1 -1 1, 1 -1 1, 1 1 1, -1 1 1, 1 -1 -1, 1 1 -1 ] }\n"
                     "    coordIndex [ 0 1 2 3 -1, 1 4 5 2 -1 ] solid FALSE } }\n",
                     {"--trace", "graphics"});
  ASSERT_TRUE(run.started());
  run.move(60, 100);  // the pointer comes in before counting starts
  const Image_rgb before = run.wait_drawn(blue);
  run.program().key(run.window(), "h");
  ASSERT_TRUE(wait_for_frames(run.program(), 1, 1));  // the key's frame

  run.program().button(1, true);
  ASSERT_TRUE(wait_for_frames(run.program(), 1, 2));
  const int moves = 6;
  for (int i = 1; i <= moves; ++i) {
    run.move(60 + 12 * i, 100 + (i % 2));
    ASSERT_TRUE(wait_for_frames(run.program(), 1, 2 + i)) << "after move " << i;
  }
  run.program().button(1, false);
  ASSERT_TRUE(wait_for_frames(run.program(), 1, 3 + moves));
  // Nothing more is drawn for the drag: the next key's frame comes next.
  run.program().key(run.window(), "h");
  EXPECT_TRUE(wait_for_frames(run.program(), 2, 1));
  EXPECT_EQ(frames_after_mark(run.program().output_so_far(), 1), 3 + moves);
  // The drag turned the scene.
  run.wait_changed(before);
}

TEST(PlayerNavigation, RotatedViewpointZoomsAlongItsOwnAxis)
{
  // Looking down -x from +x: the red box is in front, in the middle.
  Running_player run(compass_scene("Viewpoint { position 12 0 0 orientation 0 1 0 1.5708 }\n"));
  ASSERT_TRUE(run.started());
  const Image_rgb before = run.wait_drawn(red);
  const double x = centroid_x(before, 0, 200, red);
  ASSERT_NEAR(x, 100, 3);
  const int size = count(before, 0, 200, red);
  run.drag(3, {{100, 100}, {100, 80}, {100, 60}});
  const Image_rgb after = run.wait_changed(before);
  EXPECT_GT(count(after, 0, 200, red), size * 1.2);
  EXPECT_NEAR(centroid_x(after, 0, 200, red), 100, 3);
}

} // namespace
