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
/*! The number of the token at \p p, which moves past it; commas separate
 *  numbers like blanks do. A token that is no number gives 0. */
float next_number(const char*& p);

//! The number at the start of \p text; 0 when there is none.
float to_float(const std::string& text);
/*! The integer at the start of \p text; 0 when there is none or it is
 *  negative, the largest unsigned value when it is larger. */
unsigned to_unsigned(const std::string& text);

} // namespace VESK

#endif
