#ifndef VESK_INTERACTION_SCENE_H
#define VESK_INTERACTION_SCENE_H

#include "interaction/Agent.h"

namespace VESK {

class Window_manager;

/*! @brief The application scene that the window manager drives.
 *
 * The program calls `create_scene` after parsing its options; the window
 * manager then calls `init_scene` once, `draw_scene` and `reshape_scene` for
 * each of the scene's windows, `print_scene_help` at the end of its help and
 * `clear_scene` on Escape, just before the process exits with status 0.
 */
class Scene : public Agent {
public:
  //! Called once by the program after option parsing, before the window manager exists.
  virtual void create_scene() {}
  //! Never called by the library.
  virtual void destroy_scene() {}

  /*! @brief Creates the scene's windows through @p manager, then loads and
   *  prepares the scene.
   *  \pre No GL call is made before the first window exists.
   */
  virtual void init_scene(Window_manager* manager) = 0;

  //! Releases what the scene holds; the process ends right after.
  virtual void clear_scene(Window_manager* manager) = 0;

  /*! @brief Draws window @p window.
   *  @param swap out: the window manager swaps the buffers only when true
   *  @param accumulating in and out: while true the window manager keeps
   *         drawing frames (an accumulation run continues)
   *  @param one_pass true while an export runs or a mouse button is held, or
   *         when the window has no accumulation buffer: the frame is expected
   *         to be drawn completely now, without an accumulation run
   */
  virtual void draw_scene(unsigned int window, bool& swap, bool& accumulating, bool one_pass) = 0;

  //! Called after the viewport was set to the new size of window @p window.
  virtual void reshape_scene(unsigned int window, unsigned int width, unsigned int height) = 0;

  //! Prints the scene's own keys at the end of the window manager's help.
  virtual void print_scene_help() {}
};

} // namespace VESK

#endif
