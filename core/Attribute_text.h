#ifndef VESK_ATTRIBUTE_TEXT_H
#define VESK_ATTRIBUTE_TEXT_H

#include <string>

namespace VESK {

/*! Whether \p text does not sort before "true", comparing upper-cased
 *  characters ("TRUE", "True", "truex", "yes" are true; "FALSE", "0",
 *  "tru", "" are false). */
bool compare_to_true(const std::string& text);

//! \p text without one leading and one trailing double quote, where present.
std::string strip_double_quotes(std::string text);

/*! The number of tokens in \p text: maximal runs of characters other than
 *  comma, blank, tab, line feed and carriage return. */
unsigned get_num_tokens(const std::string& text);

/*! Reads up to \p n numbers separated by blanks from \p text into
 *  \p values; those missing or unreadable (and all after them) are 0. */
void read_floats(const std::string& text, float* values, int n);

} // namespace VESK

#endif
