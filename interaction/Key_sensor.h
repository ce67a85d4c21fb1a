#ifndef VESK_INTERACTION_KEY_SENSOR_H
#define VESK_INTERACTION_KEY_SENSOR_H

#include "core/Key_sensor_interface.h"
#include "interaction/Key_listener.h"

namespace VESK {

class Container_proto;
class Element;
class Field_info;
class Scene_graph;

/*! @brief Reports every key pressed in the window through `keyPress`.
 *
 * Only one key sensor of a scene graph listens at a time: the one last
 * activated (by the graph's binding, or by a value routed into `isActive`).
 * `keyPress` and `keyRelease` share one value, as do `actionKeyPress` and
 * `actionKeyRelease`; the action and modifier keys are never written.
 */
// The container base comes first (through `Key_listener`): field callbacks
// are called through pointers to members of `Container`.
class Key_sensor : public Key_listener, public Key_sensor_interface {
public:
  enum Field_id {
    KEY_PRESS = 0,
    KEY_RELEASE,
    ACTION_KEY_PRESS,
    ACTION_KEY_RELEASE,
    SHIFT_KEY,
    CONTROL_KEY,
    ALT_KEY,
    IS_ACTIVE
  };

  static const char* s_tag;
  static Container_proto* s_prototype;
  static const bool s_def_enabled;

  explicit Key_sensor(bool proto = false);
  //! Stops being its graph's sensor to activate (the base leaves the keyboard subscribers).
  ~Key_sensor() override;

  /// \name Agent
  /// @{
  using Agent::handle;
  //! Stores the key and cascades `keyPress` (or `keyRelease` for a release).
  void handle(Keyboard_event* event) override;
  //! "Agent: Key_sensor" on standard output.
  void identify() override;
  /// @}

  Container* clone() override;
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;
  /*! The node's attributes, then `enabled`; an enabled sensor becomes the
   *  graph's key sensor (the last one read wins). */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override { return s_tag; }

  /*! Makes this sensor its graph's listening one: the previous one is
   *  deactivated and cascades `isActive` false, then this one cascades
   *  `isActive` true. The change callback of `isActive`. */
  void activate(Field_info* info);
  //! As above; called by the scene graph when it binds.
  void activate() override;
  //! Stores `isActive` and subscribes (true) or unsubscribes; clears the pressed flag.
  void set_active(bool active);

  int get_key() const { return m_key; }
  bool is_active() const { return m_is_active; }
  bool is_enabled() const { return m_enabled; }

private:
  int m_key;              //!< `keyPress` and `keyRelease`
  int m_action_key;       //!< `actionKeyPress` and `actionKeyRelease`
  bool m_shift_key;
  bool m_control_key;
  bool m_alt_key;
  bool m_is_active;

  Scene_graph* m_scene_graph; //!< the owner, set by `set_attributes`
  bool m_enabled;             //!< an attribute only
  bool m_pressed;
};

} // namespace VESK

#endif
