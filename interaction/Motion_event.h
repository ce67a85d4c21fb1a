#ifndef VESK_INTERACTION_MOTION_EVENT_H
#define VESK_INTERACTION_MOTION_EVENT_H

#include "interaction/Event_kind.h"

namespace VESK {

/*! @brief Pointer motion with a button held down; y is counted from the
 *  bottom of the window. */
class Motion_event : public Pointer_event<Motion_event> {
public:
  explicit Motion_event(int x = 0, int y = 0);

  void identify() override;
};

} // namespace VESK

#endif
