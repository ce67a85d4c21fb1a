// What a steady frame sends to OpenGL: once the first frames have brought
// OpenGL to a scene's state, a frame sets no render state to the value it
// already holds and asks OpenGL nothing. Every GL entry point the library
// uses for render state is recorded (see tests.cmake).

#include "tests/core/Gl_recorder.h"
#include "tests/nodes/Many_shapes_scene.h"
#include "tests/nodes/Scene_gl_test.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vesk_test::Gl_call;
using vesk_test::Gl_recording;
typedef std::vector<Gl_call> Calls;

std::string primitives()
{
  std::ifstream in(vesk_test::source("data/vrml/primitives.wrl"));
  std::string header;
  std::getline(in, header);  // the fixture writes its own
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Scene_case {
  const char* name;
  std::string (*scene)();
};

void PrintTo(const Scene_case& c, std::ostream* os) { *os << c.name; }

class FrameState : public vesk_test::Scene_gl_test,
                   public testing::WithParamInterface<Scene_case> {};

TEST_P(FrameState, SteadyFrameSendsNoStateTwiceAndAsksNothing)
{
  load(GetParam().scene());
  frame();
  frame();
  Gl_recording recording;
  // Two frames: what every frame sends again shows as set twice.
  frame();
  frame();
  EXPECT_GT(recording.num_render_state_calls(), 0u);
  EXPECT_EQ(recording.redundant_state_calls(), Calls{});
  EXPECT_EQ(recording.queries(), Calls{});
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

const Scene_case scene_cases[] = {
  {"ManyShapes", vesk_test::many_shapes_scene},
  {"Primitives", primitives},
};

INSTANTIATE_TEST_SUITE_P(Scene, FrameState, testing::ValuesIn(scene_cases),
                         [](const testing::TestParamInfo<Scene_case>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
