// The window manager driven in-process: its callbacks are called as GLUT
// would call them, on real windows of the test display.

#include "interaction/Event_handler.h"
#include "interaction/Keyboard_event.h"
#include "interaction/Motion_event.h"
#include "interaction/Mouse_event.h"
#include "interaction/Passive_motion_event.h"
#include "interaction/Scene.h"
#include "interaction/Sim.h"
#include "interaction/Tick_event.h"

#include "interaction/Help_text.h"
#include "support/Cerr_capture.h"
#include "support/Export_page.h"
#include "support/Program.h"

#include <GL/glut.h>
// After glut.h, which defines what it needs.
#include <GL/freeglut_ext.h>
#include <gl2ps.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

using namespace VESK;

namespace {

// The application scene: records what the window manager asks of it and
// what reaches its agent.
class Recording_scene : public Scene {
public:
  // One record per draw_scene call: the window slot drawn and whether the manager asked for a
  // single pass.
  struct Draw {
    unsigned int window;
    bool one_pass;
  };

  // Each subscription routes that event type to the matching handle overload below. Nothing
  // reaches the scene until Event_handler::process() or Sim::next() dispatches the queue.
  Recording_scene()
  {
    Tick_event::subscribe(this);
    Keyboard_event::subscribe(this);
    Mouse_event::subscribe(this);
    Motion_event::subscribe(this);
    Passive_motion_event::subscribe(this);
  }

  // Stores the slot index the manager hands back. SetUp asserts it is 0, and the initial 99 makes
  // that assertion fail if init_scene was never called.
  void init_scene(Window_manager* manager) override { m_window = manager->create_window("sim test"); }
  void clear_scene(Window_manager*) override {}

  // Records the call, then draws m_triangles tiny triangles on a 256 by 256 grid. For example, i =
  // 257 gives column 1 and row 1, so x = y = -1 + 2/256 = -0.9921875. The triangle count sets how
  // much feedback an export has to hold.
  void draw_scene(unsigned int window, bool& swap, bool& accumulating, bool one_pass) override
  {
    m_draws.push_back({window, one_pass});
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_TRIANGLES);
    for (unsigned int i = 0; i < m_triangles; ++i) {
      const float x = -1.0f + 2.0f * static_cast<float>(i % 256) / 256.0f;
      const float y = -1.0f + 2.0f * static_cast<float>(i / 256 % 256) / 256.0f;
      glVertex2f(x, y);
      glVertex2f(x + 0.004f, y);
      glVertex2f(x, y + 0.004f);
    }
    glEnd();
    // Both outputs go back to the manager. swap is always set, and accumulating follows
    // m_accumulate, so Sim_display can see whether the manager keeps a run going.
    swap = true;
    accumulating = m_accumulate;
  }

  // Only the size is kept; the window index is ignored.
  void reshape_scene(unsigned int, unsigned int width, unsigned int height) override
  {
    m_reshapes.push_back({width, height});
  }
  // HelpKeyWritesTheHelpThenTheScenesHelp expects exactly this line, right after the manager's own
  // help.
  void print_scene_help() override { std::cout << "  x\t- scene key" << std::endl; }

  // Keeps the clock reading and the estimated tick duration side by side, one entry per tick.
  void handle(Tick_event* e) override
  {
    m_ticks.push_back(e->get_sim_time());
    m_tick_durations.push_back(e->get_est_tick_duration());
  }
  // The key is stored as a character, so several keys read as one string; x is dropped.
  void handle(Keyboard_event* e) override
  {
    m_keys += static_cast<char>(e->get_key());
    m_key_ys.push_back(e->get_y());
  }
  // Press, drag and passive motion all go to one list of (x, y), so Sim_pointer can check their
  // order and values together.
  void handle(Mouse_event* e) override { m_pointer.push_back({e->get_x(), e->get_y()}); }
  void handle(Motion_event* e) override { m_pointer.push_back({e->get_x(), e->get_y()}); }
  void handle(Passive_motion_event* e) override { m_pointer.push_back({e->get_x(), e->get_y()}); }
  void identify() override {}

