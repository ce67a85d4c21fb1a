/*
 * Subscribes the listener to keyboard events and unsubscribes it; the destructor unsubscribes, so
 * later keyboard events no longer reach a destroyed listener.
 */
#include "interaction/Key_listener.h"

#include "interaction/Keyboard_event.h"

namespace VESK {

Key_listener::Key_listener(bool proto) : Node(proto) {}

Key_listener::~Key_listener() { unregister_events(); }

void Key_listener::draw(Draw_action* /* action */) {}

void Key_listener::register_events() { Keyboard_event::subscribe(this); }

void Key_listener::unregister_events() { Keyboard_event::unsubscribe(this); }

} // namespace VESK
