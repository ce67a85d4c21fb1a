#ifndef VESK_INTERACTION_EVENT_H
#define VESK_INTERACTION_EVENT_H

#include <set>

namespace VESK {

class Agent;

/*! @brief Base of the event kinds.
 *
 * Each kind keeps a process-wide set of subscribed agents (see
 * `Event_kind`). Events are allocated with `new` by their producer, queued in
 * the `Event_handler` and deleted by it after dispatch.
 */
class Event {
public:
  //! Subscribers of one kind, in ascending address order.
  using Agent_set = std::set<Agent*>;

  //! Calls the agent's handler for this kind.
  virtual void handle(Agent* agent) = 0;
  //! The subscriber set of this kind.
  virtual const Agent_set& get_set() const = 0;
  virtual ~Event();
  //! Prints the kind's name and a newline on standard output.
  virtual void identify() = 0;

  /*! @brief Hands the event to every subscriber of its kind.
   *
   * The set is copied first: agents that subscribe or unsubscribe during
   * the dispatch change only later events.
   */
  void handle();
};

} // namespace VESK

#endif
