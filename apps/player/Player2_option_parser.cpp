#include "apps/player/Player2_option_parser.h"

#include "apps/player/Checked_option_value.h"

#include <boost/program_options/value_semantic.hpp>

#include <cmath>
#include <string>

namespace po = boost::program_options;

namespace {

// A view of no size, a mirrored one or an infinite one cannot be drawn.
bool is_viewport_scale(const std::string& /* text */, const float& value)
{
  return std::isfinite(value) && value > 0;
}

} // namespace

const float Player2_option_parser::s_def_viewport_scale = 1.0f;
const int Player2_option_parser::s_def_viewport_margin = 0;

Player2_option_parser::Player2_option_parser()
  : m_player2_opts(80),
    m_viewport_scale(s_def_viewport_scale),
    m_viewport_margin(s_def_viewport_margin)
{
  m_player2_opts.add_options()
    ("viewport-scale",
     (new VESK::Checked_option_value<float>(&m_viewport_scale, is_viewport_scale))
       ->default_value(s_def_viewport_scale),
     "scale viewport")
    ("viewport-margin", po::value<int>(&m_viewport_margin)->default_value(s_def_viewport_margin),
     "mrgin viewport");
  m_player_opts.add(m_player2_opts);
}

Player2_option_parser::~Player2_option_parser() = default;

