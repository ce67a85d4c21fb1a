#ifndef VESK_INTERACTION_START_EVENT_H
#define VESK_INTERACTION_START_EVENT_H

#include "interaction/Event_kind.h"

namespace VESK {

/*! @brief An event that asks the window manager to start the simulation;
 *  the library itself never issues one. */
class Start_event : public Event_kind<Start_event> {
public:
  void identify() override;
};

} // namespace VESK

#endif
