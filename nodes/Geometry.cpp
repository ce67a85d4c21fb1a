/*
 * Base of every geometry. It keeps a bounding sphere in the geometry's own coordinates, recomputed
 * through the subclass's calculate_sphere_bound when get_sphere_bound finds it dirty. It also
 * keeps a list of the shapes holding it; they are told when the bound changes and when the
 * geometry is destroyed. begin_normalize and end_normalize bracket drawing, turning GL_NORMALIZE
 * on under a scaling modelview.
 */
#include "nodes/Geometry.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Matrix4f.h"
#include "core/Vector4f.h"
#include "nodes/Shape.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace VESK {

Container_proto* Geometry::s_prototype = nullptr;

Geometry::Geometry(bool proto) :
  Container(proto), m_dirty_sphere_bound(true), m_bb_is_pre_set(false)
{}

Geometry::~Geometry()
{
  // The loop walks a local vector and m_shapes is emptied first. So a remove_shape call made from
  // forget_geometry finds nothing to erase and cannot disturb the walk.
  const std::vector<Shape*> shapes = std::move(m_shapes);
  m_shapes.clear();
  for (Shape* shape : shapes) shape->forget_geometry(this);
}

void Geometry::init_prototype()
{
  if (!s_prototype) s_prototype = new Container_proto(nullptr);
}

void Geometry::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Geometry::get_prototype()
{
  if (!s_prototype) Geometry::init_prototype();
  return s_prototype;
}

void Geometry::set_attributes(Element* elem, Scene_graph* /* sg */)
{
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    float v[3];
    if (name == "bboxCenter") {
      // The centre is set only when three numbers are read, and the attribute is removed either
      // way; unlike bboxSize, it does not mark the bound preset.
      if (read_attribute("Geometry::set_attributes", name, value, v, 3))
        m_sphere_bound.set_center(Vector3f(v[0], v[1], v[2]));
      elem->mark_delete(ai);
    }
    else if (name == "bboxSize") {
      if (read_attribute("Geometry::set_attributes", name, value, v, 3)) {
        // Example: a size of 2 2 1 gives a radius of sqrt(4 + 4 + 1) = 3.
        m_sphere_bound.set_radius(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
        m_bb_is_pre_set = true;
      }
      elem->mark_delete(ai);
    }
  }
  elem->delete_marked();
}

Sphere_bound* Geometry::get_sphere_bound(bool& changed)
{
  changed = false;
  if (m_dirty_sphere_bound) {
    calculate_sphere_bound();
    // changed follows the dirty flag, not the return value of calculate_sphere_bound.
    changed = true;
  }
  return &m_sphere_bound;
}

bool Geometry::has_scale()
{
  Matrix4f modelview;
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
  return scales(modelview);
}

bool Geometry::scales(const Matrix4f& modelview)
{
  // s is about 1/sqrt(3), so v has length 1, and its w of 0 keeps translation out of the product.
  const float s = 0.5773502f;
  const Vector4f v(s, s, s, 0);
  const float l0 = v.length();
  Vector4f w;
  w.xform(v, modelview);
  return std::fabs(w.length() - l0) > 1e-6f;
}

bool Geometry::begin_normalize(Draw_action* action)
{
  Context* context = action ? action->get_context() : nullptr;
  const Matrix4f* modelview = action ? action->get_modelview() : nullptr;
  if (context && modelview) {
    // Left as set in the context, so returning false tells end_normalize not to touch it.
    context->set_normalize_enable(scales(*modelview));
    return false;
  }
  // Drawn outside the collector: only OpenGL knows the modelview.
  const bool was_on = glIsEnabled(GL_NORMALIZE);
  const bool scaled = has_scale();
  if (scaled && !was_on) glEnable(GL_NORMALIZE);
  // Also true when GL_NORMALIZE was already on, so end_normalize then switches it off as well.
  return scaled || was_on;
}

void Geometry::end_normalize(Draw_action* action, bool switch_off)
{
  if (!switch_off) return;
  glDisable(GL_NORMALIZE);
  // The context may have switched it on for an earlier geometry.
  if (Context* context = action ? action->get_context() : nullptr)
    context->set_normalize_enable(false);
}

void Geometry::set_sphere_bound_modified(Field_info* /* info */)
{
  m_dirty_sphere_bound = true;
  // One walk for all the shapes: their ancestors are often shared.
  if (!m_shapes.empty()) Node::set_sphere_bounds_modified({m_shapes.begin(), m_shapes.end()});
}

// There is no duplicate check: a shape added twice is still held once after one remove_shape,
// which erases only the first match.
void Geometry::add_shape(Shape* shape) { m_shapes.push_back(shape); }

void Geometry::remove_shape(Shape* shape)
{
  auto it = std::find(m_shapes.begin(), m_shapes.end(), shape);
  if (it != m_shapes.end()) m_shapes.erase(it);
}

} // namespace VESK
