#ifndef VESK_INTERACTION_REDRAW_EVENT_H
#define VESK_INTERACTION_REDRAW_EVENT_H

#include "interaction/Event_kind.h"

namespace VESK {

/*! @brief An event that asks the window manager to redraw;
 *  the library itself never issues one. */
class Redraw_event : public Event_kind<Redraw_event> {
public:
  void identify() override;
};

} // namespace VESK

#endif
