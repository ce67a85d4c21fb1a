// The two scenes the reader benchmarks read, written by the same code for
// every reader that is timed on them.
#ifndef VESK_BENCH_READER_SCENES_H
#define VESK_BENCH_READER_SCENES_H

#include <string>

namespace vesk_bench {

/*! Writes one indexed face set to \p path: a 500 x 600 torus grid, 300,000
 *  coordinates and 600,000 triangles, numbers written with "%.6f" (about
 *  23 MB). With \p mesh_nodes false the same numbers go to two fields of a
 *  WorldInfo node, which ignores them. Ends the process on a write error. */
void write_mesh_scene(const std::string& path, bool mesh_nodes);

/*! Writes a scene of many small nodes to \p path: the 200 lit shapes of the
 *  four primitives under their transforms, with their five named
 *  appearances, repeated until the file holds about \p megabytes MB. Ends
 *  the process on a write error. */
void write_shapes_scene(const std::string& path, double megabytes);

} // namespace vesk_bench

#endif
