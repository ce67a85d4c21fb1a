#ifndef VESK_TEST_CGAL_CONVEX_HULL_H
#define VESK_TEST_CGAL_CONVEX_HULL_H

// CGAL's convex hull, for the oracles of the exact tests. Over a kernel with
// lazy exact constructions, the hull's plane predicate holds filtered
// predicates that are empty objects: nothing in them is ever set, and GCC
// takes passing them along for reading an unset value. The warning is off
// for CGAL's code only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/convex_hull_3.h>
#pragma GCC diagnostic pop

#endif
