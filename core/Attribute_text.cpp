#include "core/Attribute_text.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>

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

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The digits from p on; \return the first character after them.
const char* skip_digits(const char* p, const char* end)
{
  while (p != end && is_digit(*p)) ++p;
  return p;
}

bool is_hex(const char* begin, const char* end)
{
  if (end - begin < 3 || begin[0] != '0' || (begin[1] != 'x' && begin[1] != 'X')) return false;
  for (const char* p = begin + 2; p != end; ++p)
    if (!std::isxdigit(static_cast<unsigned char>(*p))) return false;
  return true;
}

// Whether [begin, end) is an optional sign and digits only.
bool is_decimal_integer(const char* begin, const char* end)
{
  if (begin != end && (*begin == '+' || *begin == '-')) ++begin;
  return begin != end && skip_digits(begin, end) == end;
}

bool is_decimal_number(const char* p, const char* end)
{
  if (p != end && (*p == '+' || *p == '-')) ++p;
  const char* digits = p;
  p = skip_digits(p, end);
  bool has_digits = p != digits;
  if (p != end && *p == '.') {
    const char* fraction = ++p;
    p = skip_digits(p, end);
    has_digits = has_digits || p != fraction;
  }
  if (!has_digits) return false;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const char* exponent = p;
    p = skip_digits(p, end);
    if (p == exponent) return false;
  }
  return p == end;
}

// Calls visit(begin, end) for every token of text until it returns false.
template <typename Visit>
bool for_each_token(const std::string& text, Visit visit)
{
  const char* p = text.data();
  const char* const end = p + text.size();
  while (true) {
    while (p != end && is_separator(*p)) ++p;
    if (p == end) return true;
    const char* token = p;
    while (p != end && !is_separator(*p)) ++p;
    if (!visit(token, p)) return false;
  }
}

bool parse_number(const char* begin, const char* end, double& value)
{
  if (is_hex(begin, end)) {
    // Exact up to 2^64; beyond that, the nearest double.
    double result = 0;
    for (const char* p = begin + 2; p != end; ++p) {
      const int c = std::tolower(static_cast<unsigned char>(*p));
      result = result * 16 + (is_digit(*p) ? c - '0' : c - 'a' + 10);
    }
    value = result;
    return true;
  }
  if (!is_decimal_number(begin, end)) return false;
  value = std::strtod(std::string(begin, end).c_str(), nullptr);
  return true;
}

bool parse_integer(const char* begin, const char* end, long& value)
{
  const std::string token(begin, end);
  const bool hex = is_hex(begin, end);
  if (!hex && !is_decimal_integer(begin, end)) return false;
  errno = 0;
  char* stop = nullptr;
  if (hex) {
    const unsigned long result = std::strtoul(token.c_str() + 2, &stop, 16);
    if (errno == ERANGE || result > static_cast<unsigned long>(LONG_MAX)) return false;
    value = static_cast<long>(result);
    return true;
  }
  const long result = std::strtol(token.c_str(), &stop, 10);
  if (errno == ERANGE) return false;
  value = result;
  return true;
}

// Parses every token of text into values, up to the first that is not one.
template <typename T>
bool read_tokens(const std::string& text, std::vector<T>& values, std::string* bad_token,
                 bool (*parse)(const char*, const char*, T&))
{
  values.clear();
  return for_each_token(text, [&](const char* begin, const char* end) {
    T value;
    if (!parse(begin, end, value)) {
      if (bad_token) bad_token->assign(begin, end);
      return false;
    }
    values.push_back(value);
    return true;
  });
}

// Reads exactly n integers of text within [low, high] into v.
template <typename T>
bool read_integers_within(const std::string& text, T* v, std::size_t n, long low, long high)
{
  std::vector<long> values;
  if (!read_integers(text, values) || values.size() != n) return false;
  for (long value : values)
    if (value < low || value > high) return false;
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<T>(values[i]);
  return true;
}

} // namespace

unsigned get_num_tokens(const std::string& text)
{
  unsigned count = 0;
  for_each_token(text, [&count](const char*, const char*) { return ++count, true; });
  return count;
}

bool read_numbers(const std::string& text, std::vector<double>& values, std::string* bad_token)
{
  return read_tokens(text, values, bad_token, parse_number);
}

bool read_integers(const std::string& text, std::vector<long>& values, std::string* bad_token)
{
  return read_tokens(text, values, bad_token, parse_integer);
}

bool read_numbers(const std::string& text, float* v, std::size_t n)
{
  std::vector<double> values;
  if (!read_numbers(text, values) || values.size() != n) return false;
  const double max = std::numeric_limits<float>::max();
  for (double value : values)
    if (!(std::fabs(value) <= max)) return false;
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<float>(values[i]);
  return true;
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

void report_bad_value(const char* where, const std::string& name, const std::string& text)
{
  std::cerr << where << "(): bad value for " << name << " (" << text << ")" << std::endl;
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
