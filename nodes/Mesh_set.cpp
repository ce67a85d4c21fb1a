/*
 * Implements the shared mesh base: a field table that adds orientation, solidity, convexity,
 * crease angle and an "invalidate" trigger on top of the geo set's table, the reading of those
 * attributes from a scene element, and drawing that wraps the subclass's geometry in matching GL
 * state. Dirtiness lives in m_dirty: clear sets it and clean resets it. Both draw and
 * calculate_sphere_bound clean a dirty mesh first, so a subclass overrides clean to rebuild its
 * derived data and clear to drop it. Routing into "invalidate" runs coord_changed, which clears
 * the mesh and marks the bound modified.
 */
#include "nodes/Mesh_set.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field_declarer.h"

#include <GL/gl.h>

#include <cstdlib>

namespace VESK {

Container_proto* Mesh_set::s_prototype = nullptr;

const bool Mesh_set::s_def_ccw = true;
const bool Mesh_set::s_def_solid = true;
const bool Mesh_set::s_def_convex = true;
const float Mesh_set::s_def_crease_angle = 0;

Mesh_set::Mesh_set(bool proto) :
  Geo_set(proto),
  m_dirty(true),
  m_ccw(s_def_ccw),
  m_solid(s_def_solid),
  m_convex(s_def_convex),
  m_crease_angle(s_def_crease_angle)
{}

Mesh_set::~Mesh_set() = default;

void Mesh_set::init_prototype()
{
  // Repeated calls keep the first table. The table is built on the geo set's table, so the geo
  // set's fields come with it.
  if (s_prototype) return;
  s_prototype = new Container_proto(Geo_set::get_prototype());
  Field_declarer<Mesh_set> declare_field(s_prototype);
  //            id            name           member                   on change
  declare_field(CCW,          "ccw",         &Mesh_set::m_ccw,         &Mesh_set::set_rendering_required);
  declare_field(SOLID,        "solid",       &Mesh_set::m_solid,       &Mesh_set::set_rendering_required);
  declare_field(CONVEX,       "convex",      &Mesh_set::m_convex,      &Mesh_set::set_rendering_required);
  declare_field(CREASE_ANGLE, "creaseAngle", &Mesh_set::m_crease_angle, &Mesh_set::set_rendering_required);
  // Whatever value is routed into "invalidate", coord_changed follows and leaves the mesh dirty.
  declare_field(INVALIDATE,   "invalidate",  &Mesh_set::m_dirty,       &Mesh_set::coord_changed);
}

void Mesh_set::delete_prototype()
{
  // The pointer is reset so that a later get_prototype builds a fresh table.
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Mesh_set::get_prototype()
{
  if (!s_prototype) Mesh_set::init_prototype();
  return s_prototype;
}

void Mesh_set::set_attributes(Element* elem, Scene_graph* sg)
{
  Geo_set::set_attributes(elem, sg);
  // Recognised attributes are marked here and removed together after the loop; unrecognised names
  // skip the mark through continue and stay on the element.
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "ccw") m_ccw = compare_to_true(value);
    else if (name == "solid") m_solid = compare_to_true(value);
    else if (name == "convex") m_convex = compare_to_true(value);
    else if (name == "creaseAngle") read_attribute("Mesh_set::set_attributes", name, value, m_crease_angle);
    else continue;
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

void Mesh_set::draw(Draw_action* action)
{
  // Cleaning first lets is_empty see the rebuilt data; a mesh that is still empty draws nothing
  // and changes no state.
  if (is_dirty()) clean();
  if (is_empty()) return;

  Context* context = action->get_context();
  // Two-sided state is set only when there is a context, because the same context is needed to
  // restore it.
  const bool two_sided = !m_solid && context;
  if (two_sided) {
    context->draw_cull_face(Gfx::CF_NONE);
    context->draw_light_model_sides(Gfx::LMS_TWO_SIDED);
  }
  // The front face is set directly in GL and put back to GL_CCW afterwards, whatever was current
  // before.
  if (!m_ccw) glFrontFace(GL_CW);
  const bool normalize_on = begin_normalize(action);

  draw_geometry(action);
  // Colours per vertex or face leave the last one current.
  if (context && has_color()) context->invalidate_color();

  if (!m_ccw) glFrontFace(GL_CCW);
  // The restore sets back-face culling and one-sided lighting, not whatever state came before.
  if (two_sided) {
    context->draw_cull_face(Gfx::CF_BACK);
    context->draw_light_model_sides(Gfx::LMS_ONE_SIDED);
  }
  // Normal rescaling ends last, using the flag that begin_normalize returned.
  end_normalize(action, normalize_on);
}

bool Mesh_set::calculate_sphere_bound()
{
  // The bound depends on the rebuilt coordinates, so a dirty mesh is cleaned first.
  if (is_dirty()) clean();
  return Geo_set::calculate_sphere_bound();
}

void Mesh_set::coord_changed(Field_info* /* info */)
{
  // Clearing instead of cleaning defers the rebuild to the next draw or bound request.
  clear();
  set_sphere_bound_modified();
}

void Mesh_set::clean() { m_dirty = false; }

void Mesh_set::clear() { m_dirty = true; }

} // namespace VESK
