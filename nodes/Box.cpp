/*
 * An axis-aligned box node whose `size` field marks the bounding sphere stale whenever it changes.
 * Its field table is built once and shared, on top of the geometry's fields. Reading attributes
 * takes the geometry's first, then `size`. Drawing emits six quads in immediate mode, with
 * optional normals and texture coordinates.
 */
#include "nodes/Box.h"

#include "core/Container_proto.h"
#include "core/Field_declarer.h"

#include <GL/gl.h>

namespace VESK {

const char* Box::s_tag = "Box";
Container_proto* Box::s_prototype = nullptr;

// Size 2 gives a box from -1 to 1 on each axis.
const Vector3f Box::m_def_size(2, 2, 2);

Box::Box(bool proto) : Primitive(proto), m_size(m_def_size) {}

Box::~Box() = default;

Container* Box::clone() { return new Box(false); }

void Box::init_prototype()
{
  // Called again, this returns at once, so the table is built only once.
  if (s_prototype) return;
  s_prototype = new Container_proto(Geometry::get_prototype());
  Field_declarer<Box> declare_field(s_prototype);
  //            id    name    member        on change
  declare_field(SIZE, "size", &Box::m_size, &Box::set_sphere_bound_modified);
}

void Box::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Box::get_prototype()
{
  if (!s_prototype) Box::init_prototype();
  return s_prototype;
}

void Box::set_attributes(Element* elem, Scene_graph* sg)
{
  Geometry::set_attributes(elem, sg);
  read_attributes(elem, {{"size", read_vector(m_size)}});
}

const char* Box::get_tag() const { return s_tag; }

void Box::draw_box() { draw_primitive(true, true); }

void Box::draw_primitive(bool normals, bool tex_coords)
{
  // Half extents; for example, a size of (2, 4, 6) puts the corners at ±1, ±2 and ±3.
  const float x = m_size[0] / 2, y = m_size[1] / 2, z = m_size[2] / 2;
  const float corners[8][3] = {
    {-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z},  // A B C D
    {-x, -y, z},  {x, -y, z},  {x, y, z},  {-x, y, z}};  // E F G H
  enum { A, B, C, D, E, F, G, H };
  struct Face { float normal[3]; int corners[4]; };
  // Static, since the faces depend only on corner indices; the corners themselves depend on the
  // size and are rebuilt on each call.
  static const Face faces[6] = {
    {{0, 0, -1}, {A, D, C, B}},  // back
    {{1, 0, 0},  {B, C, G, F}},  // right
    {{0, 0, 1},  {F, G, H, E}},  // front
    {{-1, 0, 0}, {E, H, D, A}},  // left
    {{0, 1, 0},  {D, H, G, C}},  // top
    {{0, -1, 0}, {E, A, B, F}}}; // bottom
  // The four corners of each face get these coordinates in list order, so every face maps the
  // whole texture once.
  static const float s_tex_coords[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};

  glBegin(GL_QUADS);
  for (const Face& face : faces) {
    // One normal per face, so every face is lit flat.
    if (normals) glNormal3fv(face.normal);
    for (int i = 0; i < 4; ++i) {
      if (tex_coords) glTexCoord2fv(s_tex_coords[i]);
      glVertex3fv(corners[face.corners[i]]);
    }
  }
  glEnd();
}

void Box::compute_sphere_bound(Sphere_bound& bound) const
{
  bound.set_center(Vector3f(0, 0, 0));
  // Size (2, 2, 2) has a diagonal of about 3.464, which gives a radius of about 1.732.
  bound.set_radius(m_size.length() / 2);
}

} // namespace VESK
