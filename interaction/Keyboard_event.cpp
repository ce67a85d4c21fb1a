/*
 * Builds keyboard events and prints their kind name; dispatch comes from
 * Event_kind<Keyboard_event>.
 */
#include "interaction/Keyboard_event.h"

#include <iostream>

namespace VESK {

Keyboard_event::Keyboard_event(unsigned char key, int x, int y, bool pressed)
  : m_key(key), m_x(x), m_y(y), m_pressed(pressed)
{}

void Keyboard_event::identify() { std::cout << "Event: Keyboard" << std::endl; }

} // namespace VESK
