// A scene graph's defaults, frames and picking, drawn into a real window from
// small scene files (or graphs built in code) and read back.
#include "core/Configuration.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Field.h"
#include "core/Group.h"
#include "core/Loader.h"
#include "core/Scene_graph.h"
#include "core/Switch.h"
#include "core/Touch_sensor_interface.h"
#include "core/Transform.h"
#include "nodes/Appearance.h"
#include "nodes/Box.h"
#include "nodes/Camera.h"
#include "nodes/Directional_light.h"
#include "nodes/Material.h"
#include "nodes/Point_light.h"
#include "nodes/Shape.h"
#include "support/Cerr_capture.h"
#include "support/Gl_test.h"
#include "support/Program.h"

#include <GL/gl.h>

#include <memory>
#include <string>

using namespace VESK;
using vesk_test::color_near;

namespace {

//! A touch sensor as the scene graph sees it, counting what it is told.
class Test_touch_sensor : public Node, public Touch_sensor_interface {
public:
  Container* clone() override { return new Test_touch_sensor; }
  const char* get_tag() const override { return "TestTouchSensor"; }
  unsigned get_first_selection_id() const override { return m_first_id; }
  unsigned get_num_selection_ids() const override { return m_num_ids; }
  void set_is_over(bool over) override { m_over = over; ++m_picks; }
  void set_selection_id(unsigned id) override { m_selection_id = id; }
  bool is_enabled() const override { return m_enabled; }
  void register_events() override { ++m_registered; }
  void unregister_events() override { --m_registered; }

  //! Takes the next ids of \p graph, as the sensor's attribute reader does.
  void register_with(Scene_graph& graph, unsigned num_ids)
  {
    m_num_ids = num_ids;
    m_first_id = graph.add_touch_sensor(this, num_ids);
  }

  unsigned m_first_id = 0;
  unsigned m_num_ids = 1;
  bool m_over = false;
  int m_picks = 0;
  unsigned m_selection_id = 0;
  bool m_enabled = true;
  int m_registered = 0;
};

/*! A scene graph drawn into the test window: load (or build), attach a
 *  context, complete with defaults, bind; draw frames and read pixels. The
 *  GL state a test changes is restored afterwards. */
class FrameGl : public vesk_test::Gl_test {
protected:
  void SetUp() override
  {
    Gl_test::SetUp();
    // Saves every GL attribute group so that TearDown's glPopAttrib undoes whatever state the
    // graph or a test leaves behind. The push must follow the base SetUp, which provides the
    // window and its GL context.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Constructed with false because the store tests show that Scene_graph(true) starts with
    // drawing disabled, and these tests need frames drawn.
    m_graph.reset(new Scene_graph(false));
  }

  void TearDown() override
  {
    // The graph is destroyed first, while the saved attributes are still pushed and the base
    // fixture's window is still up.
    m_graph.reset();
    glPopAttrib();
    Gl_test::TearDown();
  }

  //! Loads the scene \p text, then completes the graph as the programs do.
  void load(const std::string& text)
  {
    const std::string path = vesk_test::temp_dir() + "/scene.wrl";
    // Prefixes the VRML 2.0 header so callers pass only nodes; each load overwrites the same file.
    vesk_test::write_file(path, "#VRML V2.0 utf8\n" + text);
    // A failed ASSERT here returns only from load. start is then skipped, but the calling test
    // goes on and fails on its own checks.
    ASSERT_EQ(Loader::load(path.c_str(), m_graph.get()), 0);
    start();
  }

  //! Attaches a context, adds the defaults and binds.
  void start()
  {
    // create_context returns the new context without keeping it, so init_context must attach it.
    // The store tests show that a graph left as the only holder of a context deletes it when the
    // graph goes.
    m_graph->init_context(m_graph->create_context());
    // Defaults are added only after the file's nodes are in place. The tests expect a head light
    // only when the file has no light, and a default camera only when it has no Viewpoint.
    m_graph->create_defaults();
    m_graph->start_simulation();
    m_graph->bind();
  }

  //! Draws one frame with a draw action on the graph's configuration.
  void frame()
  {
    Draw_action action(m_graph->get_configuration());
    m_graph->draw(&action);
    // Waits for the frame to finish so that read_pixel sees the finished image.
    glFinish();
  }

