// The viewpoint camera: fitting itself to the scene's bound, viewpoints given
// by the file, the view matrix, routed values, the accumulation jitter, the
// renderer work-arounds, and what it loads into OpenGL, checked on pixels.

#include "nodes/Camera.h"

#include "core/Bindable_stack.h"
#include "core/Configuration.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_info.h"
#include "core/Gfx_conf.h"
#include "core/Loader.h"
#include "core/Scene_graph.h"
#include "core/Sphere_bound.h"
#include "core/Transform.h"
#include "core/Value_holder_specific.h"
#include "nodes/Accumulation.h"
#include "support/Cerr_capture.h"
#include "support/Gl_test.h"
#include "support/Program.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>

namespace {

using VESK::Camera;
using VESK::Element;
using VESK::Matrix4f;
using VESK::Vector3f;

// A graph whose navigation root has the bounding sphere (centre, radius).
struct Bounded_graph {
  Bounded_graph(const std::string& center, float radius)
  {
    auto* root = new VESK::Transform;
    Element elem;
    elem.add_attribute("bboxCenter", center);
    elem.add_attribute("bboxSize", std::to_string(radius) + " 0 0");
    root->set_attributes(&elem, &graph);
    graph.add_container(root, "NAVIGATION_ROOT");
    graph.set_navigation_root(root);
  }
  VESK::Scene_graph graph;
};

Camera* read_camera(VESK::Scene_graph& graph, std::initializer_list<std::pair<const char*, const char*>> attrs)
{
  auto* camera = new Camera;
  graph.add_container(camera);
  Element elem;
  for (const auto& a : attrs) elem.add_attribute(a.first, a.second);
  camera->set_attributes(&elem, &graph);
  return camera;
}

struct Fit_case {
  const char* name;
  const char* center;
  float radius;
  Vector3f translation;  // positionTranslation
  Vector3f position;     // expected
  float near_dist;
  float far_dist;
  float radius_scale = 1.1f;
};

void PrintTo(const Fit_case& c, std::ostream* os) { *os << c.name; }

class CameraFit : public testing::TestWithParam<Fit_case> {};

TEST_P(CameraFit, PlacesItselfAroundTheBound)
{
  const Fit_case& c = GetParam();
  Bounded_graph scene(c.center, c.radius);
  Camera camera;
  camera.set_scene_graph(&scene.graph);
  camera.set_position_translation(c.translation);
  camera.set_radius_scale(c.radius_scale);
  camera.set_dynamic_clipping_planes();
  const Vector3f p = camera.get_position();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.position[i], 1e-3) << i;
  float near_dist = 0, far_dist = 0;
  camera.get_clipping_planes(near_dist, far_dist);
  EXPECT_FLOAT_EQ(near_dist, c.near_dist);
  EXPECT_NEAR(far_dist, c.far_dist, 0.02);
}

// r = radius x 1.1; d = r / sin(0.392699), or r + 0.1 when d - r < 0.1;
// far = 64 d.
const Fit_case fit_cases[] = {
  {"UnitSphere", "0 0 0", 1, Vector3f(0, 0, 0), Vector3f(0, 0, 2.8745f), 0.1f, 183.96f},
  {"OffCentreWithTranslation", "1 2 3", 1, Vector3f(0, 1, 0), Vector3f(1, 3, 5.8745f), 0.1f,
   183.96f},
  {"TinySphereKeepsNearDistance", "0 0 0", 0.01f, Vector3f(0, 0, 0), Vector3f(0, 0, 0.111f), 0.1f,
   7.104f},
  // A negative scale fits the sphere of the same size, in front of the eye.
  {"NegativeRadiusScale", "0 0 0", 1, Vector3f(0, 0, 0), Vector3f(0, 0, 2.8745f), 0.1f, 183.96f,
   -1.1f},
};

INSTANTIATE_TEST_SUITE_P(Camera, CameraFit, testing::ValuesIn(fit_cases),
                         [](const testing::TestParamInfo<Fit_case>& info) {
                           return std::string(info.param.name);
                         });

