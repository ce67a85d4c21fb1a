// Cubical Gaussian maps of random convex polytopes (points on a sphere):
// construction, Minkowski sum by overlay, and as the peer CGAL's convex
// hull of all pairwise vertex sums: the sum alone against the hull with
// Epeck, and the whole sum from the operands' points (hulls, maps and sum)
// against the hull with Epick on integer coordinates.

#include "bench/Processor_seconds.h"
#include "bench/Random_polytopes.h"
#include "exact/Exact_polyhedral_cgm.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polyhedron_3.h>
#include <CGAL/convex_hull_3.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <string>

namespace {

typedef VESK::Exact_kernel K;
typedef K::Point_3 Point_3;
typedef VESK::Exact_polyhedral_cgm Cgm;
typedef CGAL::Exact_predicates_exact_constructions_kernel Epeck;
typedef CGAL::Exact_predicates_inexact_constructions_kernel Epick;

struct Polytope : vesk_bench::Exact_polytope {
  std::vector<Epeck::Point_3> peer_points;
};

// n random points on the unit sphere with double coordinates, all hull
// vertices; the hull's facets as the facet list.
Polytope random_polytope(unsigned n, unsigned seed)
{
  Polytope polytope;
  static_cast<vesk_bench::Exact_polytope&>(polytope) = vesk_bench::hull_polytope(
    vesk_bench::random_sphere_points(n, seed, vesk_bench::Coordinates::DOUBLE));
  for (const Point_3& p : polytope.points)
    polytope.peer_points.emplace_back(CGAL::to_double(p.x()), CGAL::to_double(p.y()),
                                      CGAL::to_double(p.z()));
  return polytope;
}

const Polytope& operand(unsigned n, unsigned which)
{
  static std::map<std::pair<unsigned, unsigned>, Polytope> cache;
  auto it = cache.find({n, which});
  if (it == cache.end()) it = cache.emplace(std::make_pair(n, which), random_polytope(n, 17 * n + which)).first;
  return it->second;
}

bool build(Cgm& cgm, const Polytope& p) { return vesk_bench::build_cgm(cgm, p); }

double peak_rss_mb()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 6, "VmHWM:") == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

void BM_construction(benchmark::State& state)
{
  const Polytope& p = operand(static_cast<unsigned>(state.range(0)), 0);
  for (auto _ : state) {
    Cgm cgm;
    if (!build(cgm, p)) state.SkipWithError("construction failed");
    benchmark::DoNotOptimize(&cgm);
  }
  state.counters["peak_rss_MB"] = peak_rss_mb();
}

void BM_minkowski_sum(benchmark::State& state)
{
  const unsigned n = static_cast<unsigned>(state.range(0));
  Cgm a, b;
  if (!build(a, operand(n, 0)) || !build(b, operand(n, 1))) state.SkipWithError("construction failed");
  unsigned facets = 0;
  for (auto _ : state) {
    Cgm sum;
    if (!sum.minkowski_sum(a, b)) state.SkipWithError("sum failed");
    state.PauseTiming();
    facets = sum.number_of_facets();
    state.ResumeTiming();
  }
  state.counters["facets"] = facets;
  state.counters["peak_rss_MB"] = peak_rss_mb();
}

void BM_hull_of_pairwise_sums(benchmark::State& state)
{
  const unsigned n = static_cast<unsigned>(state.range(0));
  const Polytope& a = operand(n, 0);
  const Polytope& b = operand(n, 1);
  std::vector<Epeck::Point_3> sums;
  sums.reserve(a.peer_points.size() * b.peer_points.size());
  for (const auto& p : a.peer_points)
    for (const auto& q : b.peer_points) sums.push_back(p + (q - CGAL::ORIGIN));
  std::size_t facets = 0;
  for (auto _ : state) {
    CGAL::Polyhedron_3<Epeck> hull;
    CGAL::convex_hull_3(sums.begin(), sums.end(), hull);
    facets = hull.size_of_facets();
  }
  state.counters["triangles"] = static_cast<double>(facets);
  state.counters["peak_rss_MB"] = peak_rss_mb();
}

// The sum alone, from maps built beforehand on precomputed facet lists,
// against the peer's whole hull of the pairwise sums with Epeck; the sum
// and the hull are timed in turn in every iteration, and the ratio of
// their processor times is reported per iteration (minimum, median and
// maximum over the iterations).
void BM_sum_against_hull(benchmark::State& state)
{
  const unsigned n = static_cast<unsigned>(state.range(0));
  Cgm a, b;
  if (!build(a, operand(n, 0)) || !build(b, operand(n, 1))) state.SkipWithError("construction failed");
  std::vector<Epeck::Point_3> sums;
  for (const auto& p : operand(n, 0).peer_points)
    for (const auto& q : operand(n, 1).peer_points) sums.push_back(p + (q - CGAL::ORIGIN));
  vesk_bench::Paired_seconds times;
  // The sum is short: its mean over a few runs is steadier than one run.
  // Half of the runs go before the hull and half after it, so that both
  // sides sample the same stretch of the machine's load.
  const int runs = 4;
  auto time_sums = [&](int count) {
    return vesk_bench::processor_seconds([&] {
      for (int run = 0; run < count; ++run) {
        Cgm sum;
        if (!sum.minkowski_sum(a, b)) state.SkipWithError("sum failed");
      }
    });
  };
  for (auto _ : state) {
    double sum_seconds = time_sums(runs / 2);
    const double hull_seconds = vesk_bench::processor_seconds([&] {
      CGAL::Polyhedron_3<Epeck> hull;
      CGAL::convex_hull_3(sums.begin(), sums.end(), hull);
    });
    sum_seconds = (sum_seconds + time_sums(runs - runs / 2)) / runs;
    times.add(hull_seconds, sum_seconds);
  }
  times.report(state, "hull", "sum", "hull_over_sum");
}