  //! The pixel at the centre, moved by (dx, dy) pixels.
  std::array<std::uint8_t, 4> centre(int dx = 0, int dy = 0) const
  {
    // Offsets are in pixels from the window centre; the light tests use -20 and 20 to sample the
    // sphere's two sides.
    return read_pixel(width() / 2 + dx, height() / 2 + dy);
  }

  std::unique_ptr<Scene_graph> m_graph;
};

// Zero ambient intensity leaves only diffuse light on the white sphere, so a pixel goes black
// wherever no light reaches it.
const char* const white_sphere =
  "Shape { appearance Appearance { material Material {\n"
  "  diffuseColor 1 1 1 ambientIntensity 0 } } geometry Sphere {} }\n";

} // namespace

TEST_F(FrameGl, SceneWithoutLightsIsLitByTheHeadLight)
{
  load(white_sphere);
  // With no light in the file, create_defaults adds a point light as the head light.
  auto* head_light = dynamic_cast<Point_light*>(m_graph->get_head_light());
  ASSERT_NE(head_light, nullptr);
  // With the default fixed head light, the test expects it at z = 1000 on the view axis, not at
  // the origin as in the next test.
  EXPECT_EQ(head_light->get_location(), Vector3f(0, 0, 1000));
  EXPECT_FLOAT_EQ(head_light->get_ambient_intensity(), 1);
  ASSERT_GT(m_graph->get_root()->get_child_count(), 0u);
  EXPECT_EQ(m_graph->get_root()->get_child(0), head_light) << "lights go first";
  EXPECT_TRUE(m_graph->does_have_lights());
  frame();
  const auto middle = centre();
  // The head light faces the sphere head-on, so the centre is nearly full white and grey, with all
  // three channels equal.
  EXPECT_GT(middle[0], 230);
  EXPECT_TRUE(color_near(middle, middle[0], middle[0], middle[0]));
  EXPECT_TRUE(color_near(read_pixel(1, 1), 0, 0, 0)) << "background";
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FrameGl, HeadLightKeepsItsPlaceWhenNotFixed)
{
  load(std::string("veskConfiguration { fixedHeadLight FALSE }\n") + white_sphere);
  auto* head_light = dynamic_cast<Point_light*>(m_graph->get_head_light());
  ASSERT_NE(head_light, nullptr);
  // With fixedHeadLight FALSE, the location stays at the origin rather than 1000 along z.
  EXPECT_EQ(head_light->get_location(), Vector3f(0, 0, 0));
}

TEST_F(FrameGl, SceneWithItsOwnLightGetsNoHeadLight)
{
  // The light shines toward +x: the sphere's -x side is lit, its far side dark.
  load(std::string("DirectionalLight { direction 1 0 0 }\n") + white_sphere);
  // A light in the file, even a directional one, means the default head light is not created.
  EXPECT_EQ(m_graph->get_head_light(), nullptr);
  frame();
  EXPECT_GT(centre(-20, 0)[0], 80) << "the side facing the light";
  // A tolerance of 2 allows for rounding on the unlit side.
  EXPECT_TRUE(color_near(centre(20, 0), 0, 0, 0, 2)) << "the far side";
}

//! Ways of taking a light out of the frame, as routes or file logic do.
struct Light_off_case {
  const char* name;
  const char* scene;
  // Runs on the loaded graph between two frames and must leave the light off for the second one.
  std::function<void(Scene_graph&)> switch_off;
};

// Makes gtest print the case by its name instead of a byte dump.
void PrintTo(const Light_off_case& c, std::ostream* os) { *os << c.name; }

class LightOff : public FrameGl, public testing::WithParamInterface<Light_off_case> {};

TEST_P(LightOff, StopsLightingTheScene)
{
  load(std::string(GetParam().scene) + white_sphere);
  frame();
  // ASSERT rather than EXPECT: if the light did not reach the sphere first, a dark second frame
  // would prove nothing.
  ASSERT_GT(centre(-20, 0)[0], 80) << "lit before";
  GetParam().switch_off(*m_graph);
  frame();
  EXPECT_TRUE(color_near(centre(-20, 0), 0, 0, 0, 2)) << "dark after";
  // The centre must also be dark, which shows that no head light takes over when the file's own
  // light goes out.
  EXPECT_TRUE(color_near(centre(), 0, 0, 0, 2));
}

