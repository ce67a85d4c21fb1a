/*
 * Implements a light that shines from one direction. One prototype, shared by every instance and
 * chained to the base light's prototype, declares the "direction" field so that setting it asks
 * for a redraw. Parsing reads that attribute and tells the scene graph it has lights. Drawing lets
 * the base light choose a slot first, then sends the reversed direction as a homogeneous position
 * with w = 0.
 */
#include "nodes/Directional_light.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "core/Scene_graph.h"

#include <GL/gl.h>

namespace VESK {

const char* Directional_light::s_tag = "DirectionalLight";
Container_proto* Directional_light::s_prototype = nullptr;

const Vector3f Directional_light::s_def_direction(0, 0, -1);

Directional_light::Directional_light(bool proto) : Light(proto), m_direction(s_def_direction) {}

Directional_light::~Directional_light() = default;

Container* Directional_light::clone() { return new Directional_light(false); }

void Directional_light::init_prototype()
{
  // The early return lets repeated calls reuse the one shared prototype, so it is built only once.
  if (s_prototype) return;
  s_prototype = new Container_proto(Light::get_prototype());
  Field_declarer<Directional_light> declare_field(s_prototype);
  //            id         name         member                          on change
  declare_field(DIRECTION, "direction", &Directional_light::m_direction, &Directional_light::set_rendering_required);
}

void Directional_light::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Directional_light::get_prototype()
{
  // The prototype is built lazily on the first request and reused after that.
  if (!s_prototype) Directional_light::init_prototype();
  return s_prototype;
}

void Directional_light::set_attributes(Element* elem, Scene_graph* sg)
{
  Light::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    if (elem->get_name(ai) == "direction") {
      if (!m_direction.set_text(elem->get_value(ai)))
        report_bad_value("Directional_light::set_attributes", "direction", elem->get_value(ai));
      // A value that cannot be read is reported but still consumed. The removal waits for
      // delete_marked after the loop, which leaves the attributes being iterated in place.
      elem->mark_delete(ai);
    }
  }
  elem->delete_marked();
  // With a null scene graph the attribute is still read, but no graph is told.
  if (sg) sg->set_have_lights(true);
}

const char* Directional_light::get_tag() const { return s_tag; }

void Directional_light::draw(Draw_action* action)
{
  if (!m_is_on) return;
  Light::draw(action);
  // A negative id means no slot to write to, so nothing more is sent.
  if (m_light_id < 0) return;
  // In OpenGL's fixed-function lighting, w = 0 makes a light directional, and the vector points
  // toward the light. The default (0, 0, -1) is therefore sent as (0, 0, 1, 0).
  draw_parameter(action, Context::LP_POSITION,
                 Vector4f(-m_direction[0], -m_direction[1], -m_direction[2], 0));
  // The slot may have served a spot light before.
  draw_parameter(action, Context::LP_SPOT_CUTOFF, Vector4f(180, 0, 0, 0));
}

} // namespace VESK
