#ifndef VESK_ATTRIBUTE_TEXT_H
#define VESK_ATTRIBUTE_TEXT_H

#include <cstddef>
#include <string>
#include <vector>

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

/*! The longest text, in bytes, that a message quotes whole. */
const std::size_t s_message_text_length = 64;

/*! \p text (a token or an attribute text read from a file) as a one-line
 *  message quotes it: whole when it is at most `s_message_text_length` bytes
 *  long; otherwise its first bytes, up to that length and without cutting a
 *  UTF-8 character in two, then "... (" and its length in bytes ")", as in
 *  "1000... (20971520 bytes)". */
std::string message_text(const std::string& text);

/// \name Numbers
/*! Attribute numbers are read by these functions, or, for long lists read
 *  straight into a node's own arrays, by `Number_reader`, on which they are
 *  built. A number is written as the scene reader writes it: an optional
 *  sign, then digits with an optional fraction ("." and digits, possibly
 *  none) or "." and at least one digit, then an optional exponent (e or E,
 *  optional sign, digits); or 0x or 0X followed by hexadecimal digits. It is
 *  rounded once as `strtod` rounds it, or `strtof` where it is read into a
 *  float. Numbers are separated by the characters
 *  that separate the tokens `get_num_tokens` counts. An integer is a number
 *  without fraction or exponent. */
/// @{

/*! Reads the numbers of \p text into \p values (replacing its content),
 *  each rounded once to double. A caller that narrows them to float rounds
 *  a second time, which can differ by one unit in the last place from
 *  rounding the text straight to float (the pointer form below does that).
 *  \return false when a token is not a number; \p values then holds the
 *  numbers before it, and \p bad_token, when given, that token. */
bool read_numbers(const std::string& text, std::vector<double>& values,
                  std::string* bad_token = nullptr);

/*! Reads the integers of \p text into \p values (replacing its content).
 *  \return false when a token is not an integer or is beyond the range of
 *  `long`; \p values then holds the integers before it, and \p bad_token,
 *  when given, that token. */
bool read_integers(const std::string& text, std::vector<long>& values,
                   std::string* bad_token = nullptr);

/*! Reads exactly \p n numbers from \p text into \p v. \return false, with
 *  \p v unchanged, when \p text holds another count of tokens or a token
 *  that is not a number or does not fit a finite float. */
bool read_numbers(const std::string& text, float* v, std::size_t n);

/*! As `read_numbers`, for integers within the range of short. */
bool read_integers(const std::string& text, short* v, std::size_t n);

/*! As `read_numbers`, for integers within the range of int. */
bool read_integers(const std::string& text, int* v, std::size_t n);

/*! As `read_numbers`, for integers from 0 to the greatest unsigned int. */
bool read_integers(const std::string& text, unsigned* v, std::size_t n);

/*! Writes the one-line report of an attribute value that could not be read:
 *  "\p where(): bad value for \p name (\p text)". */
void report_bad_value(const char* where, const std::string& name, const std::string& text);

/*! Reads one float attribute into \p v; otherwise \p v is kept and
 *  `report_bad_value` reports. \return whether it was read */
bool read_attribute(const char* where, const std::string& name, const std::string& text,
                    float& v);
//! As above, for an int attribute.
bool read_attribute(const char* where, const std::string& name, const std::string& text,
                    int& v);
//! As above, for an unsigned attribute.
bool read_attribute(const char* where, const std::string& name, const std::string& text,
                    unsigned& v);
//! As above, for \p n floats (a vector or a rotation).
bool read_attribute(const char* where, const std::string& name, const std::string& text,
                    float* v, std::size_t n);
/// @}

} // namespace VESK

#endif