const Light_off_case light_off_cases[] = {
  {"OnFieldCascaded", "DEF L DirectionalLight { direction 1 0 0 }\n",
   [](Scene_graph& graph) {
     auto* light = dynamic_cast<Light*>(graph.get_container("L"));
     ASSERT_NE(light, nullptr);
     // set_on changes the member, and cascade on the on field then passes the change on, the same
     // call the store tests use to push values through routes.
     light->set_on(false);
     light->add_field("on")->cascade();
   }},
  {"SwitchChoosesNothing",
   "DEF S Switch { whichChoice 0 children [ DirectionalLight { direction 1 0 0 } ] }\n",
   [](Scene_graph& graph) {
     auto* choice = dynamic_cast<Switch*>(graph.get_container("S"));
     ASSERT_NE(choice, nullptr);
     // A whichChoice of -1 selects no child, so the light below the switch drops out of the frame.
     choice->set_which_choice(-1);
   }},
  {"GroupHidden", "DEF G veskGroup { children [ DirectionalLight { direction 1 0 0 } ] }\n",
   [](Scene_graph& graph) {
     auto* group = dynamic_cast<Group*>(graph.get_container("G"));
     ASSERT_NE(group, nullptr);
     group->set_visible(false);
     // As in the on case, the member is set first and the field is cascaded afterwards.
     group->add_field("veskVisible")->cascade();
   }},
};

INSTANTIATE_TEST_SUITE_P(Frame, LightOff, testing::ValuesIn(light_off_cases),
                         [](const testing::TestParamInfo<Light_off_case>& i) {
                           // Uses the case name as the suffix of the test name.
                           return std::string(i.param.name);
                         });

TEST_F(FrameGl, LightSwitchedBackOnLightsAgain)
{
  load(std::string("DEF L DirectionalLight { direction 1 0 0 }\n") + white_sphere);
  auto* light = dynamic_cast<Light*>(m_graph->get_container("L"));
  ASSERT_NE(light, nullptr);
  // Unlike the OnFieldCascaded case, set_on is not followed by a cascade, yet the test still
  // expects the next frame to be dark.
  light->set_on(false);
  frame();
  EXPECT_TRUE(color_near(centre(-20, 0), 0, 0, 0, 2));
  light->set_on(true);
  frame();
  EXPECT_GT(centre(-20, 0)[0], 80);
}

TEST_F(FrameGl, NineLightsDrawWithoutCrash)
{
  std::string scene;
  for (int i = 0; i < 9; ++i)
    scene += "PointLight { location 0 0 10 intensity 0.1 ambientIntensity 0 }\n";
  load(scene + white_sphere);
  for (int i = 0; i < 3; ++i) frame();
  // No GL error is expected even with more lights than the eight that count. 8 × 0.1 × 255 = 204
  // is the expected grey, so the ninth light adds nothing.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // Eight lights of 0.1 on a white diffuse material.
  EXPECT_TRUE(color_near(centre(), 204, 204, 204, 3));
}

//! Opaque red behind, half-transparent green in front, in either file order.
class FileOrder : public FrameGl, public testing::WithParamInterface<bool> {};

TEST_P(FileOrder, HalfTransparencyBlendsWithWhatIsBehind)
{
  // Emissive colour with a black diffuse colour makes the pixel values independent of lighting.
  // The red wall sits 2 units behind the green box and is larger than it.
  const std::string red =
    "Transform { translation 0 0 -2 children Shape { appearance Appearance {\n"
    "  material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } }\n"
    "  geometry Box { size 4 4 0.1 } } }\n";
  const std::string green =
    "Shape { appearance Appearance { material Material {\n"
    "  diffuseColor 0 0 0 emissiveColor 0 1 0 transparency 0.5 } }\n"
    "  geometry Box { size 1 1 1 } }\n";
  // true puts the transparent shape first in the file. The blend must come out the same either
  // way, so the order of drawing does not follow file order.
  load(GetParam() ? green + red : red + green);
  frame();
  // Half green over full red gives 0.5 × 255 ≈ 128 in both red and green, and 0 in blue.
  EXPECT_TRUE(color_near(centre(), 128, 128, 0, 2));
  EXPECT_TRUE(color_near(centre(-14, 0), 255, 0, 0)) << "red alone beside it";
}

