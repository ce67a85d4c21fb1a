/*
 * Draws black line overlays in window pixel coordinates with immediate-mode GL. A shared setup
 * loads an orthographic projection, sets the colour and opens GL_LINES; each public function then
 * emits vertex pairs and closes the primitive with glEnd.
 */
#include "apps/common/Window_lines.h"
#include "core/Context.h"

#include <GL/gl.h>

namespace VESK {

namespace {

//! One unit a pixel over the whole window, black, ready for GL_LINES.
void begin_window_lines(unsigned int width, unsigned int height)
{
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The half-pixel offset puts integer coordinates on pixel centres, so x = 0 lands on the first
  // column and x = width - 1 on the last.
  glOrtho(-0.5, width - 0.5, -0.5, height - 0.5, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(0, 0, 0);
  // The colour is set directly in GL, so the context is told that the colour it remembers no
  // longer holds.
  Context::invalidate_current_color();
  glBegin(GL_LINES);
}

void horizontal_line(unsigned int y, unsigned int width)
{
  glVertex2i(0, static_cast<GLint>(y));
  glVertex2i(static_cast<GLint>(width), static_cast<GLint>(y));
}

void vertical_line(unsigned int x, unsigned int height)
{
  glVertex2i(static_cast<GLint>(x), 0);
  glVertex2i(static_cast<GLint>(x), static_cast<GLint>(height));
}

} // namespace

void draw_grid_lines(unsigned int width, unsigned int height)
{
  begin_window_lines(width, height);
  // Example: for 800 by 600, the rows lie at y = 150, 300 and 450, and the columns at x = 160,
  // 320, 480 and 640.
  for (unsigned int i = 1; i <= 3; ++i) horizontal_line((height / 4) * i, width);
  for (unsigned int i = 1; i <= 4; ++i) vertical_line((width / 5) * i, height);
  glEnd();
}

void draw_separator_lines(unsigned int width, unsigned int height)
{
  begin_window_lines(width, height);
  horizontal_line(height / 2, width);
  vertical_line(width / 2, height);
  glEnd();
}

} // namespace VESK
