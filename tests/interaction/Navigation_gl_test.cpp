// Navigation drags against a real render context and camera: the zoom
// limit and the moves use the camera's view axis in world space.

#include "core/Context.h"
#include "core/Scene_graph.h"
#include "interaction/Navigation_sensor.h"
#include "nodes/Camera.h"
#include "support/Gl_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using VESK::Rotation;
using VESK::Vector3f;

struct Zoom_case {
  const char* name;
  float angle; // the camera turned about +y, looking at the origin from 10 away
};

void PrintTo(const Zoom_case& c, std::ostream* out) { *out << c.name; }

class NavigationZoom : public vesk_test::Gl_test,
                       public testing::WithParamInterface<Zoom_case> {};

TEST_P(NavigationZoom, StopsTheMinimumDistanceInFrontOfTheCamera)
{
  const float angle = GetParam().angle;
  VESK::Scene_graph graph(false);
  VESK::Context* context = graph.create_context();
  graph.init_context(context);
  VESK::Camera camera(false);
  const Vector3f eye(10 * std::sin(angle), 0, 10 * std::cos(angle));
  camera.set_position(eye);
  camera.set_orientation(Rotation(0, 1, 0, angle));
  context->set_active_camera(&camera);

  VESK::Navigation_sensor navigation(Vector3f(0, 0, 0), Rotation(0, 0, 1, 0));
  navigation.set_scene_graph(&graph);
  navigation.set_min_zoom_distance(2);
  // Towards the viewer, a unit a step, far more steps than the way is long.
  for (int i = 0; i < 20; ++i) navigation.translate(Vector3f(0, 0, 1), 1);

  const Vector3f t = navigation.get_translation();
  Vector3f to_eye;
  to_eye.sub(eye, t);
  // Moved along the view axis, and stopped between 2 and 3 units short of the eye.
  EXPECT_NEAR(t.length(), 7.5f, 0.5f + 1e-4f) << t.get_text();
  EXPECT_NEAR(to_eye.length() + t.length(), 10, 1e-3) << t.get_text();
  graph.destroy_context();
}

INSTANTIATE_TEST_SUITE_P(Navigation, NavigationZoom,
                         testing::Values(Zoom_case{"Ahead", 0}, Zoom_case{"TurnedAnEighth", 0.785398f},
                                         Zoom_case{"TurnedAQuarter", 1.570796f},
                                         Zoom_case{"TurnedBack", -2.356194f}),
                         [](const testing::TestParamInfo<Zoom_case>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
