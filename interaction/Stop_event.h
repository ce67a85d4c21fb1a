#ifndef VESK_INTERACTION_STOP_EVENT_H
#define VESK_INTERACTION_STOP_EVENT_H

#include "interaction/Event_kind.h"

namespace VESK {

/*! @brief An event that asks the window manager to stop the simulation;
 *  the library itself never issues one. */
class Stop_event : public Event_kind<Stop_event> {
public:
  void identify() override;
};

} // namespace VESK

#endif
