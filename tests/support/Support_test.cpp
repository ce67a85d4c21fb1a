// Tests of the test harness itself: the GL fixture draws and reads back, the
// program helpers start a window, find it, send it keys and read it, and the
// temporary directories go away with what made them.
#include "support/Gl_test.h"
#include "support/Program.h"
#include "support/Temp_dir.h"

#include <GL/gl.h>
#include <gtest/gtest-spi.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <GL/glut.h>
#include <GL/glx.h> // last: Xlib's macros (None, Status) stay out of the headers above

using namespace vesk_test;

using GlFixture = Gl_test;

TEST_F(GlFixture, ReadsBackWhatWasDrawn)
{
  clear(0, 0, 1);
  glColor3f(1, 1, 0);
  glBegin(GL_QUADS); // covers the left half of the viewport
  glVertex2f(-1, -1);
  glVertex2f(0, -1);
  glVertex2f(0, 1);
  glVertex2f(-1, 1);
  glEnd();
  EXPECT_TRUE(color_near(read_pixel(2, 2), 255, 255, 0));
  EXPECT_TRUE(color_near(read_pixel(width() - 3, height() - 3), 0, 0, 255));
}

// A screenshot of the fixture's own window holds exactly what the window
// shows: four quarters of colours whose channels all differ, top row first.
TEST_F(GlFixture, ScreenshotsReadWhatTheWindowShows)
{
  using Rgb = std::array<std::uint8_t, 3>;
  struct Quarter {
    int right, top; // which half of the window, across and up
    Rgb colour;
  };
  const Quarter quarters[] = {
    {0, 0, {255, 0, 0}}, {1, 0, {0, 255, 0}}, {0, 1, {0, 0, 255}}, {1, 1, {12, 34, 200}}};
  const int w = width(), h = height();
  glEnable(GL_SCISSOR_TEST);
  for (const Quarter& q : quarters) {
    glScissor(q.right * w / 2, q.top * h / 2, w / 2, h / 2);
    glClearColor(q.colour[0] / 255.0f, q.colour[1] / 255.0f, q.colour[2] / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
  glutSwapBuffers();
  glFinish();
  const std::string window = std::to_string(glXGetCurrentDrawable());

  Program any({"/bin/sleep", "60"}); // screenshots need a Program; this one waits
  const Image_rgb shot = any.wait_for_frame(window, [&](const Image_rgb& image) {
    return image.width == w && image.height == h;
  });
  ASSERT_EQ(shot.width, w);
  ASSERT_EQ(shot.height, h);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int right = x >= w / 2, top = y < h / 2;
      const Rgb want = quarters[right + 2 * top].colour;
      if (shot.at(x, y) != want && ++wrong <= 3)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(shot.at(x, y)[0]) << " "
                      << int(shot.at(x, y)[1]) << " " << int(shot.at(x, y)[2]) << ", not "
                      << int(want[0]) << " " << int(want[1]) << " " << int(want[2]);
    }
  EXPECT_EQ(wrong, 0);

  // The whole screen shows the window where it is.
  Display* display = glXGetCurrentDisplay();
  const Image_rgb root = any.screenshot("root");
  EXPECT_EQ(root.width, DisplayWidth(display, DefaultScreen(display)));
  EXPECT_EQ(root.height, DisplayHeight(display, DefaultScreen(display)));
  const int x = glutGet(GLUT_WINDOW_X), y = glutGet(GLUT_WINDOW_Y);
  EXPECT_EQ(root.at(x, y), quarters[2].colour) << "top left at " << x << ", " << y;
  EXPECT_EQ(root.at(x + w - 1, y + h - 1), quarters[1].colour) << "bottom right";
}

// A window that cannot be read gives an empty screenshot, and the test goes on.
TEST(ProgramHelpers, ScreenshotsOfNoWindowAreEmpty)
{
  Program probe({built("tests/window_probe"), "probe gone", "0", "0", "255"});
  const std::string gone = probe.find_window("probe gone");
  ASSERT_FALSE(gone.empty());
  EXPECT_TRUE(has_content(probe.wait_for_frame(gone, has_content)));
  probe.key(gone, "Escape");
  ASSERT_EQ(probe.wait().status, 0);
  // The server destroys the window once it sees the probe's connection close.
  Image_rgb shot = probe.screenshot(gone);
  for (int i = 0; i < 100 && shot.width > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shot = probe.screenshot(gone);
  }
  EXPECT_EQ(shot, Image_rgb{}) << "window " << gone;
  for (const std::string id : {"", "0", "probe", "12x", "-5",
                               "4294967295",             // has bits no X id has
                               "99999999999999999999"}) // out of range
    EXPECT_EQ(probe.screenshot(id), Image_rgb{}) << "window '" << id << "'";
}

TEST(ProgramHelpers, RunReportsStatusAndOutput)
{
  Run_result r = run({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, "err\n");
}

// The failure messages that \p statement adds to the running test, kept
// from it: they are what the caller checks. The line "Failed" that
// ADD_FAILURE puts first is left out.
template <class Statement>
std::vector<std::string> failures_of(Statement&& statement)
{
  testing::TestPartResultArray results;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
      testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    statement();
  }
  std::vector<std::string> messages;
  for (int i = 0; i < results.size(); ++i) {
    std::string message = results.GetTestPartResult(i).message();
    if (message.rfind("Failed\n", 0) == 0) message.erase(0, 7);
    messages.push_back(message);
  }
  return messages;
}

// What cannot be started fails the test and ends with status 127, as a shell
// reports it; what runs too long is killed. Both ways of starting a program
// (with and without a file-size limit) count alike.
TEST(ProgramHelpers, RunStartsWhatItCanAndCountsTheRest)
{
  const Temp_dir dir("cwd");
  const std::string here = std::filesystem::canonical(dir.path()).string();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string cwd;
    double timeout_seconds;
    int status;
    std::string out;
    std::string failure; // the one failure the run adds to the test, if any
  };
  const std::string no_file = ": No such file or directory";
  const Case cases[] = {
    {"a missing program", {dir.path("missing")}, "", 60, 127, "",
     "cannot start " + dir.path("missing") + no_file},
    {"a directory", {dir.path()}, "", 60, 127, "",
     "cannot start " + dir.path() + ": Permission denied"},
    {"a missing working directory", {"/bin/pwd"}, dir.path("missing"), 60, 127, "",
     "cannot start /bin/pwd" + no_file},
    {"a bare name", {"pwd"}, "", 60, 127, "",
     "cannot start pwd: not a path (PATH is not searched)"},
    {"a working directory", {"/bin/pwd"}, dir.path(), 60, 0, here + "\n", ""},
    {"a program ending with 127", {"/bin/sh", "-c", "exit 127"}, "", 60, 127, "", ""},
    {"a signal", {"/bin/sh", "-c", "kill -TERM $$"}, "", 60, 128 + SIGTERM, "", ""},
    {"a timeout", {"/bin/sleep", "30"}, "", 0.3, 128 + SIGKILL, "", ""},
  };
  for (const unsigned long limit : {0ul, 1ul << 20})
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (limit ? ", size-limited" : "");
      Run_options options;
      options.cwd = c.cwd;
      options.timeout_seconds = c.timeout_seconds;
      options.file_size_limit = limit;
      Run_result r;
      const std::vector<std::string> failures = failures_of([&] { r = run(c.args, options); });
      EXPECT_EQ(r.status, c.status) << what;
      EXPECT_EQ(r.out, c.out) << what;
      EXPECT_EQ(failures, c.failure.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{c.failure})
        << what;
    }
}

