/*
 * Delivers the event to each subscriber, iterating a copy so handlers may change subscriptions
 * meanwhile.
 */
#include "interaction/Event.h"

namespace VESK {

Event::~Event() = default;

void Event::handle()
{
  const Agent_set agents = get_set();
  for (Agent* agent : agents) handle(agent);
}

} // namespace VESK
