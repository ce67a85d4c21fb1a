#include "apps/common/Option_checks.h"

#include <cmath>

namespace VESK {

namespace {

// The option library reads "-1" as an unsigned int near 4 billion, so the
// sign is looked at too.
bool is_unsigned_at_most(const std::string& text, unsigned int value, unsigned int most)
{
  return text.find('-') == std::string::npos && value <= most;
}

} // namespace

// X keeps window positions in 16 signed bits and sizes in 16 unsigned bits:
// a larger value wraps, or reaches the GL driver as a window it cannot hold.
bool is_window_position(const std::string& text, const unsigned int& value)
{
  return is_unsigned_at_most(text, value, 32767);
}

bool is_window_size(const std::string& text, const unsigned int& value)
{
  return value > 0 && is_unsigned_at_most(text, value, 65535);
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

} // namespace VESK
