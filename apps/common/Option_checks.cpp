#include "apps/common/Option_checks.h"

#include <climits>
#include <cmath>

namespace VESK {

// The window manager takes sizes and positions as ints; the option library
// reads "-1" as an unsigned int near 4 billion, so the sign is looked at too.
bool is_window_position(const std::string& text, const unsigned int& value)
{
  return text.find('-') == std::string::npos && value <= static_cast<unsigned int>(INT_MAX);
}

bool is_window_size(const std::string& text, const unsigned int& value)
{
  return value > 0 && is_window_position(text, value);
}

bool is_positive(const std::string& /* text */, const float& value)
{
  return std::isfinite(value) && value > 0;
}

} // namespace VESK
