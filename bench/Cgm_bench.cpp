// Cubical Gaussian maps of random convex polytopes (points on a sphere):
// construction, Minkowski sum by overlay, and as the peer CGAL's exact
// convex hull of all pairwise vertex sums.

#include "bench/Processor_seconds.h"
#include "bench/Random_polytopes.h"
#include "exact/Exact_polyhedral_cgm.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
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

// The sum and its peer side by side in each repetition, so that the ratio
// of their processor times is taken under the same load.
void BM_sum_against_hull(benchmark::State& state)
{
  const unsigned n = static_cast<unsigned>(state.range(0));
  Cgm a, b;
  if (!build(a, operand(n, 0)) || !build(b, operand(n, 1))) state.SkipWithError("construction failed");
  std::vector<Epeck::Point_3> sums;
  for (const auto& p : operand(n, 0).peer_points)
    for (const auto& q : operand(n, 1).peer_points) sums.push_back(p + (q - CGAL::ORIGIN));
  double sum_seconds = 0.0, hull_seconds = 0.0;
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
    sum_seconds = time_sums(runs / 2);
    hull_seconds = vesk_bench::processor_seconds([&] {
      CGAL::Polyhedron_3<Epeck> hull;
      CGAL::convex_hull_3(sums.begin(), sums.end(), hull);
    });
    sum_seconds = (sum_seconds + time_sums(runs - runs / 2)) / runs;
  }
  state.counters["sum_ms"] = 1000.0 * sum_seconds;
  state.counters["hull_ms"] = 1000.0 * hull_seconds;
  state.counters["hull_over_sum"] = hull_seconds / sum_seconds;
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

BENCHMARK(BM_construction)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Arg(10000)
  ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_minkowski_sum)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hull_of_pairwise_sums)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)
  ->Iterations(1);
BENCHMARK(BM_sum_against_hull)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_construction_against_sum)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
