/*
 * Defines the text node: a "string" field, attribute reading, two-pass drawing and a bound
 * measured with the font style. draw, calculate_sphere_bound and any later user all get their
 * style from ensure_font_style. It returns the style that was set, or else a default style made
 * once and owned by the node. Changing the string or the style marks the bound dirty.
 */
#include "nodes/Text.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "nodes/Font_style.h"

#include <string>

namespace VESK {

const char* Text::s_tag = "Text";
Container_proto* Text::s_prototype = nullptr;

const char* Text::s_def_string = "";

Text::Text(bool proto) : Geometry(proto), m_string(s_def_string), m_font_style(nullptr) {}

Text::~Text() = default;

Container* Text::clone() { return new Text(false); }

void Text::init_prototype()
{
  if (s_prototype) return;
  // The prototype has no parent, so "string" is the only field it declares.
  s_prototype = new Container_proto(nullptr);
  Field_declarer<Text> declare_field(s_prototype);
  //            id      name      member           on change
  declare_field(STRING, "string", &Text::m_string, &Text::set_rendering_required);
}

void Text::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Text::get_prototype()
{
  if (!s_prototype) Text::init_prototype();
  return s_prototype;
}

void Text::set_attributes(Element* elem, Scene_graph* sg)
{
  Geometry::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    if (elem->get_name(ai) != "string") continue;
    // One leading and one trailing double quote are removed before the text is stored.
    set_string(strip_double_quotes(elem->get_value(ai)));
    elem->mark_delete(ai);
  }
  for (auto ai = elem->cont_attrs_begin(); ai != elem->cont_attrs_end(); ++ai) {
    if (elem->get_name(ai) != "fontStyle") continue;
    // dynamic_cast yields null for a node that is not a font style, so the default style is used
    // instead.
    set_font_style(dynamic_cast<Font_style*>(elem->get_value(ai)));
    elem->mark_delete(ai);
  }
  // Consumed attributes are deleted after both loops, which keeps the iterators valid while they
  // run.
  elem->delete_marked();
}

const char* Text::get_tag() const { return s_tag; }

void Text::draw(Draw_action* action)
{
  Context* context = action->get_context();
  // With no context or an empty string, nothing is drawn and no second pass is requested.
  if (!context || m_string.empty()) return;
  Font_style* font_style = ensure_font_style();
  if (action->get_pass_no() == 0) {
    // Text is drawn over what the first pass drew, sorted with the
    // transparent shapes.
    action->set_second_pass_required(true);
    return;
  }

  // The three states are saved before they are switched off, so the shapes drawn later in this
  // pass find them unchanged.
  const Gfx& state = context->get_current_state();
  const bool lit = state.m_light_enable;
  const bool depth_test = state.m_depth_enable;
  const Gfx::Cull_face cull_face = state.m_cull_face;
  context->draw_depth_enable(false);
  context->draw_light_enable(false);
  context->draw_cull_face(Gfx::CF_NONE);
  // The lights themselves are left on: with lighting off they do not reach
  // the text, and the shapes drawn after it in this pass need them.
  font_style->draw_string(m_string);
  context->draw_light_enable(lit);
  context->draw_depth_enable(depth_test);
  context->draw_cull_face(cull_face);
}

void Text::isect(Isect_action* /* action */) {}

bool Text::calculate_sphere_bound()
{
  // A clean bound is left alone, and false tells the caller nothing changed.
  if (!m_dirty_sphere_bound) return false;
  unsigned width = 0, height = 0;
  ensure_font_style()->get_string_size(m_string, width, height);
  m_sphere_bound.set_center(Vector3f(0, 0, 0));
  // Only the width counts: a string 80 units wide gives a radius of 40, whatever its height.
  m_sphere_bound.set_radius(width / 2.0f);
  m_dirty_sphere_bound = false;
  return true;
}

bool Text::has_color() { return false; }

void Text::cull(Cull_context& /* collector */) {}

void Text::set_font_style(Font_style* font_style)
{
  m_font_style = font_style;
  // A different style can change the string's width, so the bound has to be recomputed.
  set_sphere_bound_modified();
}

Font_style* Text::ensure_font_style()
{
  if (m_font_style) return m_font_style;
  // The default style is made once and kept until the text node is destroyed.
  if (!m_default_font_style) m_default_font_style.reset(new Font_style(false));
  return m_default_font_style.get();
}

} // namespace VESK
