/*
 * Holds the font settings of a text and hands out a Texture_font built from them. The settings
 * come from scene-file attributes, the field table or the setters. Each of these paths sets
 * m_font_needed, and get_font rebuilds the font lazily on its next call, so draw_string and
 * get_string_size work with the current settings. The field table is one static prototype, made on
 * first request, with every field bound to on_field_change.
 */
#include "nodes/Font_style.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "nodes/Texture_font.h"

#include <limits>

namespace VESK {

const char* Font_style::s_tag = "FontStyle";
Container_proto* Font_style::s_prototype = nullptr;

const char* Font_style::s_def_family = "fixedsys";
const bool Font_style::s_def_horizontal = true;
const char* Font_style::s_def_justify = "PLAIN";
const char* Font_style::s_def_language = "";
const bool Font_style::s_def_left_to_right = true;
const float Font_style::s_def_size = 1;
const float Font_style::s_def_spacing = 1;
const char* Font_style::s_def_style = "PLAIN";
const bool Font_style::s_def_top_to_bottom = true;

Font_style::Font_style(bool proto) :
  Node(proto),
  m_family(s_def_family),
  m_horizontal(s_def_horizontal),
  m_justify(s_def_justify),
  m_language(s_def_language),
  m_left_to_right(s_def_left_to_right),
  m_size(s_def_size),
  m_spacing(s_def_spacing),
  m_style(s_def_style),
  m_top_to_bottom(s_def_top_to_bottom),
  m_font_needed(true)
{}

Font_style::~Font_style() = default;

// The clone starts from the defaults; none of this node's settings or its font are copied.
Container* Font_style::clone() { return new Font_style(false); }

void Font_style::init_prototype()
{
  if (s_prototype) return;
  // Built with no parent table, unlike Geo_set's, which chains to Geometry's.
  s_prototype = new Container_proto(nullptr);
  Field_declarer<Font_style> declare_field(s_prototype);
  //            id             name           member                         on change
  declare_field(FAMILY,        "family",      &Font_style::m_family,         &Font_style::on_field_change);
  declare_field(HORIZONTAL,    "horizontal",  &Font_style::m_horizontal,     &Font_style::on_field_change);
  declare_field(JUSTIFY,       "justify",     &Font_style::m_justify,        &Font_style::on_field_change);
  declare_field(LANGUAGE,      "language",    &Font_style::m_language,       &Font_style::on_field_change);
  declare_field(LEFT_TO_RIGHT, "leftToRight", &Font_style::m_left_to_right,  &Font_style::on_field_change);
  declare_field(SIZE,          "size",        &Font_style::m_size,           &Font_style::on_field_change);
  declare_field(SPACING,       "spacing",     &Font_style::m_spacing,        &Font_style::on_field_change);
  declare_field(STYLE,         "style",       &Font_style::m_style,          &Font_style::on_field_change);
  declare_field(TOP_TO_BOTTOM, "topToBottom", &Font_style::m_top_to_bottom,  &Font_style::on_field_change);
}

void Font_style::delete_prototype()
{
  delete s_prototype;
  // Reset so that a later get_prototype builds a fresh table.
  s_prototype = nullptr;
}

Container_proto* Font_style::get_prototype()
{
  if (!s_prototype) Font_style::init_prototype();
  return s_prototype;
}

void Font_style::set_attributes(Element* elem, Scene_graph* sg)
{
  Node::set_attributes(elem, sg);
  static const char* where = "Font_style::set_attributes";
  // Recognised attributes are marked here and removed after the loop by delete_marked; unknown
  // ones skip the marking and stay in elem.
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "family") m_family = value;
    else if (name == "style") m_style = value;
    else if (name == "justify") m_justify = value;
    else if (name == "language") m_language = value;
    else if (name == "size") read_attribute(where, name, value, m_size);
    else if (name == "spacing") read_attribute(where, name, value, m_spacing);
    else if (name == "horizontal") m_horizontal = compare_to_true(value);
    else if (name == "leftToRight") m_left_to_right = compare_to_true(value);
    else if (name == "topToBottom") m_top_to_bottom = compare_to_true(value);
    else continue;
    elem->mark_delete(ai);
    // Fields written here bypass on_field_change, so the font is flagged directly.
    m_font_needed = true;
  }
  elem->delete_marked();
}

const char* Font_style::get_tag() const { return s_tag; }

void Font_style::draw(Draw_action* /* action */) {}

void Font_style::on_field_change(Field_info* info)
{
  // Only flagged: the font is rebuilt by the next get_font, not here.
  m_font_needed = true;
  set_rendering_required(info);
}

Texture_font* Font_style::get_font()
{
  // m_font starts null with m_font_needed true, so the first call always builds the font.
  if (!m_font || m_font_needed) create_font();
  return m_font.get();
}

void Font_style::get_string_size(const std::string& text, unsigned& width, unsigned& height)
{
  get_font()->get_string_size(text, width, height);
}

void Font_style::draw_string(const std::string& text) { get_font()->draw_string(text); }

unsigned Font_style::get_style_word() const
{
  // STANDARD is always set, and the match is exact and case-sensitive, so "bold" gives 4. Example:
  // "BOLD" with leftToRight false gives 4 | 1 | 8 = 13.
  unsigned word = Font::STANDARD;
  if (m_style == "BOLDITALIC") word |= Font::BOLD | Font::ITALIC;
  else if (m_style == "ITALIC") word |= Font::ITALIC;
  else if (m_style == "BOLD") word |= Font::BOLD;
  if (!m_left_to_right) word |= Font::RIGHT_TO_LEFT;
  return word;
}

void Font_style::create_font()
{
  // Sizes are whole pixels, at least one: a size below one (negative or
  // not a number included) makes a font of size 1.
  unsigned size = 1;
  // 4294967296 is 2^32: a float at or above it cannot be converted to unsigned, so the size clamps
  // to the maximum. Below that the cast truncates, so 12.9 gives 12. NaN fails both tests and
  // keeps 1.
  if (m_size >= 4294967296.0f) size = std::numeric_limits<unsigned>::max();
  else if (m_size >= 1) size = static_cast<unsigned>(m_size);
  // The old font is destroyed before the new one is constructed, so the two never exist at once.
  m_font.reset();
  m_font.reset(new Texture_font(m_family, size, get_style_word()));
  // The flag is cleared only after init, once the new font is ready to draw.
  m_font->init();
  m_font_needed = false;
}

void Font_style::set_family(const std::string& family)
{
  // Each setter goes through on_field_change with no field info, which flags the font and requests
  // rendering.
  m_family = family;
  on_field_change();
}

void Font_style::set_left_to_right(bool left_to_right)
{
  m_left_to_right = left_to_right;
  on_field_change();
}

void Font_style::set_size(float size)
{
  m_size = size;
  on_field_change();
}

void Font_style::set_style(const std::string& style)
{
  m_style = style;
  on_field_change();
}

} // namespace VESK
