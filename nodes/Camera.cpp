#include "nodes/Camera.h"

#include "core/Attribute_text.h"
#include "core/Configuration.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "core/Gfx_conf.h"
#include "core/Scene_graph.h"
#include "core/Sphere_bound.h"
#include "core/Transform.h"
#include "nodes/Accumulation.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace VESK {

const char* Camera::s_tag = "Viewpoint";
Container_proto* Camera::s_prototype = nullptr;

const Vector3f Camera::s_def_position(0, 0, 10);
const Rotation Camera::s_def_orientation(0, 0, 1, 0);
const float Camera::s_def_field_of_view = 0.785398f;
const float Camera::s_def_near_distance = 0.1f;
const float Camera::s_def_radius_scale = 1.1f;
const float Camera::s_def_far_plane_scale = 64;
const char* Camera::s_def_description = "";

namespace {

// The graphics-capability probe, when it can be had: it probes the current
// OpenGL context on first use, so there is none without a context.
const Gfx_conf* probe()
{
  return glXGetCurrentContext() ? Gfx_conf::get_instance() : nullptr;
}

// The field of view spans the narrower side of the view. In a view taller than
// wide (aspect ratio below 1) the vertical angle is widened so that the
// horizontal one is the field of view; otherwise the two are the same.
float vertical_of(float fov, float aspect)
{
  if (!(aspect > 0 && aspect < 1)) return fov;
  return 2 * std::atan(std::tan(fov / 2) / aspect);
}

// The field of view that `vertical_of` widened to \p vert.
float field_of_view_of(float vert, float aspect)
{
  if (!(aspect > 0 && aspect < 1)) return vert;
  return 2 * std::atan(std::tan(vert / 2) * aspect);
}

} // namespace

Camera::Camera(bool proto) :
  Bindable_node(proto),
  m_scene_graph(nullptr),
  m_auto_fit(true),
  m_position(s_def_position),
  m_orientation(s_def_orientation),
  m_dirty_matrix(true),
  m_field_of_view(s_def_field_of_view),
  m_near_distance(s_def_near_distance),
  m_radius_scale(s_def_radius_scale),
  m_far_scale(s_def_far_plane_scale),
  m_description(s_def_description)
{
  // A default-constructed frustum is the class's default frustum.
}

Camera::~Camera() = default;

Container* Camera::clone() { return new Camera(false); }

void Camera::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Bindable_node::get_prototype());
  Field_declarer<Camera> declare_field(s_prototype);
  //            id             name           member                    on change
  declare_field(POSITION,      "position",    &Camera::m_position,      &Camera::update_matrix_requiered);
  declare_field(ORIENTATION,   "orientation", &Camera::m_orientation,   &Camera::update_matrix_requiered);
  declare_field(FIELD_OF_VIEW, "fieldOfView", &Camera::m_field_of_view, &Camera::update_field_of_view);
  declare_field(DESCRIPTION,   "description", &Camera::m_description,   nullptr);
  declare_field(RADIUS_SCALE,  "radiusScale", &Camera::m_radius_scale,  nullptr);
}

void Camera::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Camera::get_prototype()
{
  if (!s_prototype) Camera::init_prototype();
  return s_prototype;
}

void Camera::set_attributes(Element* elem, Scene_graph* sg)
{
  m_frustum.set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    const char* const where = "Camera::set_attributes";
    if (name == "fieldOfView") {
      float field_of_view = 0;
      if (read_attribute(where, name, value, field_of_view)) set_field_of_view(field_of_view);
    }
    else if (name == "orientation") {
      Rotation orientation;
      if (orientation.set_text(value)) {
        Vector3f axis = orientation.get_axis();
        axis.normalize();  // a zero axis stays zero: the identity rotation
        set_orientation(Rotation(axis, orientation.get_angle()));
        m_auto_fit = false;
      }
      else report_bad_value(where, name, value);
    }
    else if (name == "position") {
      Vector3f position;
      if (position.set_text(value)) {
        set_position(position);
        m_auto_fit = false;
      }
      else report_bad_value(where, name, value);
    }
    else if (name == "description") {
      m_description = elem->get_text(ai);
    }
    else if (name == "radiusScale") {
      read_attribute(where, name, value, m_radius_scale);
    }
    else if (name == "positionTranslation") {
      if (!m_position_translation.set_text(value)) report_bad_value(where, name, value);
    }
    else continue;
    elem->mark_delete(ai);
  }
  elem->delete_marked();
  m_scene_graph = sg;
  insert_stack(this);
  utilize();
}

const char* Camera::get_tag() const { return s_tag; }

Bindable_stack* Camera::get_stack()
{
  return m_scene_graph ? m_scene_graph->get_viewpoint_stack() : nullptr;
}

void Camera::enable()
{
  if (m_scene_graph) init(m_scene_graph->get_context());
}

void Camera::draw()
{
  m_frustum.apply();
  if (m_dirty_matrix) clean_matrix();
  glMatrixMode(GL_MODELVIEW);
  const Gfx_conf* conf = probe();
  if (conf && conf->get_renderer_index() == Gfx_conf::RID_GDI_GENERIC) {
    glLoadIdentity();
    glScalef(1.001f, 1.001f, 1.001f);
    glMultMatrixf(m_view_mat.data());
  }
  else {
    glLoadMatrixf(m_view_mat.data());
  }
}

