// One frame of 10,000 shapes that alternate among three appearances, drawn
// by the scene graph through the render context: frames per second and
// the OpenGL state calls each frame makes, redundant ones counted apart.
//
// The state entry points are wrapped at link time (see CMakeLists.txt): each
// call is counted, and counted as redundant when it sets a value already set
// by the previous call to the same entry point with the same target. The
// material components are counted apart: a material that the context
// applies sends all of its components, some of which may equal those of the
// material before it.

#include "bench/Bench_scene.h"

#include "core/Draw_action.h"
#include "core/Scene_graph.h"
#include "core/Transform.h"
#include "nodes/Appearance.h"
#include "nodes/Box.h"
#include "nodes/Directional_light.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Call_counts {
  long calls = 0;
  long redundant = 0;
  long material_calls = 0;
  long material_repeats = 0;
  std::map<std::string, std::vector<float>> last;  // by entry point and target
};

Call_counts& counts()
{
  static Call_counts c;
  return c;
}

void count(const std::string& key, std::vector<float> values, bool material = false)
{
  Call_counts& c = counts();
  ++(material ? c.material_calls : c.calls);
  auto it = c.last.find(key);
  if (it != c.last.end() && it->second == values) ++(material ? c.material_repeats : c.redundant);
  else c.last[key] = std::move(values);
}

std::string key(const char* name, long a, long b = 0)
{
  return std::string(name) + ":" + std::to_string(a) + ":" + std::to_string(b);
}

} // namespace

extern "C" {
void __real_glEnable(GLenum);
void __real_glDisable(GLenum);
void __real_glShadeModel(GLenum);
void __real_glDepthFunc(GLenum);
void __real_glDepthMask(GLboolean);
void __real_glCullFace(GLenum);
void __real_glBlendFunc(GLenum, GLenum);
void __real_glPolygonMode(GLenum, GLenum);
void __real_glLightModeli(GLenum, GLint);
void __real_glColorMask(GLboolean, GLboolean, GLboolean, GLboolean);
void __real_glMaterialfv(GLenum, GLenum, const GLfloat*);
void __real_glMaterialf(GLenum, GLenum, GLfloat);
void __real_glTexEnvi(GLenum, GLenum, GLint);

// Enabling and disabling one capability set the same state.
void __wrap_glEnable(GLenum cap) { count(key("cap", cap), {1}); __real_glEnable(cap); }
void __wrap_glDisable(GLenum cap) { count(key("cap", cap), {0}); __real_glDisable(cap); }
void __wrap_glShadeModel(GLenum m) { count(key("shade", 0), {float(m)}); __real_glShadeModel(m); }
void __wrap_glDepthFunc(GLenum f) { count(key("depthf", 0), {float(f)}); __real_glDepthFunc(f); }
void __wrap_glDepthMask(GLboolean m) { count(key("depthm", 0), {float(m)}); __real_glDepthMask(m); }
void __wrap_glCullFace(GLenum f) { count(key("cull", 0), {float(f)}); __real_glCullFace(f); }
void __wrap_glBlendFunc(GLenum s, GLenum d)
{
  count(key("blend", 0), {float(s), float(d)});
  __real_glBlendFunc(s, d);
}
void __wrap_glPolygonMode(GLenum f, GLenum m)
{
  count(key("poly", f), {float(m)});
  __real_glPolygonMode(f, m);
}
void __wrap_glLightModeli(GLenum p, GLint v)
{
  count(key("lightmodel", p), {float(v)});
  __real_glLightModeli(p, v);
}
void __wrap_glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a)
{
  count(key("colormask", 0), {float(r), float(g), float(b), float(a)});
  __real_glColorMask(r, g, b, a);
}
void __wrap_glMaterialfv(GLenum f, GLenum p, const GLfloat* v)
{
  count(key("material", f, p), {v[0], v[1], v[2], v[3]}, true);
  __real_glMaterialfv(f, p, v);
}
void __wrap_glMaterialf(GLenum f, GLenum p, GLfloat v)
{
  count(key("material", f, p), {v}, true);
  __real_glMaterialf(f, p, v);
}
void __wrap_glTexEnvi(GLenum t, GLenum p, GLint v)
{
  count(key("texenv", t, p), {float(v)});
  __real_glTexEnvi(t, p, v);
}
}

namespace {

using namespace VESK;

/*! A scene graph of shapes on a grid, cycling through three appearances
 *  (different materials, one of them flat-shaded), with one light. */
std::unique_ptr<Scene_graph> make_scene(int num_shapes)
{
  Transform* navigation_root = nullptr;
  std::unique_ptr<Scene_graph> graph = vesk_bench::make_graph(navigation_root);
  const std::vector<Appearance*> appearances = {
    vesk_bench::add_appearance(*graph, 1, 0.2f, 0.2f),
    vesk_bench::add_appearance(*graph, 0.2f, 1, 0.2f),
    vesk_bench::add_appearance(*graph, 0.2f, 0.2f, 1)};
  appearances[1]->set_shade_model(Gfx::SM_FLAT);
  auto* box = new Box(false);
  box->set_size(Vector3f(0.02f, 0.02f, 0.02f));
  graph->add_container(box);
  auto* light = new Directional_light(false);
  graph->add_container(light);
  navigation_root->add_child(light);
  graph->set_have_lights(true);
  vesk_bench::add_shape_grid(*graph, *navigation_root, num_shapes, 100, appearances, box);
  return graph;
}

void BM_FrameOfShapes(benchmark::State& state)
{
  std::unique_ptr<Scene_graph> graph = make_scene(int(state.range(0)));
  graph->init_context(graph->create_context());
  graph->create_defaults();
  graph->bind();
  Draw_action action(graph->get_configuration());

  graph->draw(&action);  // the first frame brings OpenGL to the scene's state
  glFinish();
  counts() = Call_counts();

  for (auto _ : state) {
    graph->draw(&action);
    glFinish();
  }
  const double frames = double(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["state_calls"] = counts().calls / frames;
  state.counters["redundant"] = counts().redundant / frames;
  state.counters["material_calls"] = counts().material_calls / frames;
  state.counters["material_repeats"] = counts().material_repeats / frames;
}

BENCHMARK(BM_FrameOfShapes)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
