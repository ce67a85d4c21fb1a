/*
 * Builds mouse events from a button, its state and a position, and prints their kind name.
 */
#include "interaction/Mouse_event.h"

#include <iostream>

namespace VESK {

Mouse_event::Mouse_event(int button, int state, int x, int y)
  : Pointer_event<Mouse_event>(x, y), m_button(button), m_state(state)
{}

void Mouse_event::identify() { std::cout << "Event: Mouse" << std::endl; }

} // namespace VESK
