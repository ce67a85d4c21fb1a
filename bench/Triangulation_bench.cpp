// The triangulation node beside CGAL's plain Triangulation_3 over
// Exact_predicates_inexact_constructions_kernel (what a user would pick for a
// triangulation of float points: exact predicates, and a plain triangulation
// constructs nothing), both inserting the same random float points one by
// one in array order. Sizes: 5,000 and 20,000
// points. Each side can be run alone (--benchmark_filter=node or =peer) so
// that the two are timed in separate processes.

#include "exact/Triangulation_geo.h"
#include "nodes/Coord_array.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_3.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

typedef CGAL::Exact_predicates_inexact_constructions_kernel Epick;

//! \p n random float points in [-1, 1]^3, the same for every caller.
void random_floats(VESK::Coord_array& array, unsigned n)
{
  std::mt19937 random(n);
  std::uniform_real_distribution<float> coordinate(-1, 1);
  array.resize(n);
  for (unsigned i = 0; i < n; ++i)
    array[i].set(coordinate(random), coordinate(random), coordinate(random));
}

void BM_triangulation_node(benchmark::State& state)
{
  VESK::Coord_array coord(false);
  random_floats(coord, static_cast<unsigned>(state.range(0)));
  VESK::Triangulation_geo node(false);
  node.set_coord_array(&coord);
  for (auto _ : state) {
    node.clear();
    node.clean();
    benchmark::DoNotOptimize(node.get_num_tetrahedra());
  }
  state.counters["tetrahedra"] = double(node.get_num_tetrahedra());
}

void BM_triangulation_peer(benchmark::State& state)
{
  VESK::Coord_array coord(false);
  random_floats(coord, static_cast<unsigned>(state.range(0)));
  std::size_t tetrahedra = 0;
  for (auto _ : state) {
    CGAL::Triangulation_3<Epick> triangulation;
    for (unsigned i = 0; i < coord.size(); ++i)
      triangulation.insert(Epick::Point_3(coord[i][0], coord[i][1], coord[i][2]));
    tetrahedra = triangulation.number_of_finite_cells();
    benchmark::DoNotOptimize(tetrahedra);
  }
  state.counters["tetrahedra"] = double(tetrahedra);
}

} // namespace

BENCHMARK(BM_triangulation_node)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_triangulation_peer)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