// A field of view must open a frustum in front of the eye: one out of
// (0, pi) is reported and the one in force stays, whether read or routed.
struct Fov_case {
  const char* name;
  const char* text;
  float expected;
  const char* error;  // the whole line on std::cerr, or ""
};

void PrintTo(const Fov_case& c, std::ostream* os) { *os << c.name; }

class CameraFieldOfView : public testing::TestWithParam<Fov_case> {};

TEST_P(CameraFieldOfView, StaysWithinAHalfTurn)
{
  const Fov_case& c = GetParam();
  Bounded_graph scene("0 0 0", 1);
  {
    vesk_test::Cerr_capture capture;
    Camera* camera = read_camera(scene.graph, {{"fieldOfView", c.text}});
    EXPECT_EQ(capture.str(), c.error);
    EXPECT_FLOAT_EQ(camera->get_field_of_view(), c.expected);
    EXPECT_FLOAT_EQ(camera->get_frustum().get_vert_fov(), c.expected);
    // Auto-fit stays in front of the sphere.
    camera->set_dynamic_clipping_planes();
    EXPECT_GT(camera->get_position()[2], 1.0f);
  }
  // The same value arriving through the field.
  Camera camera;
  VESK::Field* fov = camera.add_field("fieldOfView");
  ASSERT_NE(fov, nullptr);
  *static_cast<VESK::Value_holder_specific<float>*>(fov->get_value_holder())->get_value() =
    std::strtof(c.text, nullptr);
  vesk_test::Cerr_capture capture;
  fov->cascade();
  EXPECT_EQ(capture.str(), c.error);
  EXPECT_FLOAT_EQ(camera.get_field_of_view(), c.expected);
  EXPECT_FLOAT_EQ(camera.get_frustum().get_vert_fov(), c.expected);
}

const Fov_case fov_cases[] = {
  {"Accepted", "1.5", 1.5f, ""},
  {"Zero", "0", 0.785398f, "Camera::set_field_of_view(): field of view not within (0, pi) (0)\n"},
  {"Negative", "-0.5", 0.785398f,
   "Camera::set_field_of_view(): field of view not within (0, pi) (-0.5)\n"},
  {"HalfTurn", "3.1415927", 0.785398f,
   "Camera::set_field_of_view(): field of view not within (0, pi) (3.14159)\n"},
  {"BeyondAHalfTurn", "4", 0.785398f,
   "Camera::set_field_of_view(): field of view not within (0, pi) (4)\n"},
};

