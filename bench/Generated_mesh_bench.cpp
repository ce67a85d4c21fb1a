// Generating meshes: a 1,000 x 1,000 ellipsoid, an extrusion along a spine
// of 100,000 points and a 100 x 100 x 100 voxel piece (vertices a second),
// and drawing 10,000 polylines beside a face set of as many vertices
// (vertices and primitives a second). Run under the test display, with
// --benchmark_enable_random_interleaving to measure the two side by side.

#include "core/Configuration.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "nodes/Color_array.h"
#include "nodes/Coord_array.h"
#include "nodes/Ellipsoid.h"
#include "nodes/Extrusion.h"
#include "nodes/Indexed_face_set.h"
#include "nodes/Indexed_line_set.h"
#include "nodes/Piece.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

//! Rebuilds \p mesh each iteration; counts its vertices a second.
void generate(benchmark::State& state, VESK::Indexed_face_set& mesh)
{
  mesh.clean();
  if (mesh.is_empty()) state.SkipWithError("empty mesh");
  const double vertices = mesh.get_coord_array() ? mesh.get_coord_array()->size() : 0;
  for (auto _ : state) {
    mesh.clear();
    mesh.clean();
  }
  state.counters["vertices"] = vertices;
  state.counters["vertices/s"] =
    benchmark::Counter(vertices * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Ellipsoid(benchmark::State& state)
{
  VESK::Ellipsoid ellipsoid;
  VESK::Element elem;
  elem.add_attribute("slices", "1000");
  elem.add_attribute("stacks", "1000");
  ellipsoid.set_attributes(&elem, nullptr);
  generate(state, ellipsoid);
}

void BM_Extrusion(benchmark::State& state)
{
  std::string spine;
  for (int i = 0; i < 100000; ++i) {
    const double t = i * 0.01;
    spine += std::to_string(std::cos(t)) + ' ' + std::to_string(0.001 * i) + ' ' +
             std::to_string(std::sin(t)) + ' ';
  }
  VESK::Extrusion extrusion;
  VESK::Element elem;
  elem.add_attribute("crossSection", "0.1 0.1, 0.1 -0.1, -0.1 -0.1, -0.1 0.1");
  elem.add_attribute("spine", spine);
  extrusion.set_attributes(&elem, nullptr);
  generate(state, extrusion);
}

void BM_Piece(benchmark::State& state)
{
  std::string composition;
  composition.reserve(2000000);
  for (int z = 0; z < 100; ++z)
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) composition += (x * 7 + y * 13 + z * 29) % 3 ? "1 " : "0 ";
  VESK::Piece piece;
  VESK::Element elem;
  elem.add_attribute("width", "100");
  elem.add_attribute("height", "100");
  elem.add_attribute("depth", "100");
  elem.add_attribute("composition", composition);
  piece.set_attributes(&elem, nullptr);
  generate(state, piece);
  state.counters["quads"] = piece.get_num_primitives();
}

// 10,000 polylines of 10 vertices each; the face set draws 33,334 triangles
// of the same 100,000 vertex references, both with colours per vertex.
const int s_strips = 10000;
const int s_strip_length = 10;

struct Line_scene {
  VESK::Coord_array coords;
  VESK::Color_array colors;
  VESK::Indexed_line_set lines;
  VESK::Indexed_face_set faces;

  Line_scene()
  {
    const unsigned n = s_strips * s_strip_length;
    coords.resize(n);
    colors.resize(n);
    for (unsigned i = 0; i < n; ++i) {
      const float t = float(i) / float(n);
      coords[i] = VESK::Vector3f(std::cos(97 * t) * t, std::sin(89 * t) * t, 0);
      colors[i] = VESK::Vector3f(t, 1 - t, 0.5f);
    }
    std::string strips, triangles;
    for (int s = 0; s < s_strips; ++s) {
      for (int v = 0; v < s_strip_length; ++v) strips += std::to_string(s * s_strip_length + v) + ' ';
      strips += "-1 ";
    }
    for (unsigned i = 0; i + 2 < n; i += 3)
      triangles += std::to_string(i) + ' ' + std::to_string(i + 1) + ' ' + std::to_string(i + 2) + " -1 ";
    VESK::Element line_elem;
    line_elem.add_attribute("primitiveType", "lineStrips");
    line_elem.add_attribute("coordIndex", strips);
    line_elem.add_attribute("coord", &coords);
    line_elem.add_attribute("color", &colors);
    lines.set_attributes(&line_elem, nullptr);
    VESK::Element face_elem;
    face_elem.add_attribute("solid", "FALSE");
    face_elem.add_attribute("coordIndex", triangles);
    face_elem.add_attribute("coord", &coords);
    face_elem.add_attribute("color", &colors);
    faces.set_attributes(&face_elem, nullptr);
  }
};

Line_scene& line_scene()
{
  static Line_scene s_scene;
  return s_scene;
}

/*! Draws \p geometry each iteration; counts the vertices and the primitives
 *  (segments or triangles) drawn a second. */
template <class Geometry>
void draw(benchmark::State& state, Geometry& geometry, double vertices, double primitives)
{
  VESK::Draw_action action;
  glViewport(0, 0, 256, 256);
  geometry.draw(&action);
  glFinish();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    geometry.draw(&action);
    glFinish();
  }
  if (glGetError() != GL_NO_ERROR) state.SkipWithError("OpenGL error");
  state.counters["vertices/s"] =
    benchmark::Counter(vertices * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["primitives/s"] =
    benchmark::Counter(primitives * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Draw_line_set(benchmark::State& state)
{
  draw(state, line_scene().lines, s_strips * s_strip_length, s_strips * (s_strip_length - 1));
}

void BM_Draw_face_set(benchmark::State& state)
{
  Line_scene& scene = line_scene();
  const auto mode = static_cast<VESK::Configuration::Geometry_drawing_mode>(state.range(0));
  scene.faces.set_drawing_mode(mode);
  state.SetLabel(VESK::Configuration::s_geometry_drawing_mode_names[mode]);
  draw(state, scene.faces, 3.0 * scene.faces.get_num_primitives(), scene.faces.get_num_primitives());
}

BENCHMARK(BM_Ellipsoid)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Extrusion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Piece)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Draw_line_set)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Draw_face_set)
  ->Arg(VESK::Configuration::GDM_DIRECT)
  ->Arg(VESK::Configuration::GDM_VERTEX_ARRAY)
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

} // namespace
