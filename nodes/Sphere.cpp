/*
 * Defines the sphere node's defaults, its field prototype, attribute reading, drawing and bounding
 * sphere. Radius, stacks and slices are declared as fields. A radius change marks the bound dirty;
 * a division change only asks for a redraw. Drawing turns the counts into usable divisions, moves
 * to the centre only when it is off the origin, and leaves the mesh to the quadric.
 */
#include "nodes/Sphere.h"

#include "core/Container_proto.h"
#include "core/Field_declarer.h"
#include "nodes/Quadric_mesh.h"

#include <GL/gl.h>

namespace VESK {

const char* Sphere::s_tag = "Sphere";
Container_proto* Sphere::s_prototype = nullptr;

const Vector3f Sphere::s_def_center(0, 0, 0);
const float Sphere::s_def_radius = 1;
const unsigned Sphere::s_def_stacks = 16;
const unsigned Sphere::s_def_slices = 16;

Sphere::Sphere(bool proto) :
  Primitive(proto),
  m_center(s_def_center),
  m_radius(s_def_radius),
  m_stacks(s_def_stacks),
  m_slices(s_def_slices)
{}

Sphere::~Sphere() = default;

Container* Sphere::clone() { return new Sphere(false); }

void Sphere::init_prototype()
{
  // The prototype is built once and chained to the geometry's prototype, so the inherited fields
  // stay reachable.
  if (s_prototype) return;
  s_prototype = new Container_proto(Geometry::get_prototype());
  Field_declarer<Sphere> declare_field(s_prototype);
  //            id      name      member            on change
  declare_field(RADIUS, "radius", &Sphere::m_radius, &Sphere::set_sphere_bound_modified);
  declare_field(STACKS, "stacks", &Sphere::m_stacks, &Sphere::set_rendering_required);
  declare_field(SLICES, "slices", &Sphere::m_slices, &Sphere::set_rendering_required);
}

void Sphere::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Sphere::get_prototype()
{
  if (!s_prototype) Sphere::init_prototype();
  return s_prototype;
}

void Sphere::set_attributes(Element* elem, Scene_graph* sg)
{
  Geometry::set_attributes(elem, sg);
  // These are read after the geometry's own attributes, so the sphere's values are the last ones
  // set.
  read_attributes(elem, {{"center", read_vector(m_center)},
                         {"radius", read_float(m_radius)},
                         {"stacks", read_unsigned(m_stacks)},
                         {"slices", read_unsigned(m_slices)}});
}

const char* Sphere::get_tag() const { return s_tag; }

// The normals flag is ignored because the quadric always produces normals.
void Sphere::draw_primitive(bool /* normals: the quadric always makes them */, bool tex_coords)
{
  // take gives the count to draw: it is capped at s_max_divisions and is 0 below the minimum. For
  // example, 1 slice gives 0, so nothing is drawn.
  const long long slices = m_slices_taken.take(m_slices, 2, Quadric_mesh::s_max_divisions);
  const long long stacks = m_stacks_taken.take(m_stacks, 1, Quadric_mesh::s_max_divisions);
  if (!slices || !stacks) return;
  // Pushing the matrix only for an off-origin centre avoids a matrix push and pop for most
  // spheres.
  const bool moved = m_center != Vector3f(0, 0, 0);
  if (moved) {
    glPushMatrix();
    glTranslatef(m_center[0], m_center[1], m_center[2]);
  }
  // The quadric draws around the current origin, which the translation above has moved to the
  // centre.
  m_quadric.draw_sphere(m_radius, int(slices), int(stacks), tex_coords);
  if (moved) glPopMatrix();
}

void Sphere::compute_sphere_bound(Sphere_bound& bound) const
{
  // The bound is exactly the sphere, with the radius taken as stored.
  bound.set_center(m_center);
  bound.set_radius(m_radius);
}

} // namespace VESK
