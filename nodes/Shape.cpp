/*
 * Implements the scene leaf that pairs one appearance with one geometry. draw applies the
 * appearance, or a default one made on the first draw, and then draws the geometry; isect redraws
 * the geometry in a selection colour. Transparent and text shapes wait for the second pass. The
 * shape registers with its geometry through add_shape and remove_shape, so the geometry can mark
 * the shape's cached sphere bound stale, and calculate_sphere_bound refreshes that cache only
 * while it is marked.
 */
#include "nodes/Shape.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Cull_context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "core/Isect_action.h"
#include "nodes/Appearance.h"
#include "nodes/Geometry.h"

#include <GL/gl.h>

namespace VESK {

const char* Shape::s_tag = "veskShape";
Container_proto* Shape::s_prototype = nullptr;

Shape::Shape(bool proto) :
  Node(proto),
  m_appearance(nullptr),
  m_geometry(nullptr),
  m_visible(true),
  m_background_object(false),
  m_initialized(false),
  m_text_object(false)
{}

Shape::~Shape()
{
  // Unregisters so the geometry no longer calls back into this shape; the default appearance is
  // freed with m_default_appearance.
  if (m_geometry) m_geometry->remove_shape(this);
}

Container* Shape::clone() { return new Shape(false); }

void Shape::init_prototype()
{
  // Built once and shared by every shape; delete_prototype clears it, so a later call builds it
  // again.
  if (s_prototype) return;
  s_prototype = new Container_proto(nullptr);
  // A write to the VISIBLE field goes straight to m_visible and skips set_visible, so the
  // on-change hook marks the bound stale instead.
  Field_declarer<Shape> declare_field(s_prototype);
  //            id       name           member             on change
  declare_field(VISIBLE, "veskVisible", &Shape::m_visible, &Shape::set_sphere_bound_modified);
}

void Shape::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Shape::get_prototype()
{
  if (!s_prototype) Shape::init_prototype();
  return s_prototype;
}

void Shape::set_attributes(Element* elem, Scene_graph* sg)
{
  Node::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "veskVisible") {
      // Only hides: a true text leaves the shape visible as before.
      if (!compare_to_true(value)) set_visible(false);
      elem->mark_delete(ai);
    }
    else if (name == "veskBackgroundObject") {
      m_background_object = compare_to_true(value);
      elem->mark_delete(ai);
    }
  }
  for (auto ai = elem->cont_attrs_begin(); ai != elem->cont_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    if (name == "appearance") {
      // A node of another class gives a null appearance, and draw then makes a default one.
      set_appearance(dynamic_cast<Appearance*>(elem->get_value(ai)));
      elem->mark_delete(ai);
    }
    else if (name == "geometry") {
      set_geometry(dynamic_cast<Geometry*>(elem->get_value(ai)));
      elem->mark_delete(ai);
    }
  }
  elem->delete_marked();
}

const char* Shape::get_tag() const { return s_tag; }

int Shape::attach_context(Context* context)
{
  if (m_appearance) m_appearance->attach_context(context);
  return 0;
}

int Shape::detach_context(Context* context)
{
  if (m_appearance) m_appearance->detach_context(context);
  return 0;
}

void Shape::create_default_appearance()
{
  m_default_appearance.reset(new Appearance(false));
  m_appearance = m_default_appearance.get();
  m_initialized = true;
}