INSTANTIATE_TEST_SUITE_P(Frame, FileOrder, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "TransparentFirst" : "TransparentLast");
                         });

TEST_F(FrameGl, LinePolygonModeShowsTheBackgroundInsideAFace)
{
  // Line polygon mode draws only the box's edges, in emissive white.
  load("veskConfiguration { polyMode \"line\" }\n"
       "Shape { appearance Appearance { material Material {\n"
       "  diffuseColor 0 0 0 emissiveColor 1 1 1 } } geometry Box {} }\n");
  frame();
  EXPECT_TRUE(color_near(centre(), 0, 0, 0)) << "inside the front face";
  // Reads one row through the middle. read_pixels gives four bytes per pixel, so row[4 * x] is the
  // red byte of column x.
  const std::vector<std::uint8_t> row = read_pixels(0, height() / 2, width(), 1);
  int lit = 0;
  for (int x = 0; x < width(); ++x) lit += row[4 * x] > 128;
  EXPECT_GE(lit, 2) << "the box's edges are drawn";
  // The lit pixels must be a few edge crossings, not a filled face: at least 2, and fewer than a
  // quarter of the row.
  EXPECT_LT(lit, width() / 4);
}

TEST_F(FrameGl, DisplayedFrameRateEveryTwentyOneFrames)
{
  load(std::string("veskConfiguration { displayFPS TRUE }\n") + white_sphere);
  // Captures std::cout, where the frame-rate lines go.
  vesk_test::Stream_capture out(std::cout);
  int lines_after_20 = -1;
  // The line counts after frames 20, 21 and 41 are 0, 1 and 1, and 2 after frame 42. So a line
  // appears at frame 21 and again at frame 42, once every 21 frames.
  for (int i = 1; i <= 42; ++i) {
    frame();
    const std::string text = out.str();
    const int lines = int(std::count(text.begin(), text.end(), '\n'));
    if (i == 20) lines_after_20 = lines;
    if (i == 21) {
      EXPECT_EQ(lines, 1);
    }
    if (i == 41) {
      EXPECT_EQ(lines, 1);
    }
  }
  EXPECT_EQ(lines_after_20, 0);
  const std::vector<std::string> lines = vesk_test::lines(out.str());
  ASSERT_EQ(lines.size(), 2u);
  // Each captured line must begin with "fps: "; rfind at position 0 tests only the prefix.
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("fps: ", 0), 0u) << line;
  EXPECT_GT(m_graph->get_frame_rate(), 0);
}

TEST_F(FrameGl, DefaultsFillWhatTheFileLacks)
{
  // The file has no Viewpoint and no configuration, and the box is translated to x = 2.
  load("Transform { translation 2 0 0 children [ Shape { geometry Box {} } ] }\n");
  ASSERT_NE(m_graph->get_default_camera(), nullptr);
  EXPECT_EQ(m_graph->get_active_camera(), m_graph->get_default_camera());
  ASSERT_NE(m_graph->get_configuration(), nullptr);
  EXPECT_NE(m_graph->get_configuration()->get_field("minZoomDistance"), nullptr);
  Vector3f center;
  m_graph->get_navigation_root()->get_center(center);
  // The navigation root's centre follows the scene content, here the box moved to x = 2.
  EXPECT_EQ(center, Vector3f(2, 0, 0));
}

TEST_F(FrameGl, ViewpointOfTheFileIsKept)
{
  load(std::string("Viewpoint { position 0 0 5 }\n") + white_sphere);
  // A Viewpoint in the file becomes the active camera, and no default camera is made.
  EXPECT_EQ(m_graph->get_default_camera(), nullptr);
  ASSERT_NE(m_graph->get_active_camera(), nullptr);
  EXPECT_EQ(m_graph->get_active_camera()->get_position(), Vector3f(0, 0, 5));
}

