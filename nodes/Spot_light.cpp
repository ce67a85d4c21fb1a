/*
 * Defines the spot light node, a point light with a cone. Attributes give the angles in radians;
 * they are converted and clamped into degrees for storage. The prototype declares its fields on
 * top of the light's. Drawing first lets the light set itself up, then sends the position and
 * attenuations, the direction, the clamped cut-off and an exponent derived from the beam width and
 * cut-off. The angles are clamped again when read, because routes write the members directly.
 */
#include "nodes/Spot_light.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "core/Scene_graph.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace VESK {

namespace {
// Used only for converting between degrees and radians.
const float s_pi = 3.14159265358979f;
}

const char* Spot_light::s_tag = "SpotLight";
Container_proto* Spot_light::s_prototype = nullptr;

const Vector3f Spot_light::s_def_attenuation(1, 0, 0);
const Vector3f Spot_light::s_def_location(0, 0, 0);
const float Spot_light::s_def_radius = 100;
const Vector3f Spot_light::s_def_direction(0, 0, -1);
const float Spot_light::s_def_beam_width = 90;
const float Spot_light::s_def_cutoff_angle = 45;

Spot_light::Spot_light(bool proto) :
  Light(proto),
  m_attenuation(s_def_attenuation),
  m_location(s_def_location),
  m_radius(s_def_radius),
  m_direction(s_def_direction),
  m_beam_width(s_def_beam_width),
  m_cutoff_angle(s_def_cutoff_angle)
{}

Spot_light::~Spot_light() = default;

Container* Spot_light::clone() { return new Spot_light(false); }

void Spot_light::init_prototype()
{
  if (s_prototype) return;
  // Chaining to the light's prototype keeps the inherited fields reachable.
  s_prototype = new Container_proto(Light::get_prototype());
  Field_declarer<Spot_light> declare_field(s_prototype);
  //            id            name           member                      on change
  declare_field(DIRECTION,    "direction",   &Spot_light::m_direction,    &Spot_light::set_rendering_required);
  declare_field(ATTENUATION,  "attenuation", &Spot_light::m_attenuation,  &Spot_light::set_rendering_required);
  declare_field(LOCATION,     "location",    &Spot_light::m_location,     &Spot_light::set_rendering_required);
  declare_field(RADIUS,       "radius",      &Spot_light::m_radius,       &Spot_light::set_rendering_required);
  declare_field(BEAM_WIDTH,   "beamwidth",   &Spot_light::m_beam_width,   &Spot_light::set_rendering_required);
  declare_field(CUTOFF_ANGLE, "cutoffangle", &Spot_light::m_cutoff_angle, &Spot_light::set_rendering_required);
}

void Spot_light::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Spot_light::get_prototype()
{
  if (!s_prototype) Spot_light::init_prototype();
  return s_prototype;
}

void Spot_light::set_attributes(Element* elem, Scene_graph* sg)
{
  Light::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    const char* const where = "Spot_light::set_attributes";
    // Reset for each attribute, so a failed parse never passes on an angle from an earlier one.
    float angle = 0;
    if (name == "attenuation") {
      if (!m_attenuation.set_text(value)) report_bad_value(where, name, value);
    }
    else if (name == "location") {
      if (!m_location.set_text(value)) report_bad_value(where, name, value);
    }
    else if (name == "radius") read_attribute(where, name, value, m_radius);
    else if (name == "direction") {
      if (!m_direction.set_text(value)) report_bad_value(where, name, value);
    }
    else if (name == "beamWidth") {
      // The setter runs only when the value parsed. It converts radians to degrees and clamps the
      // result.
      if (read_attribute(where, name, value, angle)) set_beam_width(angle);
    }
    else if (name == "cutOffAngle") {
      if (read_attribute(where, name, value, angle)) set_cutoff_angle(angle);
    }
    else continue;
    elem->mark_delete(ai);
  }
  elem->delete_marked();
  // The scene graph may be null, in which case nothing is flagged.
  if (sg) sg->set_have_lights(true);
}

const char* Spot_light::get_tag() const { return s_tag; }

namespace {

// An angle in degrees brought into [0, 90], the cone OpenGL accepts (a value
// that is not a number becomes 0).
float cone_degrees(float degrees)
{
  // The negated test also sends NaN to 0, along with negatives and zero. For example, 120 becomes
  // 90 and -5 becomes 0.
  if (!(degrees > 0)) return 0;
  return std::min(degrees, 90.0f);
}

} // namespace

// For example, a beam width of 0.7854 radians becomes 45 degrees; 2 radians (about 114.6 degrees)
// is clamped to 90.
void Spot_light::set_beam_width(float radians) { m_beam_width = cone_degrees(radians * 180 / s_pi); }

// Converts the stored degrees back to radians: 90 degrees gives about 1.5708.
float Spot_light::get_beam_width() const { return m_beam_width / 180 * s_pi; }

void Spot_light::set_cutoff_angle(float radians)
{
  m_cutoff_angle = cone_degrees(radians * 180 / s_pi);
}

float Spot_light::get_cutoff_angle() const { return m_cutoff_angle / 180 * s_pi; }

float Spot_light::get_exponent() const
{
  // The members are clamped again: a route stores into them directly.
  const float beam = cone_degrees(m_beam_width);
  const float cutoff = cone_degrees(m_cutoff_angle);
  // A cut-off no wider than the beam gives 0, which spreads the light evenly over the cone.
  if (!(cutoff > beam)) return 0;
  // For example, a beam of 30 and a cut-off of 45 give 128 × (1 − 30/45) ≈ 42.7. A beam of 0 gives
  // the maximum, 128.
  return std::min(128 * (1 - beam / cutoff), 128.0f);
}

void Spot_light::draw(Draw_action* action)
{
  // A light that is off sends nothing, not even the base light's parameters.
  if (!m_is_on) return;
  Light::draw(action);
  // A negative m_light_id after Light::draw means there is no light to set, so the spot parameters
  // are skipped.
  if (m_light_id < 0) return;
  draw_location_and_attenuation(action);
  // A w of 0 makes the direction a vector rather than a point.
  draw_parameter(action, Context::LP_SPOT_DIRECTION,
                 Vector4f(m_direction[0], m_direction[1], m_direction[2], 0));
  // The cut-off is clamped again here because a route may have stored any value in it.
  draw_parameter(action, Context::LP_SPOT_CUTOFF, Vector4f(cone_degrees(m_cutoff_angle), 0, 0, 0));
  draw_parameter(action, Context::LP_SPOT_EXPONENT, Vector4f(get_exponent(), 0, 0, 0));
}

void Spot_light::draw_location_and_attenuation(Draw_action* action) const
{
  // A w of 1 marks the location as a point, which makes the light positional.
  draw_parameter(action, Context::LP_POSITION,
                 Vector4f(m_location[0], m_location[1], m_location[2], 1));
  // Each attenuation goes in its own parameter, in the order constant, linear, quadratic, taken
  // from the vector's components.
  draw_parameter(action, Context::LP_CONSTANT_ATTENUATION, Vector4f(m_attenuation[0], 0, 0, 0));
  draw_parameter(action, Context::LP_LINEAR_ATTENUATION, Vector4f(m_attenuation[1], 0, 0, 0));
  draw_parameter(action, Context::LP_QUADRATIC_ATTENUATION, Vector4f(m_attenuation[2], 0, 0, 0));
}

} // namespace VESK
