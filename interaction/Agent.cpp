#include "interaction/Agent.h"

namespace VESK {

Agent::~Agent() = default;

} // namespace VESK
