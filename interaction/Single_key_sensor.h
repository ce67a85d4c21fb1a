#ifndef VESK_INTERACTION_SINGLE_KEY_SENSOR_H
#define VESK_INTERACTION_SINGLE_KEY_SENSOR_H

#include "interaction/Key_listener.h"

namespace VESK {

class Container_proto;
class Element;
class Field_info;
class Scene_graph;

/*! @brief Watches one key: each press toggles a boolean state, or steps an
 *  integer state modulo `numberOfStates`.
 *
 * Keys are compared as raw bytes ("A" does not react to a). A sensor made
 * by the factory listens from its creation until it is destroyed. A number
 * of states below 1 is refused (the last good one, at first 2, is kept).
 */
// The container base comes first (through `Key_listener`): field callbacks
// are called through pointers to members of `Container`.
class Single_key_sensor : public Key_listener {
public:
  enum Field_id { PRESS = 0, PRESS_TIME, STATE, INT_STATE, NUMBER_OF_STATES };

  static const char* s_tag;
  static Container_proto* s_prototype;
  static const int s_def_num_states;

  //! @param proto true for the factory's prototype instance, which never subscribes
  explicit Single_key_sensor(bool proto = false);

  /// \name Agent
  /// @{
  using Agent::handle;
  /*! For the watched key: cascades `press` and `pressTime`, then toggles
   *  `state` (boolean mode) or steps `intState`, and cascades it. */
  void handle(Keyboard_event* event) override;
  //! "Agent: Single_key_sensor" on standard output.
  void identify() override;
  /// @}

  //! A new instance, already listening to keys.
  Container* clone() override;
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;
  /*! The node's attributes, then `key` (the first character of a quoted
   *  text), `numberOfStates`, `boolean`, `state` and `intState`. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override { return s_tag; }

  //! Refuses a routed `numberOfStates` below 1.
  void number_of_states_changed(Field_info* info);

  unsigned char get_key() const { return m_key; }
  bool is_boolean() const { return m_boolean; }
  bool get_state() const { return m_state; }
  int get_int_state() const { return m_int_state; }
  int get_number_of_states() const { return m_number_of_states; }

private:
  bool m_press;
  double m_press_time;        //!< never assigned: carries 0
  bool m_state;
  int m_int_state;
  int m_number_of_states;

  unsigned char m_key;        //!< an attribute only
  bool m_boolean;             //!< an attribute only: true toggles `state`, false steps `intState`
  int m_accepted_number_of_states; //!< the last count of at least 1
};

} // namespace VESK

#endif
