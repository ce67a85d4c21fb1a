/*
 * Draws a background from an appearance node read from the scene file. set_attributes passes the
 * "appearance" node to set_appearance, which stores it and hands it to prepare_appearance. draw
 * then either clears colour and depth, when no appearance is held, or draws the appearance through
 * draw_appearance. Nothing happens when the action has no context.
 */
#include "nodes/Image_background.h"

#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "nodes/Appearance.h"

namespace VESK {

const char* Image_background::s_tag = "veskImageBackground";

Image_background::Image_background(bool proto) :
  Background(proto),
  m_appearance(nullptr)
{}

Image_background::~Image_background() = default;

Container* Image_background::clone() { return new Image_background(false); }

void Image_background::set_attributes(Element* elem, Scene_graph* sg)
{
  Background::set_attributes(elem, sg);
  for (auto ai = elem->cont_attrs_begin(); ai != elem->cont_attrs_end(); ++ai) {
    if (elem->get_name(ai) != "appearance") continue;
    // A value that is not an Appearance resets the field to null rather than keeping an earlier
    // appearance; in either case the attribute is marked and deleted.
    Appearance* appearance = dynamic_cast<Appearance*>(elem->get_value(ai));
    if (appearance) set_appearance(appearance);
    else m_appearance = nullptr;
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

const char* Image_background::get_tag() const { return s_tag; }

void Image_background::draw(Draw_action* action)
{
  Context* context = action->get_context();
  if (!context) return;
  // Without a picture the frame must still start clean.
  if (!m_appearance) context->clear_color_depth_buffer();
  else draw_appearance(action, m_appearance);
}

void Image_background::set_appearance(Appearance* appearance)
{
  m_appearance = appearance;
  if (appearance) prepare_appearance(appearance);
}

} // namespace VESK
