/*
 * Turns mouse events into the node's `translation` and `rotation` fields. Button events go through
 * `dispatch_button` to the drag hooks, and motion events go to `mouse_move`. During a drag,
 * `mouse_drag` chooses `translate` or `track_ball` from the buttons held down. Each of those marks
 * its change as pending, and `transform_done` cascades the matching done field when the next drag
 * starts or the current one ends. Both need the scene graph saved by `set_attributes` and that
 * graph's active camera; without them only the pending flags change.
 */
#include "interaction/Navigation_sensor.h"

#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_declarer.h"
#include "core/Matrix4f.h"
#include "core/Scene_graph.h"
#include "interaction/Motion_event.h"
#include "interaction/Mouse_event.h"
#include "nodes/Camera.h"

#include <cmath>
#include <iostream>

namespace VESK {

const char* Navigation_sensor::s_tag = "NavigationSensor";
Container_proto* Navigation_sensor::s_prototype = nullptr;

namespace {

// Does nothing when the container has no field with that id, so a cascade never goes through a
// null field.
void cascade(Container* container, unsigned id)
{
  if (Field* field = container->get_field(id)) field->cascade();
}

//! The camera the graph's render context draws the frame with, or null.
Camera* current_camera(const Scene_graph* graph)
{
  // A null graph or a graph without a context gives a null camera, and `translate` and
  // `track_ball` then return early.
  const Context* context = graph ? graph->get_context() : nullptr;
  // The `dynamic_cast` yields null when the active camera is not a `Camera`.
  return context ? dynamic_cast<Camera*>(context->get_active_camera()) : nullptr;
}

//! Takes the view-space direction @p v to world space (the view matrix's transpose).
Vector3f view_to_world(Camera* camera, const Vector3f& v)
{
  // For the rotational part of a view matrix the transpose is the inverse, and that part is all a
  // direction needs.
  Matrix4f view, to_world;
  camera->get_view_mat(view);
  to_world.transpose(view);
  Vector3f w;
  w.xform_vec(v, to_world);
  return w;
}

} // namespace

// The half speed starts at half of `m_speed`, which is also what `set_dragging_speed` keeps it at.
Navigation_sensor::Navigation_sensor(const Vector3f& translation, const Rotation& rotation,
                                     bool proto) :
  Bindable_node(proto),
  m_scene_graph(nullptr),
  m_translation(translation),
  m_rotation(rotation),
  m_min_zoom_distance(0),
  m_translation_done(false),
  m_rotation_done(false),
  m_dragging(false),
  m_double_click(false),
  m_reset_done(false),
  m_speed(1),
  m_half_speed(0.5f),
  m_saved_rotation(0, 0, 1, 0),
  m_anchor_needed(false),
  m_translation_pending(false),
  m_rotation_pending(false)
{}

// Unsubscribing here stops the event lists from holding on to the sensor once it is destroyed.
Navigation_sensor::~Navigation_sensor() { unregister_events(); }

Navigation_sensor* Navigation_sensor::prototype()
{
  return new Navigation_sensor(Vector3f(0, 0, 0), Rotation(0, 0, 1, 0), true);
}

Container* Navigation_sensor::clone()
{
  return new Navigation_sensor(Vector3f(0, 0, 0), Rotation(0, 0, 1, 0), false);
}

void Navigation_sensor::init_prototype()
{
  // The prototype is built once; later calls keep the first one.
  if (s_prototype) return;
  // Chaining to the bindable prototype keeps the inherited fields ahead of the ones declared here.
  s_prototype = new Container_proto(Bindable_node::get_prototype());
  Field_declarer<Navigation_sensor> declare_field(s_prototype);
  //            id                 name               member                                    on change
  declare_field(TRANSLATION,       "translation",     &Navigation_sensor::m_translation,        nullptr);
  declare_field(ROTATION,          "rotation",        &Navigation_sensor::m_rotation,           nullptr);
  declare_field(MIN_ZOOM_DISTANCE, "minZoomDistance", &Navigation_sensor::m_min_zoom_distance,  nullptr);
  declare_field(TRANSLATION_DONE,  "translationDone", &Navigation_sensor::m_translation_done,   nullptr);
  declare_field(ROTATION_DONE,     "rotationDone",    &Navigation_sensor::m_rotation_done,      nullptr);
}

void Navigation_sensor::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Navigation_sensor::get_prototype()
{
  // Builds the prototype lazily on first use.
  if (!s_prototype) Navigation_sensor::init_prototype();
  return s_prototype;
}

void Navigation_sensor::set_attributes(Element* elem, Scene_graph* sg)
{
  Bindable_node::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    // Attributes that an earlier reader already consumed are skipped.
    if (elem->is_marked(ai)) continue;
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "translation") {
      Vector3f translation;
      // `set_rotation` normalises the axis; the translation is stored as it was parsed.
      translation.set_text(value);
      set_translation(translation);
    }
    else if (name == "rotation") {
      Rotation rotation;
      rotation.set_text(value);
      set_rotation(rotation);
    }
    else continue;
    elem->mark_delete(ai);
  }
  // The consumed attributes are removed only after the loop, so the iteration never walks over
  // erased entries.
  elem->delete_marked();
  // The graph is saved last. `translate`, `track_ball` and `get_stack` read it.
  m_scene_graph = sg;
}

