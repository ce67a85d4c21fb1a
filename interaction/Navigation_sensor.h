#ifndef VESK_INTERACTION_NAVIGATION_SENSOR_H
#define VESK_INTERACTION_NAVIGATION_SENSOR_H

#include "core/Bindable_node.h"
#include "core/Navigation_info_interface.h"
#include "core/Rotation.h"
#include "core/Vector3f.h"
#include "interaction/Agent.h"
#include "interaction/Drag_sensor.h"

namespace VESK {

class Bindable_stack;
class Container_proto;
class Element;
class Field_info;
class Scene_graph;

/*! @brief Turns mouse drags into a translation and a rotation.
 *
 * A left drag turns like a track ball, 0.01 radians per pixel of the
 * pointer's distance from where the drag began (the rotation follows the
 * total displacement); a right drag moves along the view axis (up: towards
 * the viewer); a drag with both buttons moves in the view plane at half
 * speed. Translations accumulate step by step, in world space (the view
 * matrix's transpose takes view directions to world space). A
 * `minZoomDistance` other than 0 keeps the translation that far in front of
 * the camera, on its side. The sensor listens while it is the bound one.
 */
// The container base comes first: field callbacks are called through
// pointers to members of `Container`.
class Navigation_sensor : public Bindable_node,
                          public Agent,
                          public Drag_sensor,
                          public Navigation_info_interface {
public:
  enum Field_id {
    TRANSLATION = 2,
    ROTATION,
    TRANSLATION_DONE,
    ROTATION_DONE,
    MIN_ZOOM_DISTANCE
  };

  static const char* s_tag;
  static Container_proto* s_prototype;

  Navigation_sensor(const Vector3f& translation, const Rotation& rotation, bool proto = false);
  //! A new instance for the factory to clone (the caller owns it).
  static Navigation_sensor* prototype();
  //! Leaves the mouse and motion subscribers when still there.
  ~Navigation_sensor() override;

  /// \name Agent
  /// @{
  using Agent::handle;
  void handle(Mouse_event* event) override;
  void handle(Motion_event* event) override;
  //! "Agent: Navigation_sensor" on standard output.
  void identify() override;
  /// @}

  //! An instance with translation (0, 0, 0) and rotation ((0, 0, 1), 0).
  Container* clone() override;
  /*! The bindable attributes, `translation` (three numbers) and `rotation`
   *  (axis and angle in radians; the axis is normalised); remembers the graph. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  //! Returns the double-click flag and clears it.
  virtual bool is_left_button_double_click();
  const char* get_tag() const override { return s_tag; }
  //! `reset()`; returns true.
  virtual bool left_button_double_click();

  /// \name Drag hooks
  /// @{
  void start_dragging(const Vector2sh& point) override;
  void mouse_drag(const Vector2sh& from, const Vector2sh& to) override;
  void dragging_done(const Vector2sh& point) override;
  /// @}

  /*! Turns the rotation saved at the drag's start by @p speed radians a
   *  pixel of distance from the drag's anchor to @p to, about the view-plane
   *  axis perpendicular to that displacement; cascades `rotation`. */
  virtual void track_ball(const Vector2sh& from, const Vector2sh& to, float speed);
  /*! Adds @p speed times the view-space direction @p v, taken to world
   *  space, to `translation` when the zoom limit allows; cascades it. */
  virtual void translate(const Vector3f& v, float speed);
  //! The graph's navigation-information stack, or null.
  Bindable_stack* get_stack() override;
  //! Subscribes to mouse and motion events; the speed follows the graph's bound.
  void enable() override;
  //! Unsubscribes from mouse and motion events.
  void disable() override;

  /// \name Graph hooks
  /// @{
  void set_scene_graph(Scene_graph* graph) override { m_scene_graph = graph; }
  Scene_graph* get_scene_graph() const { return m_scene_graph; }
  bool is_enabled() const override { return true; }
  void register_events() override;
  void unregister_events() override;
  /// @}

  void set_translation(float x, float y, float z);
  void set_translation(const Vector3f& translation);
  const Vector3f& get_translation() const { return m_translation; }
  //! The axis is normalised when its length is not 0.
  void set_rotation(float x, float y, float z, float angle);
  void set_rotation(const Rotation& rotation);
  const Rotation& get_rotation() const { return m_rotation; }
  void set_min_zoom_distance(float distance) { m_min_zoom_distance = distance; }
  float get_min_zoom_distance() const { return m_min_zoom_distance; }
  //! 0 stands for 0.01; the half speed follows.
  void set_dragging_speed(float speed);
  float get_dragging_speed() const { return m_speed; }
  //! Whether the zoom limit lets `translation` become @p candidate.
  bool allow_zoom_in(const Vector3f& candidate);
  //! Back to no translation and no rotation, cascaded; once until the next move.
  void reset();
  //! Cascades `translationDone` and `rotationDone` for what the last drag changed.
  void transform_done();

protected:
  Scene_graph* m_scene_graph; //!< not owned; null until `set_attributes`

private:
  Vector3f m_translation;
  Rotation m_rotation;
  float m_min_zoom_distance;
  bool m_translation_done;
  bool m_rotation_done;

  bool m_dragging;
  bool m_double_click;
  bool m_reset_done;
  float m_speed;
  float m_half_speed;
  Rotation m_saved_rotation;  //!< the rotation when the track-ball drag began
  Vector2sh m_anchor;         //!< where the track-ball drag began
  bool m_anchor_needed;
  bool m_translation_pending;
  bool m_rotation_pending;
};

} // namespace VESK

#endif
