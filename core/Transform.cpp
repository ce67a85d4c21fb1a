/*
 * Keeps a group's local frame in two forms, the components (translation, rotation, scale, centre)
 * and a 4x4 matrix, kept in step lazily by two flags. A dirty matrix makes clean_matrix rebuild it
 * from the components before cull, isect, get_matrix or the bound computation uses it. Stale
 * components, raised by set_matrix, are recovered through init before any component setter and
 * every getter but get_translation. Field writes from the prototype go through set_dirty_matrix,
 * which also marks the bound stale and requests rendering; the reset field goes through reset
 * instead.
 */
#include "core/Transform.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Cull_context.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "core/Isect_action.h"
#include "core/Trace.h"
#include "core/Vector4f.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

namespace VESK {

const char* Transform::s_tag = "Transform";
Container_proto* Transform::s_prototype = nullptr;
const Vector3f Transform::s_def_translation(0.0f, 0.0f, 0.0f);
const Rotation Transform::s_def_rotation(0.0f, 0.0f, 1.0f, 0.0f);
const Vector3f Transform::s_def_scale(1.0f, 1.0f, 1.0f);
const Rotation Transform::s_def_scale_orientation(0.0f, 0.0f, 1.0f, 0.0f);
const Vector3f Transform::s_def_center(0.0f, 0.0f, 0.0f);

namespace {

const char* const s_where = "Transform::set_attributes";

//! \p r with its axis normalised, unless the axis has length 0.
Rotation normalized(const Rotation& r)
{
  Vector3f axis = r.get_axis();
  axis.normalize();
  return Rotation(axis, r.get_angle());
}

} // namespace

Transform::Transform(bool proto) :
  Group(proto),
  m_translation(s_def_translation),
  m_rotation(s_def_rotation),
  m_scale(s_def_scale),
  m_scale_orientation(s_def_scale_orientation),
  m_center(s_def_center),
  m_reset(false),
  m_dirty_matrix(false),
  m_components_stale(false)
{}

Transform::~Transform() = default;

Container* Transform::clone() { return new Transform(false); }

void Transform::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Group::get_prototype());
  Field_declarer<Transform> declare_field(s_prototype);
  //            id           name           member                      on change
  declare_field(CENTER,      "center",      &Transform::m_center,      &Transform::set_dirty_matrix);
  declare_field(TRANSLATION, "translation", &Transform::m_translation, &Transform::set_dirty_matrix);
  declare_field(ROTATION,    "rotation",    &Transform::m_rotation,    &Transform::set_dirty_matrix);
  declare_field(SCALE,       "scale",       &Transform::m_scale,       &Transform::set_dirty_matrix);
  declare_field(RESET,       "reset",       &Transform::m_reset,       &Transform::reset);
}

void Transform::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Transform::get_prototype()
{
  if (!s_prototype) Transform::init_prototype();
  return s_prototype;
}

