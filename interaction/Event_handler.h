#ifndef VESK_INTERACTION_EVENT_HANDLER_H
#define VESK_INTERACTION_EVENT_HANDLER_H

#include <deque>
#include <memory>

namespace VESK {

class Event;

/*! @brief The process-wide queue of pending events, first in, first out.
 *
 * The window manager's input callbacks issue events; its idle callback
 * processes them.
 */
class Event_handler {
public:
  //! Pending events, owned: each is deleted once dispatched, or at exit.
  static std::deque<std::unique_ptr<Event>> s_queue;
  //! Stored only.
  static int s_verbose_level;

  /*! @brief Appends @p event to the queue and takes ownership of it.
   *  \pre @p event is not null and was allocated with `new`.
   */
  static void issue(Event* event);
  //! Whether no event is pending.
  static bool is_empty();
  /*! The event to be dispatched next (while `process` runs: the one after
   *  the event being dispatched), or null; still owned by the queue. */
  static const Event* peek();
  /*! @brief Dispatches and deletes the pending events in order, including
   *  those issued by handlers while it runs.
   */
  static void process();
};

} // namespace VESK

#endif