  // Called by SetUp after pending events were dispatched, so nothing left over from an earlier
  // test counts. m_window is left alone because SetUp checks it stays 0.
  void reset()
  {
    m_draws.clear();
    m_reshapes.clear();
    m_ticks.clear();
    m_tick_durations.clear();
    m_keys.clear();
    m_key_ys.clear();
    m_pointer.clear();
    m_triangles = 1;
    m_accumulate = false;
  }

  unsigned int m_window = 99;
  std::vector<Draw> m_draws;
  std::vector<std::pair<unsigned int, unsigned int>> m_reshapes;
  std::vector<long> m_ticks;
  std::vector<long> m_tick_durations;
  std::string m_keys;
  std::vector<int> m_key_ys;
  std::vector<std::pair<int, int>> m_pointer;
  unsigned int m_triangles = 1;
  bool m_accumulate = false;
};

// A single scene shared by every test in the program. Sim reaches it through s_scene, so each
// record survives between tests until SetUp's reset clears it.
Recording_scene g_scene;
char g_prog[] = "sim_test";
// argv ends with nullptr as GLUT expects, with argc 1. g_prog is also the name the help text is
// checked against and the value s_prog_name is put back to after an export.
char* g_argv[] = {g_prog, nullptr};

class Sim_test : public ::testing::Test {
public:
  // Each parameterised fixture below counts as its own suite, so this runs once per suite. The
  // static flag keeps Sim::init, and so window creation, to the first of those runs.
  static void SetUpTestSuite()
  {
    static bool initialised = false;
    if (initialised) return;
    initialised = true;
    Sim::instance();
    Sim::s_scene = &g_scene;
    int argc = 1;
    Sim::init(&argc, g_argv);
  }

protected:
  // Pending events are dispatched before reset, so they are cleared rather than delivered to the
  // next test. Every flag that a test changes is then put back: stopped, not accumulating, not
  // exporting, all buttons up, window 0 with an accumulation buffer, and a tick count of 0.
  void SetUp() override
  {
    ASSERT_EQ(g_scene.m_window, 0u);
    Event_handler::process();
    g_scene.reset();
    Sim::stop();
    Sim::s_accumulating = false;
    Sim::s_output = false;
    for (int& state : Sim::s_mouse_state) state = GLUT_UP;
    Sim::s_window_infos[0].m_accumulation = true;
    Tick_event::s_num_ticks = 0;
  }

  // A reference, so whatever Sim writes into slot 0 (for example the height from reshape) is seen
  // by the test.
  static Sim::Window_info& window0() { return Sim::s_window_infos[0]; }
};

// Checks the GLUT mode of the current window and the defaults of the unused slots. Slot 3, for
// example, must be 720 by 576 at (30, 60).
TEST_F(Sim_test, FirstWindowTakesSlotZeroWithTheDefaultMode)
{
  EXPECT_EQ(Sim::s_num_window_infos, 1u);
  EXPECT_EQ(glutGet(GLUT_WINDOW_DOUBLEBUFFER), 1);
  EXPECT_GT(glutGet(GLUT_WINDOW_ACCUM_RED_SIZE), 0);
  EXPECT_GT(glutGet(GLUT_WINDOW_DEPTH_SIZE), 0);
  // Default slot sizes and staggered positions.
  for (unsigned int i = 1; i < Sim::s_max_windows; ++i) {
    EXPECT_EQ(Sim::s_window_infos[i].m_width, 720u);
    EXPECT_EQ(Sim::s_window_infos[i].m_height, 576u);
    EXPECT_EQ(Sim::s_window_infos[i].m_x, 10 * i);
    EXPECT_EQ(Sim::s_window_infos[i].m_y, 30 + 10 * i);
  }
}

