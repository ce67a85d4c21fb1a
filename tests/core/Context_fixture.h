#ifndef VESK_TEST_CONTEXT_FIXTURE_H
#define VESK_TEST_CONTEXT_FIXTURE_H

#include "core/Context.h"
#include "support/Gl_test.h"

#include <GL/gl.h>

#include <memory>

namespace vesk_test {

/*! Each test gets a fresh render context on OpenGL state that is put back
 *  afterwards, so that every test starts from OpenGL's initial state, which
 *  a fresh context's shadow describes. */
class Context_test : public Gl_test {
protected:
  void SetUp() override
  {
    Gl_test::SetUp();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    m_context.reset(new VESK::Context);
  }
  void TearDown() override
  {
    m_context.reset();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    Gl_test::TearDown();
  }

  std::unique_ptr<VESK::Context> m_context;
};

} // namespace vesk_test

#endif
