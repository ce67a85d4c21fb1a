/*
 * Implements the cone primitive: its defaults, a field table built on first use in which every
 * field change asks for re-rendering, reading of its scene-file attributes, drawing through two
 * quadrics, and its bounding sphere. get_prototype builds the table when it is missing, and
 * delete_prototype drops it, so a later get_prototype builds it again. draw_primitive settles the
 * slice count before the stack count, because the stack limit depends on the slices actually
 * taken.
 */
#include "nodes/Cone.h"

#include "core/Container_proto.h"
#include "core/Field_declarer.h"
#include "nodes/Quadric_mesh.h"

#include <GL/gl.h>

namespace VESK {

const char* Cone::s_tag = "Cone";
Container_proto* Cone::s_prototype = nullptr;

const float Cone::s_def_bottom_radius = 1;
const float Cone::s_def_height = 2;
const int Cone::s_def_stacks = 1;
const int Cone::s_def_slices = 20;
const bool Cone::s_def_is_side_visible = true;
const bool Cone::s_def_is_bottom_visible = true;

Cone::Cone(bool proto) :
  Primitive(proto),
  m_bottom_radius(s_def_bottom_radius),
  m_height(s_def_height),
  m_stacks(s_def_stacks),
  m_slices(s_def_slices),
  m_is_side_visible(s_def_is_side_visible),
  m_is_bottom_visible(s_def_is_bottom_visible)
{}

Cone::~Cone() = default;

Container* Cone::clone() { return new Cone(false); }

void Cone::init_prototype()
{
  if (s_prototype) return;
  // The geometry's prototype is given as the parent table of this one.
  s_prototype = new Container_proto(Geometry::get_prototype());
  Field_declarer<Cone> declare_field(s_prototype);
  //            id             name             member                    on change
  declare_field(BOTTOM_RADIUS, "bottom_radius", &Cone::m_bottom_radius,     &Cone::set_rendering_required);
  declare_field(HEIGHT,        "height",        &Cone::m_height,            &Cone::set_rendering_required);
  declare_field(SIDE,          "side",          &Cone::m_is_side_visible,   &Cone::set_rendering_required);
  declare_field(BOTTOM,        "bottom",        &Cone::m_is_bottom_visible, &Cone::set_rendering_required);
  declare_field(SLICES,        "slices",        &Cone::m_slices,            &Cone::set_rendering_required);
  declare_field(STACKS,        "stacks",        &Cone::m_stacks,            &Cone::set_rendering_required);
}

void Cone::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Cone::get_prototype()
{
  if (!s_prototype) Cone::init_prototype();
  return s_prototype;
}

void Cone::set_attributes(Element* elem, Scene_graph* sg)
{
  // The geometry's attributes are read first, then each named attribute goes to its member.
  Geometry::set_attributes(elem, sg);
  read_attributes(elem, {{"bottomRadius", read_float(m_bottom_radius)},
                         {"height", read_float(m_height)},
                         {"stacks", read_int(m_stacks)},
                         {"slices", read_int(m_slices)},
                         {"side", read_bool(m_is_side_visible)},
                         {"bottom", read_bool(m_is_bottom_visible)}});
}

const char* Cone::get_tag() const { return s_tag; }

void Cone::draw_primitive(bool /* normals: the quadric always makes them */, bool tex_coords)
{
  // A zero from take means no usable slice count, and then neither the side nor the bottom is
  // drawn.
  const int slices = int(m_slices_taken.take(m_slices, 2, Quadric_mesh::s_max_divisions));
  if (!slices) return;
  glPushMatrix();
  glRotatef(90, 1, 0, 0);  // the quadric's +z becomes -y
  // The stack limit is derived from the slices in use. A hidden side asks for no stacks at all.
  const int stacks = m_is_side_visible ? int(m_stacks_taken.take(
    m_stacks, 1, Quadric_mesh::max_side_stacks(slices), Division_count::REFUSE)) : 0;
  if (stacks) {
    glPushMatrix();
    // After the rotation, local z from -height/2 to +height/2 maps to y from +height/2 down to
    // -height/2, so the side is centred on the origin.
    glTranslatef(0, 0, -m_height / 2);
    m_side.draw_cylinder(0, m_bottom_radius, m_height, slices, stacks, tex_coords);
    glPopMatrix();
  }
  if (m_is_bottom_visible) {
    // Local z = +height/2 is mapped by the rotation to y = -height/2, the base plane. No inner
    // push is needed because the outer pop undoes this move.
    glTranslatef(0, 0, m_height / 2);
    m_bottom.draw_disk(m_bottom_radius, slices, false, tex_coords);
  }
  glPopMatrix();
}

void Cone::compute_sphere_bound(Sphere_bound& bound) const
{
  const float r = m_bottom_radius, h = m_height;
  if (h == 0) {
    bound.set_center(Vector3f(0, 0, 0));
    bound.set_radius(r);
    return;
  }
  // The centre (0, h/2 - c, 0) lies c from the apex. Making its distance to the rim equal gives
  // r^2 + (c - h)^2 = c^2, which solves to c. With the defaults r = 1 and h = 2, c = 5/4 and the
  // centre's y is -0.25; the rim point (1, -1) is also 1.25 away.
  const float c = (h * h + r * r) / (2 * h);
  bound.set_center(Vector3f(0, h / 2 - c, 0));
  bound.set_radius(c);
}

} // namespace VESK
