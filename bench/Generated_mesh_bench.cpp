// Generating meshes: a 1,000 x 1,000 ellipsoid, an extrusion along a spine
// of 100,000 points and a 100 x 100 x 100 voxel piece (vertices a second),
// and drawing 10,000 polylines beside face sets of as many vertices
// (vertices and primitives a second). Run under the test display, with
// --benchmark_enable_random_interleaving to measure them side by side.
//
// The line set and the face sets share one array of 100,000 points and its
// colours, seen through the same (identity) matrices in the same 256 x 256
// viewport, with the same OpenGL state (no render context: neither node
// changes depth, lighting or culling), each through its drawing path: the
// line set its segments from buffer objects (or, with first argument 0,
// from the client arrays), the face set of triangles its triangles directly
// or from vertex arrays, the face set of polygons the polylines' own index
// list as 10,000 polygons. OpenGL itself drawing the same segments from
// buffer objects, with nothing else done, is the floor the line set is
// measured against too; OpenGL drawing the polylines as line strips
// (several strips in one call, three ways) shows what strips would cost.
//
// With last argument 1 the same draws run with the rasteriser discarding
// every primitive (GL_RASTERIZER_DISCARD): what is left is the vertex
// stage (fetching, transforming, clipping), and the difference from the
// full draw is what setting up and rasterising the primitives costs.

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
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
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

// 10,000 polylines of 10 vertices each; the face set of triangles draws
// 33,334 triangles of the same 100,000 vertex references, the face set of
// polygons the 10,000 polylines as polygons; all with colours per vertex.
const unsigned s_strips = 10000;
const unsigned s_strip_length = 10;

struct Line_scene {
  VESK::Coord_array coords;
  VESK::Color_array colors;
  VESK::Indexed_line_set lines;
  VESK::Indexed_face_set faces;
  VESK::Indexed_face_set polygons;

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
    // Each geometry over the shared arrays, with its own attributes first.
    using Attributes = std::initializer_list<std::pair<const char*, std::string>>;
    auto read = [this](VESK::Geo_set& geometry, Attributes attributes) {
      VESK::Element elem;
      for (const auto& attribute : attributes) elem.add_attribute(attribute.first, attribute.second);
      elem.add_attribute("coord", &coords);
      elem.add_attribute("color", &colors);
      geometry.set_attributes(&elem, nullptr);
    };
    read(lines, {{"primitiveType", "lineStrips"}, {"coordIndex", strips}});
    read(faces, {{"solid", "FALSE"}, {"coordIndex", triangles}});
    read(polygons, {{"solid", "FALSE"}, {"coordIndex", strips}});
  }
};

Line_scene& line_scene()
{
  static Line_scene s_scene;
  return s_scene;
}

/*! The polylines drawn straight through OpenGL from buffer objects: as
 *  their segments (one indexed GL_LINES draw, the way the line set draws
 *  them), or as line strips in one of three single calls. */
struct Gl_lines {
  enum Way { SEGMENTS, MULTI_DRAW_ELEMENTS, PRIMITIVE_RESTART, MULTI_DRAW_ARRAYS };
  static constexpr const char* s_way_names[] = {"segments", "multiDrawElements", "primitiveRestart",
                                                "multiDrawArrays"};
  static const unsigned s_restart = 0xffffffffu;

  GLuint buffers[5] = {0, 0, 0, 0, 0};  // coordinates, colours, segments, strips, strips with restarts
  GLsizei num_segment_indices = 0;
  GLsizei num_restart_indices = 0;
  std::vector<GLsizei> strip_counts;
  std::vector<GLint> strip_firsts;          // in the arrays
  std::vector<const void*> strip_offsets;   // in the strips' index buffer
  Way way = SEGMENTS;

