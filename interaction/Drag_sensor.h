#ifndef VESK_INTERACTION_DRAG_SENSOR_H
#define VESK_INTERACTION_DRAG_SENSOR_H

#include "core/Vector2sh.h"

namespace VESK {

/*! @brief Turns mouse buttons and motion into drag callbacks: start, move
 *  and done, for the left and the right button and for any button.
 *
 * Points are window pixels, y counted from the bottom. The hooks are empty
 * here; the touch and navigation sensors override the ones they need.
 * Nothing in the library sets the control or shift flags.
 */
class Drag_sensor {
public:
  Drag_sensor();
  virtual ~Drag_sensor();

  /// \name Button and motion input
  /// @{
  virtual void left_button_down(int x, int y);
  virtual void left_button_up(int x, int y);
  virtual void right_button_down(int x, int y);
  virtual void right_button_up(int x, int y);
  //! A move with no button down only records the point.
  virtual void mouse_move(int x, int y);
  /// @}

  /// \name Hooks (empty by default)
  /// @{
  virtual void start_left_dragging(const Vector2sh& point);
  virtual void start_right_dragging(const Vector2sh& point);
  virtual void left_mouse_drag(const Vector2sh& from, const Vector2sh& to);
  virtual void right_mouse_drag(const Vector2sh& from, const Vector2sh& to);
  virtual void left_dragging_done(const Vector2sh& point);
  virtual void right_dragging_done(const Vector2sh& point);
  //! Any button pressed.
  virtual void start_dragging(const Vector2sh& point);
  //! The pointer moved with a button down.
  virtual void mouse_drag(const Vector2sh& from, const Vector2sh& to);
  //! Any button released.
  virtual void dragging_done(const Vector2sh& point);
  /// @}

  bool is_left_mouse_down() const { return m_left_down; }
  bool is_right_mouse_down() const { return m_right_down; }
  bool is_control_down() const { return m_control_down; }
  bool is_shift_down() const { return m_shift_down; }
  //! Set by the first move with a button down; only `set_is_mouse_drag` clears it.
  bool is_mouse_drag() const { return m_dragging; }
  void set_is_mouse_drag(bool dragging) { m_dragging = dragging; }

protected:
  /*! Dispatches a mouse button event: button 0 (left) and 2 (right), state
   *  0 down and 1 up; other buttons are ignored. */
  void dispatch_button(int button, int state, int x, int y);

private:
  bool m_control_down;
  bool m_shift_down;
  bool m_left_down;
  bool m_right_down;
  bool m_dragging;
  Vector2sh m_previous;
  Vector2sh m_current;
};

} // namespace VESK

#endif
