#ifndef VESK_APPS_COMMON_OPTION_CHECKS_H
#define VESK_APPS_COMMON_OPTION_CHECKS_H

#include <string>

namespace VESK {

class Option_parser;

/// \name Checks for `Checked_option_value`: @p text is the value as typed
/// @{
//! A window position: not written with a sign, at most 32767 (X's 16-bit signed coordinates).
bool is_window_position(const std::string& text, const unsigned int& value);
/*! A window size: not written with a sign, 1 to 32767 (X's 16-bit signed
 *  coordinates reach no pixel beyond). What the GL can draw into is known
 *  only once it runs: see `window_size_refusal`. */
bool is_window_size(const std::string& text, const unsigned int& value);
//! A finite number greater than 0.
bool is_positive(const std::string& text, const float& value);
//! A camera's field of view: an angle in radians greater than 0 and less than pi.
bool is_field_of_view(const std::string& text, const float& value);
/// @}

//! The largest window, in pixels a side.
struct Window_size_bound {
  unsigned int m_width;
  unsigned int m_height;
};

/*! @brief The largest window the GL of the current context draws into and
 *  the X server shows: `Sim::get_largest_window_size`, which also holds
 *  every resized window.
 *  \pre a GL context is current
 */
Window_size_bound largest_window_size();

/*! @brief The option library's line for a window size of @p width by
 *  @p height (the values of the options "width" and "height" of @p parser)
 *  beyond `largest_window_size()`, naming the option as the user wrote it:
 *  with its dashes on the command line, bare in the configuration file.
 *  A program prints it and ends with status 1 before its first frame.
 *  \return the line for the first side too large, width first; empty when the size fits
 *  \pre the program's windows exist and a GL context is current
 */
std::string window_size_refusal(const Option_parser& parser, unsigned int width, unsigned int height);

} // namespace VESK

#endif