void Transform::set_attributes(Element* elem, Scene_graph* sg)
{
  Group::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    if (elem->is_marked(ai)) continue;
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    // Vector attributes carry three numbers and rotations four. Any other name is skipped here and
    // left unmarked.
    const bool vector = name == "translation" || name == "center" || name == "scale" ||
                        name == "bboxCenter" || name == "bboxSize";
    const bool rotation = name == "rotation" || name == "scaleOrientation";
    if (!vector && !rotation) continue;
    // A value that is not read is reported and changes nothing.
    float v[4];
    if (read_attribute(s_where, name, value, v, vector ? 3 : 4)) {
      const Vector3f vec(v[0], v[1], v[2]);
      const Rotation rot(v[0], v[1], v[2], v[3]);
      if (name == "translation") set_translation(vec);
      else if (name == "center") set_center(vec);
      else if (name == "rotation") set_rotation(rot);
      else if (name == "scale") set_scale(vec);
      else if (name == "scaleOrientation") set_scale_orientation(rot);
      else if (name == "bboxCenter") {
        // The box attributes preset the bound and clear its dirty flag, so calculate_sphere_bound
        // keeps the preset until a field change marks the bound stale. The component setters above
        // do not mark it.
        m_sphere_bound.set_center(vec);
        m_dirty_sphere_bound = false;
      }
      else {
        // The full diagonal of the box, not half of it.
        m_sphere_bound.set_radius(vec.length());
        m_dirty_sphere_bound = false;
      }
    }
    // A recognised attribute is consumed whether or not its value was read.
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

void Transform::cull(Cull_context& collector)
{
  // The matrix is pushed even for an invisible transform, so the pop below always has its push.
  if (m_dirty_matrix) clean_matrix();
  collector.push_matrix(m_matrix);
  if (m_is_visible) Group::cull(collector);
  collector.pop_matrix();
}

void Transform::isect(Isect_action* action)
{
  if (m_dirty_matrix) clean_matrix();
  // With graphics tracing on, each OpenGL call is echoed to standard output before it is made.
  const bool trace = Trace::get_instance()->is_enabled(Trace::GRAPHICS);
  if (trace) std::cout << "glPushMatrix();" << std::endl;
  // The push and pop bracket the children's picking, so their transforms compose with this one and
  // the caller's matrix comes back afterwards.
  glPushMatrix();
  if (trace) std::cout << "glMultMatrixf(" << m_matrix << ");" << std::endl;
  glMultMatrixf(m_matrix.data());
  Group::isect(action);
  if (trace) std::cout << "glPopMatrix();" << std::endl;
  glPopMatrix();
}

bool Transform::calculate_sphere_bound()
{
  // The matrix is rebuilt ahead of the dirty check, because the bound's centre is mapped through
  // it below.
  if (m_dirty_matrix) clean_matrix();
  if (!m_dirty_sphere_bound) return false;
  m_dirty_sphere_bound = false;
  std::vector<const Sphere_bound*> spheres;
  Sphere_bound local;
  // An invisible transform keeps local empty, so the result is radius 0 at the image of the
  // origin.
  if (m_is_visible) {
    collect_child_bounds(children().data(), children().data() + children().size(), spheres);
    local.set_around(spheres);
  }
  Vector3f center;
  center.xform_pt(local.get_center(), m_matrix);
  // m_scale is read below, so components made stale by set_matrix are recovered first.
  clean_components();
  // The largest scale factor in magnitude: a mirroring scale must not give
  // a negative radius.
  const float scale = std::max({ std::fabs(m_scale[0]), std::fabs(m_scale[1]),
                                 std::fabs(m_scale[2]) });
  // Rotation keeps lengths, so a sphere of radius r maps inside radius r times the largest scale
  // magnitude. For example, scale (2, -3, 1) and local radius 1 give radius 3.
  m_sphere_bound.set_center(center);
  m_sphere_bound.set_radius(local.get_radius() * scale);
  return true;
}

// Change callbacks -----------------------------------------------------------

void Transform::set_dirty_matrix(Field_info*)
{
  // The bound is marked stale because the matrix maps it, and rendering is requested so the change
  // shows.
  m_dirty_matrix = true;
  set_sphere_bound_modified();
  set_rendering_required(nullptr);
}

void Transform::reset(Field_info*)
{
  // Only the first setter can find stale components. Each setter marks the matrix dirty but not
  // the bound.
  set_translation(s_def_translation);
  set_rotation(s_def_rotation);
  set_scale(s_def_scale);
  set_center(s_def_center);
  set_scale_orientation(s_def_scale_orientation);
}

// Components -----------------------------------------------------------------

void Transform::set_translation(float x, float y, float z)
{ set_translation(Vector3f(x, y, z)); }

void Transform::set_translation(const Vector3f& translation)
{
  // Recovering first keeps the other components at the values of a directly set matrix. The
  // rebuilt matrix then drops what the components cannot express, such as shear.
  clean_components();
  m_translation = translation;
  m_dirty_matrix = true;
}

void Transform::get_translation(float* x, float* y, float* z)
{
  Vector3f t;
  get_translation(t);
  t.get(*x, *y, *z);
}

void Transform::get_translation(Vector3f& translation)
{
  // The translation is the matrix's last row, so it is read there without recovering the other
  // components.
  if (m_components_stale) translation.set(m_matrix[12], m_matrix[13], m_matrix[14]);
  else translation = m_translation;
}

void Transform::set_rotation(float x, float y, float z, float angle)
{ set_rotation(Rotation(x, y, z, angle)); }

void Transform::set_rotation(const Rotation& rotation)
{
  clean_components();
  m_rotation = normalized(rotation);
  m_dirty_matrix = true;
}

void Transform::get_rotation(float* x, float* y, float* z, float* angle)
{
  clean_components();
  m_rotation.get_axis().get(*x, *y, *z);
  *angle = m_rotation.get_angle();
}

void Transform::get_rotation(Rotation& rotation)
{
  clean_components();
  rotation = m_rotation;
}

void Transform::set_scale(float x, float y, float z) { set_scale(Vector3f(x, y, z)); }

void Transform::set_scale(const Vector3f& scale)
{
  clean_components();
  m_scale = scale;
  m_dirty_matrix = true;
}

void Transform::get_scale(float* x, float* y, float* z)
{
  clean_components();
  m_scale.get(*x, *y, *z);
}

void Transform::get_scale(Vector3f& scale)
{
  clean_components();
  scale = m_scale;
}

void Transform::set_center(float x, float y, float z) { set_center(Vector3f(x, y, z)); }

void Transform::set_center(const Vector3f& center)
{
  clean_components();
  m_center = center;
  m_dirty_matrix = true;
}

void Transform::get_center(float* x, float* y, float* z)
{
  clean_components();
  m_center.get(*x, *y, *z);
}

void Transform::get_center(Vector3f& center)
{
  clean_components();
  center = m_center;
}

void Transform::set_scale_orientation(float x, float y, float z, float angle)
{ set_scale_orientation(Rotation(x, y, z, angle)); }

void Transform::set_scale_orientation(const Rotation& rotation)
{
  clean_components();
  m_scale_orientation = normalized(rotation);
  m_dirty_matrix = true;
}

void Transform::get_scale_orientation(float* x, float* y, float* z, float* angle)
{
  clean_components();
  m_scale_orientation.get_axis().get(*x, *y, *z);
  *angle = m_scale_orientation.get_angle();
}

void Transform::get_scale_orientation(Rotation& rotation)
{
  clean_components();
  rotation = m_scale_orientation;
}

// Matrix ---------------------------------------------------------------------

const Matrix4f& Transform::get_matrix()
{
  if (m_dirty_matrix) clean_matrix();
  return m_matrix;
}

void Transform::get_matrix(Matrix4f& matrix) { matrix = get_matrix(); }

void Transform::set_matrix(const Matrix4f& matrix)
{
  // The matrix is marked clean so it is not rebuilt over. The components are marked stale so the
  // next setter or getter recovers them from it.
  m_matrix = matrix;
  m_dirty_matrix = false;
  m_components_stale = true;
}

void Transform::clean_matrix()
{
  // Rotation rows (row i is elements 4i to 4i+2). A zero axis rotates nothing.
  float r[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
  const Vector3f& axis = m_rotation.get_axis();
  // Rotation about the normalised axis, transposed for row vectors. With axis (0, 0, 1) and angle
  // pi/2, c is 0 and s is 1, so row 0 is (0, 1, 0) and the x axis turns to the y axis.
  if (axis.length() != 0.0f) {
    const float x = axis[0], y = axis[1], z = axis[2];
    const float c = std::cos(m_rotation.get_angle());
    const float s = std::sin(m_rotation.get_angle());
    const float t = 1.0f - c;
    const float rows[3][3] = {
      { c + t * x * x,     t * x * y + s * z, t * x * z - s * y },
      { t * x * y - s * z, c + t * y * y,     t * y * z + s * x },
      { t * x * z + s * y, t * y * z - s * x, c + t * z * z } };
    std::copy(&rows[0][0], &rows[0][0] + 9, &r[0][0]);
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m_matrix[4 * i + j] = r[i][j];

  // Translation row: C - C R + T, with the unscaled rows.
  for (int j = 0; j < 3; ++j) {
    float cr = 0.0f;
    for (int i = 0; i < 3; ++i) cr += m_center[i] * r[i][j];
    m_matrix[12 + j] = m_center[j] - cr + m_translation[j];
  }

  // The scale applies first, about the origin.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m_matrix[4 * i + j] *= m_scale[i];

  m_dirty_matrix = false;
}

void Transform::init()
{
  // The flag is cleared first. A row of length 0 returns before scale and rotation are set, so
  // they keep their previous values.
  m_components_stale = false;
  m_translation.set(m_matrix[12], m_matrix[13], m_matrix[14]);

  // Gram-Schmidt over the first three rows; their lengths are the scale.
  Vector3f u[3];
  float length[3];
  // Example: rows (2, 0, 0), (0, 3, 0) and (0, 0, 1) give scale (2, 3, 1) and the identity
  // rotation. A sheared row loses its part along the earlier rows.
  for (int i = 0; i < 3; ++i) {
    u[i].set(m_matrix[4 * i], m_matrix[4 * i + 1], m_matrix[4 * i + 2]);
    for (int k = 0; k < i; ++k) {
      Vector3f projection;
      projection.scale(u[i].dot(u[k]), u[k]);
      u[i].sub(projection);
    }
    length[i] = u[i].normalize();
    if (length[i] == 0.0f) return;
  }
  m_scale.set(length[0], length[1], length[2]);

  // Quaternion of the orthonormal rows; m(r, c) is row c, component r, the
  // element at 4c + r as OpenGL applies it to column vectors.
  auto m = [&u](int r, int c) { return u[c][r]; };
  Vector4f q;
  // Using the trace when it is positive, and otherwise the largest diagonal element, keeps the
  // square root's argument at least 1. Example: the quarter turn about z has trace 1, m(1, 0) 1
  // and m(0, 1) -1, so s is 2 sqrt 2 and q is (0, 0, 0.707, 0.707).
  const float trace = m(0, 0) + m(1, 1) + m(2, 2);
  if (trace > 0.0f) {
    const float s = 2.0f * std::sqrt(trace + 1.0f);
    q.set((m(2, 1) - m(1, 2)) / s, (m(0, 2) - m(2, 0)) / s, (m(1, 0) - m(0, 1)) / s, 0.25f * s);
  }
  else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
    const float s = 2.0f * std::sqrt(1.0f + m(0, 0) - m(1, 1) - m(2, 2));
    q.set(0.25f * s, (m(0, 1) + m(1, 0)) / s, (m(0, 2) + m(2, 0)) / s, (m(2, 1) - m(1, 2)) / s);
  }
  else if (m(1, 1) > m(2, 2)) {
    const float s = 2.0f * std::sqrt(1.0f + m(1, 1) - m(0, 0) - m(2, 2));
    q.set((m(0, 1) + m(1, 0)) / s, 0.25f * s, (m(1, 2) + m(2, 1)) / s, (m(0, 2) - m(2, 0)) / s);
  }
  else {
    const float s = 2.0f * std::sqrt(1.0f + m(2, 2) - m(0, 0) - m(1, 1));
    q.set((m(0, 2) + m(2, 0)) / s, (m(1, 2) + m(2, 1)) / s, 0.25f * s, (m(1, 0) - m(0, 1)) / s);
  }
  // q and -q give the same rotation, so flipping the sign changes only the angle range.
  if (q[3] < 0.0f) q.scale(-1.0f);  // angle in [0, pi]
  Rotation rotation;
  rotation.set_quaternion(q);
  m_rotation = rotation;
}

} // namespace VESK
