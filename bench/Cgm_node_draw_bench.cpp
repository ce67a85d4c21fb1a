// Drawing the sum of two random 1,000-vertex polytopes through the
// Gaussian-map node, primal and dual, beside an indexed face set of the same
// polygons (the ones the node draws), per frame. Run under the test display;
// compare BM_node_draw (primal + dual) with BM_face_set_draw in one run. The
// node draws from buffer objects, or (second argument 0) in immediate mode
// and from client arrays, as where OpenGL has no buffer objects.
// BM_player_node_draw and BM_player_face_set_draw draw the same in the
// player's default window and layout, offscreen.

#include "bench/Cgm_node_scene.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Gfx_conf.h"
#include "core/Vector4ub.h"
#include "exact/Cgm_geo_map.h"
#include "nodes/Coord_array.h"
#include "nodes/Indexed_face_set.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <set>
#include <utility>


namespace {

typedef VESK::Cgm_geo_map::Polyhedral Map;

const unsigned s_size = 1000;

//! The scene the node with (or without) buffer objects is drawn in; the two
//! nodes convert their maps apart.
vesk_bench::Sum_scene& scene(bool buffers = true)
{
  static vesk_bench::Sum_scene s_scene(s_size);
  static vesk_bench::Sum_scene s_scene_without_buffers(s_size);
  return buffers ? s_scene : s_scene_without_buffers;
}

//! The polygons the node draws, one per real map vertex, as a face set.
struct Face_set {
  VESK::Coord_array coords;
  VESK::Indexed_face_set set;
  unsigned polygons = 0;

  explicit Face_set(VESK::Cubical_gaussian_map_geo& node)
  {
    node.clean();
    std::map<VESK::Exact_kernel::Point_3, unsigned> index;
    std::vector<VESK::Vector3f> points;
    std::string indices;
    for (unsigned f = 0; f < 6; ++f) {
      const Map::Arrangement& arr = node.get_cgm().arrangement(f);
      for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
        if (!v->is_real()) continue;
        Map::Halfedge_around_vertex_const_circulator start(v->incident_halfedges());
        start.advance();
        Map::Halfedge_around_vertex_const_circulator c = start;
        std::vector<unsigned> polygon;
        do {
          const VESK::Exact_kernel::Point_3& p = c->face()->point();
          auto it = index.find(p);
          if (it == index.end()) {
            it = index.emplace(p, unsigned(points.size())).first;
            points.emplace_back(float(CGAL::to_double(p.x())), float(CGAL::to_double(p.y())),
                                float(CGAL::to_double(p.z())));
          }
          polygon.push_back(it->second);
          ++c;
        } while (c != start);
        // The node's order runs clockwise seen from outside.
        for (auto i = polygon.rbegin(); i != polygon.rend(); ++i) indices += std::to_string(*i) + ' ';
        indices += "-1 ";
        ++polygons;
      }
    }
    coords.resize(unsigned(points.size()));
    for (unsigned i = 0; i < points.size(); ++i) coords[i] = points[i];
    VESK::Element elem;
    elem.add_attribute("coordIndex", indices);
    elem.add_attribute("coord", &coords);
    set.set_attributes(&elem, nullptr);
  }
};

Face_set& face_set()
{
  static Face_set s_face_set(*scene().mink);
  return s_face_set;
}

VESK::Context& context()
{
  static VESK::Context s_context;
  return s_context;
}

