/*
 * Splits a style word into four flags and joins them back; any bit beyond BOLD, ITALIC, STANDARD
 * and RIGHT_TO_LEFT is dropped, so 0x13 returns as 0x3.
 */
#include "nodes/Font.h"

namespace VESK {

Font::Font(unsigned style) :
  m_bold((style & BOLD) != 0),
  m_italic((style & ITALIC) != 0),
  m_standard((style & STANDARD) != 0),
  m_right_to_left((style & RIGHT_TO_LEFT) != 0)
{}

Font::~Font() = default;

unsigned Font::get_style() const
{
  return (m_bold ? BOLD : 0u) | (m_italic ? ITALIC : 0u) | (m_standard ? STANDARD : 0u) |
         (m_right_to_left ? RIGHT_TO_LEFT : 0u);
}

} // namespace VESK
