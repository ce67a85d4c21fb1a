/*
 * Identifies the OpenGL implementation by matching the vendor and renderer strings against fixed
 * prefix tables and looking up vertex buffer support in the extension list. get_instance makes the
 * singleton once and probes at once through init(), which reads the three glGetString strings and
 * hands them to the string-taking init.
 */
#include "core/Gfx_conf.h"

#include <GL/gl.h>

#include <cstring>

namespace VESK {

// Prefixes in Vendor_id order; find_prefix takes the first match, so an entry must not follow one
// that is its own prefix.
const char* Gfx_conf::m_vendors[VID_OTHER] = {
  "NVIDIA Corporation",
  "ATI",
  "3Dfx",
  "MATROX",
  "Microsoft Corporation",
};

const char* Gfx_conf::m_renderers[RID_OTHER] = {
  "GeForce2 GTS/AGP/SSE",
  "GeForce4 420 Go/AGP/SSE2",
  "RIVA TNT2",
  "RAGE 128 A21 AGP 2x x86/SSE",
  "RADEON 9700 PRO x86/SSE2",
  "RADEON IGP 340M DDR x86/SSE2",
  "3Dfx/Voodoo3 (tm)/2 TMUs/16 MB",
  "Matrox G400",
  "Matrox G200",
  "GDI Generic",
};

Gfx_conf* Gfx_conf::m_instance = nullptr;

namespace {

// The index of the first entry that is a prefix of text, or count when none is.
int find_prefix(const char* const* table, int count, const unsigned char* text)
{
  // A null string counts as empty, so no entry matches and count is returned.
  const char* s = text ? reinterpret_cast<const char*>(text) : "";
  for (int i = 0; i < count; ++i)
    if (std::strncmp(table[i], s, std::strlen(table[i])) == 0) return i;
  return count;
}

} // namespace

// -1 marks that no probe has run yet.
Gfx_conf::Gfx_conf() : m_vendor_index(-1), m_renderer_index(-1), m_vertex_buffer_object(false) {}

Gfx_conf* Gfx_conf::get_instance()
{
  if (!m_instance) {
    m_instance = new Gfx_conf;
    m_instance->init();
  }
  return m_instance;
}

void Gfx_conf::init()
{
  init(glGetString(GL_VENDOR), glGetString(GL_RENDERER), glGetString(GL_EXTENSIONS));
}

void Gfx_conf::init(const unsigned char* vendor, const unsigned char* renderer,
                    const unsigned char* extensions)
{
  m_vendor_index = find_prefix(m_vendors, VID_OTHER, vendor);
  m_renderer_index = find_prefix(m_renderers, RID_OTHER, renderer);
  m_vertex_buffer_object = is_extension_supported(extensions, "GL_ARB_vertex_buffer_object");
}

bool Gfx_conf::is_extension_supported(const unsigned char* extensions, const char* name)
{
  if (!extensions || !name || *name == '\0' || std::strchr(name, ' ')) return false;
  const char* list = reinterpret_cast<const char*>(extensions);
  const std::size_t len = std::strlen(name);
  // A hit may sit inside a longer name: searching "GL_EXT_abc" in "GL_EXT_abcd GL_EXT_abc", the
  // first hit ends at 'd' and is rejected, and the search resumes one byte later and finds the
  // second, bounded by a blank and '\0'.
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
    const bool starts = (p == list) || p[-1] == ' ';
    const bool ends = p[len] == ' ' || p[len] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

} // namespace VESK
