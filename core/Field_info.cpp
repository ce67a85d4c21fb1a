/*
 * Stores the parts of a field descriptor shared by every value type: id, scene-file name, change
 * callback and initial blocked flag.
 */
#include "core/Field_info.h"

namespace VESK {

Field_info::Field_info(unsigned id, const std::string& name, Execution_function execution,
                       bool blocked)
  : m_id(id), m_name(name), m_execution(execution), m_blocked(blocked)
{}

Field_info::~Field_info() = default;

} // namespace VESK
