#ifndef VESK_TEST_CONTEXT_GL_TEST_H
#define VESK_TEST_CONTEXT_GL_TEST_H

#include "core/Context.h"
#include "core/Draw_action.h"
#include "support/Gl_test.h"

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vesk_test {

/*! A fresh render context on the test window with a draw action bound to it,
 *  depth test on, back faces culled, an orthographic view of
 *  [-half, half] x [-half, half] looking down -z (depth [-depth, depth]) and
 *  a black background. The GL state a test changes is restored afterwards. */
class Context_gl_test : public Gl_test {
protected:
  Context_gl_test(double half, double depth) : m_half(half), m_depth(depth) {}

  void SetUp() override
  {
    Gl_test::SetUp();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    m_context.reset(new VESK::Context);
    m_context->make_current();
    m_context->set_depth_enable(true);
    m_context->set_cull_face(VESK::Gfx::CF_BACK);
    m_context->draw_app(nullptr);
    m_action.set_context(m_context.get());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-m_half, m_half, -m_half, m_half, -m_depth, m_depth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    clear(0, 0, 0);
  }

  void TearDown() override
  {
    m_action.set_context(nullptr);
    m_context.reset();
    glPopAttrib();
    Gl_test::TearDown();
  }

  //! The pixels brighter than half, as a string of '#' and '.', top row first.
  std::string coverage() const
  {
    const std::vector<std::uint8_t> rgba = read_pixels(0, 0, width(), height());
    std::string mask;
    for (int y = height() - 1; y >= 0; --y)
      for (int x = 0; x < width(); ++x) mask += rgba[4 * (y * width() + x)] > 127 ? '#' : '.';
    return mask;
  }

  //! The coverage of the middle half of the view in x and y ([-0.5, 0.5]^2 when half is 1).
  std::string square() const
  {
    std::string mask;
    for (int y = height() - 1; y >= 0; --y)
      for (int x = 0; x < width(); ++x) {
        const bool inside = x >= width() / 4 && x < 3 * width() / 4 && y >= height() / 4 &&
                            y < 3 * height() / 4;
        mask += inside ? '#' : '.';
      }
    return mask;
  }

  //! One white directional light shining down -z, without ambient or specular.
  void light_down_z()
  {
    const GLfloat direction[] = {0, 0, 1, 0}, white[] = {1, 1, 1, 1}, black[] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glEnable(GL_LIGHT0);
  }

  std::unique_ptr<VESK::Context> m_context;
  VESK::Draw_action m_action;

private:
  double m_half;
  double m_depth;
};

} // namespace vesk_test

#endif
