#ifndef VESK_INTERACTION_KEY_LISTENER_H
#define VESK_INTERACTION_KEY_LISTENER_H

#include "core/Node.h"
#include "interaction/Agent.h"

namespace VESK {

class Draw_action;

/*! @brief Base of the key sensors: a node that draws nothing and listens to
 *  keyboard events while it is subscribed.
 *
 * Subscribing and leaving are the derived class's decision
 * (`register_events`, `unregister_events`); a listener that is destroyed
 * leaves the keyboard subscribers in any case.
 */
// The container base comes first: field callbacks are called through
// pointers to members of `Container`.
class Key_listener : public Node, public Agent {
public:
  //! Leaves the keyboard subscribers when still there.
  ~Key_listener() override;

  using Agent::handle;

  //! Draws nothing.
  void draw(Draw_action* action) override;

  /// \name Subscription to keyboard events
  /// @{
  void register_events();
  void unregister_events();
  /// @}

protected:
  //! @param proto true for the factory's prototype instance
  explicit Key_listener(bool proto);
};

} // namespace VESK

#endif