void Shape::draw(Draw_action* action)
{
  if (!m_visible) return;
  if (!m_appearance) create_default_appearance();
  if (!m_initialized) init();

  // An opaque, non-text shape draws in pass 0; a transparent one only asks for the second pass in
  // pass 0 and draws when the pass number is nonzero.
  const bool second_pass = m_appearance->is_transparent() || is_text_object();
  if (second_pass && action->get_pass_no() == 0) {
    action->set_second_pass_required(true);
    return;
  }

  // Lighting is requested from the context for this draw only: the
  // appearance may be shared with shapes whose geometry differs. A geometry
  // without colours is lit; one with colours keeps the appearance's own
  // setting, unlit when the appearance sets none.
  Context* context = action->get_context();
  // With no geometry or no context, lighting is left to the appearance alone.
  const bool decides_lighting = m_geometry && context;
  const bool lit = m_geometry && !m_geometry->has_color();
  bool requested_lighting = false;
  if (decides_lighting) {
    requested_lighting = context->get_requested_state().m_light_enable;
    context->set_light_enable(lit);
  }

  if (second_pass) {
    // Second-pass shapes blend by source alpha, and opaque ones overwrite (one, zero). These are
    // written into the appearance on each draw, so a shared appearance holds whatever the last
    // shape set.
    m_appearance->set_src_blend_func(Gfx::SBF_SRC_ALPHA);
    m_appearance->set_dst_blend_func(Gfx::DBF_ONE_MINUS_SRC_ALPHA);
  }
  else {
    m_appearance->set_src_blend_func(Gfx::SBF_ONE);
    m_appearance->set_dst_blend_func(Gfx::DBF_ZERO);
  }
  m_appearance->draw(action);

  if (decides_lighting) {
    // An uncoloured geometry stays lit even when the appearance turns lighting off, so lighting is
    // forced on after the appearance has applied its own state.
    if (lit && m_appearance->is_overridden(Gfx::LIGHT_ENABLE) &&
        !m_appearance->get_light_enable())
      context->draw_light_enable(true);
    // Back to the request in force before, so that the next appearance that
    // does not set lighting gets it, as after any appearance that sets it.
    context->set_light_enable(requested_lighting);
  }

  draw_geometries(action);
}

void Shape::draw_geometries(Draw_action* action)
{
  if (m_geometry) m_geometry->draw(action);
}

void Shape::cull(Cull_context& collector) { collector.add_shape(this); }

void Shape::isect(Isect_action* action)
{
  if (!m_visible || !m_geometry) return;
  const unsigned id = action->get_current_id();
  // Id 0 draws black; any other id draws in the colour the action maps it to.
  if (id != 0) {
    unsigned rgb[3] = {0, 0, 0};
    action->get_color(id, rgb);
    glColor3ui(rgb[0], rgb[1], rgb[2]);
  }
  else {
    glColor3ui(0, 0, 0);
  }
  m_geometry->isect(action);
}

bool Shape::calculate_sphere_bound()
{
  // Returns true only when the stored bound changed.
  if (!m_dirty_sphere_bound) return false;
  m_dirty_sphere_bound = false;
  if (!m_visible) {
    // A hidden shape drops its bound to radius 0 once; later calls while it stays hidden report no
    // change.
    if (m_sphere_bound.get_radius() == 0) return false;
    m_sphere_bound.set_radius(0);
    return true;
  }
  if (!m_geometry) return false;
  bool changed = false;
  const Sphere_bound* bound = m_geometry->get_sphere_bound(changed);
  // A shape shown again after being hidden takes the bound back even when
  // the geometry's own bound did not change.
  changed = changed || bound->get_radius() != m_sphere_bound.get_radius() ||
            bound->get_center() != m_sphere_bound.get_center();
  m_sphere_bound.set_center(bound->get_center());
  m_sphere_bound.set_radius(bound->get_radius());
  return changed;
}

void Shape::set_geometry(Geometry* geometry)
{
  // Setting the same geometry again does nothing, so the shape is never registered twice.
  if (geometry == m_geometry) return;
  if (m_geometry) m_geometry->remove_shape(this);
  m_geometry = geometry;
  if (m_geometry) m_geometry->add_shape(this);
  set_sphere_bound_modified();
}

void Shape::forget_geometry(Geometry* geometry)
{
  // Unlike set_geometry, this does not call remove_shape on the geometry it drops.
  if (geometry != m_geometry) return;
  m_geometry = nullptr;
  set_sphere_bound_modified();
}

void Shape::set_visible(bool visible)
{
  if (visible == m_visible) return;
  m_visible = visible;
  set_sphere_bound_modified();
}

} // namespace VESK
