#include "nodes/Division_count.h"

#include <cassert>
#include <iostream>

namespace VESK {

Division_count::Division_count(const char* who, const char* field, const char* shape)
  : m_who(who), m_field(field), m_shape(shape), m_reported(false), m_reported_given(0)
{}

long long Division_count::take(long long given, long long least, long long most, Beyond beyond)
{
  assert(0 < least && least <= most && "Division_count::take(): expected 0 < least <= most");
  if (given >= least && given <= most) {
    m_reported = false;
    return given;
  }
  const bool capped = given > most && beyond == CAP;
  // A node is drawn every frame: a value is reported when it is given, not
  // each time it is drawn.
  if (!m_reported || m_reported_given != given) {
    std::cerr << m_who << "(): " << m_field;
    if (capped) std::cerr << " capped at " << most;
    else if (given < least) std::cerr << " below " << least << ", " << m_shape << " not drawn";
    else std::cerr << " above " << most << ", " << m_shape << " not drawn";
    std::cerr << " (" << given << ")" << std::endl;
    m_reported = true;
    m_reported_given = given;
  }
  return capped ? most : 0;
}

} // namespace VESK