// Each idle call while simulating issues exactly one tick. Both ticks carry the same estimate,
// 33333, and the last tick's time equals the clock Sim keeps.
TEST_F(Sim_test, IdleIssuesOneTickPerCallWhileSimulating)
{
  Sim::start();
  Sim::idle();
  Sim::idle();
  ASSERT_EQ(g_scene.m_ticks.size(), 2u);
  EXPECT_EQ(Tick_event::s_num_ticks, 2u);
  EXPECT_EQ(g_scene.m_tick_durations, (std::vector<long>{33333, 33333}));
  EXPECT_LE(g_scene.m_ticks[0], g_scene.m_ticks[1]);
  EXPECT_EQ(g_scene.m_ticks[1], Sim::s_sim_time);
}

// Starting is not enough on its own: an accumulation run and a stop each hold the tick back, and
// the clock stays at 0.
TEST_F(Sim_test, IdleIssuesNoTickWhileAccumulatingOrStopped)
{
  Sim::start();
  Sim::s_accumulating = true;
  Sim::idle();
  EXPECT_TRUE(g_scene.m_ticks.empty());
  EXPECT_EQ(Sim::s_sim_time, 0);
  Sim::s_accumulating = false;
  Sim::stop();
  Sim::idle();
  EXPECT_TRUE(g_scene.m_ticks.empty());
  EXPECT_EQ(Tick_event::s_num_ticks, 0u);
}

// next() dispatches queued events whether stopped or not. While simulating it ticks at once, even
// with a required duration that idle would wait for.
TEST_F(Sim_test, NextWhileStoppedDispatchesWithoutTickAndWhileSimulatingTicksAtOnce)
{
  Event_handler::issue(new Keyboard_event('k'));
  Sim::next();
  EXPECT_EQ(g_scene.m_keys, "k");
  EXPECT_TRUE(g_scene.m_ticks.empty());
  Sim::start();
  Sim::set_required_tick_duration(100000); // 100 s: no tick would be due
  Sim::next();
  EXPECT_EQ(g_scene.m_ticks.size(), 1u);
}

// The second idle is too early for a tick but still delivers the key. The duration is put back to
// 0 at the end, because SetUp does not reset it.
TEST_F(Sim_test, RequiredTickDurationHoldsTicksBackButStillDispatches)
{
  Sim::start();
  Sim::idle();
  Sim::set_required_tick_duration(100000);
  Event_handler::issue(new Keyboard_event('w'));
  Sim::idle();
  EXPECT_EQ(g_scene.m_ticks.size(), 1u);
  EXPECT_EQ(g_scene.m_keys, "w");
  Sim::set_required_tick_duration(0);
}

// The simulation clock counts real time while simulating: a stop and a
// suspension (the idle callback removed while simulating) leave their time out.
TEST_F(Sim_test, RestartAfterStopCountsOnlyTheTimeSinceTheRestart)
{
  using Clock = std::chrono::steady_clock;
  // The first tick comes from this idle. R then restarts from a zeroed clock after 200 ms stopped,
  // and the second tick must fall within the real time since the restart.
  Sim::start();
  Sim::idle();
  Sim::stop();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const Clock::time_point before = Clock::now();
  Sim::keyboard(window0(), 'R', 0, 0);
  EXPECT_TRUE(Sim::s_simulating);
  EXPECT_EQ(Sim::s_sim_time, 0);
  Sim::idle();
  // The extra microsecond allows for duration_cast rounding down.
  const long bound =
    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - before).count() + 1;
  ASSERT_EQ(g_scene.m_ticks.size(), 2u);
  EXPECT_GE(g_scene.m_ticks[1], 0);
  EXPECT_LE(g_scene.m_ticks[1], bound) << "the time stopped was simulated";
}

