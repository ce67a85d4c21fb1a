#include "apps/player/Player2_option_parser.h"

#include <boost/lexical_cast.hpp>
#include <boost/program_options/cmdline.hpp>
#include <boost/program_options/errors.hpp>
#include <boost/program_options/value_semantic.hpp>

#include <cmath>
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
    ("viewport-scale", po::value<float>(&m_viewport_scale)->default_value(s_def_viewport_scale),
     "scale viewport")
    ("viewport-margin", po::value<int>(&m_viewport_margin)->default_value(s_def_viewport_margin),
     "mrgin viewport");
  m_player_opts.add(m_player2_opts);
}

Player2_option_parser::~Player2_option_parser() = default;

void Player2_option_parser::operator()(int argc, char** argv)
{
  Player_option_parser::operator()(argc, argv);
  // A view of no size, a mirrored one or an infinite one cannot be drawn.
  if (!(std::isfinite(m_viewport_scale) && m_viewport_scale > 0))
    throw po::validation_error(po::validation_error::invalid_option_value, "viewport-scale",
                               boost::lexical_cast<std::string>(m_viewport_scale),
                               po::command_line_style::allow_long);
}
