// What a steady frame sends to OpenGL: once the first frames have brought
// OpenGL to a scene's state, a frame sets no render state to the value it
// already holds and asks OpenGL nothing. Every GL entry point the library
// uses for render state is recorded (see tests.cmake).

#include "core/Matrix4f.h"
#include "support/Jpeg_file.h"
#include "tests/core/Gl_recorder.h"
#include "tests/nodes/Many_shapes_scene.h"
#include "tests/nodes/Scene_gl_test.h"

#include <cstdint>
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

/*! Four rows of boxes under DECAL (a black material without ambient light
 *  gives it) showing a grey and an RGB picture in turn, with a lit cone
 *  between them: the texture environment goes into the combine mode that
 *  DECAL takes over a grey picture at every grey box. */
std::string decal()
{
  const std::string material = "material Material { diffuseColor 0 0 0 ambientIntensity 0 }";
  const auto box = [&material](double x, double y, const char* picture) {
    std::ostringstream s;
    s << "Transform { translation " << x << ' ' << y << " 0 children Shape {\n"
      << "  appearance Appearance { " << material << "\n"
      << "    texture ImageTexture { url \"" << picture << "\" } } geometry Box { } } }\n";
    return s.str();
  };
  std::ostringstream s;
  s << "Viewpoint { position 0 0 12 }\n";
  for (double y : {-2.25, -0.75, 0.75, 2.25})
    s << box(-1.5, y, "grey.jpg") << box(0, y, "rgb.jpg")
      << "Transform { translation 1.5 " << y << " 0 children Shape {\n"
      << "  appearance Appearance { material Material { diffuseColor 0.8 0.3 0.3 } }\n"
      << "  geometry Cone { } } }\n";
  return s.str();
}

//! The pictures of `decal`: a flat grey one and the same in RGB.
void write_decal_pictures(const std::string& dir)
{
  ASSERT_TRUE(vesk_test::write_jpeg(dir + "/grey.jpg", 8, 8, std::vector<std::uint8_t>(64, 100),
                                    vesk_test::Jpeg_space::grey));
  ASSERT_TRUE(vesk_test::write_jpeg(dir + "/rgb.jpg", 8, 8,
                                    std::vector<std::uint8_t>(64 * 3, 100)));
}

struct Scene_case {
  const char* name;
  std::string (*scene)();
  void (*write_pictures)(const std::string& dir);  // into the scene's directory; may be null
};

void PrintTo(const Scene_case& c, std::ostream* os) { *os << c.name; }

class FrameState : public vesk_test::Scene_gl_test,
                   public testing::WithParamInterface<Scene_case> {
protected:
  //! Writes the case's pictures, then loads its scene.
  void load_case()
  {
    const Scene_case& c = GetParam();
    if (c.write_pictures) {
      c.write_pictures(m_dir);
      ASSERT_FALSE(HasFatalFailure());
    }
    load(c.scene());
  }
};

class ColorShadow : public vesk_test::Scene_gl_test {};

class FrameCalls : public vesk_test::Scene_gl_test {};

TEST_P(FrameState, SteadyFrameSendsNoStateTwiceAndAsksNothing)
{
  ASSERT_NO_FATAL_FAILURE(load_case());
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

namespace {

//! How many of \p calls are named \p name and, when given, have the arguments \p args.
std::size_t count(const Calls& calls, const std::string& name,
                  const std::vector<double>* args = nullptr)
{
  std::size_t n = 0;
  for (const Gl_call& call : calls) n += call.name == name && (!args || call.args == *args);
  return n;
}

//! The client arrays OpenGL has enabled.
std::vector<GLenum> enabled_client_arrays()
{
  std::vector<GLenum> enabled;
  for (GLenum array : {GLenum(GL_VERTEX_ARRAY), GLenum(GL_NORMAL_ARRAY), GLenum(GL_COLOR_ARRAY),
                       GLenum(GL_TEXTURE_COORD_ARRAY)})
    if (glIsEnabled(array)) enabled.push_back(array);
  return enabled;
}

} // namespace

// Both views as the player draws them: nothing is sent that leaves OpenGL as
// it was, and no client array is left on after a view.
TEST_P(FrameState, SteadyFrameOfTwoViewsSendsNothingThatChangesNothing)
{
  ASSERT_NO_FATAL_FAILURE(load_case());
  two_views();
  two_views();
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  Gl_recording recording;
  two_views();
  const Calls calls = recording.calls();
  const std::vector<double> zero = {0, 0, 0};
  EXPECT_EQ(count(calls, "glTranslatef", &zero), 0u);
  const VESK::Matrix4f identity;
  const std::vector<double> identity_args(identity.data(), identity.data() + 16);
  EXPECT_EQ(count(calls, "glMultMatrixf", &identity_args), 0u);
  EXPECT_EQ(count(calls, "glClearColor") + count(calls, "glClearDepth"), 0u);
  std::size_t modes_again = 0;
  for (const Gl_call& call : calls) {
    if (call.name != "glMatrixMode") continue;
    modes_again += call.args[0] == mode;
    mode = GLint(call.args[0]);
  }
  EXPECT_EQ(modes_again, 0u);
  EXPECT_EQ(recording.redundant_state_calls(), Calls{});
  EXPECT_EQ(enabled_client_arrays(), std::vector<GLenum>{});
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// 150 quadric shapes of 300 meshes, and 50 boxes drawn without arrays: the
// meshes of a view share their arrays, switched on once and off at its end.
TEST_F(FrameCalls, MeshesOfAViewSwitchTheirClientArraysOnce)
{
  load(vesk_test::many_shapes_scene());
  two_views();
  Gl_recording recording;
  two_views();
  const Calls calls = recording.calls();
  EXPECT_EQ(count(calls, "glEnableClientState"), 4u);
  EXPECT_EQ(count(calls, "glDisableClientState"), 4u);
}

const Scene_case scene_cases[] = {
  {"ManyShapes", vesk_test::many_shapes_scene, nullptr},
  {"Primitives", primitives, nullptr},
  {"Colored", colored, nullptr},
  {"Decal", decal, write_decal_pictures},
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
