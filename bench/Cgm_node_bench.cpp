// The Gaussian-map node's construction and sum (two random polytopes read
// as a scene) beside the library's own construction and sum of the same
// float points: the node's rebuild should cost little beyond the library's.
// BM_node_against_library times both in turn within every iteration and
// reports their ratio; BM_node_build_and_sum and BM_library_build_and_sum
// give each alone.

#include "bench/Cgm_node_scene.h"
#include "bench/Processor_seconds.h"
#include "exact/Exact_polyhedral_cgm.h"
#include "nodes/Coord_array.h"

#include <benchmark/benchmark.h>

namespace {

typedef VESK::Exact_polyhedral_cgm Cgm;
typedef VESK::Exact_polyhedral_cgm_initializer Initializer;

vesk_bench::Sum_scene& scene(unsigned n)
{
  static std::map<unsigned, std::unique_ptr<vesk_bench::Sum_scene>> scenes;
  std::unique_ptr<vesk_bench::Sum_scene>& s = scenes[n];
  if (!s) s.reset(new vesk_bench::Sum_scene(n));
  return *s;
}

bool build(Cgm& cgm, const vesk_bench::Float_polytope& p)
{
  Initializer initializer(cgm);
  Initializer::Build_surface<VESK::Float_point_iterator> surface(
    p.points.data(), p.points.data() + p.points.size(), p.points.size(), p.indices.data(),
    p.indices.data() + p.indices.size(), 0, p.points.size(), 0, 0);
  return initializer(surface);
}

//! Scales the points of @p node by @p factor (a power of two: exactly).
void scale_points(VESK::Cubical_gaussian_map_geo* node, float factor)
{
  VESK::Coord_array* coords = node->get_coord_array();
  VESK::Vector3f* points = coords->get_vector();
  for (unsigned i = 0; i < coords->size(); ++i) points[i].scale(factor);
}

/*! Scales both operands' points by @p factor, then turns @p factor into its
 *  inverse, so that calls in turn go back and forth between two sizes. */
void rescale_operands(vesk_bench::Sum_scene& s, float& factor)
{
  scale_points(s.node_a, factor);
  scale_points(s.node_b, factor);
  factor = 1.0f / factor;
}

//! Rebuilds the sum node and both operands after their points changed.
void rebuild_through_nodes(vesk_bench::Sum_scene& s)
{
  s.node_a->clear();
  s.node_b->clear();
  s.mink->clear();
  s.mink->clean();
}

//! Builds both operands and their sum with the library alone.
bool build_and_sum(const vesk_bench::Sum_scene& s)
{
  Cgm a, b, sum;
  return build(a, s.a) && build(b, s.b) && sum.minkowski_sum(a, b);
}

// Both operands rebuilt and summed through the nodes, as a drawn sum does
// after its operands changed. The nodes take back their last maps when
// their points are the same, so every iteration scales the points by 2 or
// by 1/2 in turn (the same polytopes, up to an exact scale) untimed.
void BM_node_build_and_sum(benchmark::State& state)
{
  vesk_bench::Sum_scene& s = scene(unsigned(state.range(0)));
  if (!s.mink) {
    state.SkipWithError("scene not loaded");
    return;
  }
  float factor = 2.0f;
  for (auto _ : state) {
    state.PauseTiming();
    rescale_operands(s, factor);
    state.ResumeTiming();
    rebuild_through_nodes(s);
  }
  if (s.mink->is_empty()) state.SkipWithError("sum failed");
  state.counters["facets"] = s.mink->get_num_facets();
}

void BM_library_build_and_sum(benchmark::State& state)
{
  vesk_bench::Sum_scene& s = scene(unsigned(state.range(0)));
  unsigned facets = 0;
  for (auto _ : state) {
    Cgm a, b, sum;
    if (!build(a, s.a) || !build(b, s.b) || !sum.minkowski_sum(a, b)) {
      state.SkipWithError("library construction or sum failed");
      break;
    }
    state.PauseTiming();
    facets = sum.number_of_facets();
    state.ResumeTiming();
  }
  state.counters["facets"] = facets;
}

// The node's rebuild and the library's construction and sum, one after the
// other in every iteration (which of them goes first alternates), so that
// their ratio in each iteration is taken under the same load; the ratios'
// minimum, median and maximum over the iterations are reported.
void BM_node_against_library(benchmark::State& state)
{
  vesk_bench::Sum_scene& s = scene(unsigned(state.range(0)));
  if (!s.mink) {
    state.SkipWithError("scene not loaded");
    return;
  }
  float factor = 2.0f;
  bool node_first = true;
  vesk_bench::Paired_seconds times;
  for (auto _ : state) {
    rescale_operands(s, factor);
    double node_seconds = 0.0, library_seconds = 0.0;
    auto node = [&] { node_seconds = vesk_bench::processor_seconds([&] { rebuild_through_nodes(s); }); };
    auto library = [&] {
      library_seconds = vesk_bench::processor_seconds([&] {
        if (!build_and_sum(s)) state.SkipWithError("library construction or sum failed");
      });
    };
    if (node_first) {
      node();
      library();
    }
    else {
      library();
      node();
    }
    node_first = !node_first;
    times.add(node_seconds, library_seconds);
  }
  if (s.mink->is_empty()) state.SkipWithError("sum failed");
  times.report(state, "node", "library", "node_over_library");
}

}

BENCHMARK(BM_node_build_and_sum)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_library_build_and_sum)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_node_against_library)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);
