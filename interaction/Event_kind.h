#ifndef VESK_INTERACTION_EVENT_KIND_H
#define VESK_INTERACTION_EVENT_KIND_H

#include "interaction/Agent.h"
#include "interaction/Event.h"

namespace VESK {

/*! @brief One event kind: its subscriber set and its dispatch.
 *
 * `Derived` is the event class itself; `handle(Agent*)` calls the agent's
 * handler for `Derived`. Subscribing twice keeps one entry, so an agent
 * receives each event once.
 */
template <typename Derived>
class Event_kind : public Event {
public:
  using Event::handle;

  /*! @brief The agents subscribed to this kind.
   *
   * Made on first use, so that agents constructed during static
   * initialisation can subscribe.
   */
  static Agent_set& subscribers();

  //! Adds @p agent to the subscribers of this kind.
  static void subscribe(Agent* agent) { subscribers().insert(agent); }
  //! Removes @p agent from the subscribers of this kind.
  static void unsubscribe(Agent* agent) { subscribers().erase(agent); }

  void handle(Agent* agent) override { agent->handle(static_cast<Derived*>(this)); }
  const Agent_set& get_set() const override { return subscribers(); }
};

template <typename Derived>
Event::Agent_set& Event_kind<Derived>::subscribers()
{
  static Agent_set s_set;
  return s_set;
}

/*! @brief An event kind that carries a window position.
 *
 * x is counted from the left; whether y is counted from the top or the
 * bottom is told by each kind.
 */
template <typename Derived>
class Pointer_event : public Event_kind<Derived> {
public:
  Pointer_event(int x, int y) : m_x(x), m_y(y) {}

  int get_x() const { return m_x; }
  int get_y() const { return m_y; }
  void set_x(int x) { m_x = x; }
  void set_y(int y) { m_y = y; }

private:
  int m_x;
  int m_y;
};

} // namespace VESK

#endif
