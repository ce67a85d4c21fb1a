// Two random convex polytopes (100 points on a sphere each) three ways, side
// by side in every iteration so that each ratio is taken under the same
// load: the Gaussian map on the sphere, the cubical Gaussian map and CGAL's
// Nef polyhedra. One benchmark times the Minkowski sum of two given
// representations (the sphere maps' overlay with added marks and its
// simplification; the cubical maps' overlay; minkowski_sum_3), and, apart,
// the conversion of the sphere-map sum back to a polyhedron; the other
// times building each representation from the polytopes.

#include "bench/Random_polytopes.h"
#include "exact/Exact_polyhedral_cgm.h"
#include "exact/Nef_gaussian_map.h"
#include "exact/Nef_minkowski_oracle.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

typedef VESK::Nef_gaussian_map Ngm;
typedef VESK::Exact_polyhedral_cgm Cgm;

//! A random polytope as lists and as a polyhedron with facet planes set.
struct Polytope : public vesk_bench::Exact_polytope {
  Ngm::Polyhedron polyhedron;
};

Polytope random_polytope(unsigned n, unsigned seed)
{
  Polytope p;
  static_cast<vesk_bench::Exact_polytope&>(p) = vesk_bench::hull_polytope(
    vesk_bench::random_sphere_points(n, seed, vesk_bench::Coordinates::DOUBLE), &p.polyhedron);
  Ngm::set_facet_planes(p.polyhedron);
  return p;
}

bool build(Cgm& cgm, const Polytope& p) { return vesk_bench::build_cgm(cgm, p); }

/*! Runs the steps one after the other in every iteration of \p state, so
 *  that all of them meet the same load, and returns the mean wall-clock
 *  seconds of each per iteration. The steps run once untimed first: the
 *  first run in a process pays for memory the allocator has not touched
 *  yet, which would fall on whichever step comes first. */
std::vector<double> time_interleaved(benchmark::State& state,
                                     const std::vector<std::function<void()> >& steps)
{
  for (const auto& step : steps) step();
  std::vector<double> seconds(steps.size(), 0.0);
  for (auto _ : state)
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      steps[i]();
      seconds[i] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  for (double& s : seconds) s /= static_cast<double>(state.iterations());
  return seconds;
}

/*! The milliseconds of the three representations and their ratios. */
void report(benchmark::State& state, double ngm, double cgm, double nef)
{
  state.counters["ngm_ms"] = 1000 * ngm;
  state.counters["cgm_ms"] = 1000 * cgm;
  state.counters["nef_ms"] = 1000 * nef;
  state.counters["nef_over_ngm"] = nef / ngm;
  state.counters["ngm_over_cgm"] = ngm / cgm;
}

struct Operands {
  explicit Operands(unsigned n)
    : a(random_polytope(n, 17 * n)), b(random_polytope(n, 17 * n + 1)), nef(a.points, b.points)
  {}
  bool convex() const
  { return Ngm::polyhedron_fault(a.polyhedron).empty() && Ngm::polyhedron_fault(b.polyhedron).empty(); }
  Polytope a, b;
  vesk_test::Nef_minkowski_pair nef;
};

void BM_sums_side_by_side(benchmark::State& state)
{
  Operands operands(static_cast<unsigned>(state.range(0)));
  if (!operands.convex()) {
    state.SkipWithError("operand not strictly convex");
    return;
  }
  const Ngm ngm_a(operands.a.polyhedron), ngm_b(operands.b.polyhedron);
  Cgm cgm_a, cgm_b;
  if (!build(cgm_a, operands.a) || !build(cgm_b, operands.b)) {
    state.SkipWithError("cubical map failed");
    return;
  }
  std::unique_ptr<Ngm> sum;
  std::size_t vertices = 0, cgm_facets = 0, nef_vertices = 0;
  const std::vector<double> seconds = time_interleaved(
    state, {[&] {
              sum.reset(new Ngm);
              sum->minkowski_sum(ngm_a, ngm_b);
            },
            [&] {
              Ngm::Polyhedron P;
              if (!sum->to_polyhedron(P)) state.SkipWithError("sum failed");
              vertices = P.size_of_vertices();
              sum.reset();
            },
            [&] {
              Cgm cgm_sum;
              if (!cgm_sum.minkowski_sum(cgm_a, cgm_b)) state.SkipWithError("cubical sum failed");
              cgm_facets = cgm_sum.number_of_facets();
            },
            [&] { nef_vertices = operands.nef.sum(); }});
  report(state, seconds[0], seconds[2], seconds[3]);
  state.counters["ngm_to_polyhedron_ms"] = 1000 * seconds[1];
  state.counters["sum_vertices"] = static_cast<double>(vertices);
  state.counters["cgm_facets"] = static_cast<double>(cgm_facets);
  state.counters["nef_vertices"] = static_cast<double>(nef_vertices);
}

void BM_constructions_side_by_side(benchmark::State& state)
{
  Operands operands(static_cast<unsigned>(state.range(0)));
  if (!operands.convex()) {
    state.SkipWithError("operand not strictly convex");
    return;
  }
  std::size_t svertices = 0, cgm_facets = 0, nef_vertices = 0;
  const std::vector<double> seconds = time_interleaved(
    state, {[&] {
              const Ngm ngm_a(operands.a.polyhedron), ngm_b(operands.b.polyhedron);
              svertices = ngm_a.sphere_map().number_of_svertices() +
                          ngm_b.sphere_map().number_of_svertices();
            },
            [&] {
              Cgm cgm_a, cgm_b;
              if (!build(cgm_a, operands.a) || !build(cgm_b, operands.b))
                state.SkipWithError("cubical map failed");
              cgm_facets = cgm_a.number_of_facets() + cgm_b.number_of_facets();
            },
            [&] { nef_vertices = operands.nef.build(); }});
  report(state, seconds[0], seconds[1], seconds[2]);
  state.counters["svertices"] = static_cast<double>(svertices);
  state.counters["cgm_facets"] = static_cast<double>(cgm_facets);
  state.counters["nef_vertices"] = static_cast<double>(nef_vertices);
}

}

BENCHMARK(BM_sums_side_by_side)->Arg(100)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_constructions_side_by_side)
  ->Arg(100)
  ->Iterations(2)
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

BENCHMARK_MAIN();