  Gl_lines()
  {
    const Line_scene& scene = line_scene();
    const VESK::Coord_array& coords = scene.coords;
    const VESK::Color_array& colors = scene.colors;
    std::vector<unsigned> segments, strips, restarted;
    for (unsigned s = 0; s < s_strips; ++s) {
      strip_counts.push_back(GLsizei(s_strip_length));
      strip_firsts.push_back(GLint(s * s_strip_length));
      strip_offsets.push_back(reinterpret_cast<const void*>(strips.size() * sizeof(unsigned)));
      for (unsigned v = 0; v < s_strip_length; ++v) {
        strips.push_back(s * s_strip_length + v);
        if (v > 0) segments.insert(segments.end(), {s * s_strip_length + v - 1, s * s_strip_length + v});
      }
      restarted.insert(restarted.end(), strips.end() - s_strip_length, strips.end());
      restarted.push_back(s_restart);
    }
    num_segment_indices = GLsizei(segments.size());
    num_restart_indices = GLsizei(restarted.size());
    glGenBuffers(5, buffers);
    auto upload = [](GLenum target, GLuint buffer, const void* data, std::size_t size) {
      glBindBuffer(target, buffer);
      glBufferData(target, GLsizeiptr(size), data, GL_STATIC_DRAW);
      glBindBuffer(target, 0);
    };
    upload(GL_ARRAY_BUFFER, buffers[0], coords.get_vector(), coords.size() * sizeof(VESK::Vector3f));
    upload(GL_ARRAY_BUFFER, buffers[1], colors.get_vector(), colors.size() * sizeof(VESK::Vector3f));
    upload(GL_ELEMENT_ARRAY_BUFFER, buffers[2], segments.data(), segments.size() * sizeof(unsigned));
    upload(GL_ELEMENT_ARRAY_BUFFER, buffers[3], strips.data(), strips.size() * sizeof(unsigned));
    upload(GL_ELEMENT_ARRAY_BUFFER, buffers[4], restarted.data(), restarted.size() * sizeof(unsigned));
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
    switch (way) {
     case SEGMENTS:
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
      glDrawElements(GL_LINES, num_segment_indices, GL_UNSIGNED_INT, nullptr);
      break;
     case MULTI_DRAW_ELEMENTS:
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[3]);
      glMultiDrawElements(GL_LINE_STRIP, strip_counts.data(), GL_UNSIGNED_INT, strip_offsets.data(),
                          GLsizei(strip_counts.size()));
      break;
     case PRIMITIVE_RESTART:
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[4]);
      glPrimitiveRestartIndex(s_restart);
      glEnable(GL_PRIMITIVE_RESTART);
      glDrawElements(GL_LINE_STRIP, num_restart_indices, GL_UNSIGNED_INT, nullptr);
      glDisable(GL_PRIMITIVE_RESTART);
      break;
     case MULTI_DRAW_ARRAYS:
      glMultiDrawArrays(GL_LINE_STRIP, strip_firsts.data(), strip_counts.data(), GLsizei(strip_counts.size()));
      break;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
  }
};

/*! Draws \p geometry each iteration, with the rasteriser discarding all
 *  when \p discard; counts the vertices and the primitives
 *  (segments, triangles or polygons) drawn a second. */
template <class Geometry>
void draw(benchmark::State& state, Geometry& geometry, double vertices, double primitives,
          bool discard)
{
  VESK::Draw_action action;
  glViewport(0, 0, 256, 256);
  geometry.draw(&action);
  glFinish();
  if (discard) glEnable(GL_RASTERIZER_DISCARD);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    geometry.draw(&action);
    glFinish();
  }
  if (discard) glDisable(GL_RASTERIZER_DISCARD);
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
  state.SetLabel(std::string(conf->is_vertex_buffer_object_supported() ? "buffers" : "clientArrays") +
                 (state.range(1) ? " vertexStage" : ""));
  draw(state, scene.lines, s_strips * s_strip_length, s_strips * (s_strip_length - 1), state.range(1));
  conf->set_vertex_buffer_object_supported(buffers);
}

void BM_Draw_gl_lines(benchmark::State& state)
{
  static Gl_lines s_lines;
  s_lines.way = static_cast<Gl_lines::Way>(state.range(0));
  state.SetLabel(std::string(Gl_lines::s_way_names[s_lines.way]) + (state.range(1) ? " vertexStage" : ""));
  draw(state, s_lines, s_strips * s_strip_length, s_strips * (s_strip_length - 1), state.range(1));
}

void BM_Draw_face_set(benchmark::State& state)
{
  Line_scene& scene = line_scene();
  const auto mode = static_cast<VESK::Configuration::Geometry_drawing_mode>(state.range(0));
  scene.faces.set_drawing_mode(mode);
  state.SetLabel(std::string(VESK::Configuration::s_geometry_drawing_mode_names[mode]) +
                 (state.range(1) ? " vertexStage" : ""));
  draw(state, scene.faces, 3.0 * scene.faces.get_num_primitives(), scene.faces.get_num_primitives(),
       state.range(1));
}

void BM_Draw_face_set_polygons(benchmark::State& state)
{
  Line_scene& scene = line_scene();
  if (state.range(0)) state.SetLabel("vertexStage");
  draw(state, scene.polygons, s_strips * s_strip_length, scene.polygons.get_num_primitives(),
       state.range(0));
}

BENCHMARK(BM_Ellipsoid)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Extrusion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Piece)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Draw_line_set)
  ->ArgsProduct({{0, 1}, {0, 1}})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();
BENCHMARK(BM_Draw_gl_lines)
  ->ArgsProduct({{Gl_lines::SEGMENTS, Gl_lines::MULTI_DRAW_ELEMENTS, Gl_lines::PRIMITIVE_RESTART,
                  Gl_lines::MULTI_DRAW_ARRAYS},
                 {0, 1}})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();
BENCHMARK(BM_Draw_face_set)
  ->ArgsProduct({{VESK::Configuration::GDM_DIRECT, VESK::Configuration::GDM_VERTEX_ARRAY}, {0, 1}})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();
BENCHMARK(BM_Draw_face_set_polygons)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
