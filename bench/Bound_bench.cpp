// Bounding-sphere queries after a change, for the kinds of graph that the
// cost depends on: a chain of nested groups (depths 10 to 1,000), groups
// shared through USE (level k holds level k - 1 twice), and 1,024 shapes
// either flat under one group or in a balanced binary tree. Each iteration
// changes one thing and reads the root's bound, so only what went stale is
// recomputed; a read of a clean graph is also measured.

#include "core/Field.h"
#include "core/Group.h"
#include "core/Transform.h"
#include "nodes/Box.h"
#include "nodes/Shape.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using VESK::Box;
using VESK::Group;
using VESK::Node;
using VESK::Shape;
using VESK::Transform;
using VESK::Vector3f;

// Owns every node of a graph built in code.
struct Graph {
  template <class T>
  T* make()
  {
    T* node = new T;
    nodes.emplace_back(node);
    return node;
  }
  Shape* shape(Box* box)
  {
    Shape* s = make<Shape>();
    s->set_geometry(box);
    return s;
  }
  std::unique_ptr<Box> box{new Box};
  std::vector<std::unique_ptr<Node>> nodes;  // groups before shapes: any order is safe
};

// Toggles the box between two sizes: the shapes holding it and every group
// above them go stale.
void resize(Box& box, bool& big)
{
  big = !big;
  box.set_size(big ? Vector3f(3, 3, 3) : Vector3f(2, 2, 2));
}

// A chain of \p depth groups over one shape of the graph's box; returns the top.
Group* chain(Graph& g, long depth)
{
  Group* root = g.make<Group>();
  Group* last = root;
  for (long i = 1; i < depth; ++i) {
    Group* next = g.make<Group>();
    last->add_child(next);
    last = next;
  }
  last->add_child(g.shape(g.box.get()));
  return root;
}

// A chain of `depth` groups over one shape; a box resized at the bottom.
void BM_NestedBoundAfterChange(benchmark::State& state)
{
  Graph g;
  Group* root = chain(g, state.range(0));
  bool big = false;
  for (auto _ : state) {
    resize(*g.box, big);
    benchmark::DoNotOptimize(root->get_sphere_bound().get_radius());
  }
  state.counters["nodes"] = static_cast<double>(state.range(0) + 1);
}

// Level k holds level k - 1 twice: 2^levels paths through levels + 1 nodes.
void BM_SharedBoundAfterChange(benchmark::State& state)
{
  Graph g;
  Group* level = g.make<Group>();
  level->add_child(g.shape(g.box.get()));
  for (long k = 1; k < state.range(0); ++k) {
    Group* next = g.make<Group>();
    next->add_child(level);
    next->add_child(level);
    level = next;
  }
  bool big = false;
  for (auto _ : state) {
    resize(*g.box, big);
    benchmark::DoNotOptimize(level->get_sphere_bound().get_radius());
  }
  state.counters["nodes"] = static_cast<double>(state.range(0) + 1);
}

// A clean graph read again: no change, nothing recomputed.
void BM_NestedBoundClean(benchmark::State& state)
{
  Graph g;
  Group* root = chain(g, state.range(0));
  root->get_sphere_bound();
  for (auto _ : state) benchmark::DoNotOptimize(root->get_sphere_bound().get_radius());
}

// 1,024 shapes, each its own box, under a navigation root that a pointer
// move turns: flat (range 0) or in a balanced binary tree (range 1).
void BM_PointerMove(benchmark::State& state)
{
  Graph g;
  std::vector<std::unique_ptr<Box>> boxes;
  std::vector<Node*> layer;
  for (int i = 0; i < 1024; ++i) {
    boxes.emplace_back(new Box);
    boxes.back()->set_size(Vector3f(1, 1, 1 + i % 7));
    layer.push_back(g.shape(boxes.back().get()));
  }
  if (state.range(0) == 1) {
    while (layer.size() > 1) {
      std::vector<Node*> up;
      for (std::size_t i = 0; i < layer.size(); i += 2) {
        Group* pair = g.make<Group>();
        pair->add_child(layer[i]);
        pair->add_child(layer[i + 1]);
        up.push_back(pair);
      }
      layer.swap(up);
    }
  }
  Transform* navigation = g.make<Transform>();
  for (Node* n : layer) navigation->add_child(n);
  VESK::Field* rotation = navigation->add_field("rotation");
  float angle = 0;
  for (auto _ : state) {
    angle += 0.01f;
    navigation->set_rotation(0, 1, 0, angle);
    rotation->cascade();  // as the navigation information's connection does
    benchmark::DoNotOptimize(navigation->get_sphere_bound().get_radius());
  }
}

// Tearing down a group of n children: the children are destroyed first, in
// the order they were made, then the group.
void BM_TeardownWideGroup(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto group = std::make_unique<Group>();
    std::vector<std::unique_ptr<Group>> children;
    for (int i = 0; i < n; ++i) {
      children.emplace_back(new Group);
      group->add_child(children.back().get());
    }
    state.ResumeTiming();
    children.clear();
    group.reset();
  }
  state.SetComplexityN(n);
}

BENCHMARK(BM_TeardownWideGroup)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();
BENCHMARK(BM_NestedBoundAfterChange)->Arg(10)->Arg(20)->Arg(40)->Arg(1000);
BENCHMARK(BM_SharedBoundAfterChange)->DenseRange(2, 14, 4);
BENCHMARK(BM_NestedBoundClean)->Arg(10)->Arg(1000);
BENCHMARK(BM_PointerMove)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
