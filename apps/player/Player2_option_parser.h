#ifndef VESK_APPS_PLAYER_PLAYER2_OPTION_PARSER_H
#define VESK_APPS_PLAYER_PLAYER2_OPTION_PARSER_H

#include "apps/player/Player_option_parser.h"

#include <boost/program_options/options_description.hpp>

/*! @brief The player options with the viewport scale and margin of the two
 *  side-by-side views, listed at the end of "Player options". A viewport
 *  scale that is not a positive finite number is an invalid option value.
 */
class Player2_option_parser : public Player_option_parser {
public:
  static const float s_def_viewport_scale;
  static const int s_def_viewport_margin;

  Player2_option_parser();
  ~Player2_option_parser() override;

  //! Each view's size relative to half the window, about the view's centre.
  float get_viewport_scale() const { return m_viewport_scale; }
  //! Pixels by which both views move toward the middle (may be negative).
  int get_viewport_margin() const { return m_viewport_margin; }

protected:
  //! The untitled group placed inside "Player options".
  boost::program_options::options_description m_player2_opts;

  float m_viewport_scale;
  int m_viewport_margin;
};

#endif
