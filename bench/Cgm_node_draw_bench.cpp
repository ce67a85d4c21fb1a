// Drawing the sum of two random 1,000-vertex polytopes through the
// Gaussian-map node, primal and dual, beside an indexed face set of the same
// polygons (the ones the node draws), per frame. Run under the test display;
// compare BM_node_draw (primal + dual) with BM_face_set_draw in one run. The
// node draws from buffer objects, or (second argument 0) in immediate mode
// and from client arrays, as where OpenGL has no buffer objects.

#include "bench/Cgm_node_scene.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Gfx_conf.h"
#include "exact/Cgm_geo_map.h"
#include "nodes/Coord_array.h"
#include "nodes/Indexed_face_set.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>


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

void prepare(VESK::Draw_action& action)
{
  context().make_current();
  action.set_context(&context());
  glViewport(0, 0, 256, 256);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-2.5, 2.5, -2.5, 2.5, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  context().draw_depth_enable(true);
  context().draw_light_enable(true);
  glEnable(GL_LIGHT0);
}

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

BENCHMARK(BM_node_draw)
  ->ArgsProduct({{0, 1, 2}, {1, 0}})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();
BENCHMARK(BM_face_set_draw)
  ->Arg(VESK::Configuration::GDM_DIRECT)
  ->Arg(VESK::Configuration::GDM_VERTEX_ARRAY)
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

} // namespace