void Navigation_sensor::handle(Mouse_event* event)
{
  dispatch_button(event->get_button(), event->get_state(), event->get_x(), event->get_y());
}

void Navigation_sensor::handle(Motion_event* event) { mouse_move(event->get_x(), event->get_y()); }

void Navigation_sensor::identify() { std::cout << "Agent: Navigation_sensor" << std::endl; }

bool Navigation_sensor::is_left_button_double_click()
{
  // The flag that `reset` sets is handed to one caller only; the next call sees false.
  const bool double_click = m_double_click;
  m_double_click = false;
  return double_click;
}

bool Navigation_sensor::left_button_double_click()
{
  // Returns true even when `reset` did nothing because nothing has moved since the last reset.
  reset();
  return true;
}

void Navigation_sensor::start_dragging(const Vector2sh& /* point */)
{
  // Flushes what the previous drag left pending. The anchor flag makes the first `track_ball` of
  // this drag capture its start.
  transform_done();
  m_anchor_needed = true;
  m_dragging = true;
}

void Navigation_sensor::dragging_done(const Vector2sh& /* point */)
{
  transform_done();
  m_dragging = false;
}

// Only a pending change cascades, and pending is then cleared, so a drag that moved nothing
// reports neither done field and each done field fires at most once per drag.
void Navigation_sensor::transform_done()
{
  if (m_translation_pending) {
    m_translation_pending = false;
    m_translation_done = true;
    cascade(this, TRANSLATION_DONE);
  }
  if (m_rotation_pending) {
    m_rotation_pending = false;
    m_rotation_done = true;
    cascade(this, ROTATION_DONE);
  }
}

void Navigation_sensor::mouse_drag(const Vector2sh& from, const Vector2sh& to)
{
  // Motion that arrives outside a start/done pair is ignored.
  if (!m_dragging) return;
  const bool left = is_left_mouse_down();
  const bool right = is_right_mouse_down();
  if (right && !left) {
    // With the right button alone, the vertical delta becomes a view-space z move. From y 100 to y
    // 110 at speed 1, the move is (0, 0, 10) taken to world space.
    translate(Vector3f(0, 0, float(to[1] - from[1])), m_speed);
  }
  else if ((is_control_down() && left) || (left && right)) {
    // Control with the left button, or both buttons, moves in the view plane. A delta of (4, -2)
    // at speed 2 uses a half speed of 1.
    translate(Vector3f(float(to[0] - from[0]), float(to[1] - from[1]), 0), m_half_speed);
  }
  else if (left) {
    track_ball(from, to, 0.01f);
  }
}

void Navigation_sensor::translate(const Vector3f& v, float speed)
{
  // Pending is set before the camera check, so a drag that had no camera still cascades
  // `translationDone` when it ends.
  m_translation_pending = true;
  m_translation_done = false;
  Camera* camera = current_camera(m_scene_graph);
  if (!camera) return;
  Vector3f candidate;
  candidate.add_scaled(m_translation, speed, view_to_world(camera, v));
  // A rejected candidate leaves `translation` unchanged, but the reset guard below is still
  // cleared.
  if (allow_zoom_in(candidate)) {
    m_translation = candidate;
    cascade(this, TRANSLATION);
  }
  // Any attempt to move lets the next `reset` run again.
  m_reset_done = false;
}

bool Navigation_sensor::allow_zoom_in(const Vector3f& candidate)
{
  // A limit of 0 turns the check off, and so does a missing camera.
  if (m_min_zoom_distance == 0) return true;
  Camera* camera = current_camera(m_scene_graph);
  if (!camera) return true;
  // The view axis in world space, through the same transform as the moves.
  const Vector3f axis = view_to_world(camera, Vector3f(0, 0, -1));
  const Vector3f eye = camera->get_position();
  // Gives the signed depth of a point along the view axis. With the eye at (0, 0, 10) and the axis
  // (0, 0, -1), the origin has depth 10. A point at the eye gets depth 0 because its direction
  // stays zero.
  auto depth = [&axis, &eye](const Vector3f& p) {
    Vector3f r;
    r.sub(p, eye);
    const float length = r.length();
    Vector3f direction = r;
    if (length != 0) direction.normalize();
    return direction.dot(axis) * length;
  };
  const float candidate_depth = depth(candidate);
  // The candidate must be deeper than the limit and on the same side as the current translation.
  // With a limit of 2 and a current depth of 10, a depth of 1.5 fails and a depth of -3 fails. If
  // either depth is 0, the product is 0 and only the limit applies.
  return m_min_zoom_distance < std::fabs(candidate_depth) &&
         candidate_depth * depth(m_translation) >= 0;
}

