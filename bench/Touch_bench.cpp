// Hovering a touch sensor over a scene of 1,000 shapes: the time of a frame
// whose pointer motion picks (one pick pass, then the frame) beside the time
// of a plain frame, measured alternately in the same run. The counters give
// both times and their ratio.

#include "bench/Bench_scene.h"

#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Group.h"
#include "core/Scene_graph.h"
#include "core/Transform.h"
#include "interaction/Passive_motion_event.h"
#include "interaction/Touch_sensor.h"
#include "nodes/Appearance.h"
#include "nodes/Box.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

using namespace VESK;

/*! A grid of @p num_shapes lit boxes, all in one group that holds a touch
 *  sensor (which the returned graph owns). */
std::unique_ptr<Scene_graph> make_scene(int num_shapes, Touch_sensor*& sensor)
{
  Transform* navigation_root = nullptr;
  std::unique_ptr<Scene_graph> graph = vesk_bench::make_graph(navigation_root);

  sensor = new Touch_sensor(false);
  Element element;
  sensor->set_attributes(&element, graph.get());
  graph->add_container(sensor);
  auto* touched = new Group(false);
  touched->add_child(sensor);
  navigation_root->add_child(touched);
  graph->add_container(touched);

  Appearance* appearance = vesk_bench::add_appearance(*graph, 0.8f, 0.8f, 0.8f);
  auto* box = new Box(false);
  box->set_size(Vector3f(0.05f, 0.05f, 0.05f));
  graph->add_container(box);
  vesk_bench::add_shape_grid(*graph, *touched, num_shapes, 32, {appearance}, box);
  return graph;
}

double seconds_of(const std::function<void()>& step)
{
  const auto start = std::chrono::steady_clock::now();
  step();
  glFinish();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HoverTouchSensor(benchmark::State& state)
{
  Touch_sensor* sensor = nullptr;
  std::unique_ptr<Scene_graph> graph = make_scene(int(state.range(0)), sensor);
  graph->init_context(graph->create_context());
  graph->create_defaults();
  graph->bind();
  Draw_action action(graph->get_configuration());
  graph->draw(&action);
  glFinish();

  double plain = 0, hovering = 0;
  int x = 0;
  for (auto _ : state) {
    plain += seconds_of([&] { graph->draw(&action); });
    // The pointer moves over the window: the sensor picks, then the frame is drawn.
    x = (x + 7) % 256;
    const double frame = seconds_of([&] {
      Passive_motion_event event(x, 128);
      event.handle();
      graph->draw(&action);
    });
    hovering += frame;
    state.SetIterationTime(frame);
  }
  const double frames = double(state.iterations());
  state.counters["plain_ms"] = 1000 * plain / frames;
  state.counters["hover_ms"] = 1000 * hovering / frames;
  state.counters["ratio"] = hovering / plain;
  benchmark::DoNotOptimize(sensor->is_over());
}

BENCHMARK(BM_HoverTouchSensor)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
