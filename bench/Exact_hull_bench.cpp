// The exact convex-hull node beside CGAL's own convex_hull_3 over the same
// points with Exact_predicates_inexact_constructions_kernel (exact
// predicates on doubles) and with Exact_predicates_exact_constructions_kernel,
// and the float and exact Minkowski coordinate engines.
//
// Hull cases: 100,000 random float points, and the 1,000,000 pairwise sums
// of two 1,000-point sets, held as exact points (the exact engine's output)
// or as float sums (the float engine's, as zonix routes them to its hull);
// then shapes where nearly every point is on the hull's boundary
// (Hull_shapes.h): 100,000 points on a sphere, 20,099 on a tilted disc and
// 100,000 on the surfaces of a cube.
// The peers get the same points as doubles, converted before the timing.
// Run one case per process (--benchmark_filter) to keep the heaps apart.
// Engine cases sum 250, 500 and 1,000 points with 1,000 and report output
// points per second (items processed).

#include "Hull_shapes.h"

#include "exact/Exact_coord_array.h"
#include "exact/Exact_coord_minkowski.h"
#include "exact/Exact_kernel.h"
#include "exact/Exact_polyhedron_geo.h"
#include "nodes/Coord_array.h"
#include "nodes/Coord_minkowski.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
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

//! The points of \p array as points of the kernel \p K.
template <class K> std::vector<typename K::Point_3> points_of(const VESK::Coord_array& array)
{
  std::vector<typename K::Point_3> points;
  points.reserve(array.size());
  for (unsigned i = 0; i < array.size(); ++i)
    points.emplace_back(double(array[i][0]), double(array[i][1]), double(array[i][2]));
  return points;
}

//! The exact points of \p array, as doubles, as points of the kernel \p K.
template <class K> std::vector<typename K::Point_3> points_of(const VESK::Exact_coord_array& array)
{
  std::vector<typename K::Point_3> points;
  points.reserve(array.get_exact_points().size());
  for (const Point_3& p : array.get_exact_points())
    points.emplace_back(CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z()));
  return points;
}

template <class K> void peer_hull(benchmark::State& state, const std::vector<typename K::Point_3>& points)
{
  std::size_t facets = 0;
  for (auto _ : state) {
    CGAL::Polyhedron_3<K> polyhedron;
    CGAL::convex_hull_3(points.begin(), points.end(), polyhedron);
    facets = polyhedron.size_of_facets();
    benchmark::DoNotOptimize(facets);
  }
  state.counters["facets"] = double(facets);
}

VESK::Coord_array& floats_100k()
{
  static VESK::Coord_array coord;
  if (coord.size() == 0) random_floats(coord, 100000, 1);
  return coord;
}

//! The float engine's 1,000,000 sums of the same two point sets.
VESK::Coord_array& float_sums()
{
  static VESK::Coord_array a, b;
  static std::unique_ptr<VESK::Coord_minkowski> engine;
  if (!engine) {
    random_floats(a, 1000, 7);
    random_floats(b, 1000, 8);
    engine.reset(new VESK::Coord_minkowski);
    engine->set_coord1(&a);
    engine->set_coord2(&b);
    engine->execute();
  }
  return *engine->get_output();
}

typedef CGAL::Exact_predicates_inexact_constructions_kernel Epick;
typedef CGAL::Exact_predicates_exact_constructions_kernel Epeck;

void BM_hull_floats_node(benchmark::State& state) { node_hull(state, floats_100k()); }
void BM_hull_floats_epick(benchmark::State& state)
{ peer_hull<Epick>(state, points_of<Epick>(floats_100k())); }
void BM_hull_floats_epeck(benchmark::State& state)
{ peer_hull<Epeck>(state, points_of<Epeck>(floats_100k())); }

void BM_hull_sums_node(benchmark::State& state) { node_hull(state, pairwise_sums()); }
void BM_hull_sums_epick(benchmark::State& state)
{ peer_hull<Epick>(state, points_of<Epick>(pairwise_sums())); }
void BM_hull_sums_epeck(benchmark::State& state)
{ peer_hull<Epeck>(state, points_of<Epeck>(pairwise_sums())); }

void BM_hull_float_sums_node(benchmark::State& state) { node_hull(state, float_sums()); }
void BM_hull_float_sums_epick(benchmark::State& state)
{ peer_hull<Epick>(state, points_of<Epick>(float_sums())); }
void BM_hull_float_sums_epeck(benchmark::State& state)
{ peer_hull<Epeck>(state, points_of<Epeck>(float_sums())); }

//! The shape \p name of Hull_shapes.h, made once.
template <int Shape> VESK::Coord_array& shape(const char* name)
{
  static VESK::Coord_array coord;
  if (coord.size() == 0) vesk_bench::hull_shape(name, coord);
  return coord;
}

VESK::Coord_array& sphere() { return shape<0>("sphere"); }
VESK::Coord_array& near_flat() { return shape<1>("near_flat"); }
VESK::Coord_array& cube_surface() { return shape<2>("cube_surface"); }

void BM_hull_sphere_node(benchmark::State& state) { node_hull(state, sphere()); }
void BM_hull_sphere_epick(benchmark::State& state)
{ peer_hull<Epick>(state, points_of<Epick>(sphere())); }
void BM_hull_sphere_epeck(benchmark::State& state)
{ peer_hull<Epeck>(state, points_of<Epeck>(sphere())); }

void BM_hull_near_flat_node(benchmark::State& state) { node_hull(state, near_flat()); }
void BM_hull_near_flat_epick(benchmark::State& state)
{ peer_hull<Epick>(state, points_of<Epick>(near_flat())); }
void BM_hull_near_flat_epeck(benchmark::State& state)
{ peer_hull<Epeck>(state, points_of<Epeck>(near_flat())); }

void BM_hull_cube_surface_node(benchmark::State& state) { node_hull(state, cube_surface()); }
void BM_hull_cube_surface_epick(benchmark::State& state)
{ peer_hull<Epick>(state, points_of<Epick>(cube_surface())); }
void BM_hull_cube_surface_epeck(benchmark::State& state)
{ peer_hull<Epeck>(state, points_of<Epeck>(cube_surface())); }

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
BENCHMARK(BM_hull_floats_epick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_floats_epeck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_sums_node)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_sums_epick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_sums_epeck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_float_sums_node)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_float_sums_epick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_float_sums_epeck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_sphere_node)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_sphere_epick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_sphere_epeck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_near_flat_node)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_near_flat_epick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_near_flat_epeck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_cube_surface_node)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_cube_surface_epick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_cube_surface_epeck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_minkowski_float)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_minkowski_exact)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
