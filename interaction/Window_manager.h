#ifndef VESK_INTERACTION_WINDOW_MANAGER_H
#define VESK_INTERACTION_WINDOW_MANAGER_H

#include <string>

namespace VESK {

//! @brief What a scene asks of the window manager that drives it.
class Window_manager {
public:
  virtual ~Window_manager();

  /*! @brief Opens a window titled @p title and makes it current.
   *  @return the window's index, or -1 (as unsigned) when no more windows
   *          can be opened
   */
  virtual unsigned int create_window(const std::string& title) = 0;

  //! Closes window @p index.
  virtual void destroy_window(unsigned int index) = 0;
};

} // namespace VESK

#endif
