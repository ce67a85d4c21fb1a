/*
 * Declares the "Window options" group, whose checked values are written into this parser's own
 * members, and passes the parsed size, position and full-screen flag on to the simulator. The
 * constructor must run before the command line is parsed, and operator() reads the variables map
 * only after that parse.
 */
#include "apps/player/Window_option_parser.h"

#include "apps/common/Checked_option_value.h"
#include "apps/common/Option_checks.h"
#include "interaction/Sim.h"

#include <boost/program_options/value_semantic.hpp>

#include <string>

namespace po = boost::program_options;

namespace VESK {

namespace {

// Size and position values share one unsigned type but get different range checks, chosen by the
// size flag.
po::typed_value<unsigned int>* window_value(unsigned int* store, bool size)
{
  return new Checked_option_value<unsigned int>(store, size ? is_window_size : is_window_position);
}

} // namespace

const unsigned int Window_option_parser::s_def_width = 720;
const unsigned int Window_option_parser::s_def_height = 576;
const unsigned int Window_option_parser::s_def_x = 0;
const unsigned int Window_option_parser::s_def_y = 0;
const bool Window_option_parser::s_def_full_screen = false;

// The 80 is the line length that the group's help text is wrapped to.
Window_option_parser::Window_option_parser()
  : m_window_opts("Window options", 80),
    m_width(s_def_width),
    m_height(s_def_height),
    m_x(s_def_x),
    m_y(s_def_y),
    m_full_screen(s_def_full_screen)
{
  // Every option has a default, so each key is in the variables map even when it was not typed,
  // and the as<> reads in operator() find it.
  m_window_opts.add_options()
    ("width,W", window_value(&m_width, true)->default_value(s_def_width), "window width")
    ("height,H", window_value(&m_height, true)->default_value(s_def_height), "window height")
    ("x,X", window_value(&m_x, false)->default_value(s_def_x), "window origin X position")
    ("y,Y", window_value(&m_y, false)->default_value(s_def_y), "window origin Y position")
    ("full-screen,F", po::value<bool>(&m_full_screen)->default_value(s_def_full_screen),
     "full screen");
}

Window_option_parser::~Window_option_parser() = default;

void Window_option_parser::operator()(po::variables_map& variable_map)
{
  const unsigned int width = variable_map["width"].as<unsigned int>();
  const unsigned int height = variable_map["height"].as<unsigned int>();
  const unsigned int x = variable_map["x"].as<unsigned int>();
  const unsigned int y = variable_map["y"].as<unsigned int>();
  Sim::set_window_size(width, height);
  if (x != 0 || y != 0) Sim::set_window_position(x, y);
  Sim::set_full_screen(variable_map["full-screen"].as<bool>());
}

} // namespace VESK