// Whatever resumes a suspended simulation, r or pointer motion, the first
// tick after it leaves out the time suspended.
TEST_F(Sim_test, TickAfterSuspensionLeavesTheSuspendedTimeOut)
{
  using Clock = std::chrono::steady_clock;
  // Real time in whole microseconds, the unit these bounds compare tick times in.
  const auto us = [](Clock::duration d) {
    return long(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
  };
  // Each resumer is named, so SCOPED_TRACE shows which one failed.
  const std::pair<const char*, std::function<void()>> resumers[] = {
    {"r", [] { Sim::keyboard(window0(), 'r', 0, 0); }},
    {"motion", [] { Sim::passive_motion(window0(), 1, 1); }},
  };
  for (const auto& resumer : resumers) {
    SCOPED_TRACE(resumer.first);
    g_scene.m_ticks.clear();
    const Clock::time_point started = Clock::now();
    Sim::start();
    Sim::idle();
    // s suspends but keeps s_simulating true, as the Sim_keys table shows. Only the idle path is
    // held.
    Sim::keyboard(window0(), 's', 0, 0);
    const Clock::time_point suspended = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const Clock::time_point resuming = Clock::now();
    resumer.second();
    Sim::idle();
    // At most the time simulated: all of it less the time known suspended.
    const long bound = us(Clock::now() - started) - us(resuming - suspended) + 1;
    ASSERT_EQ(g_scene.m_ticks.size(), 2u);
    EXPECT_GE(g_scene.m_ticks[1], g_scene.m_ticks[0]);
    EXPECT_LE(g_scene.m_ticks[1] - g_scene.m_ticks[0], bound) << "the time suspended was simulated";
    // Dispatches the events queued by this round (the passive motion event) before the next round
    // starts.
    Event_handler::process();
  }
}

// One reserved or ordinary key, whether it ends up queued for the scene, and whether the
// simulation is still running afterwards.
struct Key_case {
  const char* name;
  unsigned char key;
  bool queued;
  bool simulating_after; // starting from a running simulation
};

class Sim_keys : public Sim_test, public ::testing::WithParamInterface<Key_case> {};

// Every key starts from a running simulation. S stops it; R, r, s and n act without being queued;
// h, p, V, a and space reach the scene. Output is captured so help text and messages stay out of
// the test log.
TEST_P(Sim_keys, ReservedKeysActAndAreNotQueued)
{
  const Key_case& c = GetParam();
  Sim::start();
  Sim::s_sim_time = 5;
  {
    vesk_test::Stream_capture out(std::cout);
    vesk_test::Stream_capture err(std::cerr);
    Sim::keyboard(window0(), c.key, 3, 4);
  }
  EXPECT_EQ(Sim::s_simulating, c.simulating_after);
  Event_handler::process();
  EXPECT_EQ(g_scene.m_keys, c.queued ? std::string(1, static_cast<char>(c.key)) : std::string());
  if (c.queued) {
    // Unlike pointer events, a key's y is passed on unchanged.
    EXPECT_EQ(g_scene.m_key_ys, std::vector<int>{4}); // y stays counted from the top
  }
}

INSTANTIATE_TEST_SUITE_P(
  Table, Sim_keys,
  ::testing::Values(Key_case{"R", 'R', false, true}, Key_case{"S", 'S', false, false},
                    Key_case{"r", 'r', false, true}, Key_case{"s", 's', false, true},
                    Key_case{"n", 'n', false, true}, Key_case{"h", 'h', true, true},
                    Key_case{"p", 'p', true, true}, Key_case{"V", 'V', true, true},
                    Key_case{"a", 'a', true, true}, Key_case{"space", ' ', true, true}),
  [](const ::testing::TestParamInfo<Key_case>& info) { return std::string(info.param.name); });

// The manager's help for the program name comes first, followed by the scene's line.
TEST_F(Sim_test, HelpKeyWritesTheHelpThenTheScenesHelp)
{
  vesk_test::Stream_capture out(std::cout);
  Sim::keyboard(window0(), 'h', 0, 0);
  EXPECT_EQ(out.str(), vesk_test::window_manager_help("sim_test") + "  x\t- scene key\n");
}

// p only reports this; the Sim_keys table shows the key is still queued to the scene.
TEST_F(Sim_test, PreviousKeyIsNotSupported)
{
  vesk_test::Stream_capture err(std::cerr);
  Sim::keyboard(window0(), 'p', 0, 0);
  EXPECT_EQ(err.str(), "Not supported!\n");
}

// One pointer position to convert, and the height of the slot it is converted against.
struct Pointer_case {
  const char* name;
  unsigned int height; // 0: the slot was never reshaped
  int y;
  int expected_y;
};

class Sim_pointer : public Sim_test, public ::testing::WithParamInterface<Pointer_case> {};

// Every pointer callback flips y as height - 1 - y. A height of 50 maps y 0 to 49 and y 60 to -11,
// which is not clamped. An unreshaped slot uses 576, so y 0 maps to 575.
TEST_P(Sim_pointer, YIsCountedFromTheBottomRow)
{
  const Pointer_case& c = GetParam();
  // A copy of slot 1, so a changed height never reaches the shared table.
  Sim::Window_info info = Sim::s_window_infos[1];
  if (c.height) info.m_height = c.height;
  Sim::mouse(info, 0, GLUT_DOWN, 7, c.y);
  Sim::motion(info, 8, c.y);
  Sim::passive_motion(info, 9, c.y);
  // The release also returns the tracked state for button 0 to up.
  Sim::mouse(info, 0, GLUT_UP, 7, c.y);
  Event_handler::process();
  EXPECT_EQ(g_scene.m_pointer, (std::vector<std::pair<int, int>>{
                                 {7, c.expected_y}, {8, c.expected_y}, {9, c.expected_y}, {7, c.expected_y}}));
}

INSTANTIATE_TEST_SUITE_P(
  Table, Sim_pointer,
  ::testing::Values(Pointer_case{"TopRow", 50, 0, 49}, Pointer_case{"BottomRow", 50, 49, 0},
                    Pointer_case{"BelowTheWindowWhileDragging", 50, 60, -11},
                    Pointer_case{"DefaultHeightBeforeReshape", 0, 0, 575}),
  [](const ::testing::TestParamInfo<Pointer_case>& info) { return std::string(info.param.name); });

// Reshape sets the full viewport, stores the size in the record and passes it to the scene. The
// press at y 0 then maps to 100 - 1 - 0 = 99, proving the new height is used.
TEST_F(Sim_test, ReshapeSetsViewportAndRecordsTheSize)
{
  Sim::reshape(window0(), 200, 100);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 200);
  EXPECT_EQ(viewport[3], 100);
  EXPECT_EQ(window0().m_height, 100u);
  ASSERT_EQ(g_scene.m_reshapes.size(), 1u);
  EXPECT_EQ(g_scene.m_reshapes[0], (std::pair<unsigned int, unsigned int>{200, 100}));
  Sim::mouse(window0(), 0, GLUT_DOWN, 0, 0);
  Sim::mouse(window0(), 0, GLUT_UP, 0, 0);
  Event_handler::process();
  EXPECT_EQ(g_scene.m_pointer.front().second, 99);
}

