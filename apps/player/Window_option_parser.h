#ifndef VESK_APPS_PLAYER_WINDOW_OPTION_PARSER_H
#define VESK_APPS_PLAYER_WINDOW_OPTION_PARSER_H

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/variables_map.hpp>

namespace VESK {

/*! @brief The group "Window options": size, position and full screen of the
 *  windows the program opens.
 */
class Window_option_parser {
public:
  static const unsigned int s_def_width;
  static const unsigned int s_def_height;
  static const unsigned int s_def_x;
  static const unsigned int s_def_y;
  static const bool s_def_full_screen;

  Window_option_parser();
  virtual ~Window_option_parser();

  /*! @brief Hands the window options to the window manager: the size, the
   *  position (only when x or y is not 0, so that the default staggered
   *  positions stay otherwise) and full screen.
   *  \pre @p variable_map was notified with this group's options.
   */
  void operator()(boost::program_options::variables_map& variable_map);

  unsigned int get_width() const { return m_width; }
  unsigned int get_height() const { return m_height; }
  unsigned int get_x() const { return m_x; }
  unsigned int get_y() const { return m_y; }
  bool is_full_screen() const { return m_full_screen; }

protected:
  //! The group "Window options".
  boost::program_options::options_description m_window_opts;

  unsigned int m_width;
  unsigned int m_height;
  unsigned int m_x;
  unsigned int m_y;
  bool m_full_screen;
};

} // namespace VESK

#endif
