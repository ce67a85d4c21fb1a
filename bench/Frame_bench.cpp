// Steady frames of two scenes drawn by the player's own scene agent, both
// views side by side as the player draws them: frames per second, and for
// one steady frame the OpenGL calls per view, the render-state calls among
// them, those that set a value already set (redundant), the queries, and
// the calls of a few kinds that draw nothing when repeated (translations,
// matrix-stack and matrix-mode calls, clear values, client-array switches).
//
// The state entry points are wrapped at link time by the tests' call
// recorder (see CMakeLists.txt), colours per vertex and colour arrays
// included; the other geometry entry points (vertex data, arrays, draws) are
// counted by interposing them here (the program exports them, so that calls
// from shared libraries reach them too).
//
// Scenes: 200 shapes of the four primitives sharing 5 appearances and lit by
// 3 lights (generated), and data/vrml/primitives.wrl.

#include "apps/player/Player2_option_parser.h"
#include "apps/player/Player2_scene.h"
#include "interaction/Window_manager.h"
#include "tests/core/Gl_recorder.h"
#include "tests/nodes/Many_shapes_scene.h"
#include "tests/support/Next_symbol.h"

#include <GL/glut.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <string>

namespace {

long s_geometry_calls = 0;

} // namespace

// Counted, then passed on.
#define VESK_COUNT(NAME, PARAMS, ARGS)                                          \
  extern "C" void NAME PARAMS                                                   \
  {                                                                             \
    static auto real_call = vesk_test::next_symbol<void (*) PARAMS>(#NAME);     \
    ++s_geometry_calls;                                                         \
    real_call ARGS;                                                             \
  }

VESK_COUNT(glBegin, (GLenum a), (a))
VESK_COUNT(glEnd, (), ())
VESK_COUNT(glVertex3f, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))
VESK_COUNT(glVertex3fv, (const GLfloat* v), (v))
VESK_COUNT(glNormal3f, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))
VESK_COUNT(glNormal3fv, (const GLfloat* v), (v))
VESK_COUNT(glTexCoord2f, (GLfloat a, GLfloat b), (a, b))
VESK_COUNT(glTexCoord2fv, (const GLfloat* v), (v))
VESK_COUNT(glColor3f, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))
VESK_COUNT(glRotatef, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))
VESK_COUNT(glScalef, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))
VESK_COUNT(glDrawArrays, (GLenum a, GLint b, GLsizei c), (a, b, c))
VESK_COUNT(glDrawElements, (GLenum a, GLsizei b, GLenum c, const void* d), (a, b, c, d))
VESK_COUNT(glVertexPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))
VESK_COUNT(glNormalPointer, (GLenum a, GLsizei b, const void* c), (a, b, c))
VESK_COUNT(glTexCoordPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))
VESK_COUNT(glFrustum, (GLdouble a, GLdouble b, GLdouble c, GLdouble d, GLdouble e, GLdouble f),
           (a, b, c, d, e, f))
VESK_COUNT(glOrtho, (GLdouble a, GLdouble b, GLdouble c, GLdouble d, GLdouble e, GLdouble f),
           (a, b, c, d, e, f))

#undef VESK_COUNT

namespace {

using namespace VESK;

//! The window the benchmark draws in is made by main: nothing to open.
class Bench_window_manager : public Window_manager {
public:
  unsigned int create_window(const std::string&) override { return 0; }
  void destroy_window(unsigned int) override {}
};

//! The scene file of benchmark argument \p which: written for the generated scene.
std::string scene_file(int which)
{
  if (which == 1) return std::string(VESK_SOURCE_DIR) + "/data/vrml/primitives.wrl";
  const std::string path = "/tmp/vesk_frame_bench_" + std::to_string(getpid()) + ".wrl";
  std::ofstream(path) << "#VRML V2.0 utf8\n" << vesk_test::many_shapes_scene();
  return path;
}

//! How many of \p calls have one of \p names.
double count(const std::vector<vesk_test::Gl_call>& calls, std::size_t from,
             const std::set<std::string>& names)
{
  double n = 0;
  for (std::size_t i = from; i < calls.size(); ++i) n += names.count(calls[i].name) ? 1 : 0;
  return n;
}

void BM_SteadyFrame(benchmark::State& state)
{
  const int which = int(state.range(0));
  const std::string file = scene_file(which);
  Player2_option_parser options;
  options.init();
  std::string program = "player", file_arg = file;
  char* argv[] = {&program[0], &file_arg[0], nullptr};
  options(2, argv);
  Player2_scene player(options);
  Bench_window_manager manager;
  {
    // The agent prints the scene's path and its start-up line.
    std::streambuf* out = std::cout.rdbuf(nullptr);
    player.create_scene();
    player.init_scene(&manager);
    std::cout.rdbuf(out);
  }
  if (which == 0) std::remove(file.c_str());
  if (!player.is_loaded()) {
    state.SkipWithError("the scene does not load");
    return;
  }
  player.reshape_scene(0, unsigned(glutGet(GLUT_WINDOW_WIDTH)),
                       unsigned(glutGet(GLUT_WINDOW_HEIGHT)));
  auto frame = [&] {
    bool swap = false, accumulating = false;
    player.draw_scene(0, swap, accumulating, false);
    glFinish();
  };
  frame();  // the first frames bring OpenGL to the scene's state
  frame();

  for (auto _ : state) frame();
  const double frames = double(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);

  // One steady frame counted, after one whose state it is compared with.
  vesk_test::Gl_recording recording;
  frame();
  const std::size_t first_calls = recording.calls().size();
  const std::size_t first_state = recording.num_render_state_calls();
  const std::size_t first_redundant = recording.redundant_state_calls().size();
  const std::size_t first_queries = recording.queries().size();
  s_geometry_calls = 0;
  frame();
  // Both views make one frame: the counts are per view.
  const double views = 2;
  const auto& calls = recording.calls();
  state.counters["calls"] = double(calls.size() - first_calls + s_geometry_calls) / views;
  state.counters["state_calls"] = double(recording.num_render_state_calls() - first_state) / views;
  state.counters["redundant"] =
    double(recording.redundant_state_calls().size() - first_redundant) / views;
  state.counters["queries"] = double(recording.queries().size() - first_queries) / views;
  state.counters["translate"] = count(calls, first_calls, {"glTranslatef"}) / views;
  state.counters["matrix"] =
    count(calls, first_calls, {"glPushMatrix", "glPopMatrix", "glMultMatrixf", "glMatrixMode"}) /
    views;
  state.counters["clear_values"] = count(calls, first_calls, {"glClearColor", "glClearDepth"}) / views;
  state.counters["client_arrays"] =
    count(calls, first_calls, {"glEnableClientState", "glDisableClientState"}) / views;
  state.SetLabel(which == 0 ? "200 shapes, 5 appearances, 3 lights; per view of two"
                            : "primitives.wrl; per view of two");
}

BENCHMARK(BM_SteadyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(512, 256);
  if (glutCreateWindow("frame bench") <= 0) {
    std::cerr << "frame bench: no window" << std::endl;
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
