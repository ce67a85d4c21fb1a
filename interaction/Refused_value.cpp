/*
 * Reports values a node cannot use on one standard-error line, and screens routed float and double
 * values: a finite one becomes the accepted value, any other is reported and replaced by it.
 */
#include "interaction/Refused_value.h"

#include "core/Attribute_text.h"

#include <cmath>
#include <iostream>
#include <sstream>

namespace VESK {

void report_refused(const char* where, const std::string& name, const char* requirement,
                    const std::string& value, double kept)
{
  std::cerr << where << ": " << name << " " << requirement << " (" << message_text(value)
            << "); keeping " << kept << std::endl;
}

namespace {

template <typename T>
bool accept_finite_value(const char* where, const char* name, T& value, T& accepted)
{
  // NaN and both infinities fail this test.
  if (std::isfinite(value)) {
    accepted = value;
    return true;
  }
  std::ostringstream text;
  text << value;
  report_refused(where, name, "must be finite", text.str(), accepted);
  // Written back so the caller goes on with the last finite value.
  value = accepted;
  return false;
}

} // namespace

bool accept_finite(const char* where, const char* name, double& value, double& accepted)
{
  return accept_finite_value(where, name, value, accepted);
}

bool accept_finite(const char* where, const char* name, float& value, float& accepted)
{
  return accept_finite_value(where, name, value, accepted);
}

} // namespace VESK
