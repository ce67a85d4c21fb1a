/*
 * Prints the start event's name on standard output when it identifies itself.
 */
#include "interaction/Start_event.h"

#include <iostream>

namespace VESK {

void Start_event::identify() { std::cout << "Start" << std::endl; }

} // namespace VESK
