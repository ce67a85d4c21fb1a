/*
 * Prints the stop event's name on standard output when it identifies itself.
 */
#include "interaction/Stop_event.h"

#include <iostream>

namespace VESK {

void Stop_event::identify() { std::cout << "Stop" << std::endl; }

} // namespace VESK