// The helpers that run a tool for the test and ignore its status, and a
// program started in the background, fail the test when their program cannot
// start, instead of going on as if it had done its work.
TEST(ProgramHelpers, FailTheTestWhenTheirProgramCannotStart)
{
  const Temp_dir dir("missing");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string failure;
  };
  const Case cases[] = {
    {"a missing program", {dir.path("missing"), "x"},
     "cannot start " + dir.path("missing") + ": No such file or directory"},
    {"a bare name of a tool", {"echo", "x"},
     "cannot start echo: not a path (PATH is not searched)"},
  };
  for (const Case& c : cases) {
    std::string out = "unset";
    EXPECT_EQ(failures_of([&] { out = capture(c.args); }), std::vector<std::string>{c.failure})
      << "capture, " << c.what;
    EXPECT_EQ(out, "") << "capture, " << c.what;

    std::vector<std::string> failures;
    {
      std::unique_ptr<Program> program;
      failures = failures_of([&] { program = std::make_unique<Program>(c.args); });
      EXPECT_FALSE(program->running()) << c.what;
      EXPECT_EQ(program->find_window("missing", 1), "") << c.what;
      EXPECT_EQ(program->wait().status, 127) << c.what;
    }
    EXPECT_EQ(failures, std::vector<std::string>{c.failure}) << "Program, " << c.what;
  }
  // The same tool given by its path runs.
  EXPECT_EQ(capture({"/bin/echo", "x"}), "x\n");
}

