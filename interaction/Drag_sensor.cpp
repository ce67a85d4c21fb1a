/*
 * Keeps the button state and the last two pointer positions, and turns raw button and move events
 * into drag hooks that subclasses override. A press sets both positions to the press point, and
 * each move or release shifts current into previous. A release calls the general hook before the
 * button's own, while the button still reads as down.
 */
#include "interaction/Drag_sensor.h"

#include <algorithm>

namespace VESK {

namespace {

const int s_left_button = 0;
const int s_right_button = 2;
const int s_state_down = 0;
const int s_state_up = 1;

//! A window coordinate kept within the range of the point's components.
short to_short(int value)
{
  // Out-of-range values are clamped, not wrapped: 40000 becomes 32767 and -40000 becomes -32768.
  return static_cast<short>(std::max(-32768, std::min(32767, value)));
}

} // namespace

Drag_sensor::Drag_sensor() :
  m_control_down(false),
  m_shift_down(false),
  m_left_down(false),
  m_right_down(false),
  m_dragging(false)
{}

Drag_sensor::~Drag_sensor() = default;

void Drag_sensor::dispatch_button(int button, int state, int x, int y)
{
  if (button == s_left_button) {
    if (state == s_state_up) left_button_up(x, y);
    else if (state == s_state_down) left_button_down(x, y);
  }
  else if (button == s_right_button) {
    if (state == s_state_up) right_button_up(x, y);
    else if (state == s_state_down) right_button_down(x, y);
  }
}

void Drag_sensor::left_button_down(int x, int y)
{
  m_left_down = true;
  m_current.set(to_short(x), to_short(y));
  // With previous equal to current, the first move after the press gives a drag that starts at the
  // press point.
  m_previous = m_current;
  start_dragging(m_current);
  start_left_dragging(m_current);
}

void Drag_sensor::right_button_down(int x, int y)
{
  m_right_down = true;
  m_current.set(to_short(x), to_short(y));
  m_previous = m_current;
  start_dragging(m_current);
  start_right_dragging(m_current);
}

void Drag_sensor::left_button_up(int x, int y)
{
  m_previous = m_current;
  m_current.set(to_short(x), to_short(y));
  dragging_done(m_current);
  left_dragging_done(m_current);
  m_left_down = false;
}

void Drag_sensor::right_button_up(int x, int y)
{
  m_previous = m_current;
  m_current.set(to_short(x), to_short(y));
  dragging_done(m_current);
  right_dragging_done(m_current);
  m_right_down = false;
}

void Drag_sensor::mouse_move(int x, int y)
{
  m_previous = m_current;
  m_current.set(to_short(x), to_short(y));
  if (!m_left_down && !m_right_down) return;
  // Set on any move with a button down, even when the pointer has not changed position between
  // events.
  m_dragging = true;
  mouse_drag(m_previous, m_current);
  // With both buttons down, a move calls both button hooks after the general one.
  if (m_left_down) left_mouse_drag(m_previous, m_current);
  if (m_right_down) right_mouse_drag(m_previous, m_current);
}

void Drag_sensor::start_left_dragging(const Vector2sh&) {}
void Drag_sensor::start_right_dragging(const Vector2sh&) {}
void Drag_sensor::left_mouse_drag(const Vector2sh&, const Vector2sh&) {}
void Drag_sensor::right_mouse_drag(const Vector2sh&, const Vector2sh&) {}
void Drag_sensor::left_dragging_done(const Vector2sh&) {}
void Drag_sensor::right_dragging_done(const Vector2sh&) {}
void Drag_sensor::start_dragging(const Vector2sh&) {}
void Drag_sensor::mouse_drag(const Vector2sh&, const Vector2sh&) {}
void Drag_sensor::dragging_done(const Vector2sh&) {}

} // namespace VESK
