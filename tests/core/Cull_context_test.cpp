// The frame collector and the drawing action: lights and shapes collected
// with their matrices, the two passes, transforms checked against OpenGL's
// own matrix stack and against the pixels drawn.

#include "core/Cull_context.h"
#include "core/Draw_action.h"
#include "core/Group.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "support/Cerr_capture.h"
#include "tests/core/Context_fixture.h"
#include "tests/core/Test_nodes.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using VESK::Cull_context;
using VESK::Draw_action;
using VESK::Group;
using VESK::Transform;
using VESK::Vector3f;
using vesk_test::Test_light;
using vesk_test::Test_shape;
using vesk_test::Visit_log;

// The two half-alpha colours send a shape into the second pass, as the two-pass test shows, while
// the opaque green is drawn only in pass 0.
const float s_red_half[4] = { 1, 0, 0, 0.5f };
const float s_blue_half[4] = { 0, 0, 1, 0.5f };
const float s_green[4] = { 0, 1, 0, 1 };

class CullContextTest : public vesk_test::Context_test {
protected:
  void SetUp() override
  {
    Context_test::SetUp();
    // With this static flag set, each test node records OpenGL's modelview matrix in its visit
    // entry, which the matrix checks below read back.
    vesk_test::Test_node::s_read_modelview = true;
    // The action must know the fixture's context before any draw, since draws and nodes such as
    // Light_user reach lights through it.
    action.set_context(m_context.get());
    // A 64 x 64 window shows [-4, 4] x [-4, 4]; the eye looks down -z.
    glMatrixMode(GL_PROJECTION);
    // At 64 pixels over 8 units, one unit is 8 pixels and pixel 32 is coordinate 0, so pixel 48 is
    // x = 2; the depth range keeps shapes at z = -10 inside the view.
    glOrtho(-4, 4, -4, 4, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    // A black background makes the blended colours below predictable.
    clear(0, 0, 0);
  }

  // Each visit becomes "name:pass", so a shape named clear drawn in the second pass reads
  // "clear:1".
  std::vector<std::string> order() const
  {
    std::vector<std::string> result;
    for (const auto& v : log) result.push_back(v.who + ":" + std::to_string(v.pass_no));
    return result;
  }

  Visit_log log;
  Draw_action action;
  vesk_test::Test_camera eye{ Vector3f(0, 0, 0) };
};

// With a null camera the cull collects nothing, yet drawing still visits the head light in pass 0.
TEST_F(CullContextTest, WithoutACameraNothingIsCollectedAndOnlyTheHeadLightDrawn)
{
  Test_light head("head", &log), other("other", &log);
  Test_shape shape("shape", &log);
  Group root;
  root.add_child(&other);
  root.add_child(&shape);
  // The second argument is the head light; the first is null in every test here.
  Cull_context collector(nullptr, &head);
  collector.cull(&root, nullptr);
  EXPECT_TRUE(collector.get_shapes().empty());
  EXPECT_TRUE(collector.get_lights().empty());
  collector.draw(&action);
  EXPECT_EQ(order(), std::vector<std::string>{ "head:0" });
}

TEST_F(CullContextTest, HeadLightIsDrawnOnceWithTheIdentity)
{
  Test_light head("head", &log), other("other", &log);
  Group root;
  root.add_child(&head);
  Transform moved;
  moved.set_translation(1, 2, 3);
  moved.add_child(&other);
  root.add_child(&moved);
  glTranslatef(9, 9, 9);  // the eye's matrix: the head light ignores it
  Cull_context collector(nullptr, &head);
  collector.cull(&root, &eye);
  // Head is also a child of root, but only the moved light is collected, so head is visited once.
  ASSERT_EQ(collector.get_lights().size(), 1u);
  collector.draw(&action);
  ASSERT_EQ(order(), (std::vector<std::string>{ "head:0", "other:0" }));
  EXPECT_EQ(log[0].modelview[12], 0.0f);
  // The other light gets the eye's 9 plus the transform's 1 in x (9 + 2 = 11 in y), stored in
  // column-major slots 12 and 13.
  EXPECT_EQ(log[1].modelview[12], 10.0f);
  EXPECT_EQ(log[1].modelview[13], 11.0f);
}

TEST_F(CullContextTest, SecondPassShapeIsDrawnAgainWithPassOne)
{
  Test_shape opaque("opaque", &log, s_green), clear_one("clear", &log, s_red_half);
  Group root;
  root.add_child(&clear_one);
  root.add_child(&opaque);
  Cull_context collector(nullptr, nullptr);
  collector.cull(&root, &eye);
  collector.draw(&action);
  // The translucent shape is visited in both passes, while the opaque one is visited only in pass
  // 0.
  EXPECT_EQ(order(), (std::vector<std::string>{ "clear:0", "opaque:0", "clear:1" }));
  // The action stays at pass 1 after drawing, so a reused action needs reset_pass_no.
  EXPECT_EQ(action.get_pass_no(), 1);
  // The second-pass visit carries the id stored in the context's second-pass entry.
  EXPECT_EQ(log[2].render_node_id, collector.get_second_pass()[0].m_id);
  EXPECT_FALSE(action.is_second_pass_required());
}

TEST_F(CullContextTest, SecondPassIsSortedFarthestFirstAndStable)
{
  Test_shape near_one("near", &log, s_red_half), far_one("far", &log, s_red_half);
  near_one.set_bound(Vector3f(0, 0, -5), 0.5f);
  far_one.set_bound(Vector3f(0, 0, -10), 0.5f);
  std::vector<std::unique_ptr<Test_shape>> texts;
  Group root;
  root.add_child(&near_one);
  for (int i = 0; i < 20; ++i) {
    texts.emplace_back(new Test_shape("t" + std::to_string(i), &log, s_green));
    texts.back()->set_text_object(true);
    texts.back()->set_bound(Vector3f(0, 0, -float(i)), 1);
    root.add_child(texts.back().get());
  }
  root.add_child(&far_one);
  Cull_context collector(nullptr, nullptr);
  collector.cull(&root, &eye);
  collector.draw(&action);
  std::vector<std::string> second;
  for (const auto& v : log) if (v.pass_no == 1) second.push_back(v.who);
  std::vector<std::string> want{ "far", "near" };
  // The text objects all carry distance 0 despite their bounds, so they follow far and near and
  // must keep their cull order, which needs a stable sort.
  for (int i = 0; i < 20; ++i) want.push_back("t" + std::to_string(i));  // all at 0, in cull order
  EXPECT_EQ(second, want);
  // The far shape's centre is 10 from the eye at the origin, less its radius 0.5, giving 9.5.
  EXPECT_FLOAT_EQ(collector.get_second_pass()[0].m_distance, 9.5f);
}

TEST_F(CullContextTest, TransparentShapesBlendTheSameInEitherCollectingOrder)
{
  // Because the second pass is sorted by distance, red at -10 is drawn before blue at -5 whichever
  // is collected first.
  for (bool far_first : { true, false }) {
    clear(0, 0, 0);
    log.clear();
    Test_shape red("red", &log, s_red_half, 4, -10), blue("blue", &log, s_blue_half, 4, -5);
    red.set_bound(Vector3f(0, 0, -10), 2);
    blue.set_bound(Vector3f(0, 0, -5), 2);
    Group root;
    root.add_child(far_first ? &red : &blue);
    root.add_child(far_first ? &blue : &red);
    Cull_context collector(nullptr, nullptr);
    // The previous iteration left the action in pass 1.
    action.reset_pass_no();
    collector.cull(&root, &eye);
    collector.draw(&action);
    // Red over black, then blue over that: (0.25, 0, 0.5).
    EXPECT_TRUE(vesk_test::color_near(read_pixel(32, 32), 64, 0, 128, 2))
      << (far_first ? "far collected first" : "near collected first");
    // A pixel near the corner, at about (-3.9, -3.9), is outside both shapes and stays black.
    EXPECT_TRUE(vesk_test::color_near(read_pixel(1, 1), 0, 0, 0));
  }
}

//! The matrix OpenGL builds for a transform's components, on top of the current one.
void gl_transform(const Vector3f& t, const Vector3f& c, const Vector3f& axis, float angle,
                  const Vector3f& s)
{
  // This builds T * C * R * C^-1 * S: scale applies first about the origin, and rotation turns
  // about the centre c.
  glTranslatef(t[0], t[1], t[2]);
  glTranslatef(c[0], c[1], c[2]);
  // The transform's angle is in radians and glRotatef takes degrees, so 0.7 becomes about 40.1
  // degrees.
  glRotatef(angle * 180.0f / 3.14159265f, axis[0], axis[1], axis[2]);
  glTranslatef(-c[0], -c[1], -c[2]);
  glScalef(s[0], s[1], s[2]);
}

TEST_F(CullContextTest, NestedTransformsComposeAsOpenGlDoes)
{
  Transform outer, inner;
  outer.set_translation(1, 2, 3);
  outer.set_center(0.5f, 0, 0);
  outer.set_rotation(0, 1, 0, 0.7f);
  outer.set_scale(2, 1, 0.5f);
  inner.set_translation(-1, 0, 2);
  inner.set_center(0, 1, 0);
  inner.set_rotation(1, 1, 0, 1.1f);
  inner.set_scale(1, 3, 1);
  Test_shape shape("shape", &log);
  inner.add_child(&shape);
  outer.add_child(&inner);

  Cull_context collector(nullptr, nullptr);
  collector.cull(&outer, &eye);
  ASSERT_EQ(collector.get_shapes().size(), 1u);

  // The expected matrix is built from identity on a pushed level, so the fixture's modelview is
  // untouched.
  glPushMatrix();
  glLoadIdentity();
  gl_transform(Vector3f(1, 2, 3), Vector3f(0.5f, 0, 0), Vector3f(0, 1, 0), 0.7f, Vector3f(2, 1, 0.5f));
  Vector3f axis(1, 1, 0);
  axis.normalize();
  gl_transform(Vector3f(-1, 0, 2), Vector3f(0, 1, 0), axis, 1.1f, Vector3f(1, 3, 1));
  float want[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, want);
  glPopMatrix();
  // The collected matrix and OpenGL's product are rounded differently, so elements are compared
  // within 1e-5.
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(collector.get_shapes()[0].m_matrix[i], want[i], 1e-5f) << i;

  // Picking multiplies the same matrices onto OpenGL's.
  VESK::Isect_action pick;
  // The shape then logs exactly the product of the two transforms.
  glLoadIdentity();
  pick.apply(&outer);
  ASSERT_EQ(log.size(), 1u);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(log[0].modelview[i], want[i], 1e-5f) << i;
  float after[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, after);
  // Its translation is back to 0, so the picking action restored OpenGL's matrix after the
  // transforms.
  EXPECT_EQ(after[12], 0.0f);  // popped
}

TEST_F(CullContextTest, ScaleIsAboutTheOriginAndRotationAboutTheCentreInPixels)
{
  // A unit square at (1, 0) in the transform's frame, scaled by 2 with the
  // centre at (1, 0): it lands at (2, 0) with side 2. One pixel is 1/8.
  Transform scaled;
  scaled.set_scale(2, 2, 2);
  // With no rotation, C and C^-1 cancel, so the centre does not move the scale.
  scaled.set_center(1, 0, 0);
  Transform place;
  place.set_translation(1, 0, 0);
  Test_shape square("square", &log, s_green, 1);
  place.add_child(&square);
  scaled.add_child(&place);
  Cull_context collector(nullptr, nullptr);
  collector.cull(&scaled, &eye);
  collector.draw(&action);
  EXPECT_TRUE(vesk_test::color_near(read_pixel(32 + 16, 32), 0, 255, 0));      // (2, 0)
  // This samples x = 2 + 7/8 and y = 7/8, inside a side-2 square spanning 1 to 3 in x.
  EXPECT_TRUE(vesk_test::color_near(read_pixel(32 + 16 + 7, 32 + 7), 0, 255, 0));
  // Here x is 2 + 9/8 = 3.125, just past the right edge.
  EXPECT_TRUE(vesk_test::color_near(read_pixel(32 + 16 + 9, 32), 0, 0, 0));     // beyond x = 3
  EXPECT_TRUE(vesk_test::color_near(read_pixel(32 + 6, 32), 0, 0, 0));          // x = 0.75

  // A quarter turn about the centre (1, 0) takes the origin to (1, -1).
  clear(0, 0, 0);
  Transform turned;
  turned.set_center(1, 0, 0);
  // 1.5707964 is a quarter turn in radians.
  turned.set_rotation(0, 0, 1, 1.5707964f);
  Test_shape dot("dot", &log, s_green, 0.5f);
  turned.add_child(&dot);
  Cull_context again(nullptr, nullptr);
  again.cull(&turned, &eye);
  again.draw(&action);
  // The origin moves by -c to (-1, 0), the quarter turn takes it to (0, -1), and +c gives (1, -1),
  // which is 8 pixels right and 8 down.
  EXPECT_TRUE(vesk_test::color_near(read_pixel(32 + 8, 32 - 8), 0, 255, 0));
  EXPECT_TRUE(vesk_test::color_near(read_pixel(32, 32), 0, 0, 0));
}

TEST_F(CullContextTest, DirectTraversalSkipsTransformsAndLights)
{
  Test_light light("light", &log);
  Test_shape direct("direct", &log, s_green), hidden("inside", &log, s_green);
  Transform t;
  t.add_child(&hidden);
  Group root;
  root.add_child(&direct);
  root.add_child(&t);
  root.add_child(&light);
  // Applied straight to a graph, the action draws shapes met directly and does not descend into
  // the transform or draw the light.
  action.apply(&root);
  EXPECT_EQ(order(), std::vector<std::string>{ "direct:0" });
  action.apply(nullptr);
}

//! A node that asks the context for a light slot when drawn.
class Light_user : public vesk_test::Test_node {
public:
  Light_user(VESK::Light_interface* light, Visit_log* log) : Test_node("user", log), m_light(light) {}
  void draw(VESK::Draw_action* action) override
  {
    int known;
    // An identity matrix is passed, and the known output is not used.
    m_slot = action->get_context()->get_light_target(m_light, VESK::Matrix4f(), known);
  }
  VESK::Light_interface* m_light;
  // -2 marks a node that was never drawn, since a drawn one stores the returned slot.
  int m_slot = -2;
};

TEST_F(CullContextTest, GroupWithLightsPushesTheLightStackAroundItsChildren)
{
  Test_light light("light", &log);
  Light_user user(&light, &log);
  Group g;
  g.add_child(&light);
  g.add_child(&user);
  g.draw(&action);
  // The group's own light level starts empty, so the request gets slot 0.
  EXPECT_EQ(user.m_slot, 0);
  EXPECT_FALSE(glIsEnabled(GL_LIGHT0));  // the level was popped
  EXPECT_EQ(m_context->get_light(0), nullptr);

  Group plain;
  plain.add_child(&user);
  // With no light child the group adds no level, so the slot is taken on the context's current
  // level and is never popped.
  plain.draw(&action);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));  // no light child: no level of its own
}

TEST_F(CullContextTest, PickingTraceWritesTheMatrixCalls)
{
  Transform t;
  t.set_translation(1, 2, 3);
  VESK::Isect_action pick;
  {
    // The capture holds only std::cout written inside this block, which ends before tracing is
    // turned on.
    vesk_test::Stream_capture out(std::cout);
    t.isect(&pick);
    EXPECT_EQ(out.str(), "");
  }
  VESK::Trace::get_instance()->enable(VESK::Trace::bit(VESK::Trace::GRAPHICS));
  vesk_test::Stream_capture out(std::cout);
  t.isect(&pick);
  // The matrix is printed column by column, so the translation 1, 2, 3 appears as the last printed
  // row.
  EXPECT_EQ(out.str(), "glPushMatrix();\n"
                       "glMultMatrixf(1, 0, 0, 0\n0, 1, 0, 0\n0, 0, 1, 0\n1, 2, 3, 1\n);\n"
                       "glPopMatrix();\n");
}

} // namespace
