// Per-vertex math: transforming points, matrix products, bounding spheres.
#include "core/Matrix4f.h"
#include "core/Rotation.h"
#include "core/Sphere_bound.h"
#include "core/Vector3f.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace VESK;

namespace {

std::vector<Vector3f> make_points(std::size_t n)
{
  std::vector<Vector3f> pts(n);
  // Each coordinate cycles with its own modulus, so neighbouring points differ in all three; for
  // example, i = 100 gives (3, 5.5, -23).
  for (std::size_t i = 0; i < n; ++i) pts[i].set(float(i % 97), float(i % 89) * 0.5f, float(i % 83) - 40.0f);
  return pts;
}

void BM_xform_pt(benchmark::State& state)
{
  const std::vector<Vector3f> pts = make_points(state.range(0));
  std::vector<Vector3f> out(pts.size());
  Matrix4f m;
  m.make_rot(1, 2, 3, 0.7f);
  m.post_trans(m, 1, 2, 3);
  for (auto _ : state) {
    // Writes to a separate output so that every pass reads the same untouched input points.
    for (std::size_t i = 0; i < pts.size(); ++i) out[i].xform_pt(pts[i], m);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts points rather than passes, so the reported rate is points per second.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Sizes run 64, 1024, 16384, 262144 and 1048576 points.
BENCHMARK(BM_xform_pt)->RangeMultiplier(16)->Range(64, 1 << 20);

void BM_matrix_mult(benchmark::State& state)
{
  Matrix4f a, b;
  a.make_rot(0, 1, 0, 0.3f);
  b.make_trans(1, 2, 3);
  for (auto _ : state) {
    // Feeds its own product back in, so each pass depends on the one before.
    a.mult(a, b);
    benchmark::DoNotOptimize(a.data());
  }
}
BENCHMARK(BM_matrix_mult);

void BM_rotation_slerp(benchmark::State& state)
{
  const Rotation r1(0, 1, 0, 0.3f), r2(1, 0, 0, 2.0f);
  Rotation r;
  float t = 0;
  for (auto _ : state) {
    r.slerp(t, r1, r2);
    // Sweeps t from 0 in steps of 0.001 until it passes 1, then starts again at 0.
    t = t > 1 ? 0 : t + 0.001f;
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_rotation_slerp);

void BM_sphere_around_points(benchmark::State& state)
{
  const std::vector<Vector3f> pts = make_points(state.range(0));
  Sphere_bound s;
  for (auto _ : state) {
    s.set_around(pts.begin(), pts.end());
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_sphere_around_points)->RangeMultiplier(16)->Range(64, 1 << 20);

} // namespace

BENCHMARK_MAIN();
