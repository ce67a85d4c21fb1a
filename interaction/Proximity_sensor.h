#ifndef VESK_INTERACTION_PROXIMITY_SENSOR_H
#define VESK_INTERACTION_PROXIMITY_SENSOR_H

#include "core/Node.h"
#include "core/Rotation.h"
#include "core/Vector3f.h"
#include "interaction/Agent.h"

namespace VESK {

class Container_proto;
class Element;
class Scene_graph;

/*! @brief A proximity sensor that scene files can hold and route from.
 *
 * While enabled it is subscribed to pointer events (mouse, motion and
 * passive motion), but it computes no proximity: it reacts to none of them
 * and cascades nothing. `position` and `orientation` change only through
 * routes into them.
 */
// The container base comes first: field callbacks are called through
// pointers to members of `Container`.
class Proximity_sensor : public Node, public Agent {
public:
  enum Field_id { ENABLED = 0, POSITION, ORIENTATION };

  static const char* s_tag;
  static Container_proto* s_prototype;
  static const bool s_def_enabled;

  /*! @param enabled whether the sensor starts enabled
   *  @param proto true for the factory's prototype instance, which never subscribes */
  Proximity_sensor(bool enabled, bool proto);
  //! Unsubscribes from the pointer events.
  ~Proximity_sensor() override;

  /// \name Agent (the handlers do nothing)
  /// @{
  using Agent::handle;
  void handle(Mouse_event* event) override;
  void handle(Motion_event* event) override;
  void handle(Passive_motion_event* event) override;
  //! "Agent: Proximity_sensor" on standard output.
  void identify() override;
  /// @}

  //! A new enabled, subscribed instance.
  Container* clone() override;
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;
  //! The node's attributes, then `enabled` (subscribing or unsubscribing at once).
  void set_attributes(Element* elem, Scene_graph* sg) override;
  void draw(Draw_action* action) override;
  const char* get_tag() const override { return s_tag; }

  /// \name Subscription (mouse, motion and passive motion)
  /// @{
  void set_enabled(bool enabled);
  bool is_enabled() const { return m_enabled; }
  void register_events();
  void unregister_events();
  /// @}

  const Vector3f& get_position() const { return m_position; }
  const Rotation& get_orientation() const { return m_orientation; }
  Scene_graph* get_scene_graph() const { return m_scene_graph; }

private:
  bool m_enabled;
  Vector3f m_position;
  Rotation m_orientation;

  Scene_graph* m_scene_graph;  //!< the owner, set by `set_attributes`
};

} // namespace VESK

#endif
