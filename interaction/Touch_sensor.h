#ifndef VESK_INTERACTION_TOUCH_SENSOR_H
#define VESK_INTERACTION_TOUCH_SENSOR_H

#include "core/Node.h"
#include "core/Touch_sensor_interface.h"
#include "core/Vector2f.h"
#include "core/Vector3f.h"
#include "interaction/Agent.h"
#include "interaction/Drag_sensor.h"

namespace VESK {

class Container_proto;
class Element;
class Field_info;
class Scene_graph;

/*! @brief Reports whether the pointer is over the geometry of the group
 *  that holds it (`isOver`) and whether it was pressed and released there
 *  (`isActive`).
 *
 * The scene graph gives each touch sensor a range of selection ids; the
 * holding group is drawn in the colour of the first one when picking, and
 * the id read back under the pointer tells each sensor whether it is over
 * its geometry (`Scene_graph::isect`, at most once per drawn frame).
 * `touchTime` holds the time of the last tick, in seconds.
 */
// The container base comes first: field callbacks are called through
// pointers to members of `Container`.
class Touch_sensor : public Node,
                     public Agent,
                     public Drag_sensor,
                     public Touch_sensor_interface {
public:
  enum Field_id {
    ENABLED = 0,
    HIT_NORMAL,
    HIT_POINT,
    HIT_TEX_COORD,
    IS_ACTIVE,
    IS_OVER,
    EX_ACTIVATE,
    TOUCH_TIME,
    ENB_ROUTED_NODE,
    NUMBER_OF_SELECTION_IDS,
    SELECTION_ID = 11
  };

  static const char* s_tag;
  static Container_proto* s_prototype;
  static const bool s_def_enabled;

  //! @param proto true for the factory's prototype instance, which never subscribes
  explicit Touch_sensor(bool proto = false);
  //! Unsubscribes when enabled.
  ~Touch_sensor() override;

  /// \name Agent
  /// @{
  using Agent::handle;
  //! `touchTime` = the tick's simulation time in seconds (not cascaded).
  void handle(Tick_event* event) override;
  void handle(Mouse_event* event) override;
  void handle(Motion_event* event) override;
  /*! Picks under the pointer and cascades `isOver` when it changed;
   *  nothing when another passive motion is queued right behind this one
   *  (the newest position is picked). */
  void handle(Passive_motion_event* event) override;
  //! "Agent: Touch_sensor" on standard output.
  void identify() override;
  /// @}

  //! A new enabled, subscribed instance.
  Container* clone() override;
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;
  /*! The node's attributes, `enabled` and `numberOfSelectionIds`; then
   *  registers with the graph, which hands out the first id of the range. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  void draw(Draw_action* action) override;
  const char* get_tag() const override { return s_tag; }

  //! A false value in `ex_activate` requests a redraw and cascades `enbRoutedNode` and `touchTime`.
  virtual void external_activate(Field_info* info);

  /// \name Drag hooks
  /// @{
  //! A press while over the geometry: `isActive` true.
  void start_dragging(const Vector2sh& point) override;
  //! The release after such a press: picks again, then `isActive` false, `enbRoutedNode`, `touchTime`.
  void dragging_done(const Vector2sh& point) override;
  /// @}

  /// \name Subscription (mouse, motion, passive motion and ticks)
  /// @{
  void set_enabled(bool enabled);
  bool is_enabled() const override { return m_enabled; }
  void register_events() override;
  void unregister_events() override;
  /// @}

  /// \name Picking
  /// @{
  unsigned get_first_selection_id() const override { return m_first_selection_id; }
  unsigned get_num_selection_ids() const override;
  void set_is_over(bool over) override { m_is_over = over; }
  void set_selection_id(unsigned id) override { m_selection_id = static_cast<int>(id); }
  /// @}

  bool is_over() const { return m_is_over; }
  bool is_active() const { return m_is_active; }
  double get_touch_time() const { return m_touch_time; }
  int get_selection_id() const { return m_selection_id; }
  void set_routed_node(Container* node) { m_routed_node = node; }
  Container* get_routed_node() const { return m_routed_node; }

private:
  //! Asks the graph to pick at (x, y), y from the bottom.
  void pick(int x, int y);

  bool m_enabled;
  Vector3f m_hit_normal;      //!< never assigned
  Vector3f m_hit_point;       //!< never assigned
  Vector2f m_hit_tex_coord;   //!< never assigned
  bool m_is_active;
  bool m_is_over;
  bool m_ex_activate;
  double m_touch_time;
  Container* m_routed_node;   //!< not owned
  int m_number_of_selection_ids;
  int m_selection_id;

  Scene_graph* m_scene_graph; //!< the owner, set by `set_attributes`
  unsigned m_first_selection_id;
  bool m_last_is_over;        //!< the last value of `isOver` cascaded
  bool m_pressed_over;
};

} // namespace VESK

#endif
