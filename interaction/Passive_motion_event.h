#ifndef VESK_INTERACTION_PASSIVE_MOTION_EVENT_H
#define VESK_INTERACTION_PASSIVE_MOTION_EVENT_H

#include "interaction/Event_kind.h"

namespace VESK {

/*! @brief Pointer motion with no button down; y is counted from the bottom
 *  of the window. */
class Passive_motion_event : public Pointer_event<Passive_motion_event> {
public:
  explicit Passive_motion_event(int x = 0, int y = 0);

  void identify() override;
};

} // namespace VESK

#endif
