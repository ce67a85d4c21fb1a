// Scene graphs built in code for the benchmarks that draw a frame: a root
// group holding the navigation root, and grids of shapes placed in it.
#ifndef VESK_BENCH_SCENE_H
#define VESK_BENCH_SCENE_H

#include <memory>
#include <vector>

namespace VESK {
class Appearance;
class Geometry;
class Group;
class Scene_graph;
class Transform;
} // namespace VESK

namespace vesk_bench {

/*! A scene graph whose root group holds an empty navigation root; the graph
 *  owns both. \p navigation_root is set to it. */
std::unique_ptr<VESK::Scene_graph> make_graph(VESK::Transform*& navigation_root);

//! An appearance with a material of that diffuse colour, both owned by \p graph.
VESK::Appearance* add_appearance(VESK::Scene_graph& graph, float r, float g, float b);

/*! Adds \p num_shapes shapes of \p geometry to \p parent, each under a
 *  transform that places it on a grid of \p side columns over
 *  [-1.9, 1.9] x [-1.9, 1.9] (z = 0), shape i taking appearance
 *  i modulo their number; \p graph owns the shapes and transforms. */
void add_shape_grid(VESK::Scene_graph& graph, VESK::Group& parent, int num_shapes, int side,
                    const std::vector<VESK::Appearance*>& appearances,
                    VESK::Geometry* geometry);

} // namespace vesk_bench

#endif