//! A box in a group that holds a touch sensor, in a graph built in code.
class Picking : public FrameGl {
protected:
  void SetUp() override
  {
    FrameGl::SetUp();
    // Ids below 128 go to another sensor first, so that the picked id
    // needs more than the red channel.
    m_other.register_with(*m_graph, 127);
    // m_other took the block of 127 ids that starts at 1, so this block starts at 128.
    m_sensor.register_with(*m_graph, 1);
    ASSERT_EQ(m_sensor.m_first_id, 128u);

    // Emissive white on a black diffuse colour makes the box pure white whatever the lighting,
    // which the state test checks after a pick.
    m_material.set_diffuse_color(0, 0, 0);
    m_material.set_emissive_color(1, 1, 1);
    m_appearance.set_material(&m_material);
    m_box.set_size(Vector3f(1, 1, 1));
    m_shape.set_appearance(&m_appearance);
    m_shape.set_geometry(&m_box);
    // The sensor and the shape share a group, so a pick on the shape reports to the sensor.
    m_touched.add_child(&m_sensor);
    m_touched.add_child(&m_shape);
    // The navigation root sits under a plain root, and both are handed to the graph. The fixture's
    // member nodes are only added as children.
    auto* navigation_root = new Transform(false);
    navigation_root->add_child(&m_touched);
    m_graph->add_container(navigation_root);
    auto* root = new Group(false);
    root->add_child(navigation_root);
    m_graph->set_root(root);
    m_graph->set_navigation_root(navigation_root);
    // start runs once the graph is built, just as load calls it after loading.
    start();
  }

  void TearDown() override
  {
    m_graph.reset();  // before the nodes it holds as children
    FrameGl::TearDown();
  }

  Test_touch_sensor m_other;
  Test_touch_sensor m_sensor;
  Material m_material;
  Appearance m_appearance;
  Box m_box;
  Shape m_shape;
  Group m_touched;
};

TEST_F(Picking, FindsTheSensorUnderThePointerOnly)
{
  frame();
  // A pick at the centre hits the box, so the sensor is told it is over and given id 128.
  m_graph->isect(width() / 2, height() / 2);
  EXPECT_TRUE(m_sensor.m_over);
  EXPECT_EQ(m_sensor.m_selection_id, 128u);
  EXPECT_FALSE(m_other.m_over);

  frame();
  // Each pick follows a fresh frame, because the next test shows that a second pick within one
  // frame is ignored.
  m_graph->isect(1, 1);
  EXPECT_FALSE(m_sensor.m_over) << "over the background";

  frame();
  m_graph->isect(width() / 2, height() / 2);
  ASSERT_TRUE(m_sensor.m_over);
  frame();
  // A point far outside the window counts as over nothing.
  m_graph->isect(width() + 1000, height() / 2);
  EXPECT_FALSE(m_sensor.m_over) << "outside the window";
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Picking, AtMostOncePerFrame)
{
  frame();
  m_graph->isect(width() / 2, height() / 2);
  // The second pick in the same frame is dropped. m_picks stays 1, and m_over keeps the value from
  // the centre even though (1, 1) is background.
  m_graph->isect(1, 1);
  EXPECT_EQ(m_sensor.m_picks, 1);
  EXPECT_TRUE(m_sensor.m_over);
}

TEST_F(Picking, LeavesTheStateOfTheNextFrameAlone)
{
  frame();
  GLfloat before[4];
  glGetFloatv(GL_CURRENT_COLOR, before);
  const GLboolean lighting = glIsEnabled(GL_LIGHTING);
  // The current colour, the lighting switch and smooth shading must be as they were before
  // picking.
  m_graph->isect(width() / 2, height() / 2);
  GLfloat after[4];
  glGetFloatv(GL_CURRENT_COLOR, after);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]);
  EXPECT_EQ(glIsEnabled(GL_LIGHTING), lighting);
  GLint shade = 0;
  glGetIntegerv(GL_SHADE_MODEL, &shade);
  EXPECT_EQ(shade, GL_SMOOTH);
  frame();
  EXPECT_TRUE(color_near(centre(), 255, 255, 255)) << "the next frame draws as before";
}

TEST_F(Picking, SensorsAreSwitchedInBulk)
{
  // A disabled sensor shows which sensors the bulk calls skip.
  m_other.m_enabled = false;
  m_graph->enable_sensors();
  EXPECT_EQ(m_sensor.m_registered, 1);
  EXPECT_EQ(m_other.m_registered, 0);
  m_graph->disable_sensors();
  EXPECT_EQ(m_sensor.m_registered, 0);
  // m_other stays at 0 rather than -1, so disabling also skips the disabled sensor.
  EXPECT_EQ(m_other.m_registered, 0);
}
