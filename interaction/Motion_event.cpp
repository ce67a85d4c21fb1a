/*
 * Builds motion events from a pointer position and prints their kind name.
 */
#include "interaction/Motion_event.h"

#include <iostream>

namespace VESK {

Motion_event::Motion_event(int x, int y) : Pointer_event<Motion_event>(x, y) {}

void Motion_event::identify() { std::cout << "Event: Motion" << std::endl; }

} // namespace VESK
