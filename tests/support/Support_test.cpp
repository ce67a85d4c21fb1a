// Tests of the test harness itself: the GL fixture draws and reads back, and
// the program helpers start a window, find it, send it keys and read it.
#include "support/Gl_test.h"
#include "support/Program.h"

#include <GL/gl.h>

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
