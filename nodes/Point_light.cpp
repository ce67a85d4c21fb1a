/*
 * Draws a point light as a spot light with a 180-degree cut-off, so it shines every way. A light
 * that is off, or one left without a slot (negative id), sends nothing after the light's own
 * setup.
 */
#include "nodes/Point_light.h"

#include <GL/gl.h>

namespace VESK {

const char* Point_light::s_tag = "PointLight";

Point_light::Point_light(bool proto) : Spot_light(proto) {}

Point_light::~Point_light() = default;

Container* Point_light::clone() { return new Point_light(false); }

void Point_light::delete_prototype() {}

const char* Point_light::get_tag() const { return s_tag; }

void Point_light::draw(Draw_action* action)
{
  if (!m_is_on) return;
  Light::draw(action);
  if (m_light_id < 0) return;
  draw_location_and_attenuation(action);
  draw_parameter(action, Context::LP_SPOT_CUTOFF, Vector4f(180, 0, 0, 0));
}

} // namespace VESK
