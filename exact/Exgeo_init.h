#ifndef VESK_EXGEO_INIT_H
#define VESK_EXGEO_INIT_H

namespace VESK {

/*! @brief Registers a fresh prototype of every exact-geometry node class
 *  with the container factory, in a fixed order, so that scene files can use
 *  their tags. Call it first in `main`, before any scene file is read: a
 *  static library drops the object files nobody references, static
 *  registrars and all. */
void exgeo_init();

} // namespace VESK

#endif
