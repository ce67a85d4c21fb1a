#ifndef VESK_INTERACTION_KEYBOARD_EVENT_H
#define VESK_INTERACTION_KEYBOARD_EVENT_H

#include "interaction/Event_kind.h"

namespace VESK {

/*! @brief A key press in a window.
 *
 * x and y are the pointer position as GLUT gives it, y counted from the top
 * of the window.
 */
class Keyboard_event : public Event_kind<Keyboard_event> {
public:
  explicit Keyboard_event(unsigned char key = 0, int x = 0, int y = 0, bool pressed = true);

  void identify() override;

  unsigned char get_key() const { return m_key; }
  void set_key(unsigned char key) { m_key = key; }
  int get_x() const { return m_x; }
  void set_x(int x) { m_x = x; }
  int get_y() const { return m_y; }
  void set_y(int y) { m_y = y; }
  bool get_pressed() const { return m_pressed; }
  void set_pressed(bool pressed) { m_pressed = pressed; }

private:
  unsigned char m_key;
  int m_x;
  int m_y;          //!< from the top
  bool m_pressed;   //!< always true: only presses are reported
};

} // namespace VESK

#endif
