/*
 * Reads and checks interpolator keys and places a fraction among them; locate keeps the segment it
 * found last in m_last and starts the next search from there.
 */
#include "interaction/Interpolator_keys.h"

#include "core/Attribute_text.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace VESK {

void Interpolator_keys::read(const char* where, const std::string& text)
{
  std::vector<double> values;
  if (!read_values(where, "key", text, values)) return;
  m_keys.resize(static_cast<unsigned>(values.size()));
  for (unsigned i = 0; i < m_keys.size(); ++i) m_keys[i] = static_cast<float>(values[i]);
}

bool Interpolator_keys::read_values(const char* where, const std::string& name,
                                    const std::string& text, std::vector<double>& values)
{
  // Keys and values are floats: a number beyond them would turn into infinity.
  if (read_numbers(text, values) &&
      std::all_of(values.begin(), values.end(),
                  [](double v) { return std::isfinite(static_cast<float>(v)); }))
    return true;
  report_bad_value(where, name, text);
  return false;
}

void Interpolator_keys::check_values(const char* where, unsigned num_values) const
{
  if (num_values >= m_keys.size()) return;
  std::cerr << where << "(): fewer key values than keys (" << num_values << " for "
            << m_keys.size() << " keys)" << std::endl;
}

bool Interpolator_keys::locate(float fraction, unsigned num_values, Segment& segment)
{
  // Only keys that have a matching value count: 4 keys and 3 values give n = 3.
  const unsigned n = std::min(m_keys.size(), num_values);
  if (n == 0) return false;
  segment.t = 0;
  segment.between = false;
  if (n == 1) {
    segment.index = 0;
    return true;
  }
  if (fraction >= m_keys[n - 1]) {
    segment.index = n - 1;
    return true;
  }
  if (fraction <= m_keys[0]) {
    segment.index = 0;
    return true;
  }
  // The keys in use may have become fewer since the last search.
  unsigned i = std::min(m_last, n - 2);
  while (i + 1 < n && fraction > m_keys[i + 1]) ++i;
  while (i > 0 && fraction < m_keys[i]) --i;
  m_last = i;
  segment.index = i;
  segment.between = true;
  const float span = m_keys[i + 1] - m_keys[i];
  // Keys 0.2 and 0.6 with fraction 0.3 give t = 0.1 / 0.4 = 0.25; equal keys leave t at 0.
  if (span > 0) segment.t = (fraction - m_keys[i]) / span;
  return true;
}

} // namespace VESK
