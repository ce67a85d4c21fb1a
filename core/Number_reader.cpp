#include "core/Number_reader.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <system_error>

namespace VESK {

namespace {

bool is_separator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_digit_value(char c)
{
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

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
    if (hex_digit_value(*p) < 0) return false;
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

// The value strtod (for double) or strtof (for float) reads from the text.
double strto(const std::string& text, double) { return std::strtod(text.c_str(), nullptr); }
float strto(const std::string& text, float) { return std::strtof(text.c_str(), nullptr); }

// The number [begin, end), a decimal number or a hexadecimal constant, as
// strtod or strtof reads it: rounded once, straight from its digits, to the
// nearest T (ties to even).
template <typename T>
T number_value(const char* begin, const char* end, bool hex)
{
  // from_chars takes neither a leading '+' nor the hexadecimal prefix.
  const char* digits = hex ? begin + 2 : *begin == '+' ? begin + 1 : begin;
  T value = 0;
  const std::from_chars_result result =
    std::from_chars(digits, end, value, hex ? std::chars_format::hex : std::chars_format::general);
  if (result.ec == std::errc() && result.ptr == end) return value;
  // Beyond the range of T: strtod's or strtof's infinity, or its smallest values.
  return strto(std::string(begin, end), T());
}

} // namespace

template <typename T>
Number_reader::Result Number_reader::next_real(T& value)
{
  if (!next_token()) return END;
  const bool hex = is_hex(m_token, m_token_end);
  if (!hex && !is_decimal_number(m_token, m_token_end)) return NOT_A_NUMBER;
  value = number_value<T>(m_token, m_token_end, hex);
  return READ;
}

Number_reader::Number_reader(const std::string& text) :
  m_next(text.data()),
  m_end(text.data() + text.size()),
  m_token(m_next),
  m_token_end(m_next)
{}

bool Number_reader::next_token()
{
  const char* p = m_next;
  while (p != m_end && is_separator(*p)) ++p;
  m_token = p;
  while (p != m_end && !is_separator(*p)) ++p;
  m_token_end = m_next = p;
  return m_token != m_token_end;
}

Number_reader::Result Number_reader::next_number(double& value) { return next_real(value); }

Number_reader::Result Number_reader::next_number(float& value) { return next_real(value); }

Number_reader::Result Number_reader::next_integer(long& value)
{
  if (!next_token()) return END;
  // Most index lists hold short decimal integers: up to 18 digits cannot
  // overflow a long, and are read in one pass.
  const char* p = m_token;
  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  if (p != m_token_end && m_token_end - p <= 18) {
    long magnitude = 0;
    const char* digit = p;
    while (digit != m_token_end && is_digit(*digit)) magnitude = magnitude * 10 + (*digit++ - '0');
    if (digit == m_token_end) {
      value = negative ? -magnitude : magnitude;
      return READ;
    }
  }
  std::from_chars_result result{};
  long read = 0;
  if (is_hex(m_token, m_token_end)) {
    unsigned long magnitude = 0;
    result = std::from_chars(m_token + 2, m_token_end, magnitude, 16);
    if (result.ec != std::errc() || magnitude > static_cast<unsigned long>(LONG_MAX))
      return NOT_A_NUMBER;
    read = static_cast<long>(magnitude);
  }
  else {
    if (!is_decimal_integer(m_token, m_token_end)) return NOT_A_NUMBER;
    const char* digits = *m_token == '+' ? m_token + 1 : m_token;
    result = std::from_chars(digits, m_token_end, read);
    if (result.ec != std::errc()) return NOT_A_NUMBER;
  }
  value = read;
  return READ;
}

std::string Number_reader::token() const { return std::string(m_token, m_token_end); }

} // namespace VESK
