// Drawing an indexed face set of one million triangles with smooth normals
// (a crease angle above 0, so per-vertex normals through the coordinate
// index), in vertex-array and in direct mode, and the time of `clean`
// (normal generation) for that mesh; beside it the same mesh with the
// default crease angle 0 (one normal per face), whose vertex-array drawing
// should take about as long as the smooth one's. Run under the test display.

#include "core/Configuration.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "nodes/Coord_array.h"
#include "nodes/Indexed_face_set.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

namespace {

const int s_columns = 1000;  // quads across the grid
const int s_rows = 500;      // quads down the grid: 2 * 1000 * 500 triangles

//! A wavy grid over [-1, 1]^2, two triangles per cell, read as a scene file would give it.
struct Mesh {
  VESK::Coord_array coords;
  VESK::Indexed_face_set set;

  explicit Mesh(const char* crease_angle)
  {
    const int cols = s_columns + 1;
    coords.resize(unsigned(cols * (s_rows + 1)));
    for (int r = 0; r <= s_rows; ++r)
      for (int c = 0; c <= s_columns; ++c) {
        const float x = 2.0f * c / s_columns - 1, y = 2.0f * r / s_rows - 1;
        coords[unsigned(r * cols + c)] = VESK::Vector3f(x, y, 0.1f * std::sin(8 * x) * std::cos(8 * y));
      }
    std::string index;
    index.reserve(std::size_t(s_columns) * s_rows * 40);
    for (int r = 0; r < s_rows; ++r)
      for (int c = 0; c < s_columns; ++c) {
        const std::string a = std::to_string(r * cols + c), b = std::to_string(r * cols + c + 1);
        const std::string d = std::to_string((r + 1) * cols + c), e = std::to_string((r + 1) * cols + c + 1);
        index += a + ' ' + b + ' ' + e + " -1 " + a + ' ' + e + ' ' + d + " -1 ";
      }
    VESK::Element elem;
    elem.add_attribute("creaseAngle", crease_angle);
    elem.add_attribute("coordIndex", index);
    elem.add_attribute("coord", &coords);
    set.set_attributes(&elem, nullptr);
  }
};

//! Smooth normals (per vertex) with \p flat false, one normal per face with it true.
Mesh& mesh(bool flat = false)
{
  static Mesh s_smooth("0.5");
  static Mesh s_flat("0");
  return flat ? s_flat : s_smooth;
}

void BM_Clean(benchmark::State& state)
{
  Mesh& m = mesh();
  for (auto _ : state) {
    state.PauseTiming();
    m.set.clear();
    state.ResumeTiming();
    m.set.clean();
  }
  if (!m.set.is_drawable()) state.SkipWithError("the mesh is not drawable");
  state.counters["triangles"] = double(m.set.get_num_primitives());
}

void BM_Draw(benchmark::State& state)
{
  Mesh& m = mesh(state.range(1) != 0);
  const auto mode = static_cast<VESK::Configuration::Geometry_drawing_mode>(state.range(0));
  m.set.set_drawing_mode(mode);
  VESK::Draw_action action;
  glViewport(0, 0, 256, 256);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  m.set.draw(&action);  // cleans: normals are generated outside the timing
  glFinish();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m.set.draw(&action);
    glFinish();
  }
  if (glGetError() != GL_NO_ERROR) state.SkipWithError("OpenGL error");
  state.SetLabel(std::string(VESK::Configuration::s_geometry_drawing_mode_names[mode]) +
                 (state.range(1) ? " per-face normals" : " per-vertex normals"));
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

/*! The two meshes side by side, each frame drawing the smooth one in
 *  vertex-array mode and then the one of per-face normals in the mode of the
 *  argument (direct: the immediate routine such meshes took before they had
 *  vertex arrays): the counter "ratio" is the time of the per-face one over
 *  the time of the smooth one. */
void BM_PerFaceOverPerVertex(benchmark::State& state)
{
  Mesh* meshes[2] = {&mesh(false), &mesh(true)};
  const VESK::Configuration::Geometry_drawing_mode modes[2] = {
    VESK::Configuration::GDM_VERTEX_ARRAY,
    static_cast<VESK::Configuration::Geometry_drawing_mode>(state.range(0))};
  VESK::Draw_action action;
  glViewport(0, 0, 256, 256);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  for (int i = 0; i < 2; ++i) {
    meshes[i]->set.set_drawing_mode(modes[i]);
    meshes[i]->set.draw(&action);  // cleans outside the timing
  }
  glFinish();
  double seconds[2] = {0, 0};
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      const auto start = std::chrono::steady_clock::now();
      meshes[i]->set.draw(&action);
      glFinish();
      seconds[i] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  if (glGetError() != GL_NO_ERROR) state.SkipWithError("OpenGL error");
  state.counters["ratio"] = seconds[1] / seconds[0];
  state.counters["per_vertex_ms"] = 1000 * seconds[0] / double(state.iterations());
  state.counters["per_face_ms"] = 1000 * seconds[1] / double(state.iterations());
}

BENCHMARK(BM_PerFaceOverPerVertex)
  ->Arg(VESK::Configuration::GDM_VERTEX_ARRAY)
  ->Arg(VESK::Configuration::GDM_DIRECT)
  ->Iterations(4)
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();
BENCHMARK(BM_Clean)->Unit(benchmark::kMillisecond)->UseRealTime();
// Arguments: drawing mode, then 1 for the mesh of per-face normals.
BENCHMARK(BM_Draw)
  ->Args({VESK::Configuration::GDM_VERTEX_ARRAY, 0})
  ->Args({VESK::Configuration::GDM_VERTEX_ARRAY, 1})
  ->Args({VESK::Configuration::GDM_DIRECT, 0})
  ->Args({VESK::Configuration::GDM_DIRECT, 1})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

} // namespace
