#include "core/Value_holder.h"

namespace VESK {

Value_holder::~Value_holder() = default;

} // namespace VESK
