/*
 * Keeps process-wide GLUT state behind the Gl_test fixture: GLUT is initialised once, and each
 * distinct display mode and size gets one window that later requests reuse. open_window() makes a
 * window current and records its size. SetUp() reads that record to reset viewport, matrices and
 * error state before each test, and TearDown() expects no GL error left. Pixel reads finish
 * pending drawing first.
 */
#include "support/Gl_test.h"

#include <GL/glut.h>
#include <GL/freeglut_ext.h>

#include <map>
#include <sstream>
#include <tuple>

namespace vesk_test {

namespace {

struct Window_state {
  bool glut_ready = false;
  // Created windows are never destroyed, so reopening the same mode and size only switches to the
  // cached id.
  std::map<std::tuple<unsigned, int, int>, int> windows; // (mode, w, h) -> id
  int current = 0;
  int width = 0;
  int height = 0;
};

Window_state& state()
{
  static Window_state s;
  return s;
}

void init_glut()
{
  Window_state& s = state();
  if (s.glut_ready) return;
  int argc = 1;
  char name[] = "vesk_test";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  // Closing a window then keeps the test process running instead of ending it.
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
  s.glut_ready = true;
}

void display_nothing() {}

} // namespace

unsigned Gl_test::default_mode() { return GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH; }

bool Gl_test::open_window(unsigned mode, int width, int height)
{
  init_glut();
  Window_state& s = state();
  auto key = std::make_tuple(mode, width, height);
  auto it = s.windows.find(key);
  if (it == s.windows.end()) {
    glutInitDisplayMode(mode);
    // Fails before creating a window, so an unsupported mode leaves the current window and
    // recorded size unchanged.
    if (!glutGet(GLUT_DISPLAY_MODE_POSSIBLE)) return false;
    glutInitWindowSize(width, height);
    glutInitWindowPosition(0, 0);
    int id = glutCreateWindow("vesk_test");
    glutDisplayFunc(display_nothing);
    // Let the window be mapped before anybody draws into it.
    for (int i = 0; i < 10; ++i) glutMainLoopEvent();
    it = s.windows.emplace(key, id).first;
  }
  glutSetWindow(it->second);
  s.current = it->second;
  s.width = width;
  s.height = height;
  return true;
}

int Gl_test::window() { return state().current; }
int Gl_test::width() { return state().width; }
int Gl_test::height() { return state().height; }

void Gl_test::SetUp()
{
  // A current id of 0 means no open_window() call has succeeded.
  ASSERT_NE(window(), 0) << "no test window: is DISPLAY set to a 24-bit X server?";
  glutSetWindow(window());
  glDrawBuffer(GL_BACK);
  glReadBuffer(GL_BACK);
  glViewport(0, 0, width(), height());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Drains errors left by earlier code so TearDown() checks only this test's calls.
  while (glGetError() != GL_NO_ERROR) {}
}

void Gl_test::TearDown()
{
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

std::array<std::uint8_t, 4> Gl_test::read_pixel(int x, int y) const
{
  std::array<std::uint8_t, 4> rgba{};
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

std::vector<std::uint8_t> Gl_test::read_pixels(int x, int y, int w, int h) const
{
  // Multiplied in size_t so large rectangles do not overflow int.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

void Gl_test::clear(float r, float g, float b, float a) const
{
  glClearColor(r, g, b, a);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

::testing::AssertionResult color_near(const std::array<std::uint8_t, 4>& got,
                                      int r, int g, int b, int tolerance)
{
  const int want[3] = {r, g, b};
  for (int i = 0; i < 3; ++i) {
    int d = static_cast<int>(got[i]) - want[i];
    // With want 128 and tolerance 1, a channel of 130 gives d = 2 and fails; alpha is never
    // compared.
    if (d > tolerance || d < -tolerance) {
      std::ostringstream os;
      os << "pixel (" << int(got[0]) << ", " << int(got[1]) << ", " << int(got[2])
         << ") is not within " << tolerance << " of (" << r << ", " << g << ", " << b << ")";
      return ::testing::AssertionFailure() << os.str();
    }
  }
  return ::testing::AssertionSuccess();
}

} // namespace vesk_test
