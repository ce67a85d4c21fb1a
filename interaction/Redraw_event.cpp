/*
 * Prints the redraw event kind's name on standard output.
 */
#include "interaction/Redraw_event.h"

#include <iostream>

namespace VESK {

void Redraw_event::identify() { std::cout << "Redraw" << std::endl; }

} // namespace VESK
