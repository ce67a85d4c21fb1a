/*
 * Text form of a 2-component float vector, through the shared formatter.
 */
#include "core/Vector2f.h"

namespace VESK {

std::string Vector2f::get_text() const { return format_components(m_v, 2); }

} // namespace VESK
