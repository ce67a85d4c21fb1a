/*
 * Out-of-line virtual destructor for the abstract window-manager interface.
 */
#include "interaction/Window_manager.h"

namespace VESK {

Window_manager::~Window_manager() = default;

} // namespace VESK
