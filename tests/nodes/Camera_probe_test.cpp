// The camera's renderer work-around and the capability probe, in a binary
// of its own: nothing else here makes the probe before the test looks.

#include "nodes/Camera.h"

#include "core/Gfx_conf.h"
#include "core/Vector3f.h"
#include "support/Gl_test.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

using VESK::Camera;
using VESK::Gfx_conf;

class CameraProbe : public vesk_test::Gl_test {
public:
  static void SetUpTestSuite() { open_window(default_mode(), 32, 32); }
};

// The near distance the camera fits with, read back from an auto-fit.
float near_distance(Camera& camera)
{
  camera.set_clipping_planes(VESK::Vector3f(0, 0, 0), 1);
  float near_dist = 0, far_dist = 0;
  camera.get_clipping_planes(near_dist, far_dist);
  return near_dist;
}

TEST_F(CameraProbe, WorkAroundNeedsAProbeAndDoesNotMakeOne)
{
  ASSERT_EQ(Gfx_conf::find_instance(), nullptr);
  std::ostringstream out;
  std::streambuf* saved = std::cout.rdbuf(out.rdbuf());
  Camera camera;
  camera.utilize();  // a context is current, but nothing has probed it
  EXPECT_EQ(Gfx_conf::find_instance(), nullptr);
  EXPECT_FLOAT_EQ(near_distance(camera), 0.1f);

  // Once a probe reports a renderer that needs it, the work-around applies.
  Gfx_conf* conf = Gfx_conf::get_instance();
  conf->init(reinterpret_cast<const unsigned char*>("3Dfx"),
             reinterpret_cast<const unsigned char*>("Voodoo"),
             reinterpret_cast<const unsigned char*>(""));
  camera.utilize();
  std::cout.rdbuf(saved);
  EXPECT_EQ(out.str(), "right\n");
  EXPECT_FLOAT_EQ(near_distance(camera), 1.0f);
}

} // namespace
