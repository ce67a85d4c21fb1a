// Generating meshes: a 1,000 x 1,000 ellipsoid, an extrusion along a spine
// of 100,000 points and a 100 x 100 x 100 voxel piece (vertices a second),
// and drawing 10,000 polylines beside a face set of as many vertices
// (vertices and primitives a second). Run under the test display, with
// --benchmark_enable_random_interleaving to measure the two side by side.
//
// The line set and the face set share one array of 100,000 points and its
// colours, seen through the same (identity) matrices in the same 256 x 256
// viewport, with the same OpenGL state (no render context: neither node
// changes depth, lighting or culling), each through its drawing path: the
// line set its segments from buffer objects (or, with argument 0, from the
// client arrays), the face set its triangles directly or from vertex
// arrays. OpenGL itself drawing the same segments from buffer objects, with
// nothing else done, is the floor the line set is measured against too.

#include "core/Configuration.h"
#include "core/Gfx_conf.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "nodes/Color_array.h"
#include "nodes/Coord_array.h"
#include "nodes/Ellipsoid.h"
#include "nodes/Extrusion.h"
#include "nodes/Indexed_face_set.h"
#include "nodes/Indexed_line_set.h"
#include "nodes/Piece.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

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
const unsigned s_strips = 10000;
const unsigned s_strip_length = 10;

struct Line_scene {
  VESK::Coord_array coords;
  VESK::Color_array colors;
  VESK::Indexed_line_set lines;
  VESK::Indexed_face_set faces;

  Line_scene()
  {
    // The driver allocates and frees megabytes for each draw from client
    // arrays; with the allocator's default trimming, the cost of that
    // depends on what was allocated before (a tenfold swing between runs
    // of the same draw). Freed memory is kept instead, the same for every
    // draw measured.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    const unsigned n = s_strips * s_strip_length;
    coords.resize(n);
    colors.resize(n);
    for (unsigned i = 0; i < n; ++i) {
      const float t = float(i) / float(n);
      coords[i] = VESK::Vector3f(std::cos(97 * t) * t, std::sin(89 * t) * t, 0);
      colors[i] = VESK::Vector3f(t, 1 - t, 0.5f);
    }
    std::string strips, triangles;
    for (unsigned s = 0; s < s_strips; ++s) {
      for (unsigned v = 0; v < s_strip_length; ++v) strips += std::to_string(s * s_strip_length + v) + ' ';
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

//! The polylines' segments drawn straight through OpenGL from buffer objects.
struct Gl_segments {
  GLuint buffers[3] = {0, 0, 0};
  GLsizei count = 0;

  Gl_segments()
  {
    const Line_scene& scene = line_scene();
    const VESK::Coord_array& coords = scene.coords;
    const VESK::Color_array& colors = scene.colors;
    std::vector<unsigned> segments;
    for (unsigned s = 0; s < s_strips; ++s)
      for (unsigned v = 1; v < s_strip_length; ++v)
        segments.insert(segments.end(), {s * s_strip_length + v - 1, s * s_strip_length + v});
    count = GLsizei(segments.size());
    glGenBuffers(3, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, coords.size() * sizeof(VESK::Vector3f), coords.get_vector(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, colors.size() * sizeof(VESK::Vector3f), colors.get_vector(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, segments.size() * sizeof(unsigned), segments.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }

  void draw(VESK::Draw_action* /* action */)
  {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glColorPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
    glDrawElements(GL_LINES, count, GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
  }
};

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
  Line_scene& scene = line_scene();
  VESK::Gfx_conf* conf = VESK::Gfx_conf::get_instance();
  const bool buffers = conf->is_vertex_buffer_object_supported();
  conf->set_vertex_buffer_object_supported(buffers && state.range(0) != 0);
  state.SetLabel(conf->is_vertex_buffer_object_supported() ? "buffers" : "clientArrays");
  draw(state, scene.lines, s_strips * s_strip_length, s_strips * (s_strip_length - 1));
  conf->set_vertex_buffer_object_supported(buffers);
}

void BM_Draw_gl_segments(benchmark::State& state)
{
  static Gl_segments s_segments;
  draw(state, s_segments, s_strips * s_strip_length, s_strips * (s_strip_length - 1));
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
BENCHMARK(BM_Draw_line_set)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Draw_gl_segments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Draw_face_set)
  ->Arg(VESK::Configuration::GDM_DIRECT)
  ->Arg(VESK::Configuration::GDM_VERTEX_ARRAY)
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

} // namespace
