#ifndef VESK_EXGEO_INIT_H
#define VESK_EXGEO_INIT_H

namespace VESK {

/*! Registers a fresh prototype of each exact-geometry node class with the
 *  container factory, in a fixed order, replacing the prototype each class
 *  registered of itself during static initialisation. Call it first in
 *  `main`, before any scene file is read. It also makes the linker keep
 *  these classes, whose object files nothing else may reference. */
void exgeo_init();

}

#endif
