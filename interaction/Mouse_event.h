#ifndef VESK_INTERACTION_MOUSE_EVENT_H
#define VESK_INTERACTION_MOUSE_EVENT_H

#include "interaction/Event_kind.h"

namespace VESK {

/*! @brief A mouse button going down or up; y is counted from the bottom of
 *  the window.
 */
class Mouse_event : public Pointer_event<Mouse_event> {
public:
  /*! @param button 0 left, 1 middle, 2 right (GLUT's numbering)
   *  @param state 0 down, 1 up (`GLUT_DOWN`, `GLUT_UP`)
   */
  explicit Mouse_event(int button = 0, int state = 0, int x = 0, int y = 0);

  void identify() override;

  int get_button() const { return m_button; }
  void set_button(int button) { m_button = button; }
  int get_state() const { return m_state; }
  void set_state(int state) { m_state = state; }

private:
  int m_button;
  int m_state;
};

} // namespace VESK

#endif