// The program's environment is the test's, less what is unset, with the
// given entries added or put in place of those of the same name.
TEST(ProgramHelpers, RunSetsTheEnvironment)
{
  setenv("VESK_ENV_KEPT", "kept", 1);
  setenv("VESK_ENV_GONE", "gone", 1);
  setenv("VESK_ENV_CHANGED", "old", 1);
  Run_options options;
  options.unset_env = {"VESK_ENV_GONE"};
  options.env = {"VESK_ENV_CHANGED=new", "VESK_ENV_ADDED=a=b"};
  const Run_result r = run({"/usr/bin/env"}, options);
  unsetenv("VESK_ENV_KEPT");
  unsetenv("VESK_ENV_GONE");
  unsetenv("VESK_ENV_CHANGED");
  std::multiset<std::string> ours;
  for (const std::string& line : lines(r.out))
    if (line.rfind("VESK_ENV_", 0) == 0) ours.insert(line);
  EXPECT_EQ(ours, (std::multiset<std::string>{"VESK_ENV_ADDED=a=b", "VESK_ENV_CHANGED=new",
                                              "VESK_ENV_KEPT=kept"}));
  // The system's tools run without what the test preloads into its own programs.
  const bool preloading = std::getenv("LD_PRELOAD") != nullptr;
  if (!preloading) setenv("LD_PRELOAD", "", 1);
  EXPECT_EQ(run({"/bin/sh", "-c", "echo \"${LD_PRELOAD-unset}\""}).out, "unset\n");
  if (!preloading) unsetenv("LD_PRELOAD");
}

TEST(ProgramHelpers, DrivesAWindowLikeAUser)
{
  Program p({built("tests/window_probe"), "probe window", "0", "255", "0"});
  std::string win = p.find_window("probe window");
  ASSERT_FALSE(win.empty());
  auto g = p.geometry(win);
  EXPECT_EQ(g[2], 120);
  EXPECT_EQ(g[3], 80);
  // The probe fills its window with the colour once its frame is drawn.
  Image_rgb shot = p.wait_for_frame(win, [](const Image_rgb& image) {
    return image.width == 120 && image.at(60, 40)[1] == 255;
  });
  ASSERT_EQ(shot.width, 120);
  auto c = shot.at(60, 40);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[1], 255);
  EXPECT_EQ(c[2], 0);
  p.key(win, "a");
  p.key(win, "Escape");
  Run_result r = p.wait();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "key a\n");
}

// The probe's tests make directories under TMPDIR and fail, throw or pass; each
// directory lasts until its test (or suite, or the program) ends, and when
// the probe exits nothing of them is left, read-only subdirectories included,
// and what their links point to is untouched.
TEST(TempDirs, LastTheirScopeAndLeaveNothing)
{
  const Temp_dir tmp("tmpdir");
  const std::string kept = tmp.path("kept");
  write_file(kept, "kept");
  Run_options options;
  options.env = {"TMPDIR=" + tmp.path()};
  const Run_result r = run({built("tests/temp_dir_probe")}, options);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.out.find("failing on purpose"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("thrown on purpose"), std::string::npos) << r.out;
  int made = 0;
  for (const std::string& line : lines(r.out)) {
    if (line.rfind("made " + tmp.path() + "/vesk_", 0) == 0) ++made;
    EXPECT_EQ(line.rfind("missing ", 0), std::string::npos) << line;
    EXPECT_EQ(line.rfind("left ", 0), std::string::npos) << line;
  }
  // The program's, the suite's, three tests' and two tests' own.
  EXPECT_EQ(made, 7) << r.out;
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
    entries.push_back(entry.path().filename().string());
  EXPECT_EQ(entries, std::vector<std::string>{"kept"});
  EXPECT_EQ(read_file(kept), "kept");
}

TEST(TempDirs, FollowTmpdirAndOwnWhatTheyHold)
{
  std::string path;
  {
    const Temp_dir outer("outer");
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    setenv("TMPDIR", outer.path().c_str(), 1);
    {
      Temp_dir inner("inner");
      if (saved.empty()) unsetenv("TMPDIR"); else setenv("TMPDIR", saved.c_str(), 1);
      path = inner.path();
      EXPECT_EQ(path.rfind(outer.path() + "/vesk_inner_", 0), 0u) << path;
      write_file(inner.path("file"), "x");
      // A moved directory is removed once, by its new owner.
      Temp_dir moved(std::move(inner));
      EXPECT_EQ(moved.path(), path);
      EXPECT_EQ(read_file(moved.path("file")), "x");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::is_empty(outer.path()));
  }
}
