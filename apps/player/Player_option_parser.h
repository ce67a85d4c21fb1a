#ifndef VESK_APPS_PLAYER_PLAYER_OPTION_PARSER_H
#define VESK_APPS_PLAYER_PLAYER_OPTION_PARSER_H

#include "apps/player/Window_option_parser.h"
#include "interaction/Option_parser.h"

#include <boost/program_options/errors.hpp>
#include <boost/program_options/options_description.hpp>

#include <string>

/*! @brief The player's options: the library's, the window options and the
 *  group "Player options".
 *
 * Boolean options take a value ("--grid true"); they are not switches.
 */
class Player_option_parser : public VESK::Option_parser, public VESK::Window_option_parser {
public:
  //! No input file was named on the command line.
  class Input_file_missing_error : public boost::program_options::error {
  public:
    Input_file_missing_error() : boost::program_options::error("input file missing!") {}
  };

  static const bool s_def_grid;
  static const bool s_def_display_texture_info;
  static const bool s_def_display_geometry_info;
  static const bool s_def_bench;

  Player_option_parser();
  ~Player_option_parser() override;

  /*! @brief Adds the window group and then the player group to each of the
   *  library's option sets: the command line, the configuration file and
   *  help know them.
   *  \pre called once, right after construction and before the parse
   */
  void init();

  /*! @brief Parses @p argv and `.vesk.cfg` (see `VESK::Option_parser`),
   *  then applies the window options.
   *
   * Throws `Input_file_missing_error` when no input file, or an empty name,
   * was given; option errors propagate as the option library's exceptions.
   */
  void operator()(int argc, char** argv);

  //! The first input file named, or an empty string.
  std::string get_file_name() const;

  bool is_grid() const { return m_grid; }
  bool is_display_texture_info() const { return m_display_texture_info; }
  bool is_display_geometry_info() const { return m_display_geometry_info; }
  bool is_bench() const { return m_bench; }

protected:
  //! The group "Player options".
  boost::program_options::options_description m_player_opts;

  bool m_grid;
  bool m_display_texture_info;
  bool m_display_geometry_info;
  bool m_bench;
};

#endif
