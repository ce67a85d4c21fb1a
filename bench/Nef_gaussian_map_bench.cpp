// Two random convex polytopes (100 points on a sphere each) three ways, side
// by side in every iteration so that each ratio is taken under the same
// load: the Gaussian map on the sphere, the cubical Gaussian map and CGAL's
// Nef polyhedra. One benchmark times the Minkowski sum of two given
// representations (the sphere maps' overlay with added marks and its
// simplification; the cubical maps' overlay; minkowski_sum_3), and, apart,
// the conversion of the sphere-map sum back to a polyhedron; the other
// times building each representation from the polytopes.

#include "exact/Exact_polyhedral_cgm.h"
#include "exact/Nef_gaussian_map.h"
#include "exact/Nef_minkowski_oracle.h"

#include <CGAL/convex_hull_3.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

typedef VESK::Exact_kernel K;
typedef K::Point_3 Point_3;
typedef VESK::Nef_gaussian_map Ngm;
typedef VESK::Exact_polyhedral_cgm Cgm;

struct Polytope {
  std::vector<Point_3> points;  // hull vertices
  std::vector<int> indices;     // the hull's triangles, -1 terminated
  Ngm::Polyhedron polyhedron;   // the hull, facet planes set
};

Polytope random_polytope(unsigned n, unsigned seed)
{
  std::mt19937 random(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<Point_3> points;
  while (points.size() < n) {
    const double x = normal(random), y = normal(random), z = normal(random);
    const double l = std::sqrt(x * x + y * y + z * z);
    if (l > 1e-6) points.emplace_back(x / l, y / l, z / l);
  }
  Polytope p;
  CGAL::convex_hull_3(points.begin(), points.end(), p.polyhedron);
  Ngm::set_facet_planes(p.polyhedron);
  std::map<Point_3, int> index;
  for (auto v = p.polyhedron.vertices_begin(); v != p.polyhedron.vertices_end(); ++v) {
    index[v->point()] = static_cast<int>(p.points.size());
    p.points.push_back(v->point());
  }
  for (auto f = p.polyhedron.facets_begin(); f != p.polyhedron.facets_end(); ++f) {
    auto h = f->facet_begin();
    do p.indices.push_back(index[h->vertex()->point()]);
    while (++h != f->facet_begin());
    p.indices.push_back(-1);
  }
  return p;
}

bool build(Cgm& cgm, const Polytope& p)
{
  VESK::Exact_polyhedral_cgm_initializer initializer(cgm);
  VESK::Exact_polyhedral_cgm_initializer::Build_surface<VESK::Exact_point_iterator> surface(
    p.points.begin(), p.points.end(), p.points.size(), p.indices.data(),
    p.indices.data() + p.indices.size(), 0, p.points.size(), 0, 0);
  return initializer(surface);
}

/*! Runs the steps one after the other in every iteration of \p state, so
 *  that all of them meet the same load, and returns the mean wall-clock
 *  seconds of each per iteration. */
std::vector<double> time_interleaved(benchmark::State& state,
                                     const std::vector<std::function<void()> >& steps)
{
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
  { return !Ngm::polyhedron_fault(a.polyhedron) && !Ngm::polyhedron_fault(b.polyhedron); }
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