//! Looks at the box of half-size 2.5 about the origin through the viewport
//! (x, y, width, height), the box filling the viewport's narrower side.
void view(int x, int y, int width, int height)
{
  glViewport(x, y, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const double aspect = double(width) / double(height);
  const double sx = aspect > 1 ? 2.5 * aspect : 2.5;
  const double sy = aspect > 1 ? 2.5 : 2.5 / aspect;
  glOrtho(-sx, sx, -sy, sy, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void prepare(VESK::Draw_action& action)
{
  context().make_current();
  action.set_context(&context());
  view(0, 0, 256, 256);
  context().draw_depth_enable(true);
  context().draw_light_enable(true);
  glEnable(GL_LIGHT0);
}

/*! The player's default window, 720 x 576, as an offscreen framebuffer (the
 *  benchmark window is smaller), bound while it lives. The player draws a
 *  Gaussian-map scene twice, primal in the left half and dual in the right
 *  one, and any other scene once over the whole window. */
struct Player_window {
  static const int s_width = 720;
  static const int s_height = 576;
  GLuint framebuffer = 0;
  GLuint renderbuffers[2] = {0, 0};

  Player_window()
  {
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, s_width, s_height);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, s_width, s_height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
  }
  ~Player_window()
  {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(2, renderbuffers);
  }
  bool is_complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }
};

// range(0): 0 primal, 1 dual, 2 primal and dual (the player's frame);
// range(1): 1 from buffer objects, 0 without
void BM_node_draw(benchmark::State& state)
{
  const bool buffers = state.range(1) != 0;
  vesk_bench::Sum_scene& s = scene(buffers);
  if (!s.mink) {
    state.SkipWithError("scene not loaded");
    return;
  }
  s.mink->clean();
  VESK::Draw_action action;
  prepare(action);
  // The node takes the flag when it converts its map, at its first draw.
  VESK::Gfx_conf* conf = VESK::Gfx_conf::get_instance();
  const bool probed = conf->is_vertex_buffer_object_supported();
  conf->set_vertex_buffer_object_supported(buffers && probed);
  s.mink->draw(&action);
  conf->set_vertex_buffer_object_supported(probed);
  const int which = int(state.range(0));
  for (auto _ : state) {
    context().clear_color_depth_buffer();
    if (which != 1) {
      s.mink->set_draw_dual(false);
      s.mink->draw(&action);
    }
    if (which != 0) {
      glLoadIdentity();
      s.mink->set_draw_dual(true);
      s.mink->draw(&action);
    }
    glFinish();
  }
  if (glGetError() != GL_NO_ERROR) state.SkipWithError("OpenGL error");
  state.SetLabel(std::string(which == 0 ? "primal" : which == 1 ? "dual" : "primal and dual") +
                 (buffers ? ", buffers" : ", immediate"));
  state.counters["polygons"] = face_set().polygons;
}

void BM_face_set_draw(benchmark::State& state)
{
  Face_set& f = face_set();
  const auto mode = static_cast<VESK::Configuration::Geometry_drawing_mode>(state.range(0));
  f.set.set_drawing_mode(mode);
  VESK::Draw_action action;
  prepare(action);
  f.set.draw(&action);  // cleans: normals are generated outside the timing
  glFinish();
  for (auto _ : state) {
    context().clear_color_depth_buffer();
    f.set.draw(&action);
    glFinish();
  }
  if (glGetError() != GL_NO_ERROR) state.SkipWithError("OpenGL error");
  state.SetLabel(VESK::Configuration::s_geometry_drawing_mode_names[mode]);
  state.counters["polygons"] = double(f.set.get_num_primitives());
}

//! The sum, clean, with @p action prepared; null (the run skipped) without it.
VESK::Cubical_gaussian_map_geo* prepared_sum(benchmark::State& state, VESK::Draw_action& action)
{
  vesk_bench::Sum_scene& s = scene();
  if (!s.mink) {
    state.SkipWithError("scene not loaded");
    return nullptr;
  }
  s.mink->clean();
  prepare(action);
  return s.mink;
}

// The player's frame in its default window: the sum primal in the left
// half and dual in the right one, from buffer objects ...
void BM_player_node_draw(benchmark::State& state)
{
  VESK::Draw_action action;
  VESK::Cubical_gaussian_map_geo* sum = prepared_sum(state, action);
  if (!sum) return;
  Player_window window;
  if (!window.is_complete()) {
    state.SkipWithError("no offscreen framebuffer");
    return;
  }
  const int half = Player_window::s_width / 2;
  auto frame = [&] {
    glViewport(0, 0, Player_window::s_width, Player_window::s_height);
    context().clear_color_depth_buffer();
    view(0, 0, half, Player_window::s_height);
    sum->set_draw_dual(false);
    sum->draw(&action);
    view(half, 0, half, Player_window::s_height);
    sum->set_draw_dual(true);
    sum->draw(&action);
    glFinish();
  };
  frame();
  for (auto _ : state) frame();
  if (glGetError() != GL_NO_ERROR) state.SkipWithError("OpenGL error");
  state.SetLabel("720 x 576, primal left and dual right");
  state.counters["polygons"] = face_set().polygons;
}

// ... and an indexed face set of the same polygons over the whole window.
void BM_player_face_set_draw(benchmark::State& state)
{
  Face_set& f = face_set();
  f.set.set_drawing_mode(static_cast<VESK::Configuration::Geometry_drawing_mode>(state.range(0)));
  VESK::Draw_action action;
  prepare(action);
  Player_window window;
  if (!window.is_complete()) {
    state.SkipWithError("no offscreen framebuffer");
    return;
  }
  auto frame = [&] {
    glViewport(0, 0, Player_window::s_width, Player_window::s_height);
    context().clear_color_depth_buffer();
    view(0, 0, Player_window::s_width, Player_window::s_height);
    f.set.draw(&action);
    glFinish();
  };
  frame();
  for (auto _ : state) frame();
  if (glGetError() != GL_NO_ERROR) state.SkipWithError("OpenGL error");
  state.SetLabel(std::string("720 x 576, ") +
                 VESK::Configuration::s_geometry_drawing_mode_names[state.range(0)]);
  state.counters["polygons"] = double(f.set.get_num_primitives());
}

// The dual's steps one at a time, as the translucent drawing runs them:
// range(0): 0 the translucent cube (both passes), 1 the halo (the lines
// depth only, 8 times as wide, depth range (0.1, 1)), 2 the lines at LEQUAL
// over the halo's depth, 3 the lines without halo; range(1): the line width
// in tenths (the halo at a tenth of its width shows what its wide lines'
// fragments cost). The counters say how many arrangement edges a line pass
// covers, how many are real, and how many distinct segments in space they
// are (edges on the cube's edges belong to two faces).
void BM_dual_pass(benchmark::State& state)
{
  VESK::Draw_action action;
  VESK::Cubical_gaussian_map_geo* sum = prepared_sum(state, action);
  if (!sum) return;
  VESK::Cubical_gaussian_map_geo& node = *sum;
  node.set_draw_dual(true);
  node.draw(&action);
  VESK::Context& c = context();
  const int pass = int(state.range(0));
  const float width = state.range(1) / 10.0f;
  auto halo = [&]() {
    c.draw_color_mask(VESK::Vector4ub(0, 0, 0, 0));
    glDepthRange(0.1, 1);
    for (unsigned i = 0; i < 6; ++i) node.draw_projection(&action, i, 8 * width);
    glDepthRange(0, 1);
    c.draw_color_mask(VESK::Vector4ub(0xff, 0xff, 0xff, 0xff));
  };
  c.draw_light_enable(false);
  // The lines flat shaded, as the node draws them.
  if (pass != 0) c.draw_shade_model(VESK::Gfx::SM_FLAT);
  if (pass == 2) {
    // The halo's depth, then the timed lines over it, again and again.
    c.clear_color_depth_buffer();
    halo();
    c.draw_depth_func(VESK::Gfx::DF_LEQUAL);
  }
  for (auto _ : state) {
    if (pass != 2) c.clear_color_depth_buffer();
    if (pass == 0) {
      c.draw_light_enable(true);
      c.draw_depth_mask(false);
      c.draw_transp_enable(true);
      c.draw_material_mode_enable(VESK::Gfx::MM_COLOR_MATERIAL);
      for (VESK::Gfx::Cull_face cull : {VESK::Gfx::CF_FRONT, VESK::Gfx::CF_BACK}) {
        c.draw_cull_face(cull);
        glColor4f(0.3f, 0.3f, 0.3f, 0.5f);
        for (unsigned i = 0; i < 6; ++i) node.draw_cube_face(i);
      }
      c.draw_material_mode_enable(VESK::Gfx::MM_OFF);
      c.draw_transp_enable(false);
      c.draw_depth_mask(true);
      c.draw_light_enable(false);
    }
    else if (pass == 1) halo();
    else
      for (unsigned i = 0; i < 6; ++i) node.draw_projection(&action, i, width);
    glFinish();
  }
  c.draw_depth_func(VESK::Gfx::DF_LESS);
  c.draw_shade_model(VESK::Gfx::SM_SMOOTH);
  c.draw_light_enable(true);
  c.draw_line_width(1);
  if (glGetError() != GL_NO_ERROR) state.SkipWithError("OpenGL error");
  static const char* names[] = {"translucent cube", "halo", "lines over the halo", "lines"};
  state.SetLabel(names[pass]);
  // Segments drawn per line pass, and distinct segments in space.
  std::set<std::pair<VESK::Exact_kernel::Point_3, VESK::Exact_kernel::Point_3>> distinct;
  unsigned segments = 0, real = 0;
  for (unsigned f = 0; f < 6; ++f) {
    const Map::Arrangement& arr = node.get_cgm().arrangement(f);
    for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
      ++segments;
      if (e->is_real()) ++real;
      VESK::Exact_kernel::Point_3 p = Map::to_3d(e->source()->point(), f);
      VESK::Exact_kernel::Point_3 q = Map::to_3d(e->target()->point(), f);
      if (q < p) std::swap(p, q);
      distinct.emplace(p, q);
    }
  }
  state.counters["segments"] = segments;
  state.counters["real"] = real;
  state.counters["distinct"] = double(distinct.size());
}

