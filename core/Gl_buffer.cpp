#include "core/Gl_buffer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <algorithm>
#include <cassert>
#include <map>
#include <utility>

namespace VESK {

namespace {

GLenum gl_target(Gl_buffer::Target target)
{ return target == Gl_buffer::INDICES ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER; }

using Context_key = std::pair<void*, GLuint>;

/* The owner of every name the buffers made, by context. A name whose owner
 * was freed while another context was current has no owner (an orphan):
 * it is deleted by the next buffer operation in its context. A context
 * destroyed and another one made at the same address show up as a name
 * made again there: the stale entry then passes to the new owner. */
std::map<Context_key, Gl_buffer*>& owners()
{
  static auto* owners = new std::map<Context_key, Gl_buffer*>;
  return *owners;
}

//! Deletes the orphans of the current context.
void delete_orphans(void* context)
{
  auto& table = owners();
  for (auto it = table.lower_bound({context, 0}); it != table.end() && it->first.first == context;) {
    if (it->second) {
      ++it;
      continue;
    }
    const GLuint name = it->first.second;
    if (glIsBuffer(name)) glDeleteBuffers(1, &name);
    it = table.erase(it);
  }
}

} // namespace

Gl_buffer::Gl_buffer(Target target) : m_target(target), m_name(0), m_size(0), m_context(nullptr) {}

Gl_buffer::~Gl_buffer() { free(); }

void Gl_buffer::claim(void* context, unsigned name, Gl_buffer* owner)
{
  Gl_buffer*& entry = owners()[{context, name}];
  if (entry && entry != owner) entry->forget(context);
  entry = owner;
}

void Gl_buffer::forget(void* context)
{
  m_names.erase(std::remove_if(m_names.begin(), m_names.end(),
                               [context](const Context_name& n) { return n.context == context; }),
                m_names.end());
  if (m_context == context) {
    m_name = 0;
    m_size = 0;
    m_context = nullptr;
  }
}

unsigned Gl_buffer::name_in_current_context()
{
  void* context = glXGetCurrentContext();
  auto it = std::find_if(m_names.begin(), m_names.end(),
                         [context](const Context_name& n) { return n.context == context; });
  if (it == m_names.end()) return 0;
  // Not a buffer any more: its context went and a new one has its address.
  if (glIsBuffer(it->name)) return it->name;
  owners().erase({context, it->name});
  forget(context);
  return 0;
}

void Gl_buffer::upload(const void* data, std::size_t size)
{
  assert(data || size == 0);
  void* context = glXGetCurrentContext();
  delete_orphans(context);
  GLuint name = name_in_current_context();
  if (name == 0) {
    glGenBuffers(1, &name);
    claim(context, name, this);
    m_names.push_back({context, name});
  }
  m_name = name;
  m_context = context;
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
{ return m_name != 0 && m_context == glXGetCurrentContext() && glIsBuffer(m_name); }

void Gl_buffer::free()
{
  void* current = glXGetCurrentContext();
  if (current) delete_orphans(current);
  auto& table = owners();
  for (const Context_name& n : m_names) {
    auto it = table.find({n.context, n.name});
    if (it == table.end() || it->second != this) continue;
    if (n.context == current) {
      const GLuint name = n.name;
      if (glIsBuffer(name)) glDeleteBuffers(1, &name);
      table.erase(it);
    }
    else {
      it->second = nullptr;
    }
  }
  m_names.clear();
  m_name = 0;
  m_size = 0;
  m_context = nullptr;
}

} // namespace VESK
