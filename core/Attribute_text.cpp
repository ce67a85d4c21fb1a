#include "core/Attribute_text.h"

#include "core/Number_reader.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <iostream>

namespace VESK {

bool compare_to_true(const std::string& text)
{
  static const char upper_true[] = "TRUE";
  for (std::size_t i = 0; i < 4; ++i) {
    if (i == text.size()) return false; // a proper prefix sorts first
    int c = std::toupper(static_cast<unsigned char>(text[i]));
    if (c != upper_true[i]) return c > upper_true[i];
  }
  return true;
}

std::string strip_double_quotes(std::string text)
{
  if (!text.empty() && text.front() == '"') text.erase(0, 1);
  if (!text.empty() && text.back() == '"') text.pop_back();
  return text;
}

namespace {

bool is_separator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads every token of text into values with read (a member of
// Number_reader), up to the first that is not of its kind.
template <typename T>
bool read_tokens(const std::string& text, std::vector<T>& values, std::string* bad_token,
                 Number_reader::Result (Number_reader::*read)(T&))
{
  values.clear();
  Number_reader reader(text);
  T value;
  Number_reader::Result result;
  while ((result = (reader.*read)(value)) == Number_reader::READ) values.push_back(value);
  if (result == Number_reader::END) return true;
  if (bad_token) *bad_token = reader.token();
  return false;
}

// Reads exactly n values of text with read into the temporary values, each
// kept when accept(value) holds.
template <typename T, typename Accept>
bool read_exactly(const std::string& text, std::size_t n, T* values,
                  Number_reader::Result (Number_reader::*read)(T&), Accept accept)
{
  Number_reader reader(text);
  std::size_t count = 0;
  T value;
  Number_reader::Result result;
  while ((result = (reader.*read)(value)) == Number_reader::READ) {
    if (count == n || !accept(value)) return false;
    values[count++] = value;
  }
  return result == Number_reader::END && count == n;
}

// Reads exactly n values of text with read and accept into v; v is kept
// when they are not there.
template <typename T, typename Read_as, typename Accept>
bool read_into(const std::string& text, T* v, std::size_t n,
               Number_reader::Result (Number_reader::*read)(Read_as&), Accept accept)
{
  // Attribute vectors are short: their values wait on the stack.
  const std::size_t s_on_stack = 16;
  Read_as on_stack[s_on_stack];
  std::vector<Read_as> on_heap(n > s_on_stack ? n : 0);
  Read_as* values = n > s_on_stack ? on_heap.data() : on_stack;
  if (!read_exactly(text, n, values, read, accept)) return false;
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<T>(values[i]);
  return true;
}

// Reads exactly n integers of text within [low, high] into v.
template <typename T>
bool read_integers_within(const std::string& text, T* v, std::size_t n, long low, long high)
{
  return read_into(text, v, n, &Number_reader::next_integer,
                   [low, high](long value) { return value >= low && value <= high; });
}

} // namespace

unsigned get_num_tokens(const std::string& text)
{
  unsigned count = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (true) {
    while (p != end && is_separator(*p)) ++p;
    if (p == end) return count;
    ++count;
    while (p != end && !is_separator(*p)) ++p;
  }
}

bool read_numbers(const std::string& text, std::vector<double>& values, std::string* bad_token)
{
  return read_tokens(text, values, bad_token, &Number_reader::next_number);
}

bool read_integers(const std::string& text, std::vector<long>& values, std::string* bad_token)
{
  return read_tokens(text, values, bad_token, &Number_reader::next_integer);
}

bool read_numbers(const std::string& text, float* v, std::size_t n)
{
  Number_reader::Result (Number_reader::*read)(float&) = &Number_reader::next_number;
  return read_into(text, v, n, read, [](float value) { return std::isfinite(value); });
}

bool read_integers(const std::string& text, short* v, std::size_t n)
{
  return read_integers_within(text, v, n, SHRT_MIN, SHRT_MAX);
}

bool read_integers(const std::string& text, int* v, std::size_t n)
{
  return read_integers_within(text, v, n, INT_MIN, INT_MAX);
}

bool read_integers(const std::string& text, unsigned* v, std::size_t n)
{
  return read_integers_within(text, v, n, 0, static_cast<long>(UINT_MAX));
}

std::string message_text(const std::string& text)
{
  if (text.size() <= s_message_text_length) return text;
  // The cut moves back to the start of a UTF-8 character, at most three
  // continuation bytes (10xxxxxx): a text that is no UTF-8 is cut where it is.
  std::size_t cut = s_message_text_length;
  for (int back = 0; back < 3 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80; ++back)
    --cut;
  if ((static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) cut = s_message_text_length;
  return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

void report_bad_value(const char* where, const std::string& name, const std::string& text)
{
  std::cerr << where << "(): bad value for " << name << " (" << message_text(text) << ")"
            << std::endl;
}

namespace {

template <typename T, typename Read>
bool read_reported(const char* where, const std::string& name, const std::string& text, T* v,
                   std::size_t n, Read read)
{
  if (read(text, v, n)) return true;
  report_bad_value(where, name, text);
  return false;
}

} // namespace

bool read_attribute(const char* where, const std::string& name, const std::string& text,
                    float& v)
{
  return read_attribute(where, name, text, &v, 1);
}

bool read_attribute(const char* where, const std::string& name, const std::string& text, int& v)
{
  return read_reported<int>(where, name, text, &v, 1,
                            [](const std::string& t, int* p, std::size_t k) { return read_integers(t, p, k); });
}

bool read_attribute(const char* where, const std::string& name, const std::string& text,
                    unsigned& v)
{
  return read_reported<unsigned>(where, name, text, &v, 1, [](const std::string& t, unsigned* p, std::size_t k) {
    return read_integers(t, p, k);
  });
}

bool read_attribute(const char* where, const std::string& name, const std::string& text,
                    float* v, std::size_t n)
{
  return read_reported<float>(where, name, text, v, n, [](const std::string& t, float* p, std::size_t k) {
    return read_numbers(t, p, k);
  });
}

} // namespace VESK