INSTANTIATE_TEST_SUITE_P(Camera, CameraFieldOfView, testing::ValuesIn(fov_cases),
                         [](const testing::TestParamInfo<Fov_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(Camera, Defaults)
{
  Camera camera;
  EXPECT_STREQ(camera.get_tag(), "Viewpoint");
  EXPECT_EQ(camera.get_position(), Vector3f(0, 0, 10));
  EXPECT_FLOAT_EQ(camera.get_field_of_view(), 0.785398f);
  EXPECT_FLOAT_EQ(camera.get_radius_scale(), 1.1f);
  EXPECT_TRUE(camera.is_auto_fit());
  EXPECT_EQ(camera.get_description(), "");
  // The view looks down -z from (0, 0, 10).
  Matrix4f view;
  camera.get_view_mat(view);
  Vector3f eye;
  eye.xform_pt(Vector3f(0, 0, 0), view);
  EXPECT_NEAR(eye[2], -10, 1e-5);
  struct { unsigned id; const char* name; } fields[] = {
    {0, "set_bind"}, {1, "isBound"}, {2, "position"}, {3, "orientation"},
    {4, "fieldOfView"}, {5, "description"}, {7, "radiusScale"}};
  for (const auto& f : fields) {
    ASSERT_NE(camera.get_field_info(f.id), nullptr) << f.name;
    EXPECT_EQ(camera.get_field_info(f.id)->get_name(), f.name);
  }
}

TEST(Camera, ViewpointsFromFileFirstIsBound)
{
  Bounded_graph scene("0 0 0", 1);
  Camera* first = read_camera(scene.graph, {{"description", "\"first\""}});
  Camera* second = read_camera(scene.graph, {{"description", "\"second\""}});
  VESK::Bindable_stack* stack = scene.graph.get_viewpoint_stack();
  ASSERT_EQ(stack->size(), 2u);
  EXPECT_EQ(stack->top(), first);
  EXPECT_EQ(stack->get_nodes().front(), second);
  stack->bind_top();
  EXPECT_TRUE(first->is_bound());
  EXPECT_FALSE(second->is_bound());
  EXPECT_EQ(scene.graph.get_active_camera(), first);
  EXPECT_EQ(first->get_description(), "first");  // without the quotes of the file
}

TEST(Camera, LoadedSceneBindsItsFirstViewpointAndLastConfiguration)
{
  const std::string path = vesk_test::temp_dir() + "/viewpoints.wrl";
  vesk_test::write_file(path,
                        "#VRML V2.0 utf8\n"
                        "DEF C1 Configuration { polyMode \"line\" }\n"
                        "DEF FIRST Viewpoint { position 0 0 5 near 0.5 far 50 type \"ORTHOGONAL\" }\n"
                        "Transform { children [ DEF SECOND Viewpoint { } ] }\n"
                        "DEF C2 Configuration { polyMode \"point\" }\n");
  VESK::Scene_graph graph;
  ASSERT_EQ(VESK::Loader::load(path.c_str(), &graph), 0);
  auto* first = dynamic_cast<Camera*>(graph.get_container("FIRST"));
  auto* second = dynamic_cast<Camera*>(graph.get_container("SECOND"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(graph.get_active_camera(), first);
  EXPECT_EQ(graph.get_viewpoint_stack()->size(), 2u);
  graph.get_viewpoint_stack()->bind_top();
  EXPECT_TRUE(first->is_bound());
  EXPECT_FALSE(second->is_bound());
  EXPECT_EQ(first->get_position(), Vector3f(0, 0, 5));
  EXPECT_TRUE(second->is_auto_fit());
  // The frustum's attributes go to the frustum.
  float near_dist = 0, far_dist = 0;
  first->get_clipping_planes(near_dist, far_dist);
  EXPECT_EQ(near_dist, 0.5f);
  EXPECT_EQ(far_dist, 50.0f);
  EXPECT_EQ(first->get_frustum().get_type(), VESK::Frustum::ORTHOGONAL);
  EXPECT_EQ(graph.get_configuration(), graph.get_container("C2"));
}

TEST(Camera, PositionAttributeStopsFitting)
{
  Bounded_graph scene("0 0 0", 1);
  Camera* camera = read_camera(scene.graph, {{"position", "1 2 30"}});
  EXPECT_FALSE(camera->is_auto_fit());
  camera->set_dynamic_clipping_planes();
  EXPECT_EQ(camera->get_position(), Vector3f(1, 2, 30));
  Matrix4f view;
  camera->get_view_mat(view);
  Vector3f eye;
  eye.xform_pt(Vector3f(1, 2, 0), view);
  EXPECT_NEAR(eye[0], 0, 1e-5);
  EXPECT_NEAR(eye[1], 0, 1e-5);
  EXPECT_NEAR(eye[2], -30, 1e-5);
}

struct View_case {
  const char* name;
  const char* orientation;
  Vector3f world;  // a world point
  Vector3f eye;    // where the view puts it
};

void PrintTo(const View_case& c, std::ostream* os) { *os << c.name; }

class CameraView : public testing::TestWithParam<View_case> {};

TEST_P(CameraView, SubtractsPositionThenTurnsBack)
{
  const View_case& c = GetParam();
  VESK::Scene_graph graph;
  Camera* camera = read_camera(graph, {{"position", "1 2 3"}, {"orientation", c.orientation}});
  EXPECT_FALSE(camera->is_auto_fit());
  Matrix4f view;
  camera->get_view_mat(view);
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(std::isfinite(view[i])) << i;
  Vector3f eye;
  eye.xform_pt(c.world, view);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(eye[i], c.eye[i], 1e-4) << i;
}

const View_case view_cases[] = {
  // Turned a quarter turn about y, the camera looks down -x.
  {"QuarterTurnAboutY", "0 1 0 1.5708", Vector3f(2, 2, 3), Vector3f(0, 0, 1)},
  {"QuarterTurnLooksDownMinusX", "0 1 0 1.5708", Vector3f(-4, 2, 3), Vector3f(0, 0, -5)},
  // The axis is normalised.
  {"AxisNormalised", "0 5 0 1.5708", Vector3f(-4, 2, 3), Vector3f(0, 0, -5)},
  // A zero axis is the identity rotation.
  {"ZeroAxisIsIdentity", "0 0 0 1.5", Vector3f(2, 3, 4), Vector3f(1, 1, 1)},
};

INSTANTIATE_TEST_SUITE_P(Camera, CameraView, testing::ValuesIn(view_cases),
                         [](const testing::TestParamInfo<View_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(Camera, RoutedPositionKeepsTheView)
{
  Camera camera;
  Matrix4f before;
  camera.get_view_mat(before);
  VESK::Field* position = camera.add_field("position");
  ASSERT_NE(position, nullptr);
  *static_cast<VESK::Value_holder_specific<Vector3f>*>(position->get_value_holder())->get_value() =
    Vector3f(5, 0, 0);
  position->cascade();
  EXPECT_EQ(camera.get_position(), Vector3f(5, 0, 0));
  Matrix4f after;
  camera.get_view_mat(after);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]) << i;
  // The setter does change it.
  camera.set_position(Vector3f(5, 0, 0));
  camera.get_view_mat(after);
  EXPECT_FLOAT_EQ(after[12], -5);
}

TEST(Camera, FieldOfViewAttributeAndField)
{
  VESK::Scene_graph graph;
  Camera* camera = read_camera(graph, {{"fieldOfView", "0.5"}});
  VESK::Frustum& frustum = camera->get_frustum();
  EXPECT_FLOAT_EQ(frustum.get_vert_fov(), 0.5f);
  EXPECT_FLOAT_EQ(frustum.get_horiz_fov(), 0.5f * frustum.get_aspect_ratio());
  EXPECT_TRUE(camera->is_auto_fit());
  // Through the field as well.
  VESK::Field* fov = camera->add_field("fieldOfView");
  *static_cast<VESK::Value_holder_specific<float>*>(fov->get_value_holder())->get_value() = 0.25f;
  fov->cascade();
  EXPECT_FLOAT_EQ(frustum.get_vert_fov(), 0.25f);
}

// What the camera loads into OpenGL.
class CameraGl : public vesk_test::Gl_test {
public:
  static void SetUpTestSuite() { open_window(default_mode(), 32, 32); }

protected:
  void TearDown() override
  {
    // Back to what this OpenGL really is.
    VESK::Gfx_conf::get_instance()->init();
    Gl_test::TearDown();
  }

  // A red square of side 2 centred on c, facing the axis `normal` (0 x, 2 z).
  void draw_square(const Vector3f& c, int normal)
  {
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
      const float u = (k == 1 || k == 2) ? 1.0f : -1.0f;
      const float v = (k >= 2) ? 1.0f : -1.0f;
      if (normal == 2) glVertex3f(c[0] + u, c[1] + v, c[2]);
      else glVertex3f(c[0], c[1] + v, c[2] + u);
    }
    glEnd();
  }

  Matrix4f current(GLenum which)
  {
    Matrix4f m;
    glGetFloatv(which, m.data());
    return m;
  }
};

TEST_F(CameraGl, DrawsThroughProjectionAndView)
{
  VESK::Scene_graph graph;
  Camera* camera = read_camera(graph, {{"position", "0 0 10"}});
  camera->get_frustum().set_aspect_ratio(1);

  clear(0, 0, 0);
  camera->draw();
  draw_square(Vector3f(0, 0, 0), 2);
  EXPECT_TRUE(vesk_test::color_near(read_pixel(16, 16), 255, 0, 0));
  EXPECT_TRUE(vesk_test::color_near(read_pixel(1, 1), 0, 0, 0));

  // Moved 3 to the right, the camera sees the square on its left.
  camera->set_position(Vector3f(3, 0, 10));
  clear(0, 0, 0);
  camera->draw();
  draw_square(Vector3f(0, 0, 0), 2);
  EXPECT_TRUE(vesk_test::color_near(read_pixel(16, 16), 0, 0, 0));
  EXPECT_TRUE(vesk_test::color_near(read_pixel(4, 16), 255, 0, 0));
  EXPECT_TRUE(vesk_test::color_near(read_pixel(28, 16), 0, 0, 0));

  // Turned a quarter turn about y at the origin, it looks down -x.
  camera->set_position(Vector3f(0, 0, 0));
  camera->set_orientation(VESK::Rotation(0, 1, 0, 1.5708f));
  clear(0, 0, 0);
  camera->draw();
  draw_square(Vector3f(-10, 0, 0), 0);
  EXPECT_TRUE(vesk_test::color_near(read_pixel(16, 16), 255, 0, 0));
  draw_square(Vector3f(10, 0, 0), 0);  // behind: nothing more is drawn
  EXPECT_TRUE(vesk_test::color_near(read_pixel(1, 1), 0, 0, 0));

  // The modelview matrix is the view matrix.
  Matrix4f view;
  camera->get_view_mat(view);
  const Matrix4f loaded = current(GL_MODELVIEW_MATRIX);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(loaded[i], view[i], 1e-6) << i;
}

TEST_F(CameraGl, InitTakesAspectRatioAndFits)
{
  Bounded_graph scene("0 0 0", 1);
  Camera* fitting = read_camera(scene.graph, {});
  Camera* placed = read_camera(scene.graph, {{"position", "1 2 30"}});
  VESK::Context context;
  context.set_viewport(0, 0, 400, 200);
  placed->init(&context);
  EXPECT_FLOAT_EQ(placed->get_frustum().get_aspect_ratio(), 2.0f);
  EXPECT_EQ(placed->get_position(), Vector3f(1, 2, 30));

  // Binding the fitting camera fits it with the graph's context.
  scene.graph.init_context(&context);
  scene.graph.get_viewpoint_stack()->bind_top();
  ASSERT_TRUE(fitting->is_bound());
  EXPECT_FLOAT_EQ(fitting->get_frustum().get_aspect_ratio(), 2.0f);
  EXPECT_NEAR(fitting->get_position()[2], 2.8745f, 1e-3);
  scene.graph.release_context();
  glViewport(0, 0, width(), height());
}

TEST_F(CameraGl, JitterWhileAccumulating)
{
  VESK::Accumulation acc;
  VESK::Configuration conf;
  conf.set_accumulation(&acc);
  VESK::Draw_action action(&conf);
  Camera camera;
  camera.get_frustum().set_aspect_ratio(1);

  // Not accumulating: no jitter.
  camera.draw(&action);
  float x = 1, y = 1;
  camera.get_frustum().get_jitter(x, y);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);

  acc.enactivate();
  glViewport(0, 0, 400, 300);
  camera.draw(&action);
  camera.get_frustum().get_jitter(x, y);
  EXPECT_FLOAT_EQ(x, VESK::Accumulation::s_j8[0].x / 400);
  EXPECT_FLOAT_EQ(y, VESK::Accumulation::s_j8[0].y / 300);
  // The projection is shifted by that fraction of the frustum's width:
  // element 8 of a glFrustum matrix is (r + l) / (r - l) = 2 x.
  const Matrix4f proj = current(GL_PROJECTION_MATRIX);
  EXPECT_NEAR(proj[8], 2 * x, 1e-6);
  EXPECT_NEAR(proj[9], 2 * y, 1e-6);

  // A run whose node is off for the frame keeps the jitter its caller set
  // through the viewpoint interface (one sample of several views), and the
  // projection carries it.
  acc.set_enabled(false);
  VESK::Viewpoint_interface& viewpoint = camera;
  viewpoint.set_jitter(0.25f, -0.125f);
  camera.draw(&action);
  camera.get_frustum().get_jitter(x, y);
  EXPECT_EQ(x, 0.25f);
  EXPECT_EQ(y, -0.125f);
  EXPECT_NEAR(current(GL_PROJECTION_MATRIX)[8], 0.5, 1e-6);

  // Once the run ends no jitter is left behind, whatever the enabled flag.
  for (bool enabled : {false, true}) {
    acc.set_enabled(enabled);
    acc.set_active(false);
    viewpoint.set_jitter(0.25f, -0.125f);
    camera.draw(&action);
    camera.get_frustum().get_jitter(x, y);
    EXPECT_EQ(x, 0.0f) << enabled;
    EXPECT_EQ(y, 0.0f) << enabled;
    EXPECT_NEAR(current(GL_PROJECTION_MATRIX)[8], 0.0, 1e-6);
  }
  glViewport(0, 0, width(), height());
}

struct Renderer_case {
  const char* name;
  const char* vendor;
  const char* renderer;
  bool work_around;
};

void PrintTo(const Renderer_case& c, std::ostream* os) { *os << c.name; }

class CameraRenderer : public CameraGl, public testing::WithParamInterface<Renderer_case> {};

TEST_P(CameraRenderer, WorkAroundOnKnownRenderers)
{
  const Renderer_case& c = GetParam();
  VESK::Gfx_conf::get_instance()->init(reinterpret_cast<const unsigned char*>(c.vendor),
                                       reinterpret_cast<const unsigned char*>(c.renderer),
                                       reinterpret_cast<const unsigned char*>(""));
  Camera camera;
  vesk_test::Stream_capture out(std::cout);
  camera.utilize();
  EXPECT_EQ(out.str(), c.work_around ? "right\n" : "");
  EXPECT_FLOAT_EQ(camera.get_near_distance(), c.work_around ? 1.0f : 0.1f);
}

const Renderer_case renderer_cases[] = {
  {"Voodoo", "3Dfx Interactive Inc.", "3Dfx/Voodoo3 (tm)/2 TMUs/16 MB", true},
  {"RadeonIgp", "ATI Technologies Inc.", "RADEON IGP 340M DDR x86/SSE2", true},
  {"MatroxG400", "Matrox Graphics Inc.", "Matrox G400", true},
  {"MatroxG200", "Matrox Graphics Inc.", "Matrox G200", true},
  {"Radeon9700", "ATI Technologies Inc.", "RADEON 9700 PRO x86/SSE2", false},
  {"Mesa", "Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", false},
};

INSTANTIATE_TEST_SUITE_P(Camera, CameraRenderer, testing::ValuesIn(renderer_cases),
                         [](const testing::TestParamInfo<Renderer_case>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(CameraGl, WorkAroundNearDistanceUsedByNextFit)
{
  VESK::Gfx_conf::get_instance()->init(reinterpret_cast<const unsigned char*>("3Dfx"),
                                       reinterpret_cast<const unsigned char*>("x"),
                                       reinterpret_cast<const unsigned char*>(""));
  Camera camera;
  vesk_test::Stream_capture out(std::cout);
  camera.utilize();
  camera.set_clipping_planes(Vector3f(0, 0, 0), 0.01f);
  // d - r < 1: the camera stands 1 beyond the scaled radius.
  EXPECT_NEAR(camera.get_position()[2], 0.011f + 1.0f, 1e-5);
  float near_dist = 0, far_dist = 0;
  camera.get_clipping_planes(near_dist, far_dist);
  EXPECT_FLOAT_EQ(near_dist, 1.0f);
}

TEST_F(CameraGl, GdiGenericScalesTheView)
{
  VESK::Gfx_conf::get_instance()->init(reinterpret_cast<const unsigned char*>("Microsoft Corporation"),
                                       reinterpret_cast<const unsigned char*>("GDI Generic"),
                                       reinterpret_cast<const unsigned char*>(""));
  Camera camera;
  camera.set_position(Vector3f(1, 2, 3));
  camera.draw();
  const Matrix4f loaded = current(GL_MODELVIEW_MATRIX);
  EXPECT_NEAR(loaded[0], 1.001f, 1e-6);
  EXPECT_NEAR(loaded[12], -1.001f, 1e-5);
  EXPECT_NEAR(loaded[14], -3.003f, 1e-5);
}

// The field of view spans the narrower side of the view, so that a camera
// fitted to a sphere shows it whole in a view taller than wide as well.
struct Narrow_side_case {
  const char* name;
  unsigned width, height;
  const char* fov;  // the Viewpoint's fieldOfView, or null for the default
};

void PrintTo(const Narrow_side_case& c, std::ostream* os) { *os << c.name; }

class CameraNarrowSide : public CameraGl, public testing::WithParamInterface<Narrow_side_case> {};

TEST_P(CameraNarrowSide, FieldOfViewSpansTheNarrowerSide)
{
  const Narrow_side_case& c = GetParam();
  Bounded_graph scene("1 2 3", 2);
  Camera* camera = c.fov ? read_camera(scene.graph, {{"fieldOfView", c.fov}})
                         : read_camera(scene.graph, {});
  const float fov = c.fov ? std::strtof(c.fov, nullptr) : 0.785398f;
  VESK::Context context;
  context.set_viewport(0, 0, c.width, c.height);
  camera->init(&context);
  EXPECT_FLOAT_EQ(camera->get_field_of_view(), fov);

  // The near rectangle: its narrower half-side is seen under half the field
  // of view, and its sides keep the view's proportions.
  float l = 0, r = 0, b = 0, t = 0, n = 0, f = 0;
  camera->get_frustum().get_corners(l, r, b, t, n, f);
  EXPECT_NEAR(std::min(r, t) / n, std::tan(fov / 2), 1e-5);
  EXPECT_NEAR(r / t, float(c.width) / float(c.height), 1e-5);
  EXPECT_FLOAT_EQ(l, -r);
  EXPECT_FLOAT_EQ(b, -t);

  // The fitted sphere (the bound's radius times the radius scale 1.1), seen
  // from the eye on its +z side, lies within both the horizontal and the
  // vertical half-angle of the frustum.
  const VESK::Sphere_bound& bound = scene.graph.get_navigation_root()->get_sphere_bound();
  ASSERT_GT(bound.get_radius(), 0);
  const Vector3f eye = camera->get_position();
  EXPECT_FLOAT_EQ(eye[0], bound.get_center()[0]);
  EXPECT_FLOAT_EQ(eye[1], bound.get_center()[1]);
  const float seen = std::asin(bound.get_radius() * 1.1f / (eye[2] - bound.get_center()[2]));
  EXPECT_LE(seen, std::atan(r / n) + 1e-5);
  EXPECT_LE(seen, std::atan(t / n) + 1e-5);
  EXPECT_NEAR(seen, std::atan(std::min(r, t) / n), 1e-4) << "the sphere fills the narrower side";
  glViewport(0, 0, width(), height());
}

const Narrow_side_case narrow_side_cases[] = {
  {"Wide", 400, 200, nullptr},
  {"Square", 300, 300, nullptr},
  {"PlayerHalfWindow", 360, 576, nullptr},
  {"Tall", 100, 400, nullptr},
  {"TallNarrowFieldOfView", 200, 500, "0.5"},
  {"TallWideFieldOfView", 300, 600, "1.8"},
  {"WideWideFieldOfView", 600, 300, "1.8"},
};

INSTANTIATE_TEST_SUITE_P(Camera, CameraNarrowSide, testing::ValuesIn(narrow_side_cases),
                         [](const testing::TestParamInfo<Narrow_side_case>& info) { return info.param.name; });

} // namespace
