#include "apps/common/Option_checks.h"

#include "interaction/Option_parser.h"
#include "interaction/Sim.h"

#include <boost/program_options/cmdline.hpp>
#include <boost/program_options/errors.hpp>

#include <cmath>

namespace VESK {

namespace po = boost::program_options;

namespace {

//! X addresses pixels with 16-bit signed coordinates, and a window's size in
//! 16 bits: a larger window wraps, or reaches the GL as one it cannot hold.
const unsigned int s_max_x_coordinate = Sim::s_max_x_coordinate;

// The option library reads "-1" as an unsigned int near 4 billion, so the
// sign is looked at too.
bool is_unsigned_at_most(const std::string& text, unsigned int value, unsigned int most)
{
  return text.find('-') == std::string::npos && value <= most;
}

} // namespace

bool is_window_position(const std::string& text, const unsigned int& value)
{
  return is_unsigned_at_most(text, value, s_max_x_coordinate);
}

bool is_window_size(const std::string& text, const unsigned int& value)
{
  return value > 0 && is_unsigned_at_most(text, value, s_max_x_coordinate);
}

bool is_positive(const std::string& /* text */, const float& value)
{
  return std::isfinite(value) && value > 0;
}

bool is_field_of_view(const std::string& /* text */, const float& value)
{
  // Zero gives an infinite frustum, a negative angle a mirrored view, and
  // from a half turn on the frustum opens backwards.
  return value > 0 && value < static_cast<float>(M_PI);
}

Window_size_bound largest_window_size()
{
  // The same bound holds the window on every resize.
  Window_size_bound bound{0, 0};
  Sim::get_largest_window_size(bound.m_width, bound.m_height);
  return bound;
}

std::string window_size_refusal(const Option_parser& parser, unsigned int width, unsigned int height)
{
  const Window_size_bound bound = largest_window_size();
  const char* name = width > bound.m_width ? "width" : height > bound.m_height ? "height" : nullptr;
  if (!name) return std::string();
  po::invalid_option_value error(std::to_string(name[0] == 'w' ? width : height));
  error.set_option_name(name);
  error.set_prefix(parser.is_on_command_line(name) ? int(po::command_line_style::allow_long) : 0);
  return error.what();
}

} // namespace VESK
