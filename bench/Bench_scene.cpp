/*
 * Every node these helpers create is handed to the graph through set_root or add_container, so
 * callers keep only raw pointers into it; make_graph comes first, and the other two fill the graph
 * it returns.
 */
#include "bench/Bench_scene.h"

#include "core/Group.h"
#include "core/Scene_graph.h"
#include "core/Transform.h"
#include "nodes/Appearance.h"
#include "nodes/Geometry.h"
#include "nodes/Material.h"
#include "nodes/Shape.h"

namespace vesk_bench {

using namespace VESK;

std::unique_ptr<Scene_graph> make_graph(Transform*& navigation_root)
{
  std::unique_ptr<Scene_graph> graph(new Scene_graph(false));
  auto* root = new Group(false);
  navigation_root = new Transform(false);
  root->add_child(navigation_root);
  graph->set_root(root);
  graph->add_container(navigation_root);
  graph->set_navigation_root(navigation_root);
  return graph;
}

Appearance* add_appearance(Scene_graph& graph, float r, float g, float b)
{
  auto* material = new Material(false);
  material->set_diffuse_color(r, g, b);
  graph.add_container(material);
  auto* appearance = new Appearance(false);
  appearance->set_material(material);
  graph.add_container(appearance);
  return appearance;
}

void add_shape_grid(Scene_graph& graph, Group& parent, int num_shapes, int side,
                    const std::vector<Appearance*>& appearances, Geometry* geometry)
{
  for (int i = 0; i < num_shapes; ++i) {
    auto* place = new Transform(false);
    // Shape i sits in column i % side and row (i / side) % side; with side 4, column 0 lands at x
    // = -1.9 and column 3 at x = 0.95, so the grid stops one step short of 1.9, and shapes past
    // side * side reuse earlier positions.
    place->set_translation(-1.9f + 3.8f * (i % side) / side,
                           -1.9f + 3.8f * ((i / side) % side) / side, 0);
    auto* shape = new Shape(false);
    // Appearances cycle: with three of them, shape 3 takes the first again.
    shape->set_appearance(appearances[std::size_t(i) % appearances.size()]);
    // One geometry is shared by every shape and is not registered with the graph here.
    shape->set_geometry(geometry);
    place->add_child(shape);
    parent.add_child(place);
    graph.add_container(place);
    graph.add_container(shape);
  }
}

} // namespace vesk_bench
