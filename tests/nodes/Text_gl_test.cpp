// Text drawn for real: the two-pass protocol and the render state it leaves,
// on a bare render context and in whole scenes beside other shapes.

#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Light_interface.h"
#include "core/Matrix4f.h"
#include "nodes/Text.h"
#include "support/Gl_test.h"
#include "tests/nodes/Context_gl_test.h"
#include "tests/nodes/Scene_gl_test.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using VESK::Gfx;
using VESK::Text;

//! A light that is on; the context only needs to know it.
class On_light : public VESK::Light_interface {
public:
  bool get_on() const override { return true; }
};

struct State_case {
  const char* name;
  bool lit;
  bool depth_test;
  Gfx::Cull_face cull_face;
};

void PrintTo(const State_case& c, std::ostream* out) { *out << c.name; }

class TextDraw : public vesk_test::Context_gl_test, public testing::WithParamInterface<State_case> {
protected:
  TextDraw() : Context_gl_test(1, 2) {}

  //! Sets the three elements text switches off, through the context.
  void set_state(const State_case& c)
  {
    m_context->draw_light_enable(c.lit);
    m_context->draw_depth_enable(c.depth_test);
    m_context->draw_cull_face(c.cull_face);
  }

  //! Expects the shadow and OpenGL to hold the state of \p c, GL_LIGHT0 on.
  void expect_state(const State_case& c, const char* when)
  {
    const Gfx& state = m_context->get_current_state();
    EXPECT_EQ(state.m_light_enable, c.lit) << when;
    EXPECT_EQ(state.m_depth_enable, c.depth_test) << when;
    EXPECT_EQ(state.m_cull_face, c.cull_face) << when;
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), c.lit ? GL_TRUE : GL_FALSE) << when;
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), c.depth_test ? GL_TRUE : GL_FALSE) << when;
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.cull_face != Gfx::CF_NONE ? GL_TRUE : GL_FALSE) << when;
    EXPECT_EQ(glIsEnabled(GL_LIGHT0), GL_TRUE) << when;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << when;
  }

  On_light m_light;
};

TEST_P(TextDraw, AsksForTheSecondPassAndLeavesTheStateAsFound)
{
  const State_case& c = GetParam();
  int known = -1;
  ASSERT_EQ(m_context->get_light_target(&m_light, VESK::Matrix4f(), known), 0);
  set_state(c);
  Text text;
  text.set_string("label");

  text.draw(&m_action);
  EXPECT_TRUE(m_action.is_second_pass_required());
  expect_state(c, "after the first pass");

  m_action.set_second_pass_required(false);
  m_action.inc_pass_no();
  text.draw(&m_action);
  EXPECT_FALSE(m_action.is_second_pass_required());
  expect_state(c, "after the second pass");
}

const State_case state_cases[] = {
  {"LitWithoutDepthTest", true, false, Gfx::CF_BACK},
  {"UnlitWithDepthTest", false, true, Gfx::CF_NONE},
  {"LitDepthTestFrontFacesCulled", true, true, Gfx::CF_FRONT},
};

INSTANTIATE_TEST_SUITE_P(Table, TextDraw, testing::ValuesIn(state_cases),
                         [](const testing::TestParamInfo<State_case>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(TextDraw, EmptyStringOrNoContextDoesNothing)
{
  const State_case c = {"", true, false, Gfx::CF_BACK};
  int known = -1;
  ASSERT_EQ(m_context->get_light_target(&m_light, VESK::Matrix4f(), known), 0);
  set_state(c);
  Text empty;
  for (int pass = 0; pass < 2; ++pass) {
    empty.draw(&m_action);
    EXPECT_FALSE(m_action.is_second_pass_required());
    expect_state(c, "empty string");
    m_action.inc_pass_no();
  }
  Text text;
  text.set_string("label");
  VESK::Draw_action bare;
  text.draw(&bare);
  EXPECT_FALSE(bare.is_second_pass_required());
}

// Whole scenes ------------------------------------------------------------------

class TextScene : public vesk_test::Scene_gl_test {
protected:
  //! The whole window after one frame of \p text.
  std::vector<std::uint8_t> picture(const std::string& text)
  {
    restart();
    load(text);
    frame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return read_pixels(0, 0, width(), height());
  }
};

/*! A lit opaque box, then (where `TEXT` stands) the text shapes, then a lit
 *  half-transparent square so large that the eye is inside its bound: it
 *  is drawn in the second pass after the text shapes, which sort at
 *  distance 0. */
std::string scene_with(const std::string& texts)
{
  return "Viewpoint { position 0 0 5 }\n"
         "DirectionalLight { direction 0 0 -1 }\n"
         "Transform { translation -1 0 0 children Shape {\n"
         "  appearance Appearance { material Material { diffuseColor 1 0 0 } }\n"
         "  geometry Box { size 1 1 1 } } }\n" +
         texts +
         "Shape { appearance Appearance { material Material { diffuseColor 0 0 1 transparency 0.5 } }\n"
         "  geometry IndexedFaceSet { solid FALSE coordIndex [0 1 2 3 -1]\n"
         "    coord Coordinate { point [-20 -20 -1, 20 -20 -1, 20 20 -1, -20 20 -1] } } }\n";
}

TEST_F(TextScene, TextShapesLeaveTheOtherShapesPixelsUnchanged)
{
  const std::vector<std::uint8_t> without = picture(scene_with(""));
  // The square shows lit, half over black (its blue about half its lit
  // value), and the box is lit red through it.
  EXPECT_GT(at(0.9, 0.9)[2], 60);
  EXPECT_GT(at(0.25, 0.5)[0], 60);

  const std::vector<std::uint8_t> with = picture(scene_with(
    "Shape { geometry Text { string \"Hello\" } }\n"
    "Transform { translation 1 0 0 children Shape {\n"
    "  appearance Appearance { material Material { diffuseColor 0 1 0 } }\n"
    "  geometry Text { string [\"two\" \"lines\"] fontStyle FontStyle { size 2 style \"BOLD\" } } } }\n"));
  ASSERT_EQ(with.size(), without.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < with.size(); ++i) differing += with[i] != without[i];
  EXPECT_EQ(differing, 0u);
}

} // namespace