// The halo's depth footprint drawn three ways, from the map's segments in
// window coordinates: range(0) 0 as wide lines (8 and 24 pixels), 1 as the
// parallelograms OpenGL fills for such lines (each line's span shifted half
// the width across its minor axis), 2 as those quads split in triangles.
void BM_halo_geometry(benchmark::State& state)
{
  VESK::Draw_action action;
  VESK::Cubical_gaussian_map_geo* sum = prepared_sum(state, action);
  if (!sum) return;
  VESK::Cubical_gaussian_map_geo& node = *sum;
  // The ortho box of prepare() in window coordinates, and its depth.
  auto window = [](const VESK::Exact_kernel::Point_3& p) {
    return VESK::Vector3f(float((CGAL::to_double(p.x()) + 2.5) / 5 * 256),
                          float((CGAL::to_double(p.y()) + 2.5) / 5 * 256),
                          float(-CGAL::to_double(p.z()) / 10));
  };
  std::vector<VESK::Vector3f> lines[2], quads[2], triangles[2];
  for (unsigned f = 0; f < 6; ++f) {
    const Map::Arrangement& arr = node.get_cgm().arrangement(f);
    for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
      const int kind = e->is_real() ? 1 : 0;
      const float half = kind ? 12 : 4;
      const VESK::Vector3f p = window(Map::to_3d(e->source()->point(), f));
      const VESK::Vector3f q = window(Map::to_3d(e->target()->point(), f));
      lines[kind].push_back(p);
      lines[kind].push_back(q);
      const bool x_major = std::fabs(q[0] - p[0]) >= std::fabs(q[1] - p[1]);
      const float ox = x_major ? 0 : half, oy = x_major ? half : 0;
      const VESK::Vector3f a(p[0] - ox, p[1] - oy, p[2]), b(q[0] - ox, q[1] - oy, q[2]);
      const VESK::Vector3f c(q[0] + ox, q[1] + oy, q[2]), d(p[0] + ox, p[1] + oy, p[2]);
      quads[kind].insert(quads[kind].end(), {a, b, c, d});
      triangles[kind].insert(triangles[kind].end(), {a, b, c, a, c, d});
    }
  }
  VESK::Context& c = context();
  c.draw_light_enable(false);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 256, 0, 256, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const int way = int(state.range(0));
  glEnableClientState(GL_VERTEX_ARRAY);
  for (auto _ : state) {
    c.clear_color_depth_buffer();
    c.draw_color_mask(VESK::Vector4ub(0, 0, 0, 0));
    glDepthRange(0.1, 1);
    for (int kind = 0; kind < 2; ++kind) {
      const std::vector<VESK::Vector3f>& v = way == 0 ? lines[kind] : way == 1 ? quads[kind] : triangles[kind];
      c.draw_line_width(kind ? 24 : 8);
      glVertexPointer(3, GL_FLOAT, 0, v.data());
      glDrawArrays(way == 0 ? GL_LINES : way == 1 ? GL_QUADS : GL_TRIANGLES, 0, GLsizei(v.size()));
    }
    glDepthRange(0, 1);
    c.draw_color_mask(VESK::Vector4ub(0xff, 0xff, 0xff, 0xff));
    glFinish();
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  c.draw_line_width(1);
  c.draw_light_enable(true);
  if (glGetError() != GL_NO_ERROR) state.SkipWithError("OpenGL error");
  static const char* names[] = {"wide lines", "quads", "triangles"};
  state.SetLabel(names[way]);
}

BENCHMARK(BM_halo_geometry)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_dual_pass)
  ->ArgsProduct({{0, 1, 2, 3}, {10}})
  ->Args({1, 1})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();
BENCHMARK(BM_node_draw)
  ->ArgsProduct({{0, 1, 2}, {1, 0}})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();
BENCHMARK(BM_face_set_draw)
  ->Arg(VESK::Configuration::GDM_DIRECT)
  ->Arg(VESK::Configuration::GDM_VERTEX_ARRAY)
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();
BENCHMARK(BM_player_node_draw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_player_face_set_draw)
  ->Arg(VESK::Configuration::GDM_DIRECT)
  ->Arg(VESK::Configuration::GDM_VERTEX_ARRAY)
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

} // namespace
