// The exact convex-hull node beside CGAL's own convex_hull_3 over the same
// exact points, and the float and exact Minkowski coordinate engines.
//
// Hull cases: 100,000 random float points (the node converts them; the peer
// is timed both with and without that conversion), and the 1,000,000
// pairwise sums of two 1,000-point sets held as exact points. Engine cases
// sum 250, 500 and 1,000 points with 1,000 and report output points per
// second (items processed).

#include "exact/Exact_coord_array.h"
#include "exact/Exact_coord_minkowski.h"
#include "exact/Exact_kernel.h"
#include "exact/Exact_polyhedron_geo.h"
#include "nodes/Coord_array.h"
#include "nodes/Coord_minkowski.h"

#include <CGAL/Polyhedron_3.h>
#include <CGAL/convex_hull_3.h>

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

namespace {

typedef VESK::Exact_kernel K;
typedef K::Point_3 Point_3;
typedef CGAL::Polyhedron_3<K> Peer_polyhedron;

//! Silences std::cout (the node's and engine's progress lines) for its lifetime.
class Quiet {
public:
  Quiet() : m_saved(std::cout.rdbuf(m_sink.rdbuf())) {}
  ~Quiet() { std::cout.rdbuf(m_saved); }

private:
  std::ostringstream m_sink;
  std::streambuf* m_saved;
};

//! \p n random float points in [-1, 1]^3.
void random_floats(VESK::Coord_array& array, unsigned n, unsigned seed)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> coordinate(-1, 1);
  array.resize(n);
  for (unsigned i = 0; i < n; ++i)
    array[i].set(coordinate(random), coordinate(random), coordinate(random));
}

std::vector<Point_3> exact_of(const VESK::Coord_array& array)
{
  std::vector<Point_3> points;
  points.reserve(array.size());
  for (unsigned i = 0; i < array.size(); ++i)
    points.emplace_back(double(array[i][0]), double(array[i][1]), double(array[i][2]));
  return points;
}

//! The 1,000,000 exact pairwise sums of two random 1,000-point sets.
VESK::Exact_coord_array& pairwise_sums()
{
  static VESK::Exact_coord_array a, b;
  static std::unique_ptr<VESK::Exact_coord_minkowski> engine;
  if (!engine) {
    random_floats(a, 1000, 7);
    random_floats(b, 1000, 8);
    a.get_exact_points() = exact_of(a);
    b.get_exact_points() = exact_of(b);
    engine.reset(new VESK::Exact_coord_minkowski);
    engine->set_coord1(&a);
    engine->set_coord2(&b);
    Quiet quiet;
    engine->execute();
  }
  return static_cast<VESK::Exact_coord_array&>(*engine->get_output());
}

void node_hull(benchmark::State& state, VESK::Coord_array& coord)
{
  VESK::Exact_polyhedron_geo node;
  node.set_convex_hull(true);
  node.set_coord_array(&coord);
  Quiet quiet;
  for (auto _ : state) {
    node.clear();
    node.clean();
    benchmark::DoNotOptimize(node.get_num_facets());
  }
  state.counters["facets"] = double(node.get_num_facets());
}

void peer_hull(benchmark::State& state, const std::vector<Point_3>& points)
{
  for (auto _ : state) {
    Peer_polyhedron polyhedron;
    CGAL::convex_hull_3(points.begin(), points.end(), polyhedron);
    benchmark::DoNotOptimize(polyhedron.size_of_facets());
  }
}

VESK::Coord_array& floats_100k()
{
  static VESK::Coord_array coord;
  if (coord.size() == 0) random_floats(coord, 100000, 1);
  return coord;
}

void BM_hull_floats_node(benchmark::State& state) { node_hull(state, floats_100k()); }

void BM_hull_floats_peer_converting(benchmark::State& state)
{
  const VESK::Coord_array& coord = floats_100k();
  for (auto _ : state) {
    const std::vector<Point_3> points = exact_of(coord);
    Peer_polyhedron polyhedron;
    CGAL::convex_hull_3(points.begin(), points.end(), polyhedron);
    benchmark::DoNotOptimize(polyhedron.size_of_facets());
  }
}

void BM_hull_floats_peer_exact(benchmark::State& state)
{
  static const std::vector<Point_3> points = exact_of(floats_100k());
  peer_hull(state, points);
}

void BM_hull_sums_node(benchmark::State& state) { node_hull(state, pairwise_sums()); }

void BM_hull_sums_peer(benchmark::State& state)
{ peer_hull(state, pairwise_sums().get_exact_points()); }

// The first operand has state.range(0) points, the second 1,000.
void BM_minkowski_float(benchmark::State& state)
{
  const unsigned n = static_cast<unsigned>(state.range(0));
  VESK::Coord_array a, b;
  random_floats(a, n, 7);
  random_floats(b, 1000, 8);
  VESK::Coord_minkowski engine;
  engine.set_coord1(&a);
  engine.set_coord2(&b);
  for (auto _ : state) {
    engine.execute();
    benchmark::DoNotOptimize(engine.get_output()->get_vector());
  }
  state.SetItemsProcessed(state.iterations() * n * 1000);
}

void BM_minkowski_exact(benchmark::State& state)
{
  const unsigned n = static_cast<unsigned>(state.range(0));
  VESK::Exact_coord_array a, b;
  random_floats(a, n, 7);
  random_floats(b, 1000, 8);
  a.get_exact_points() = exact_of(a);
  b.get_exact_points() = exact_of(b);
  VESK::Exact_coord_minkowski engine;
  engine.set_coord1(&a);
  engine.set_coord2(&b);
  Quiet quiet;
  for (auto _ : state) {
    engine.execute();
    benchmark::DoNotOptimize(engine.get_output()->get_vector());
  }
  state.SetItemsProcessed(state.iterations() * n * 1000);
}

} // namespace

BENCHMARK(BM_hull_floats_node)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_floats_peer_converting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_floats_peer_exact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_sums_node)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_sums_peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_minkowski_float)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_minkowski_exact)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
