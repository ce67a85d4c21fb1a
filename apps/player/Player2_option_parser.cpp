/*
 * Builds an untitled group of two viewport options bound straight to the parser's fields. It then
 * appends the group to the player group, so the options are listed and parsed with it.
 */
#include "apps/player/Player2_option_parser.h"

#include "apps/common/Checked_option_value.h"
#include "apps/common/Option_checks.h"

#include <boost/program_options/value_semantic.hpp>

#include <string>

namespace po = boost::program_options;

const float Player2_option_parser::s_def_viewport_scale = 1.0f;
const int Player2_option_parser::s_def_viewport_margin = 0;

Player2_option_parser::Player2_option_parser()
  : m_player2_opts(80),
    m_viewport_scale(s_def_viewport_scale),
    m_viewport_margin(s_def_viewport_margin)
{
  m_player2_opts.add_options()
    ("viewport-scale",
     (new VESK::Checked_option_value<float>(&m_viewport_scale, VESK::is_positive))
       ->default_value(s_def_viewport_scale),
     "scale viewport")
    ("viewport-margin", po::value<int>(&m_viewport_margin)->default_value(s_def_viewport_margin),
     "mrgin viewport");
  // This runs in the constructor, before init() adds m_player_opts to the option sets, so these
  // options are known wherever the player group is.
  m_player_opts.add(m_player2_opts);
}

Player2_option_parser::~Player2_option_parser() = default;

