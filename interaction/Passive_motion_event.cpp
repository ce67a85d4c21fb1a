/*
 * Defines the constructor, which hands the position to the pointer-event base, and a method that
 * prints the event's name.
 */
#include "interaction/Passive_motion_event.h"

#include <iostream>

namespace VESK {

Passive_motion_event::Passive_motion_event(int x, int y)
  : Pointer_event<Passive_motion_event>(x, y) {}

void Passive_motion_event::identify() { std::cout << "Event: Passive_motion" << std::endl; }

} // namespace VESK
