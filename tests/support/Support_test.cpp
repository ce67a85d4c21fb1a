// Tests of the test harness itself: the GL fixture draws and reads back, the
// program helpers start a window, find it, send it keys and read it, and the
// temporary directories go away with what made them.
#include "support/Gl_test.h"
#include "support/Program.h"
#include "support/Temp_dir.h"

#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

TEST(ProgramHelpers, RunReportsStatusAndOutput)
{
  Run_result r = run({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, "err\n");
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