// The bound on a window's size is read without raising a GL error, so an
// error the program has not read yet is still there after a reshape.
TEST_F(Sim_test, ReshapeLeavesAPendingGlErrorToBeRead)
{
  // Drains old errors, so only the one raised next is pending.
  while (glGetError() != GL_NO_ERROR) {}
  // An invalid capability that raises GL_INVALID_ENUM on purpose.
  glEnable(GLenum(0xFFFF));
  Sim::reshape(window0(), 200, 100);
  // The error survives the reshape and reads back exactly once.
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  unsigned int width = 0, height = 0;
  // Each side is bounded by the least of the viewport limit, the renderbuffer limit and 32767. For
  // example, 16384 and 8192 give 8192.
  Sim::get_largest_window_size(width, height);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  GLint dims[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
  GLint renderbuffer = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  // An error here means the renderbuffer query is unsupported, so the comparison below would be
  // meaningless.
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "this GL has framebuffer objects";
  EXPECT_EQ(width, std::min({unsigned(dims[0]), unsigned(renderbuffer), 32767u}));
  EXPECT_EQ(height, std::min({unsigned(dims[1]), unsigned(renderbuffer), 32767u}));
}

// A window resized beyond the largest viewport the GL takes, which no
// start-up check sees: it is taken at the largest size, the record and the
// scene get that size, and the window itself is brought back to it.
// A side as a case gives it: pixels past the largest side, or a fixed size.
struct Side {
  // past_largest(1) with a largest side of 16384 gives 16385; fixed(40) gives 40 whatever the
  // limit.
  bool past_largest;
  unsigned int pixels;
  unsigned int of(unsigned int largest) const { return past_largest ? largest + pixels : pixels; }
};
Side past_largest(unsigned int pixels) { return {true, pixels}; }
Side fixed(unsigned int pixels) { return {false, pixels}; }

struct Resize_case {
  const char* name;
  Side width, height;
};

// Lets gtest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& out, const Resize_case& c) { return out << c.name; }

class Sim_resize : public Sim_test, public ::testing::WithParamInterface<Resize_case> {
protected:
  // Handles GLUT's events until window 0 has the size; its size after the timeout.
  static std::pair<int, int> wait_for_window_size(int width, int height)
  {
    // Window 0 is made current so glutGet reads its size. Each round handles GLUT's pending events
    // once, polling every 20 ms for up to 20 s.
    glutSetWindow(window0().m_glut_id);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::pair<int, int> size;
    do {
      glutMainLoopEvent();
      size = {glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT)};
      if (size == std::make_pair(width, height)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return size;
  }

  // The window's first events (its mapping, its first size) may still be on
  // their way and would undo a resize asked for before them: a size asked for
  // and seen comes after all of them.
  void SetUp() override
  {
    // Going to width + 1 first means the awaited size differs from the default, so seeing it
    // proves the early events were handled. The base SetUp runs last, so its reset clears whatever
    // reached the scene meanwhile.
    const int width = int(Sim::s_def_window_width), height = int(Sim::s_def_window_height);
    glutSetWindow(window0().m_glut_id);
    glutReshapeWindow(width + 1, height);
    ASSERT_EQ(wait_for_window_size(width + 1, height), std::make_pair(width + 1, height));
    glutReshapeWindow(width, height);
    ASSERT_EQ(wait_for_window_size(width, height), std::make_pair(width, height));
    Sim_test::SetUp();
  }

  // Puts both the window system's size and Sim's record and viewport back to the defaults for the
  // next test.
  void TearDown() override
  {
    glutSetWindow(window0().m_glut_id);
    glutReshapeWindow(int(Sim::s_def_window_width), int(Sim::s_def_window_height));
    wait_for_window_size(int(Sim::s_def_window_width), int(Sim::s_def_window_height));
    Sim::reshape(window0(), Sim::s_def_window_width, Sim::s_def_window_height);
  }
};

// The largest side is the viewport limit capped at 32767. With a limit of 16384, WidthOneBeyond
// asks for 16385 by 40 and expects 16384 by 40; Width32767 expects 16384, or 32767 untouched if
// the limit allows it.
TEST_P(Sim_resize, BeyondTheGlIsBroughtBackToTheLargestSize)
{
  const Resize_case& c = GetParam();
  GLint dims[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
  const unsigned int largest_width = std::min(unsigned(dims[0]), 32767u);
  const unsigned int largest_height = std::min(unsigned(dims[1]), 32767u);
  const unsigned int width = c.width.of(largest_width);
  const unsigned int height = c.height.of(largest_height);
  const unsigned int expected_width = std::min(width, largest_width);
  const unsigned int expected_height = std::min(height, largest_height);
  // Window 0 is made current before the reshape and the viewport read.
  glutSetWindow(window0().m_glut_id);
  Sim::reshape(window0(), width, height);
  EXPECT_EQ(window0().m_width, expected_width);
  EXPECT_EQ(window0().m_height, expected_height);
  ASSERT_EQ(g_scene.m_reshapes.size(), 1u);
  EXPECT_EQ(g_scene.m_reshapes[0], std::make_pair(expected_width, expected_height));
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], GLint(expected_width));
  EXPECT_EQ(viewport[3], GLint(expected_height));
  // A window within the bound is left as the window system has it.
  if (width != expected_width || height != expected_height) {
    // Waits until the window system reports the size Sim brought the window back to.
    EXPECT_EQ(wait_for_window_size(int(expected_width), int(expected_height)),
              std::make_pair(int(expected_width), int(expected_height)));
  }
}

INSTANTIATE_TEST_SUITE_P(
  Table, Sim_resize,
  ::testing::Values(Resize_case{"WidthOneBeyond", past_largest(1), fixed(40)},
                    Resize_case{"HeightOneBeyond", fixed(40), past_largest(1)},
                    Resize_case{"Width32767", fixed(32767), fixed(40)},
                    Resize_case{"BothAtTheLargest", past_largest(0), past_largest(0)}),
  [](const ::testing::TestParamInfo<Resize_case>& info) { return std::string(info.param.name); });

// The conditions under which one draw is made, and whether it must be a single pass.
struct One_pass_case {
  const char* name;
  bool exporting;
  int button;        // -1: none held; a button held down during the draw
  bool accumulation; // the window has an accumulation buffer
  bool one_pass;
};

class Sim_display : public Sim_test, public ::testing::WithParamInterface<One_pass_case> {};

// A single pass is asked for while exporting, while button 0 or 2 is held, or when the window has
// no accumulation buffer. Button 3 is not tracked, so it leaves the draw in multiple passes.
TEST_P(Sim_display, OnePassWhileExportingOrAButtonIsHeldOrWithoutAccumulationBuffer)
{
  const One_pass_case& c = GetParam();
  Sim::s_output = c.exporting;
  // Only a press; SetUp sets every tracked button back to up for the next test.
  if (c.button >= 0) Sim::mouse(window0(), c.button, GLUT_DOWN, 0, 0);
  window0().m_accumulation = c.accumulation;
  g_scene.m_accumulate = true; // the scene would go on with a run
  Sim::display(window0());
  ASSERT_EQ(g_scene.m_draws.size(), 1u);
  EXPECT_EQ(g_scene.m_draws[0].window, 0u);
  EXPECT_EQ(g_scene.m_draws[0].one_pass, c.one_pass);
  // Only a window with an accumulation buffer can keep a run going.
  EXPECT_EQ(Sim::s_accumulating, c.accumulation);
}

INSTANTIATE_TEST_SUITE_P(
  Table, Sim_display,
  ::testing::Values(One_pass_case{"Still", false, -1, true, false},
                    One_pass_case{"Exporting", true, -1, true, true},
                    One_pass_case{"LeftHeld", false, 0, true, true},
                    One_pass_case{"RightHeld", false, 2, true, true},
                    One_pass_case{"OtherButtonNotTracked", false, 3, true, false},
                    One_pass_case{"NoAccumulationBuffer", false, -1, false, true}),
  [](const ::testing::TestParamInfo<One_pass_case>& info) { return std::string(info.param.name); });

// Export of window 0 through the keys, with a frame that overflows the first
// 1 MiB feedback buffer (or, when not beyond_first_buffer, fits it).
struct Export_case {
  const char* name;
  unsigned char key;
  const char* extension;
  const char* magic;
  bool beyond_first_buffer;
};

class Sim_export : public Sim_test, public ::testing::WithParamInterface<Export_case> {};

TEST_P(Sim_export, KeyWritesOneCompletePageAndReachesTheAgent)
{
  const Export_case& c = GetParam();
  const std::string base = vesk_test::temp_dir() + "/scene";
  // The export writes to base plus the extension. s_prog_name is put back to g_prog right after,
  // because base is destroyed at the end of the test and the help text expects "sim_test".
  Sim::s_prog_name = base.c_str();
  // 23 floats of feedback each: about 1.5 M floats for 65536 triangles.
  g_scene.m_triangles = c.beyond_first_buffer ? 65536 : 2;
  std::string out;
  {
    vesk_test::Stream_capture capture(std::cout);
    // The capture ends before its text is compared, so the comparison sees everything written
    // during the export.
    Sim::keyboard(window0(), c.key, 0, 0);
    out = capture.str();
  }
  Sim::s_prog_name = g_prog;
  const std::string file = base + "." + c.extension;
  EXPECT_EQ(out, "Saving image to file " + file + "... Done!\n");
  // The export leaves s_output cleared, so later displays are not forced into a single pass.
  EXPECT_FALSE(Sim::s_output);
  // Drawn again with a bigger buffer, each time in one pass.
  EXPECT_GE(g_scene.m_draws.size(), c.beyond_first_buffer ? 2u : 1u);
  for (const auto& draw : g_scene.m_draws) EXPECT_TRUE(draw.one_pass);
  // Compares the start of the file with the format's magic; on failure the first 40 characters are
  // shown.
  const std::string text = vesk_test::read_file(file);
  EXPECT_EQ(text.compare(0, std::string(c.magic).size(), c.magic), 0) << text.substr(0, 40);
  // One page: a single trailer.
  EXPECT_EQ(text.find("%%EOF"), text.rfind("%%EOF"));
  // Without this, a file with no trailer would pass too, since find and rfind would both give
  // npos.
  EXPECT_NE(text.find("%%EOF"), std::string::npos);
  Event_handler::process();
  // The export key also reaches the scene as an ordinary key.
  EXPECT_EQ(g_scene.m_keys, std::string(1, static_cast<char>(c.key)));
}

INSTANTIATE_TEST_SUITE_P(
  Table, Sim_export,
  ::testing::Values(Export_case{"Eps", 'E', "eps", "%!PS-Adobe-3.0 EPSF-3.0", true},
                    Export_case{"Pdf", 'P', "pdf", "%PDF-",
                                vesk_test::k_pdf_page_beyond_first_buffer}),
  [](const ::testing::TestParamInfo<Export_case>& info) { return std::string(info.param.name); });

// Format 99 makes gl2ps refuse the page. export_ps then prints the start of the message without
// Done, reports the failure on cerr and leaves no file. The format is put back right after the
// call, for the tests that follow.
TEST_F(Sim_test, ExportRefusedByGl2psWritesNoFile)
{
  const std::string base = vesk_test::temp_dir() + "/scene";
  const std::string file = base + ".eps";
  Sim::s_export_format = 99; // no such gl2ps format: gl2ps refuses the page
  vesk_test::Stream_capture out(std::cout);
  vesk_test::Stream_capture err(std::cerr);
  Sim::export_ps(GL2PS_EPS, GL2PS_SIMPLE_SORT, GL2PS_DRAW_BACKGROUND, 0, base.c_str(), "eps");
  Sim::s_export_format = GL2PS_EPS;
  EXPECT_EQ(out.str(), "Saving image to file " + file + "... \n");
  EXPECT_EQ(err.str(), "Sim::export_ps(): gl2ps failed, nothing written (" + file + ")\n");
  struct stat st;
  EXPECT_NE(stat(file.c_str(), &st), 0);
}

// Zero triangles give no feedback at all, yet the export still completes and reports Done.
TEST_F(Sim_test, EmptyFrameStillEndsWithDone)
{
  const std::string base = vesk_test::temp_dir() + "/empty";
  g_scene.m_triangles = 0;
  vesk_test::Stream_capture out(std::cout);
  Sim::export_ps(GL2PS_EPS, GL2PS_SIMPLE_SORT, GL2PS_DRAW_BACKGROUND, 0, base.c_str(), "eps");
  EXPECT_EQ(out.str(), "Saving image to file " + base + ".eps... Done!\n");
}

// Last: it fills every slot.
TEST_F(Sim_test, NinthWindowIsRefused)
{
  // Each created window takes the next free slot, so it returns the slot count before the call.
  while (Sim::s_num_window_infos < Sim::s_max_windows) {
    const unsigned int expected = Sim::s_num_window_infos;
    EXPECT_EQ(Sim::instance()->create_window("more"), expected);
  }
  vesk_test::Stream_capture err(std::cerr);
  // Once all 8 slots are full, creation returns -1 as an unsigned value, reports the error and
  // leaves the count at 8.
  EXPECT_EQ(Sim::instance()->create_window("ninth"), static_cast<unsigned int>(-1));
  EXPECT_EQ(err.str(), "Exceeded maximum number of windows!\n");
  EXPECT_EQ(Sim::s_num_window_infos, 8u);
}

} // namespace
