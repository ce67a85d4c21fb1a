/*
 * Defines the player's own option group, binding each boolean option straight to a member with its
 * default. It joins that group and the window group into every option set of the base parser. A
 * parse runs the base parse, insists on an input file, and then hands the variable map to the
 * window options. get_file_name reads the first input file from the map.
 */
#include "apps/player/Player_option_parser.h"

#include <boost/program_options/value_semantic.hpp>

#include <vector>

namespace po = boost::program_options;

const bool Player_option_parser::s_def_grid = false;
const bool Player_option_parser::s_def_display_texture_info = false;
const bool Player_option_parser::s_def_display_geometry_info = false;
const bool Player_option_parser::s_def_bench = false;

Player_option_parser::Player_option_parser()
  : m_player_opts("Player options", 80),
    m_grid(s_def_grid),
    m_display_texture_info(s_def_display_texture_info),
    m_display_geometry_info(s_def_display_geometry_info),
    m_bench(s_def_bench)
{
  m_player_opts.add_options()
    ("grid,G", po::value<bool>(&m_grid)->default_value(s_def_grid), "draw grid")
    ("display-texture-info",
     po::value<bool>(&m_display_texture_info)->default_value(s_def_display_texture_info),
     "display texture information")
    ("display-geometry-info",
     po::value<bool>(&m_display_geometry_info)->default_value(s_def_display_geometry_info),
     "display geometry information")
    ("bench", po::value<bool>(&m_bench)->default_value(s_def_bench), "bench");
}

Player_option_parser::~Player_option_parser() = default;

void Player_option_parser::init()
{
  // The same two groups go into all four sets, so the command line, configuration file,
  // environment and help all list the window options ahead of the player options.
  for (po::options_description* set :
       {&m_visible_opts, &m_cmd_line_opts, &m_config_file_opts, &m_environment_opts})
    set->add(m_window_opts).add(m_player_opts);
}

void Player_option_parser::operator()(int argc, char** argv)
{
  VESK::Option_parser::operator()(argc, argv);
  // An empty first name counts as missing too, since get_file_name returns an empty string in both
  // cases; the window options are applied only after this check passes.
  if (get_file_name().empty()) throw Input_file_missing_error();
  VESK::Window_option_parser::operator()(m_variable_map);
}

std::string Player_option_parser::get_file_name() const
{
  // The count check matters: as<>() on an absent key would throw boost::bad_any_cast instead of
  // giving an empty name.
  if (!m_variable_map.count("input-file")) return std::string();
  const auto& files = m_variable_map["input-file"].as<std::vector<std::string>>();
  return files.empty() ? std::string() : files.front();
}
