#include "core/Gl_buffer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <cassert>

namespace VESK {

namespace {

GLenum gl_target(Gl_buffer::Target target)
{ return target == Gl_buffer::INDICES ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER; }

} // namespace

Gl_buffer::Gl_buffer(Target target) : m_target(target), m_name(0), m_size(0), m_context(nullptr) {}

Gl_buffer::~Gl_buffer() { free(); }

void Gl_buffer::upload(const void* data, std::size_t size)
{
  assert(data || size == 0);
  // A buffer made in another context cannot be filled from this one.
  if (m_name != 0 && !is_in_current_context()) free();
  if (m_name == 0) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    m_name = name;
    m_context = glXGetCurrentContext();
  }
  const GLenum target = gl_target(m_target);
  glBindBuffer(target, m_name);
  glBufferData(target, static_cast<GLsizeiptr>(size), data, GL_STATIC_DRAW);
  glBindBuffer(target, 0);
  m_size = size;
}

void Gl_buffer::bind() const
{
  assert(is_valid());
  glBindBuffer(gl_target(m_target), m_name);
}

void Gl_buffer::unbind() const { glBindBuffer(gl_target(m_target), 0); }

bool Gl_buffer::is_in_current_context() const
{ return m_name != 0 && m_context == glXGetCurrentContext(); }

void Gl_buffer::free()
{
  if (m_name == 0) return;
  if (m_context && m_context == glXGetCurrentContext()) {
    const GLuint name = m_name;
    glDeleteBuffers(1, &name);
  }
  m_name = 0;
  m_size = 0;
  m_context = nullptr;
}

} // namespace VESK
