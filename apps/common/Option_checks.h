#ifndef VESK_APPS_COMMON_OPTION_CHECKS_H
#define VESK_APPS_COMMON_OPTION_CHECKS_H

#include <string>

namespace VESK {

/// \name Checks for `Checked_option_value`: @p text is the value as typed
/// @{
//! A window position: not written with a sign, at most 32767 (X's 16-bit signed coordinates).
bool is_window_position(const std::string& text, const unsigned int& value);
//! A window size: not written with a sign, 1 to 65535 (X's 16-bit sizes).
bool is_window_size(const std::string& text, const unsigned int& value);
//! A finite number greater than 0.
bool is_positive(const std::string& text, const float& value);
//! A camera's field of view: an angle in radians greater than 0 and less than pi.
bool is_field_of_view(const std::string& text, const float& value);
/// @}

} // namespace VESK

#endif
