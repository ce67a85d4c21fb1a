/*
 * Implements the Background node with only a sky colour or one back image. Parsing takes the first
 * colour of "skyColor" and the first string of "backUrl". For a URL, set_back_url builds an owned
 * texture and appearance. Context attach and detach go only to that appearance. Drawing shows the
 * appearance if there is one, and otherwise clears colour and depth to the sky colour.
 */
#include "nodes/Environment_background.h"

#include "core/Attribute_text.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Scene_graph.h"
#include "core/Vector4f.h"
#include "nodes/Appearance.h"
#include "nodes/Image_texture_template.h"
#include "nodes/Texture.h"

#include <vector>

namespace VESK {

const char* Environment_background::s_tag = "Background";
const Vector3f Environment_background::m_def_sky_color(0, 0, 0);

namespace {

//! The first of the quoted strings that a list of strings was joined into.
std::string first_string(const std::string& text)
{
  // Text that does not begin with a quote is returned stripped and whole. Otherwise the stripped
  // text is cut at its first remaining quote.
  const std::string stripped = strip_double_quotes(text);
  if (text.empty() || text[0] != '"') return stripped;
  return stripped.substr(0, stripped.find('"'));
}

} // namespace

Environment_background::Environment_background(bool proto) :
  Background(proto),
  m_sky_color(m_def_sky_color)
{}

Environment_background::~Environment_background() = default;

Container* Environment_background::clone() { return new Environment_background(false); }

void Environment_background::set_attributes(Element* elem, Scene_graph* sg)
{
  Background::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "skyColor") {
      // A list of colours: the first one is the sky's.
      std::vector<double> v;
      // The numbers must form whole triples. With 6 numbers the first three are taken; with 4 the
      // value is reported and the colour kept.
      if (read_numbers(value, v) && v.size() >= 3 && v.size() % 3 == 0)
        m_sky_color.set(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
      else report_bad_value("Environment_background::set_attributes", name, value);
    }
    else if (name == "backUrl") set_back_url(first_string(value));
    else continue;
    // A rejected skyColor is still consumed here.
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

const char* Environment_background::get_tag() const { return s_tag; }

int Environment_background::attach_context(Context* context)
{
  // Without a back image there is nothing to attach, and 0 is returned.
  return m_back_appearance ? m_back_appearance->attach_context(context) : 0;
}

int Environment_background::detach_context(Context* context)
{
  return m_back_appearance ? m_back_appearance->detach_context(context) : 0;
}

void Environment_background::draw(Draw_action* action)
{
  Context* context = action->get_context();
  // Without a context nothing is cleared or drawn.
  if (!context) return;
  if (m_back_appearance) draw_appearance(action, m_back_appearance.get());
  else context->clear_color_depth_buffer(Vector4f(m_sky_color[0], m_sky_color[1], m_sky_color[2], 0));
}

void Environment_background::set_back_url(const std::string& url)
{
  // The new pair stays in local pointers until prepared, and only then replaces the members.
  std::unique_ptr<Image_texture_template<Texture>> texture(new Image_texture_template<Texture>(false));
  // Without a scene graph the URL is set with no image directories.
  texture->set_url(url, m_scene_graph ? m_scene_graph->get_image_dirs() : nullptr);
  // The node has no filter to set: a picture of any size is drawn, stretched
  // over the window.
  texture->set_scaled_to_fit(true);
  std::unique_ptr<Appearance> appearance(new Appearance(false));
  appearance->set_texture(texture.get());
  appearance->set_tex_enable(true);
  prepare_appearance(appearance.get());
  // The appearance is replaced first, so an earlier appearance is released before the texture it
  // was given.
  m_back_appearance = std::move(appearance);
  m_back_texture = std::move(texture);
}

} // namespace VESK
