/*
 * Implements the cylinder primitive: its defaults, a field table built on first use in which every
 * field change asks for re-rendering, reading of its scene-file attributes, drawing of side, top
 * and bottom through three quadrics, and a bounding sphere centred at the origin. The "side" field
 * and the "side" attribute both drive m_is_body_visible. draw_primitive settles the slice count
 * first, since the stack limit depends on it.
 */
#include "nodes/Cylinder.h"

#include "core/Container_proto.h"
#include "core/Field_declarer.h"
#include "nodes/Quadric_mesh.h"

#include <GL/gl.h>

#include <cmath>

namespace VESK {

const char* Cylinder::s_tag = "Cylinder";
Container_proto* Cylinder::s_prototype = nullptr;

const float Cylinder::s_def_radius = 1;
const float Cylinder::s_def_height = 2;
const int Cylinder::s_def_stacks = 1;
const int Cylinder::s_def_slices = 20;
const bool Cylinder::s_def_is_bottom_visible = true;
const bool Cylinder::s_def_is_top_visible = true;
const bool Cylinder::s_def_is_body_visible = true;

Cylinder::Cylinder(bool proto) :
  Primitive(proto),
  m_radius(s_def_radius),
  m_height(s_def_height),
  m_stacks(s_def_stacks),
  m_slices(s_def_slices),
  m_is_bottom_visible(s_def_is_bottom_visible),
  m_is_top_visible(s_def_is_top_visible),
  m_is_body_visible(s_def_is_body_visible)
{}

Cylinder::~Cylinder() = default;

Container* Cylinder::clone() { return new Cylinder(false); }

void Cylinder::init_prototype()
{
  if (s_prototype) return;
  // The geometry's prototype is given as the parent table of this one.
  s_prototype = new Container_proto(Geometry::get_prototype());
  Field_declarer<Cylinder> declare_field(s_prototype);
  //            id      name      member                        on change
  declare_field(RADIUS, "radius", &Cylinder::m_radius,            &Cylinder::set_rendering_required);
  declare_field(HEIGHT, "height", &Cylinder::m_height,            &Cylinder::set_rendering_required);
  declare_field(SIDE,   "side",   &Cylinder::m_is_body_visible,   &Cylinder::set_rendering_required);
  declare_field(BOTTOM, "bottom", &Cylinder::m_is_bottom_visible, &Cylinder::set_rendering_required);
  declare_field(TOP,    "top",    &Cylinder::m_is_top_visible,    &Cylinder::set_rendering_required);
  declare_field(SLICES, "slices", &Cylinder::m_slices,            &Cylinder::set_rendering_required);
  declare_field(STACKS, "stacks", &Cylinder::m_stacks,            &Cylinder::set_rendering_required);
}

void Cylinder::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Cylinder::get_prototype()
{
  if (!s_prototype) Cylinder::init_prototype();
  return s_prototype;
}

void Cylinder::set_attributes(Element* elem, Scene_graph* sg)
{
  // The geometry's attributes are read first, then each named attribute goes to its member.
  Geometry::set_attributes(elem, sg);
  read_attributes(elem, {{"radius", read_float(m_radius)},
                         {"height", read_float(m_height)},
                         {"stacks", read_int(m_stacks)},
                         {"slices", read_int(m_slices)},
                         {"bottom", read_bool(m_is_bottom_visible)},
                         {"top", read_bool(m_is_top_visible)},
                         {"side", read_bool(m_is_body_visible)}});
}

const char* Cylinder::get_tag() const { return s_tag; }

void Cylinder::draw_primitive(bool /* normals: the quadric always makes them */, bool tex_coords)
{
  // Zero means the slice count was not taken, so no part is drawn.
  const int slices = int(m_slices_taken.take(m_slices, 2, Quadric_mesh::s_max_divisions));
  if (!slices) return;
  glPushMatrix();
  // This rotation is -90 rather than the cone's 90, so local z from -height/2 to +height/2 becomes
  // y from -height/2 to +height/2, and the top lands on the +y side.
  glRotatef(-90, 1, 0, 0);  // the quadric's +z becomes +y
  // The stack limit is taken from the slices in use. A hidden body asks for no stacks at all.
  const int stacks = m_is_body_visible ? int(m_stacks_taken.take(
    m_stacks, 1, Quadric_mesh::max_side_stacks(slices), Division_count::REFUSE)) : 0;
  if (stacks) {
    glPushMatrix();
    // Each part has its own push and pop, so one part's translation never adds to the next.
    glTranslatef(0, 0, -m_height / 2);
    m_side.draw_cylinder(m_radius, m_radius, m_height, slices, stacks, tex_coords);
    glPopMatrix();
  }
  if (m_is_top_visible) {
    glPushMatrix();
    glTranslatef(0, 0, m_height / 2);
    m_top.draw_disk(m_radius, slices, false, tex_coords);
    glPopMatrix();
  }
  if (m_is_bottom_visible) {
    glPushMatrix();
    glTranslatef(0, 0, -m_height / 2);
    m_bottom.draw_disk(m_radius, slices, true, tex_coords);
    glPopMatrix();
  }
  glPopMatrix();
}

void Cylinder::compute_sphere_bound(Sphere_bound& bound) const
{
  bound.set_center(Vector3f(0, 0, 0));
  // This is the distance from the centre to a rim point (radius, ±height/2). With the defaults it
  // is sqrt(2^2 / 4 + 1^2) = sqrt 2, about 1.414.
  bound.set_radius(std::sqrt(m_height * m_height / 4 + m_radius * m_radius));
}

} // namespace VESK
