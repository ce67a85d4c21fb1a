#ifndef VESK_APPS_COMMON_OPTION_CHECKS_H
#define VESK_APPS_COMMON_OPTION_CHECKS_H

#include <string>

namespace VESK {

/// \name Checks for `Checked_option_value`: @p text is the value as typed
/// @{
//! A window coordinate: not written with a sign, within the range of int.
bool is_window_position(const std::string& text, const unsigned int& value);
//! A window size: a window coordinate greater than 0.
bool is_window_size(const std::string& text, const unsigned int& value);
//! A finite number greater than 0.
bool is_positive(const std::string& text, const float& value);
/// @}

} // namespace VESK

#endif
