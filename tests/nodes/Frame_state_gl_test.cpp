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

/*! A white background quad drawn through an appearance, then meshes and
 *  lines with colours of their own per vertex and per face (immediate and
 *  vertex-array paths), then a lit cone: the current colour changes hands
 *  every frame. The view keeps the top left corner for the background. */
std::string colored()
{
  return "Viewpoint { position 0 0 10 }\n"
         "veskImageBackground { appearance Appearance { } }\n"
         "Transform { translation 1 -1 0 children Shape { geometry IndexedFaceSet {\n"
         "  coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
         "  coordIndex [ 0 1 2 -1 0 2 3 -1 ]\n"
         "  color Color { color [ 1 0 0, 0 1 0, 0 0 1, 1 1 0 ] } } } }\n"
         "Transform { translation -1 -1 0 children Shape { geometry IndexedFaceSet {\n"
         "  coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
         "  coordIndex [ 0 1 2 3 -1 ]\n"
         "  colorPerVertex FALSE color Color { color [ 0.2 0.4 0.9 ] } } } }\n"
         "Shape { geometry IndexedLineSet {\n"
         "  coord Coordinate { point [ 0 -2 0, 2 -2 0, 2 -1.5 0 ] }\n"
         "  coordIndex [ 0 1 2 -1 ] color Color { color [ 0.9 0.1 0.5, 0.1 0.9 0.5, 0.5 0.5 0.1 ] } } }\n"
         "Transform { translation 2 1 0 children Shape {\n"
         "  appearance Appearance { material Material { diffuseColor 0.8 0.3 0.3 } }\n"
         "  geometry Cone { bottomRadius 0.5 height 1 } } }\n";
}

struct Scene_case {
  const char* name;
  std::string (*scene)();
};

void PrintTo(const Scene_case& c, std::ostream* os) { *os << c.name; }

class FrameState : public vesk_test::Scene_gl_test,
                   public testing::WithParamInterface<Scene_case> {};

class ColorShadow : public vesk_test::Scene_gl_test {};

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
  {"Colored", colored},
};

// The colour shadow follows what geometry does to the current colour behind
// its back: every frame's background is drawn white, not in the colour the
// last line or mesh of the frame before left current.
TEST_F(ColorShadow, BackgroundStaysWhiteAfterColoredGeometry)
{
  load(colored());
  for (int i = 0; i < 3; ++i) {
    frame();
    EXPECT_TRUE(vesk_test::color_near(at(0.05, 0.95), 255, 255, 255)) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Scene, FrameState, testing::ValuesIn(scene_cases),
                         [](const testing::TestParamInfo<Scene_case>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
