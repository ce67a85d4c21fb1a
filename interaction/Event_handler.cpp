/*
 * Stores the process-wide event queue; issue appends events it then owns, and process drains the
 * queue from the front until it is empty, including events issued meanwhile.
 */
#include "interaction/Event_handler.h"

#include "interaction/Event.h"

#include <cassert>
#include <utility>

namespace VESK {

std::deque<std::unique_ptr<Event>> Event_handler::s_queue;
int Event_handler::s_verbose_level = 0;

void Event_handler::issue(Event* event)
{
  assert(event && "Event_handler::issue(): expected an event");
  s_queue.emplace_back(event);
}

bool Event_handler::is_empty() { return s_queue.empty(); }

const Event* Event_handler::peek() { return s_queue.empty() ? nullptr : s_queue.front().get(); }

void Event_handler::process()
{
  while (!s_queue.empty()) {
    // The event is popped before dispatch, so peek shows the next one and handlers may issue more;
    // it is deleted at the end of its loop turn.
    std::unique_ptr<Event> event = std::move(s_queue.front());
    s_queue.pop_front();
    event->handle();
  }
}

} // namespace VESK
