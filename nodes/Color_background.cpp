/*
 * A background that clears the colour and depth buffers to a single colour instead of drawing a
 * quad. Its `color` field requests new rendering when it changes. The attribute holding the colour
 * is read after the base class has recorded the scene graph and joined the stack.
 */
#include "nodes/Color_background.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field_declarer.h"

namespace VESK {

const char* Color_background::s_tag = "veskColorBackground";
Container_proto* Color_background::s_prototype = nullptr;
// White with an alpha of 0.
const Vector4f Color_background::m_def_color(1, 1, 1, 0);

Color_background::Color_background(bool proto) :
  Background(proto),
  m_color(m_def_color)
{}

Color_background::~Color_background() = default;

Container* Color_background::clone() { return new Color_background(false); }

void Color_background::init_prototype()
{
  if (s_prototype) return;
  // Built on the bindable node's table, so it holds no fields declared by Background.
  s_prototype = new Container_proto(Bindable_node::get_prototype());
  Field_declarer<Color_background> declare_field(s_prototype);
  //            id     name     member                       on change
  declare_field(COLOR, "color", &Color_background::m_color, &Color_background::set_rendering_required);
}

void Color_background::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Color_background::get_prototype()
{
  if (!s_prototype) Color_background::init_prototype();
  return s_prototype;
}

void Color_background::set_attributes(Element* elem, Scene_graph* sg)
{
  // The base runs first so that the scene graph is known and the node is on the background stack.
  Background::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    if (elem->get_name(ai) != "color") continue;
    // Four numbers or none: a colour with a missing component keeps the old one.
    Vector4f color;
    if (read_attribute("Color_background::set_attributes", "color", elem->get_value(ai),
                       color.data(), 4))
      m_color = color;
    // A bad value is still consumed. Deletion waits until after the loop so that iteration over
    // the attributes is not disturbed.
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

const char* Color_background::get_tag() const { return s_tag; }

void Color_background::draw(Draw_action* action)
{
  // Without a context, nothing is cleared.
  if (Context* context = action->get_context()) context->clear_color_depth_buffer(m_color);
}

} // namespace VESK
