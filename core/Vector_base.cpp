/*
 * Reads and writes vector components as text for all the vector types. The stream readers buffer
 * every component before storing any. The string readers hand over to the attribute-text parsers.
 */
#include "core/Vector_base.h"

#include "core/Attribute_text.h"

#include <cassert>
#include <cstdio>
#include <istream>
#include <ostream>

namespace VESK {

namespace {

template <typename T>
std::istream& read_all(std::istream& is, T* v, std::size_t n)
{
  assert(n <= 4 && "read_components(): at most 4 components");
  // Components go to a buffer first, so a failed read leaves v unchanged: "1 x 3" sets failbit and
  // keeps v.
  T tmp[4];
  for (std::size_t i = 0; i < n; ++i) is >> tmp[i];
  if (is)
    for (std::size_t i = 0; i < n; ++i) v[i] = tmp[i];
  return is;
}


template <typename T>
std::ostream& write_all(std::ostream& os, const T* v, std::size_t n)
{
  // A blank goes before each component except the first.
  for (std::size_t i = 0; i < n; ++i) os << (i ? " " : "") << v[i];
  return os;
}

} // namespace

std::string format_components(const float* v, std::size_t n)
{
  std::string text;
  char buf[32];
  for (std::size_t i = 0; i < n; ++i) {
    // The first component has no leading blank, and 32 bytes hold any "%g" of a double.
    std::snprintf(buf, sizeof(buf), i ? " %g" : "%g", static_cast<double>(v[i]));
    text += buf;
  }
  return text;
}

std::istream& read_components(std::istream& is, float* v, std::size_t n) { return read_all(is, v, n); }
std::istream& read_components(std::istream& is, short* v, std::size_t n) { return read_all(is, v, n); }
bool read_components(const std::string& text, float* v, std::size_t n) { return read_numbers(text, v, n); }
bool read_components(const std::string& text, short* v, std::size_t n) { return read_integers(text, v, n); }
std::ostream& write_components(std::ostream& os, const float* v, std::size_t n) { return write_all(os, v, n); }
std::ostream& write_components(std::ostream& os, const short* v, std::size_t n) { return write_all(os, v, n); }

} // namespace VESK
