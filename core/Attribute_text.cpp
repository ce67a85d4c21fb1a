#include "core/Attribute_text.h"

#include <cctype>
#include <sstream>
#include <cstdlib>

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

unsigned get_num_tokens(const std::string& text)
{
  unsigned count = 0;
  bool in_token = false;
  for (char c : text) {
    bool separator = c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (!separator && !in_token) ++count;
    in_token = !separator;
  }
  return count;
}

void read_floats(const std::string& text, float* values, int n)
{
  std::istringstream is(text);
  for (int i = 0; i < n; ++i)
    if (!(is >> values[i])) values[i] = 0.0f;
float next_number(const char*& p)
{
  auto separator = [](char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (separator(*p)) ++p;
  char* end = nullptr;
  const float value = std::strtof(p, &end);
  p = end;
  while (*p && !separator(*p)) ++p;  // the rest of a malformed token
  return value;
}

float to_float(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

unsigned to_unsigned(const std::string& text)
{
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value < 0) return 0;
  return value > (long long)(~0u) ? ~0u : static_cast<unsigned>(value);
}

} // namespace VESK
