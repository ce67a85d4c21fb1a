/*
 * Implements the light base class. It reads the light's attributes, declares its routable fields,
 * and takes and feeds an OpenGL light slot when the light is drawn. draw first clears the slot,
 * then asks the action's render context for one under the current modelview. Only when a slot is
 * granted does it send ambient, diffuse and specular through draw_parameter, which the concrete
 * lights also use for their placement. get_gl_light turns the granted slot into an OpenGL light
 * enum.
 */
#include "nodes/Light.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Cull_context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "core/Matrix4f.h"

#include <GL/gl.h>

#include <cassert>
#include <cstdlib>

namespace VESK {

Container_proto* Light::s_prototype = nullptr;

const bool Light::m_def_is_on = true;
const float Light::m_def_intensity = 1;
const float Light::m_def_ambient_intensity = 1;
const Vector3f Light::m_def_color(1, 1, 1);

Light::Light(bool proto) :
  Node(proto),
  m_light_id(-1),
  m_is_on(m_def_is_on),
  m_intensity(m_def_intensity),
  m_ambient_intensity(m_def_ambient_intensity),
  m_color(m_def_color)
{}

Light::~Light() = default;

void Light::init_prototype()
{
  // The prototype is built once and shared by every light; delete_prototype nulls it, so a later
  // call builds it again.
  if (s_prototype) return;
  s_prototype = new Container_proto(nullptr);
  // Each field names its member and the callback run when it changes. All four only ask for a new
  // rendering, because the values reach OpenGL at the next draw.
  Field_declarer<Light> declare_field(s_prototype);
  //            id                 name                 member                      on change
  declare_field(ON,                "on",                &Light::m_is_on,             &Light::set_rendering_required);
  declare_field(INTENSITY,         "intensity",         &Light::m_intensity,         &Light::set_rendering_required);
  declare_field(AMBIENT_INTENSITY, "ambient_intensity", &Light::m_ambient_intensity, &Light::set_rendering_required);
  declare_field(COLOR,             "color",             &Light::m_color,             &Light::set_rendering_required);
}

void Light::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Light::get_prototype()
{
  if (!s_prototype) Light::init_prototype();
  return s_prototype;
}

void Light::set_attributes(Element* elem, Scene_graph* sg)
{
  Node::set_attributes(elem, sg);
  // Recognised attributes are only marked inside the loop and removed afterwards by delete_marked,
  // so the iterator stays valid; unrecognised attributes stay on the element.
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "on") {
      // Any text compare_to_true rejects switches the light off rather than being reported.
      m_is_on = compare_to_true(value);
      elem->mark_delete(ai);
    }
    else if (name == "color") {
      // A bad colour is reported, but the attribute is still consumed like a good one.
      if (!m_color.set_text(value)) report_bad_value("Light::set_attributes", name, value);
      elem->mark_delete(ai);
    }
    else if (name == "intensity") {
      read_attribute("Light::set_attributes", name, value, m_intensity);
      elem->mark_delete(ai);
    }
    else if (name == "ambientIntensity") {
      read_attribute("Light::set_attributes", name, value, m_ambient_intensity);
      elem->mark_delete(ai);
    }
  }
  elem->delete_marked();
}

void Light::draw(Draw_action* action)
{
  // Cleared first so that a draw without a context or a slot leaves -1, which get_light_id reports
  // and the asserts of draw_parameter and get_gl_light check.
  m_light_id = -1;
  Context* context = action ? action->get_context() : nullptr;
  if (!context) return;
  int known = -1;
  // The light is placed under the modelview current at drawing time.
  const Matrix4f* modelview = action->get_modelview();
  // Without a modelview, a default Matrix4f is used; a negative result means no slot was granted.
  m_light_id = context->get_light_target(this, modelview ? *modelview : Matrix4f(), known);
  if (m_light_id < 0) return;
  // With colour (1, 0.5, 0), intensity 0.8 and ambient intensity 0.25, ambient is (0.25, 0.125, 0,
  // 1) and diffuse and specular are both (0.8, 0.4, 0, 1); alpha is always 1.
  const float a = m_ambient_intensity, d = m_intensity;
  const Vector4f diffuse(d * m_color[0], d * m_color[1], d * m_color[2], 1);
  draw_parameter(action, Context::LP_AMBIENT,
                 Vector4f(a * m_color[0], a * m_color[1], a * m_color[2], 1));
  draw_parameter(action, Context::LP_DIFFUSE, diffuse);
  draw_parameter(action, Context::LP_SPECULAR, diffuse);
}

void Light::draw_parameter(Draw_action* action, Context::Light_parameter parameter,
                           const Vector4f& value) const
{
  assert(m_light_id >= 0 && action && action->get_context());
  action->get_context()->draw_light_parameter(m_light_id, parameter, value,
                                              action->get_modelview());
}

void Light::cull(Cull_context& collector) { collector.add_light(this); }

unsigned Light::get_gl_light() const
{
  // Slots run from 0 to s_num_light_slots - 1, and OpenGL numbers its lights consecutively from
  // GL_LIGHT0, so slot 3 gives GL_LIGHT3.
  assert(m_light_id >= 0 && m_light_id < Context::s_num_light_slots);
  return GL_LIGHT0 + m_light_id;
}

} // namespace VESK
