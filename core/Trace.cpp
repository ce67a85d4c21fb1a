/*
 * Creates the trace singleton on first request, with every category off.
 */
#include "core/Trace.h"

namespace VESK {

Trace* Trace::s_instance = nullptr;

Trace* Trace::get_instance()
{
  if (!s_instance) s_instance = new Trace;
  return s_instance;
}

} // namespace VESK
