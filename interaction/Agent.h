#ifndef VESK_INTERACTION_AGENT_H
#define VESK_INTERACTION_AGENT_H

namespace VESK {

class Tick_event;
class Keyboard_event;
class Mouse_event;
class Motion_event;
class Passive_motion_event;
class Simulate_event;
class Stop_event;
class Start_event;
class Redraw_event;
class Reset_event;

/*! @brief Receiver of events.
 *
 * An agent subscribes to the event kinds it wants (each kind keeps its own
 * subscriber set, see `Event`) and overrides the matching handlers; the
 * others do nothing. An agent is expected to unsubscribe from every kind
 * before it is destroyed.
 */
class Agent {
public:
  virtual ~Agent();

  /// \name Handlers, one per event kind
  /// @{
  virtual void handle(Tick_event*) {}
  virtual void handle(Keyboard_event*) {}
  virtual void handle(Mouse_event*) {}
  virtual void handle(Motion_event*) {}
  virtual void handle(Passive_motion_event*) {}
  virtual void handle(Simulate_event*) {}
  virtual void handle(Stop_event*) {}
  virtual void handle(Start_event*) {}
  virtual void handle(Redraw_event*) {}
  virtual void handle(Reset_event*) {}
  /// @}

  //! Prints the agent's name on standard output when tracing.
  virtual void identify() = 0;
};

} // namespace VESK

#endif
