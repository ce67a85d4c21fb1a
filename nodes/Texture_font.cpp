/*
 * Stores a font's family, size, scale and character range, and hands out one shared default font.
 * Building, clearing, drawing and measuring are left empty, so every per-character record keeps
 * its zero defaults.
 */
#include "nodes/Texture_font.h"

#include <cassert>
#include <memory>

namespace VESK {

Texture_font::Texture_font(const std::string& family, unsigned size, unsigned style) :
  Font(style),
  m_family(family),
  m_size(size),
  m_scale{1, 1},
  m_first_char(32),
  m_last_char(128),
  m_appearance(nullptr),
  m_texture(nullptr)
{}

Texture_font::~Texture_font() = default;

Texture_font* Texture_font::get_default()
{
  // Built on the first call and released by the unique_ptr when the program exits, so callers must
  // not delete the pointer returned.
  static const std::unique_ptr<Texture_font> s_default(new Texture_font("fixedsys", 8, STANDARD));
  return s_default.get();
}

void Texture_font::init() {}

void Texture_font::clear() {}

void Texture_font::draw_string(const std::string& /* text */) {}

void Texture_font::get_string_size(const std::string& /* text */, unsigned& width,
                                   unsigned& height)
{
  width = 0;
  height = 0;
}

const Texture_font::Char& Texture_font::get_char(unsigned code) const
{
  // Under NDEBUG the assert is compiled out, so callers must keep the precondition themselves.
  assert(code < s_num_chars && "Texture_font::get_char(): the code is expected below 256");
  return m_chars[code];
}

} // namespace VESK
