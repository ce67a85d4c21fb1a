#ifndef VESK_TEST_GL_TEST_H
#define VESK_TEST_GL_TEST_H

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace vesk_test {

/*! A GoogleTest fixture with a real GLUT window on the test X server.
 *
 * The window is opened in SetUpTestSuite (never by a global constructor, so
 * listing the tests needs no display) and kept for the whole process; every
 * test starts with that window current, a viewport of size() x size(), the
 * identity on both matrix stacks and no pending GL error. Drawing goes to the
 * back buffer, which read_pixel() and read_pixels() read back.
 *
 * A suite that needs another display mode (an accumulation buffer, say)
 * overrides SetUpTestSuite and calls open_window() with its mode.
 */
class Gl_test : public ::testing::Test {
public:
  static void SetUpTestSuite() { open_window(default_mode(), 64, 64); }

  //! GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH.
  static unsigned default_mode();

  /*! Makes a window of the given GLUT display mode and size current,
   *  creating it on first use. Returns false when the display cannot give the
   *  mode (the test should then fail, not skip).
   */
  static bool open_window(unsigned mode, int width, int height);

  //! The GLUT window id of the current test window.
  static int window();
  static int width();
  static int height();

protected:
  void SetUp() override;
  void TearDown() override;

  //! RGBA of the pixel at (x, y), counted from the bottom left, in the back buffer.
  std::array<std::uint8_t, 4> read_pixel(int x, int y) const;
  //! RGBA rows, bottom row first, of the given rectangle of the back buffer.
  std::vector<std::uint8_t> read_pixels(int x, int y, int w, int h) const;
  //! Clears colour and depth with the given colour.
  void clear(float r, float g, float b, float a = 1.0f) const;
};

//! Expects each channel of \p got within \p tolerance of \p want (RGB only).
::testing::AssertionResult color_near(const std::array<std::uint8_t, 4>& got,
                                      int r, int g, int b, int tolerance = 1);

} // namespace vesk_test

#endif