void Camera::draw(Draw_action* action)
{
  Configuration* conf = action ? action->get_configuration() : nullptr;
  Accumulation_interface* acc = conf ? conf->get_accumulation() : nullptr;
  // Outside a run the view is drawn unshifted: a jitter left from the last
  // sample must not move a view drawn without accumulation. During a run
  // whose node is switched off for the frame, the caller draws several views
  // as parts of one sample and has set each camera's jitter itself.
  if (!acc || !acc->is_active()) {
    m_frustum.set_jitter(0, 0);
  }
  else if (acc->is_enabled()) {
    float x = 0, y = 0;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] > 0 && viewport[3] > 0) {
      acc->get_jitter(x, y);
      x /= static_cast<float>(viewport[2]);
      y /= static_cast<float>(viewport[3]);
    }
    m_frustum.set_jitter(x, y);
  }
  draw();
  // Geometries then know their modelview without asking OpenGL; the
  // slightly scaled view of the generic GDI renderer is left to OpenGL.
  const Gfx_conf* gfx = probe();
  const bool scaled = gfx && gfx->get_renderer_index() == Gfx_conf::RID_GDI_GENERIC;
  if (action) action->set_view_matrix(scaled ? nullptr : &m_view_mat);
}

void Camera::draw(Isect_action* /* action */) { draw(); }

void Camera::set_aspect_ratio(const Context* context)
{
  if (!context) return;
  m_frustum.set_aspect_ratio(context->get_aspect_ratio());
  apply_field_of_view();
}

void Camera::apply_field_of_view()
{
  m_frustum.set_fov(vertical_of(m_field_of_view, m_frustum.get_aspect_ratio()));
}

void Camera::init(const Context* context)
{
  set_aspect_ratio(context);
  set_dynamic_clipping_planes();
}

void Camera::set_clipping_planes(const Vector3f& center, float radius)
{
  // A negative radius or radius scale fits the sphere of the same size: a
  // negative distance would put the far plane behind the eye.
  const float r = std::fabs(radius * m_radius_scale);
  float d = r / std::sin(m_field_of_view / 2);
  if (m_near_distance > d - r) d = r + m_near_distance;
  m_position.set(center[0], center[1], center[2] + d);
  m_position.add(m_position_translation);
  m_frustum.set_near(m_near_distance);
  m_frustum.set_far(d * m_far_scale);
}

void Camera::set_dynamic_clipping_planes()
{
  if (!m_auto_fit || !m_scene_graph) return;
  Transform* root = m_scene_graph->get_navigation_root();
  if (!root) return;
  const Sphere_bound& bound = root->get_sphere_bound();
  set_clipping_planes(bound.get_center(), bound.get_radius());
}

void Camera::utilize()
{
  // Only a probe made already counts: reading a file must not probe.
  const Gfx_conf* conf = Gfx_conf::find_instance();
  if (!conf) return;
  const int renderer = conf->get_renderer_index();
  if (conf->get_vendor_index() == Gfx_conf::VID_3DFX ||
      renderer == Gfx_conf::RID_RADEON_IGP_340M || renderer == Gfx_conf::RID_MATROX_G400 ||
      renderer == Gfx_conf::RID_MATROX_G200)
  {
    std::cout << "right" << std::endl;
    m_near_distance = 1.0f;
  }
}

void Camera::update_matrix_requiered(Field_info* /* info */) {}

void Camera::update_field_of_view(Field_info* /* info */)
{
  // A routed value out of range gives way to the one in force.
  if (!is_valid_field_of_view(m_field_of_view))
    m_field_of_view = field_of_view_of(m_frustum.get_vert_fov(), m_frustum.get_aspect_ratio());
  else apply_field_of_view();
}

void Camera::set_position(const Vector3f& position)
{
  m_position = position;
  m_dirty_matrix = true;
}

void Camera::set_orientation(const Rotation& orientation)
{
  m_orientation = orientation;
  m_dirty_matrix = true;
}

void Camera::get_view_mat(Matrix4f& mat)
{
  if (m_dirty_matrix) clean_matrix();
  mat = m_view_mat;
}

void Camera::set_field_of_view(float fov)
{
  if (!is_valid_field_of_view(fov)) return;
  m_field_of_view = fov;
  apply_field_of_view();
}

bool Camera::is_valid_field_of_view(float fov)
{
  // Zero gives an infinite frustum, a negative one a mirrored view, and
  // from a half turn on the frustum opens backwards.
  if (fov > 0 && fov < static_cast<float>(M_PI)) return true;
  std::cerr << "Camera::set_field_of_view(): field of view not within (0, pi) (" << fov << ")"
            << std::endl;
  return false;
}

void Camera::set_clipping_planes(float near_dist, float far_dist)
{
  m_frustum.set_near(near_dist);
  m_frustum.set_far(far_dist);
}

void Camera::get_clipping_planes(float& near_dist, float& far_dist)
{
  m_frustum.get_near_far(near_dist, far_dist);
}

void Camera::clean_matrix()
{
  // The rotation by -angle, written as 2 pi - angle.
  m_view_mat.make_rot(m_orientation.get_axis(), 6.2831855f - m_orientation.get_angle());
  Vector3f back;
  back.negate(m_position);
  Vector3f t;
  t.xform_vec(back, m_view_mat);
  m_view_mat[12] = t[0];
  m_view_mat[13] = t[1];
  m_view_mat[14] = t[2];
  m_dirty_matrix = false;
}

} // namespace VESK