/*! Both operands as a user holds them: points with integer coordinates,
 * as Epick points (exact on integers that small). */
const std::vector<Epick::Point_3>& integer_operand(unsigned n, unsigned which)
{
  static std::map<std::pair<unsigned, unsigned>, std::vector<Epick::Point_3>> cache;
  std::vector<Epick::Point_3>& points = cache[{n, which}];
  if (points.empty())
    for (const Point_3& p :
         vesk_bench::random_sphere_points(n, 17 * n + which, vesk_bench::Coordinates::INTEGER))
      points.push_back(Epick::Point_3(CGAL::to_double(p.x()), CGAL::to_double(p.y()),
                                      CGAL::to_double(p.z())));
  return points;
}

/*! The map of the convex hull of \p points, all of it: the hull with Epick
 * (its predicates are exact, and it constructs no point), then the map of
 * its vertex and facet lists. \return false when the map fails. */
bool hull_and_map(Cgm& cgm, const std::vector<Epick::Point_3>& points)
{
  CGAL::Polyhedron_3<Epick> hull;
  CGAL::convex_hull_3(points.begin(), points.end(), hull);
  return vesk_bench::build_cgm(cgm, vesk_bench::polytope_of(hull));
}

/*! The Minkowski sum from the operands' points: their hulls, their maps and
 * the sum of the maps. \return the number of facets of the sum, 0 when it
 * fails. */
std::size_t sum_from_points(const std::vector<Epick::Point_3>& a,
                            const std::vector<Epick::Point_3>& b)
{
  Cgm map_a, map_b, sum;
  if (!hull_and_map(map_a, a) || !hull_and_map(map_b, b) || !sum.minkowski_sum(map_a, map_b))
    return 0;
  return sum.number_of_facets();
}

/*! The peer's Minkowski sum from the same points: the pairwise sums (exact
 * on these integers) and their hull with Epick.
 * \return the number of triangles of the hull. */
std::size_t peer_sum_from_points(const std::vector<Epick::Point_3>& a,
                                 const std::vector<Epick::Point_3>& b)
{
  std::vector<Epick::Point_3> sums;
  sums.reserve(a.size() * b.size());
  for (const auto& p : a)
    for (const auto& q : b) sums.push_back(p + (q - CGAL::ORIGIN));
  CGAL::Polyhedron_3<Epick> hull;
  CGAL::convex_hull_3(sums.begin(), sums.end(), hull);
  return hull.size_of_facets();
}

// What a user who holds two point sets asks for: the whole sum from the
// points (both hulls, both maps and the sum) against CGAL's hull of the
// pairwise sums with Epick, on integer coordinates, where Epick is exact.
// The two go in turn, which first alternating, one pair per iteration.
void BM_sum_from_points_against_hull(benchmark::State& state)
{
  const unsigned n = static_cast<unsigned>(state.range(0));
  const std::vector<Epick::Point_3>& a = integer_operand(n, 0);
  const std::vector<Epick::Point_3>& b = integer_operand(n, 1);
  vesk_bench::Paired_seconds times;
  std::size_t facets = 0, triangles = 0;
  bool sum_first = true;
  for (auto _ : state) {
    double sum_seconds = 0.0, hull_seconds = 0.0;
    auto sum = [&] { sum_seconds = vesk_bench::processor_seconds([&] { facets = sum_from_points(a, b); }); };
    auto hull = [&] {
      hull_seconds = vesk_bench::processor_seconds([&] { triangles = peer_sum_from_points(a, b); });
    };
    if (sum_first) {
      sum();
      hull();
    }
    else {
      hull();
      sum();
    }
    sum_first = !sum_first;
    if (facets == 0) state.SkipWithError("sum failed");
    times.add(hull_seconds, sum_seconds);
  }
  times.report(state, "hull", "sum", "hull_over_sum");
  state.counters["facets"] = static_cast<double>(facets);
  state.counters["triangles"] = static_cast<double>(triangles);
}

// Construction and the sum of two maps of the same size, one after the
// other in every iteration, so that their ratio in each repetition is taken
// under the same load.
void BM_construction_against_sum(benchmark::State& state)
{
  const unsigned n = static_cast<unsigned>(state.range(0));
  const Polytope& p = operand(n, 0);
  Cgm a, b;
  if (!build(a, p) || !build(b, operand(n, 1))) state.SkipWithError("construction failed");
  double construction_seconds = 0.0, sum_seconds = 0.0;
  for (auto _ : state) {
    construction_seconds += vesk_bench::processor_seconds([&] {
      Cgm cgm;
      if (!build(cgm, p)) state.SkipWithError("construction failed");
    });
    sum_seconds += vesk_bench::processor_seconds([&] {
      Cgm sum;
      if (!sum.minkowski_sum(a, b)) state.SkipWithError("sum failed");
    });
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["construction_ms"] = 1000.0 * construction_seconds / iterations;
  state.counters["sum_ms"] = 1000.0 * sum_seconds / iterations;
  state.counters["construction_over_sum"] = construction_seconds / sum_seconds;
}

}

BENCHMARK(BM_construction)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)
  ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_minkowski_sum)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_of_pairwise_sums)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)
  ->Iterations(1);
BENCHMARK(BM_sum_against_hull)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_sum_from_points_against_hull)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_construction_against_sum)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