void Navigation_sensor::track_ball(const Vector2sh& from, const Vector2sh& to, float speed)
{
  // Pending is marked before the early returns, as in `translate`.
  m_rotation_pending = true;
  m_rotation_done = false;
  const Context* context = m_scene_graph ? m_scene_graph->get_context() : nullptr;
  if (!context) return;
  unsigned x0 = 0, y0 = 0, width = 0, height = 0;
  context->get_viewport(x0, y0, width, height);
  // A zero-width viewport leaves the rotation unchanged.
  if (width == 0) return;
  Camera* camera = current_camera(m_scene_graph);
  if (!camera) return;
  // The first step of a drag records where the drag began and the rotation at that moment.
  if (m_anchor_needed) {
    m_anchor = from;
    m_saved_rotation = m_rotation;
    m_anchor_needed = false;
  }
  // The displacement is measured from the anchor, not from the last event, so the result does not
  // depend on how many motion events arrived.
  const Vector3f d(float(to[0] - m_anchor[0]), float(to[1] - m_anchor[1]), 0);
  Vector3f axis;
  // z × d is (-dy, dx, 0), perpendicular to the drag. For d = (30, 0, 0) the axis is (0, 30, 0),
  // which normalises to (0, 1, 0), and the angle at speed 0.01 is 0.3 rad.
  axis.cross(Vector3f(0, 0, 1), d);
  axis = view_to_world(camera, axis);
  // A zero displacement keeps a zero axis with angle 0.
  if (axis.length() != 0) axis.normalize();
  const Rotation drag(axis, d.length() * speed);
  // Composes the drag with the saved rotation, replacing the rotation rather than adding to it.
  m_rotation.mult(drag, m_saved_rotation);
  cascade(this, ROTATION);
  m_reset_done = false;
}

Bindable_stack* Navigation_sensor::get_stack()
{
  return m_scene_graph ? m_scene_graph->get_navigation_info_stack() : nullptr;
}

void Navigation_sensor::enable()
{
  register_events();
  // The speed is recomputed only when the graph, its navigation root and its configuration all
  // exist; otherwise the previous speed stays.
  if (m_scene_graph && m_scene_graph->get_navigation_root() && m_scene_graph->get_configuration())
    set_dragging_speed(m_scene_graph->compute_speed_factor());
}

void Navigation_sensor::disable() { unregister_events(); }

void Navigation_sensor::register_events()
{
  Mouse_event::subscribe(this);
  Motion_event::subscribe(this);
}

void Navigation_sensor::unregister_events()
{
  Mouse_event::unsubscribe(this);
  Motion_event::unsubscribe(this);
}

void Navigation_sensor::set_translation(float x, float y, float z) { m_translation.set(x, y, z); }

// The setters neither cascade nor change the pending flags.
void Navigation_sensor::set_translation(const Vector3f& translation) { m_translation = translation; }

void Navigation_sensor::set_rotation(float x, float y, float z, float angle)
{
  Vector3f axis(x, y, z);
  if (axis.length() != 0) axis.normalize();
  m_rotation.set(axis, angle);
}

void Navigation_sensor::set_rotation(const Rotation& rotation)
{
  const Vector3f& axis = rotation.get_axis();
  // Goes through the four-number overload so the axis gets normalised.
  set_rotation(axis[0], axis[1], axis[2], rotation.get_angle());
}

void Navigation_sensor::set_dragging_speed(float speed)
{
  // Only 0 is replaced, by 0.01; other values, negatives included, are kept. Speed 4 gives a half
  // speed of 2.
  m_speed = speed == 0 ? 0.01f : speed;
  m_half_speed = m_speed * 0.5f;
}

void Navigation_sensor::reset()
{
  // Repeated resets do nothing until a `translate` or `track_ball` clears the flag.
  if (m_reset_done) return;
  m_rotation.set(Vector3f(0, 1, 0), 0);
  m_translation.set(0, 0, 0);
  cascade(this, ROTATION);
  cascade(this, TRANSLATION);
  // Sets the flag that `is_left_button_double_click` reports once.
  m_double_click = true;
  m_reset_done = true;
  set_rendering_required(nullptr);
}

} // namespace VESK
