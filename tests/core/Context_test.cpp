// The render context: which OpenGL calls its operations issue (recorded
// through the linker-wrapped GL entry points), its light slots and stacks.

#include "core/Context.h"
#include "core/Gfx.h"
#include "core/Matrix4f.h"
#include "support/Cerr_capture.h"
#include "tests/core/Context_fixture.h"
#include "tests/core/Gl_recorder.h"
#include "tests/core/Test_nodes.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using vesk_test::Gl_call;
using vesk_test::Gl_recording;
using VESK::Context;
using VESK::Gfx;
// Checks which OpenGL calls the render context issues. Gl_recording records the calls, and each
// test compares the recorded sequence with a list built by `call`. The tests cover appearances
// against deferred requests and immediate draws, and the rule that repeating a value sends
// nothing. They also cover elements with rules of their own, the combine settings of DECAL,
// materials, making a context current, clears, client arrays, light slots, and the state, light
// and override stacks. The fixture gives each test a fresh context on restored OpenGL state, so
// every expected list assumes OpenGL's initial values.
typedef std::vector<Gl_call> Calls;

// Arguments are doubles, so enums, integers and floats compare in one list; there are none by
// default.
Gl_call call(const char* name, std::vector<double> args = {}) { return Gl_call{ name, args }; }

//! The record of an appearance that sets what its setters were given.
void mark_set(Gfx& appearance) { appearance.m_app_mask |= appearance.m_pending_mask; }

typedef vesk_test::Context_test ContextTest;

TEST_F(ContextTest, FreshContextDefaultAppearanceDrawsOnlyDepthTestAndCulling)
{
  Context& c = *m_context;
  // Deferred requests: nothing reaches OpenGL until an appearance is drawn.
  c.set_depth_enable(true);
  c.set_cull_face(Gfx::CF_BACK);
  Gl_recording rec;
  // A null appearance still draws the pending requests; culling needs its enable and then its
  // mode.
  c.draw_app(nullptr);
  EXPECT_EQ(rec.calls(), (Calls{ call("glEnable", { GL_DEPTH_TEST }),
                                 call("glEnable", { GL_CULL_FACE }),
                                 call("glCullFace", { GL_BACK }) }));
  rec.clear();
  // The requests were used up by the first draw, so the second sends nothing.
  c.draw_app(nullptr);
  EXPECT_EQ(rec.calls(), Calls{});
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(ContextTest, FreshContextWithoutRequestsDrawsNothing)
{
  Gl_recording rec;
  m_context->draw_app(nullptr);
  EXPECT_EQ(rec.calls(), Calls{});
}

TEST_F(ContextTest, SameAppearanceTwiceDrawsNothingTheSecondTime)
{
  Gfx app;
  // Setters fill the record and its pending mask; mark_set turns them into elements the appearance
  // sets.
  app.set_light_enable(true);
  app.set_depth_func(Gfx::DF_LEQUAL);
  app.set_shade_model(Gfx::SM_FLAT);
  mark_set(app);
  Gl_recording rec;
  m_context->draw_app(&app);
  // Calls follow the context's own order of elements, not the order of the setters.
  EXPECT_EQ(rec.calls(), (Calls{ call("glShadeModel", { GL_FLAT }),
                                 call("glDepthFunc", { GL_LEQUAL }),
                                 call("glEnable", { GL_LIGHTING }) }));
  // Drawing the appearance clears its pending mask.
  EXPECT_EQ(app.m_pending_mask, 0u);
  rec.clear();
  m_context->draw_app(&app);
  EXPECT_EQ(rec.calls(), Calls{});
}

TEST_F(ContextTest, NextAppearancePutsBackWhatThePreviousOneSet)
{
  Gfx a, b;
  a.set_light_enable(true);
  mark_set(a);
  b.set_shade_model(Gfx::SM_FLAT);
  mark_set(b);
  m_context->draw_app(&a);
  ASSERT_TRUE(glIsEnabled(GL_LIGHTING));
  Gl_recording rec;
  m_context->draw_app(&b);
  // `b` does not set lighting, so the context first puts back the requested value (off) and then
  // draws `b`'s own element.
  EXPECT_EQ(rec.calls(), (Calls{ call("glDisable", { GL_LIGHTING }),
                                 call("glShadeModel", { GL_FLAT }) }));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  // A deferred request is drawn by the next appearance that does not set it.
  m_context->set_light_enable(true);
  rec.clear();
  m_context->draw_app(&b);
  EXPECT_EQ(rec.calls(), (Calls{ call("glEnable", { GL_LIGHTING }) }));
  // An immediate change stays until something draws the element again.
  m_context->draw_light_enable(false);
  rec.clear();
  m_context->draw_app(&b);
  EXPECT_EQ(rec.calls(), Calls{});
}

// Drawing an element twice with one value reaches OpenGL once ----------------

struct Draw_case {
  const char* name;
  // Runs a single context operation.
  std::function<void(Context&)> draw;
  Calls first;  // every call of the first draw (queries included)
};

void PrintTo(const Draw_case& c, std::ostream* os) { *os << c.name; }

class ContextDrawTwiceTest : public ContextTest,
                             public testing::WithParamInterface<Draw_case> {};

TEST_P(ContextDrawTwiceTest, ReachesOpenGlOnce)
{
  // Each case runs its operation twice on a fresh context: the first run sends exactly `first`,
  // the second nothing, because the shadow already holds the value.
  const Draw_case& c = GetParam();
  Gl_recording rec;
  c.draw(*m_context);
  EXPECT_EQ(rec.calls(), c.first);
  rec.clear();
  c.draw(*m_context);
  EXPECT_EQ(rec.calls(), Calls{});
}

// Colour components that floats and the recorded doubles hold exactly.
const float s_color[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
// OpenGL takes the matrix column by column, so the translation 1, 2, 3 arrives as arguments 13 to
// 15 of glLoadMatrixf.
VESK::Matrix4f translation_matrix()
{
  VESK::Matrix4f m;
  m.make_trans(1, 2, 3);
  return m;
}

// Partner values come from the shadow: the alpha function sends the shadow's reference 0 and the
// reference sends the shadow's GL_ALWAYS. Each blend factor is sent paired with the shadow's other
// factor, ONE or ZERO. A colour mask component of 7 counts as on. The stipple pattern uses the
// shadow's factor 1. The texture matrix is loaded under GL_TEXTURE and the mode is returned to
// GL_MODELVIEW. Line width and point size are also passed to gl2ps.
const Draw_case draw_cases[] = {
  { "TexBlendColor", [](Context& c) { c.draw_tex_blend_color(VESK::Vector4f(0.25f, 0.5f, 0.75f, 1)); },
    { call("glTexEnvfv", { GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, s_color[0], s_color[1],
                           s_color[2], s_color[3] }) } },
  { "TexEnv", [](Context& c) { c.draw_tex_env(Gfx::TENV_DECAL); },
    { call("glTexEnvi", { GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL }) } },
  { "ShadeModel", [](Context& c) { c.draw_shade_model(Gfx::SM_FLAT); },
    { call("glShadeModel", { GL_FLAT }) } },
  { "AlphaFunc", [](Context& c) { c.draw_alpha_func(Gfx::AF_GREATER); },
    { call("glEnable", { GL_ALPHA_TEST }), call("glAlphaFunc", { GL_GREATER, 0 }) } },
  { "AlphaRef", [](Context& c) { c.draw_alpha_ref(0.5f); },
    { call("glAlphaFunc", { GL_ALWAYS, 0.5 }) } },
  { "SrcBlendFunc", [](Context& c) { c.draw_src_blend_func(Gfx::SBF_SRC_ALPHA); },
    { call("glEnable", { GL_BLEND }), call("glBlendFunc", { GL_SRC_ALPHA, GL_ZERO }) } },
  { "DstBlendFunc", [](Context& c) { c.draw_dst_blend_func(Gfx::DBF_ONE); },
    { call("glEnable", { GL_BLEND }), call("glBlendFunc", { GL_ONE, GL_ONE }) } },
  { "ColorMask", [](Context& c) { c.draw_color_mask(VESK::Vector4ub(255, 0, 7, 0)); },
    { call("glColorMask", { 1, 0, 1, 0 }) } },
  { "DepthFunc", [](Context& c) { c.draw_depth_func(Gfx::DF_LEQUAL); },
    { call("glDepthFunc", { GL_LEQUAL }) } },
  { "DepthMask", [](Context& c) { c.draw_depth_mask(false); },
    { call("glDepthMask", { 0 }) } },
  { "PolyMode", [](Context& c) { c.draw_poly_mode(Gfx::PM_LINE); },
    { call("glPolygonMode", { GL_FRONT_AND_BACK, GL_LINE }) } },
  { "LineStipplePattern", [](Context& c) { c.draw_line_stipple_pattern(0x0f0f); },
    { call("glEnable", { GL_LINE_STIPPLE }), call("glLineStipple", { 1, 0x0f0f }) } },
  { "TexTransform", [](Context& c) { c.draw_tex_transform(translation_matrix()); },
    { call("glMatrixMode", { GL_TEXTURE }),
      call("glLoadMatrixf", { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1 }),
      call("glMatrixMode", { GL_MODELVIEW }) } },
  { "TexEnable", [](Context& c) { c.draw_tex_enable(true); },
    { call("glEnable", { GL_TEXTURE_2D }) } },
  { "LightEnable", [](Context& c) { c.draw_light_enable(true); },
    { call("glEnable", { GL_LIGHTING }) } },
  { "TranspEnable", [](Context& c) { c.draw_transp_enable(true); },
    { call("glEnable", { GL_BLEND }), call("glBlendFunc", { GL_SRC_ALPHA, GL_ZERO }),
      call("glBlendFunc", { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA }) } },
  { "DepthEnable", [](Context& c) { c.draw_depth_enable(true); },
    { call("glEnable", { GL_DEPTH_TEST }) } },
  { "MaterialModeEnable", [](Context& c) { c.draw_material_mode_enable(Gfx::MM_COLOR_MATERIAL); },
    { call("glEnable", { GL_COLOR_MATERIAL }),
      call("glColorMaterial", { GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE }) } },
  { "CullFace", [](Context& c) { c.draw_cull_face(Gfx::CF_FRONT); },
    { call("glEnable", { GL_CULL_FACE }), call("glCullFace", { GL_FRONT }) } },
  { "LightModelSides", [](Context& c) { c.draw_light_model_sides(Gfx::LMS_TWO_SIDED); },
    { call("glLightModeli", { GL_LIGHT_MODEL_TWO_SIDE, 1 }) } },
  { "LineWidth", [](Context& c) { c.draw_line_width(2.0f); },
    { call("glLineWidth", { 2 }), call("gl2psLineWidth", { 2 }) } },
  { "PointSize", [](Context& c) { c.draw_point_size(3.0f); },
    { call("glPointSize", { 3 }), call("gl2psPointSize", { 3 }) } },
  // Stored only: never a GL call.
  { "TexMode", [](Context& c) { c.draw_tex_mode(Gfx::Tex_mode(3)); }, {} },
  { "BlendColor", [](Context& c) { c.draw_blend_color(VESK::Vector4f(1, 1, 1, 1)); }, {} },
  { "FogEnable", [](Context& c) { c.draw_fog_enable(true); }, {} },
  { "Color", [](Context& c) { c.draw_color(VESK::Vector4f(0.25f, 0.5f, 0.75f, 1)); },
    { call("glColor4fv", { s_color[0], s_color[1], s_color[2], s_color[3] }) } },
  { "NormalizeEnable", [](Context& c) { c.set_normalize_enable(true); },
    { call("glEnable", { GL_NORMALIZE }) } },
  { "LocalViewer", [](Context& c) { c.set_local_viewer(false); },
    { call("glLightModeli", { GL_LIGHT_MODEL_LOCAL_VIEWER, 0 }) } },
  { "Viewport", [](Context& c) { c.set_viewport(1, 2, 30, 40); },
    { call("glViewport", { 1, 2, 30, 40 }) } },
};

// Test names come from each case's `name`.
INSTANTIATE_TEST_SUITE_P(Context, ContextDrawTwiceTest, testing::ValuesIn(draw_cases),
                         [](const testing::TestParamInfo<Draw_case>& info) {
                           return std::string(info.param.name);
                         });

// Elements with rules of their own -------------------------------------------

TEST_F(ContextTest, ColorIsSentAgainOnlyAfterSomeoneElseChangedIt)
{
  Context& c = *m_context;
  // Made current so that invalidate_current_color reaches this context.
  c.make_current();
  const VESK::Vector4f white(1, 1, 1, 1), grey(0.5f, 0.5f, 0.5f, 1);
  Gl_recording rec;
  // White is the colour a fresh context assumes, so it is not sent.
  c.draw_color(white);  // what a fresh context holds
  EXPECT_EQ(rec.calls(), Calls{});
  c.draw_color(grey);
  // Forgetting the colour makes the next grey be sent again; invalidate_current_color does the
  // same through the current context, and the final repeat is skipped, three sends in all.
  c.invalidate_color();
  c.draw_color(grey);
  Context::invalidate_current_color();
  c.draw_color(grey);
  c.draw_color(grey);
  const Gl_call sent = call("glColor4fv", { 0.5, 0.5, 0.5, 1 });
  EXPECT_EQ(rec.calls(), (Calls{ sent, sent, sent }));
  GLfloat current[4] = { 0, 0, 0, 0 };
  glGetFloatv(GL_CURRENT_COLOR, current);
  // OpenGL ends up holding grey.
  EXPECT_EQ(std::vector<GLfloat>(current, current + 4), (std::vector<GLfloat>{ 0.5f, 0.5f, 0.5f, 1 }));
}

TEST_F(ContextTest, AlphaFuncAlwaysDisablesTheTestOthersEnableItWithTheShadowReference)
{
  Context& c = *m_context;
  // The reference is stored first; enabling the test then sends it, 0.25, together with LESS.
  c.draw_alpha_ref(0.25f);
  Gl_recording rec;
  c.draw_alpha_func(Gfx::AF_LESS);
  EXPECT_EQ(rec.calls(), (Calls{ call("glEnable", { GL_ALPHA_TEST }),
                                 call("glAlphaFunc", { GL_LESS, 0.25 }) }));
  rec.clear();
  // ALWAYS only disables the test and sends no function.
  c.draw_alpha_func(Gfx::AF_ALWAYS);
  EXPECT_EQ(rec.calls(), (Calls{ call("glDisable", { GL_ALPHA_TEST }) }));
}

TEST_F(ContextTest, BlendIsOnExactlyWhenThePairIsNotOneZero)
{
  Context& c = *m_context;
  Gl_recording rec;
  // The pair goes out in two calls: the source factor with the shadow's ZERO, then the destination
  // factor.
  c.draw_blend_funcs(Gfx::SBF_SRC_ALPHA, Gfx::DBF_ONE_MINUS_SRC_ALPHA);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(rec.state_calls(), (Calls{ call("glEnable", { GL_BLEND }),
                                 call("glBlendFunc", { GL_SRC_ALPHA, GL_ZERO }),
                                 call("glBlendFunc", { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA }) }));
  rec.clear();
  // The source factor goes back to ONE first. Once the pair is ONE/ZERO blending is disabled, and
  // the destination factor is sent last.
  c.draw_blend_funcs(Gfx::SBF_ONE, Gfx::DBF_ZERO);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(rec.state_calls(), (Calls{ call("glBlendFunc", { GL_ONE, GL_ONE_MINUS_SRC_ALPHA }),
                                 call("glDisable", { GL_BLEND }),
                                 call("glBlendFunc", { GL_ONE, GL_ZERO }) }));
}

TEST_F(ContextTest, StippleFactorWaitsForAPattern)
{
  Context& c = *m_context;
  Gl_recording rec;
  // While the pattern is the all-ones one, the factor is only stored; setting a real pattern
  // enables stippling and sends the stored factor 3.
  c.draw_line_stipple_factor(3);
  EXPECT_EQ(rec.calls(), Calls{});
  c.draw_line_stipple_pattern(0x00ff);
  EXPECT_EQ(rec.calls(), (Calls{ call("glEnable", { GL_LINE_STIPPLE }),
                                 call("glLineStipple", { 3, 0x00ff }) }));
  rec.clear();
  // With stippling on, a new factor is sent at once with the current pattern.
  c.draw_line_stipple_factor(4);
  EXPECT_EQ(rec.calls(), (Calls{ call("glLineStipple", { 4, 0x00ff }) }));
  rec.clear();
  // The all-ones pattern only disables stippling.
  c.draw_line_stipple_pattern(0xffff);
  EXPECT_EQ(rec.calls(), (Calls{ call("glDisable", { GL_LINE_STIPPLE }) }));
}

TEST_F(ContextTest, TransparencyModeIsDrawnOnlyWhileTransparencyIsOn)
{
  Context& c = *m_context;
  Gl_recording rec;
  // While transparency is off the mode is only stored. Enabling it sends screen-door stippling;
  // switching to blend swaps the stipple for blending with SRC_ALPHA and ONE_MINUS_SRC_ALPHA;
  // disabling turns both off.
  c.draw_transp_mode(Gfx::TRANSP_SCREEN_DOOR);
  EXPECT_EQ(rec.calls(), Calls{});
  c.draw_transp_enable(true);
  EXPECT_EQ(rec.calls(), (Calls{ call("glEnable", { GL_POLYGON_STIPPLE }) }));
  rec.clear();
  c.draw_transp_mode(Gfx::TRANSP_BLEND);
  EXPECT_EQ(rec.calls(), (Calls{ call("glDisable", { GL_POLYGON_STIPPLE }),
                                 call("glEnable", { GL_BLEND }),
                                 call("glBlendFunc", { GL_SRC_ALPHA, GL_ZERO }),
                                 call("glBlendFunc", { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA }) }));
  rec.clear();
  c.draw_transp_enable(false);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_STIPPLE));
}

TEST_F(ContextTest, DeferredTransparencyStoresTheBlendPairWithoutMarkingIt)
{
  Context& c = *m_context;
  // Draws once, so the requested record starts with nothing pending.
  c.draw_app(nullptr);
  c.set_transp_mode(Gfx::TRANSP_BLEND);
  const Gfx& req = c.get_requested_state();
  // Requesting blend transparency writes its blend pair into the request without marking the pair
  // pending; only TRANSP_MODE is pending.
  EXPECT_EQ(req.m_src_blend_func, Gfx::SBF_SRC_ALPHA);
  EXPECT_EQ(req.m_dst_blend_func, Gfx::DBF_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(req.m_pending_mask, Gfx::bit(Gfx::TRANSP_MODE));
  c.set_transp_enable(false);
  // Turning transparency off resets the requested pair to ONE/ZERO.
  EXPECT_EQ(req.m_src_blend_func, Gfx::SBF_ONE);
  EXPECT_EQ(req.m_dst_blend_func, Gfx::DBF_ZERO);
  c.set_transp_mode(Gfx::TRANSP_SCREEN_DOOR);
  c.set_transp_enable(true);
  // Screen-door transparency leaves the pair at ONE, and both transparency bits are now pending.
  EXPECT_EQ(req.m_src_blend_func, Gfx::SBF_ONE);
  EXPECT_EQ(req.m_pending_mask, Gfx::bit(Gfx::TRANSP_MODE) | Gfx::bit(Gfx::TRANSP_ENABLE));
}

TEST_F(ContextTest, TexGenEnableFollowsTheGeneratorModes)
{
  Context& c = *m_context;
  vesk_test::Test_tex_gen gen(4, 4, 0, 0);
  Gl_recording rec;
  // With no generator drawn, enabling has nothing to send.
  c.draw_tex_gen_enable(true);  // no generator: nothing to enable
  EXPECT_EQ(rec.calls(), Calls{});
  c.draw_tex_gen(&gen);
  // Drawing the same generator twice draws it once.
  c.draw_tex_gen(&gen);
  EXPECT_EQ(gen.m_draws, 1);
  c.draw_tex_gen_enable(false);
  rec.clear();
  c.draw_tex_gen_enable(true);
  // With this generator, enabling sends S and T only.
  EXPECT_EQ(rec.calls(), (Calls{ call("glEnable", { GL_TEXTURE_GEN_S }),
                                 call("glEnable", { GL_TEXTURE_GEN_T }) }));
  rec.clear();
  c.draw_tex_gen_enable(false);
  // Disabling sends four calls.
  EXPECT_EQ(rec.calls().size(), 4u);
}

TEST_F(ContextTest, TextureIsDrawnWhenItChangesOrIsDirty)
{
  Context& c = *m_context;
  vesk_test::Test_texture texture;
  // The texture is drawn again only when it is dirty, or after a different texture (here none) was
  // drawn in between.
  c.draw_texture(&texture);
  c.draw_texture(&texture);
  EXPECT_EQ(texture.m_draws, 1);
  texture.m_dirty = true;
  c.draw_texture(&texture);
  EXPECT_EQ(texture.m_draws, 2);
  c.draw_texture(nullptr);
  c.draw_texture(&texture);
  EXPECT_EQ(texture.m_draws, 3);
}

// DECAL over a texture of one or two components ------------------------------

namespace {

//! A texture of the given number of components.
class Components_texture : public vesk_test::Test_texture {
public:
  // Reports a chosen component count so that DECAL's combine path can be reached.
  explicit Components_texture(int components) : m_components(components) {}
  int get_num_components() override { return m_components; }

  int m_components;
};

// A glTexEnvi call as the recorder logs it.
Gl_call tex_env_call(GLenum name, GLenum value)
{ return call("glTexEnvi", { GL_TEXTURE_ENV, double(name), double(value) }); }

Gl_call tex_env_mode_call(GLenum mode) { return tex_env_call(GL_TEXTURE_ENV_MODE, mode); }

//! The combine settings under which DECAL shows a grey texture's colour and the fragment's alpha.
const std::vector<std::pair<GLenum, GLint>> s_decal_combine = {
  { GL_COMBINE_RGB, GL_REPLACE }, { GL_SOURCE0_RGB, GL_TEXTURE },
  { GL_OPERAND0_RGB, GL_SRC_COLOR }, { GL_COMBINE_ALPHA, GL_REPLACE },
  { GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR }, { GL_OPERAND0_ALPHA, GL_SRC_ALPHA } };

//! The combine settings DECAL takes that OpenGL's initial ones are not, in the order they are sent.
const Calls s_combine_calls = { tex_env_call(GL_COMBINE_RGB, GL_REPLACE),
                                tex_env_call(GL_COMBINE_ALPHA, GL_REPLACE),
                                tex_env_call(GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR) };

//! The texture environment mode OpenGL holds.
GLint tex_env_mode()
{
  GLint mode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  return mode;
}

//! Whether OpenGL holds every combine setting of DECAL over a grey texture.
testing::AssertionResult holds_decal_combine()
{
  // Stops at the first setting that differs and reports it in hex.
  for (const auto& setting : s_decal_combine) {
    GLint value = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, setting.first, &value);
    if (value != setting.second)
      return testing::AssertionFailure() << "setting 0x" << std::hex << setting.first
                                         << " holds 0x" << value;
  }
  return testing::AssertionSuccess();
}

} // namespace

// The combine settings are sent when OpenGL lacks them, not at every switch
// into the combine mode: switching texture, environment or state level sends
// the mode only.
TEST_F(ContextTest, DecalOverAGreyTextureSendsTheCombineSettingsOnlyWhereOpenGlLacksThem)
{
  Context& c = *m_context;
  Components_texture grey(1), grey_alpha(2), rgb(3);
  Gl_recording rec;
  // The first DECAL over grey sends DECAL, then the combine mode, then only the three settings
  // whose initial values differ.
  c.draw_tex_env(Gfx::TENV_DECAL);
  c.draw_texture(&grey);
  Calls first = { tex_env_mode_call(GL_DECAL), tex_env_mode_call(GL_COMBINE) };
  first.insert(first.end(), s_combine_calls.begin(), s_combine_calls.end());
  EXPECT_EQ(rec.calls(), first);
  EXPECT_EQ(tex_env_mode(), GL_COMBINE);
  EXPECT_TRUE(holds_decal_combine());

  // Each step is an action with the exact calls it must send.
  const struct {
    const char* what;
    std::function<void()> draw;
    Calls calls;
  } steps[] = {
    { "an RGB texture", [&] { c.draw_texture(&rgb); }, { tex_env_mode_call(GL_DECAL) } },
    { "the grey texture again", [&] { c.draw_texture(&grey); },
      { tex_env_mode_call(GL_COMBINE) } },
    { "a grey texture with alpha", [&] { c.draw_texture(&grey_alpha); }, {} },
    { "MODULATE", [&] { c.draw_tex_env(Gfx::TENV_MODULATE); },
      { tex_env_mode_call(GL_MODULATE) } },
    { "DECAL again", [&] { c.draw_tex_env(Gfx::TENV_DECAL); }, { tex_env_mode_call(GL_COMBINE) } },
    { "no texture", [&] { c.draw_texture(nullptr); }, { tex_env_mode_call(GL_DECAL) } },
    { "the grey texture with alpha", [&] { c.draw_texture(&grey_alpha); },
      { tex_env_mode_call(GL_COMBINE) } },
  };
  // The settings stay in OpenGL after combine mode is left, so each return to combine sends only
  // the mode. Grey to grey-with-alpha stays in combine mode and sends nothing.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    rec.clear();
    step.draw();
    EXPECT_EQ(rec.calls(), step.calls);
    EXPECT_TRUE(holds_decal_combine());
  }
  EXPECT_EQ(tex_env_mode(), GL_COMBINE);

  // A level above that draws an RGB texture under MODULATE, popped.
  Gfx below, above;
  // The level below draws DECAL over grey; the level above sets only an RGB texture, so the
  // requested MODULATE is put back for it.
  below.set_texture(&grey);
  below.set_tex_env(Gfx::TENV_DECAL);
  mark_set(below);
  c.draw_app(&below);
  c.push_state();
  above.set_texture(&rgb);
  mark_set(above);
  c.draw_app(&above);
  EXPECT_EQ(tex_env_mode(), GL_MODULATE);
  rec.clear();
  c.pop_state();
  // Popping draws the level below again, and only the combine mode needs sending.
  EXPECT_EQ(rec.calls(), (Calls{ tex_env_mode_call(GL_COMBINE) }));
  EXPECT_EQ(tex_env_mode(), GL_COMBINE);
  EXPECT_TRUE(holds_decal_combine());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Each context keeps its own record of the combine settings: a new one on
// OpenGL's initial state sends them, whatever the one before had sent.
TEST_F(ContextTest, EachContextSendsTheCombineSettingsItsOpenGlLacks)
{
  Components_texture grey(1);
  m_context->draw_tex_env(Gfx::TENV_DECAL);
  m_context->draw_texture(&grey);
  ASSERT_TRUE(holds_decal_combine());
  // The context is destroyed, then the attributes are popped and pushed again, so OpenGL returns
  // to its initial state without the combine settings.
  m_context.reset();
  // OpenGL's initial state again, as a new window has it.
  glPopAttrib();
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  ASSERT_FALSE(holds_decal_combine());
  // The new context does not know what the old one sent. After the grey texture, DECAL sends the
  // combine mode and all three differing settings.
  m_context.reset(new Context);
  Gl_recording rec;
  m_context->draw_texture(&grey);
  m_context->draw_tex_env(Gfx::TENV_DECAL);
  Calls expected = { tex_env_mode_call(GL_COMBINE) };
  expected.insert(expected.end(), s_combine_calls.begin(), s_combine_calls.end());
  EXPECT_EQ(rec.calls(), expected);
  EXPECT_TRUE(holds_decal_combine());
}

TEST_F(ContextTest, MaterialsAreSentOnceUntilTheyChange)
{
  Context& c = *m_context;
  // The order of the two material arguments matters, as the calls below show.
  typedef VESK::Material_interface M;
  vesk_test::Test_material front, back;
  // One material for both sides is sent once with FRONT_AND_BACK; a back draw with the same
  // material and a repeat send nothing.
  c.draw_material(&front, &front);
  c.draw_back_material(&front, &front);  // the same material: no back draw
  c.draw_material(&front, &front);
  EXPECT_EQ(front.m_faces, std::vector<M::Face>{ M::FRONT_AND_BACK });
  // Marking the material changed makes the next draw send it again.
  front.mark_changed();
  c.draw_material(&front, &front);
  EXPECT_EQ(front.m_faces.size(), 2u);

  // Front unchanged and a different back material: only the back is sent, as BACK, and once.
  c.draw_material(&front, &back);  // the same front material, unchanged
  c.draw_back_material(&front, &back);
  c.draw_back_material(&front, &back);
  EXPECT_EQ(back.m_faces, std::vector<M::Face>{ M::BACK });
  EXPECT_EQ(front.m_faces.size(), 2u);

  // Leaving colour material sends the shadow's materials again.
  c.draw_material_mode_enable(Gfx::MM_COLOR_MATERIAL);
  // Leaving colour material sends the shadow's front material as FRONT and its back material as
  // BACK.
  c.draw_material_mode_enable(Gfx::MM_OFF);
  EXPECT_EQ(front.m_faces, (std::vector<M::Face>{ M::FRONT_AND_BACK, M::FRONT_AND_BACK, M::FRONT }));
  EXPECT_EQ(back.m_faces, (std::vector<M::Face>{ M::BACK, M::BACK }));
}

TEST_F(ContextTest, AppearanceNeverDrawsCullFaceSidesWidthOrSize)
{
  // Even when marked set, these five elements send nothing from draw_app. Fog sends nothing
  // anywhere; in this file the other four are sent only by their own draw_* calls.
  Gfx app;
  app.set_cull_face(Gfx::CF_FRONT);
  app.set_light_model_sides(Gfx::LMS_TWO_SIDED);
  app.set_line_width(3);
  app.set_point_size(3);
  app.set_fog_enable(true);
  mark_set(app);
  Gl_recording rec;
  m_context->draw_app(&app);
  EXPECT_EQ(rec.calls(), Calls{});
}

TEST_F(ContextTest, MakeCurrentSendsLightModelAndReadsTheViewportOnce)
{
  Context& c = *m_context;
  // Released first, so that make_current goes through its full entry.
  Context::release_current();
  Gl_recording rec;
  c.make_current();
  // Entry reads the viewport, then sends a black opaque ambient light model and local viewer on.
  EXPECT_EQ(rec.calls(), (Calls{ call("glGetIntegerv", { GL_VIEWPORT }),
                                 call("glLightModelfv", { GL_LIGHT_MODEL_AMBIENT, 0, 0, 0, 1 }),
                                 call("glLightModeli", { GL_LIGHT_MODEL_LOCAL_VIEWER, 1 }) }));
  EXPECT_EQ(Context::get_current_context(), &c);
  unsigned x, y, w, h;
  c.get_viewport(x, y, w, h);
  // The viewport read equals the fixture window's size.
  EXPECT_EQ(w, unsigned(width()));
  EXPECT_EQ(h, unsigned(height()));
  rec.clear();
  // Making the current context current again sends nothing.
  c.make_current();
  EXPECT_EQ(rec.calls(), Calls{});
  Context::release_current();
  rec.clear();
  // After release, entry sends the two light model calls but no second viewport query.
  c.make_current();  // the viewport is known now
  EXPECT_EQ(rec.calls().size(), 2u);
}

TEST_F(ContextTest, DestroyedContextIsNoLongerCurrent)
{
  {
    // Constructing a context makes it the one get_context returns; destroying it clears both that
    // and the current context.
    Context other;
    EXPECT_EQ(Context::get_context(), &other);
    other.make_current();
    EXPECT_EQ(Context::get_current_context(), &other);
  }
  EXPECT_EQ(Context::get_current_context(), nullptr);
  EXPECT_EQ(Context::get_context(), nullptr);
}

TEST_F(ContextTest, AspectRatioAndViewport)
{
  Context& c = *m_context;
  // A zero height gives a ratio of 1 instead of dividing by zero; 300 by 200 gives 1.5.
  c.set_viewport(0, 0, 300, 0);
  EXPECT_EQ(c.get_aspect_ratio(), 1.0f);
  c.set_viewport(0, 0, 300, 200);
  EXPECT_FLOAT_EQ(c.get_aspect_ratio(), 1.5f);
}

TEST_F(ContextTest, ClearsInOneCallSendingOnlyNewClearValues)
{
  Gl_recording rec;
  // The clear values are unknown at first, so black opaque and depth 1 are sent before the clear.
  m_context->clear_color_depth_buffer();
  EXPECT_EQ(rec.calls(), (Calls{ call("glClearColor", { 0, 0, 0, 1 }), call("glClearDepth", { 1 }),
                                 call("glClear", { GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT }) }));
  rec.clear();
  m_context->clear_depth_buffer();
  m_context->clear_color_depth_buffer();
  // The known clear values are not sent again; each clear is a single glClear.
  EXPECT_EQ(rec.calls(), (Calls{ call("glClear", { GL_DEPTH_BUFFER_BIT }),
                                 call("glClear", { GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT }) }));
  rec.clear();
  // A red clear colour is sent once; the repeat sends only glClear.
  m_context->clear(1, VESK::Vector4f(1, 0, 0, 1));
  m_context->clear(1, VESK::Vector4f(1, 0, 0, 1));
  EXPECT_EQ(rec.calls(), (Calls{ call("glClearColor", { 1, 0, 0, 1 }),
                                 call("glClear", { GL_COLOR_BUFFER_BIT }),
                                 call("glClear", { GL_COLOR_BUFFER_BIT }) }));
  // Another context may have changed them meanwhile.
  {
    // Another context made current makes the clear values unknown, so red and depth 1 are sent
    // again.
    Context other;
    other.make_current();
  }
  m_context->make_current();
  rec.clear();
  m_context->clear_color_depth_buffer(VESK::Vector4f(1, 0, 0, 1));
  EXPECT_EQ(rec.calls(), (Calls{ call("glClearColor", { 1, 0, 0, 1 }), call("glClearDepth", { 1 }),
                                 call("glClear", { GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT }) }));
}

// Client arrays ---------------------------------------------------------------

namespace {

// The vertex and normal arrays as one set.
const unsigned s_vertex_normal = Context::CA_VERTEX | Context::CA_NORMAL;

//! The client arrays OpenGL has enabled, as a set.
unsigned enabled_client_arrays()
{
  // Bit i stands for arrays[i]; the tests compare the result with CA_ sets, so this order must
  // match the CA_ bits.
  const GLenum arrays[] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY,
                           GL_TEXTURE_COORD_ARRAY};
  unsigned set = 0;
  for (unsigned i = 0; i < 4; ++i) set |= glIsEnabled(arrays[i]) ? 1u << i : 0u;
  return set;
}

} // namespace

TEST_F(ContextTest, ClientArraysSwitchOnlyWhatChanges)
{
  Context& c = *m_context;
  c.make_current();
  // OpenGL holds an array the context does not know about, so the first request settles all four
  // arrays.
  glEnableClientState(GL_COLOR_ARRAY);  // left by someone: the first request settles all four
  Gl_recording rec;
  c.draw_client_arrays(s_vertex_normal);
  EXPECT_EQ(rec.calls(), (Calls{ call("glEnableClientState", { GL_VERTEX_ARRAY }),
                                 call("glEnableClientState", { GL_NORMAL_ARRAY }),
                                 call("glDisableClientState", { GL_COLOR_ARRAY }),
                                 call("glDisableClientState", { GL_TEXTURE_COORD_ARRAY }) }));
  rec.clear();
  c.draw_client_arrays(s_vertex_normal);
  EXPECT_EQ(rec.calls(), Calls{});
  // Only the difference is sent: colour on, normal off.
  c.draw_client_arrays(Context::CA_VERTEX | Context::CA_COLOR);
  EXPECT_EQ(rec.calls(), (Calls{ call("glEnableClientState", { GL_COLOR_ARRAY }),
                                 call("glDisableClientState", { GL_NORMAL_ARRAY }) }));
  EXPECT_EQ(enabled_client_arrays(), unsigned(Context::CA_VERTEX | Context::CA_COLOR));
  c.draw_client_arrays(0);
  EXPECT_EQ(enabled_client_arrays(), 0u);
}

TEST_F(ContextTest, MeshesKeepTheirClientArraysOnlyWhileTheContextKeepsThem)
{
  Context& c = *m_context;
  c.make_current();
  c.draw_client_arrays(0);
  Gl_recording rec;
  // Not kept: each mesh switches its arrays on and off again.
  for (int mesh = 0; mesh < 2; ++mesh) {
    // Without keeping, each mesh switches two arrays on and off: 4 calls per mesh, 8 for two.
    Context::enable_client_arrays(s_vertex_normal);
    Context::release_client_arrays(s_vertex_normal);
  }
  EXPECT_EQ(rec.calls().size(), 8u);
  EXPECT_EQ(enabled_client_arrays(), 0u);
  // Kept: the second mesh of the same set switches nothing, a mesh of
  // another set only the difference; ending the keep switches all off.
  rec.clear();
  // While kept, a release leaves the arrays on, so the second mesh sends nothing.
  c.keep_client_arrays(true);
  for (int mesh = 0; mesh < 2; ++mesh) {
    Context::enable_client_arrays(s_vertex_normal);
    Context::release_client_arrays(s_vertex_normal);
  }
  EXPECT_EQ(rec.calls(), (Calls{ call("glEnableClientState", { GL_VERTEX_ARRAY }),
                                 call("glEnableClientState", { GL_NORMAL_ARRAY }) }));
  EXPECT_EQ(enabled_client_arrays(), s_vertex_normal);
  rec.clear();
  // A vertex-only mesh sends nothing while kept; ending the keep disables normal and then vertex.
  Context::enable_client_arrays(Context::CA_VERTEX);
  Context::release_client_arrays(Context::CA_VERTEX);
  c.keep_client_arrays(false);
  EXPECT_EQ(rec.calls(), (Calls{ call("glDisableClientState", { GL_NORMAL_ARRAY }),
                                 call("glDisableClientState", { GL_VERTEX_ARRAY }) }));
  EXPECT_EQ(enabled_client_arrays(), 0u);
}

TEST_F(ContextTest, ClientArraysWithoutACurrentContextAreSwitchedBackDirectly)
{
  Context::release_current();
  // The context is not current, so the static calls switch the arrays directly, with no keeping.
  m_context->keep_client_arrays(true);  // not current: keeps nothing
  Gl_recording rec;
  Context::enable_client_arrays(Context::CA_VERTEX | Context::CA_TEX_COORD);
  EXPECT_EQ(enabled_client_arrays(), unsigned(Context::CA_VERTEX | Context::CA_TEX_COORD));
  Context::release_client_arrays(Context::CA_VERTEX | Context::CA_TEX_COORD);
  EXPECT_EQ(rec.state_calls(), (Calls{ call("glEnableClientState", { GL_VERTEX_ARRAY }),
                                 call("glEnableClientState", { GL_TEXTURE_COORD_ARRAY }),
                                 call("glDisableClientState", { GL_VERTEX_ARRAY }),
                                 call("glDisableClientState", { GL_TEXTURE_COORD_ARRAY }) }));
  EXPECT_EQ(enabled_client_arrays(), 0u);
}

TEST_F(ContextTest, ClientArraysAreSettledAgainAfterAnotherContextWasCurrent)
{
  Context& c = *m_context;
  c.make_current();
  c.draw_client_arrays(s_vertex_normal);
  {
    // Another context changes the arrays, so on return the context settles all four again.
    Context other;
    other.make_current();
    other.draw_client_arrays(Context::CA_COLOR);
  }
  c.make_current();
  Gl_recording rec;
  c.draw_client_arrays(s_vertex_normal);
  EXPECT_EQ(rec.calls().size(), 4u);
  EXPECT_EQ(enabled_client_arrays(), s_vertex_normal);
  c.draw_client_arrays(0);
}

// Light slots ----------------------------------------------------------------

class ContextLightTest : public ContextTest {
protected:
  // Creates lights on demand, named L0, L1 and so on, all logging into m_log; index i always
  // returns the same light.
  vesk_test::Test_light* light(int i)
  {
    while (int(m_lights.size()) <= i)
      m_lights.emplace_back(new vesk_test::Test_light("L" + std::to_string(m_lights.size()), &m_log));
    return m_lights[i].get();
  }
  int target(int i, const VESK::Matrix4f& m = VESK::Matrix4f())
  {
    // Seeded with -2 so that the value the call writes can be seen.
    int known = -2;
    int slot = m_context->get_light_target(light(i), m, known);
    m_known = known;
    return slot;
  }
  vesk_test::Visit_log m_log;
  std::vector<std::unique_ptr<vesk_test::Test_light>> m_lights;
  int m_known = 0;
};

TEST_F(ContextLightTest, LightKeepsItsSlotAndReportsWhatIsKnown)
{
  Gl_recording rec;
  // The first placement takes slot 0, enables GL_LIGHT0 and reports -1.
  EXPECT_EQ(target(0), 0);
  EXPECT_EQ(m_known, -1);
  EXPECT_EQ(rec.calls(), (Calls{ call("glEnable", { GL_LIGHT0 }) }));
  rec.clear();
  EXPECT_EQ(target(0), 0);
  // An unchanged repeat reports the slot itself.
  EXPECT_EQ(m_known, 0);
  VESK::Matrix4f moved;
  moved.make_trans(0, 1, 0);
  // A moved matrix keeps the slot and sends nothing, but reports -1.
  EXPECT_EQ(target(0, moved), 0);
  EXPECT_EQ(m_known, -1);
  EXPECT_EQ(rec.calls(), Calls{});
  light(0)->set_on(false);
  // A light switched off keeps its slot and has it disabled.
  EXPECT_EQ(target(0, moved), 0);
  EXPECT_EQ(m_known, -1);
  EXPECT_EQ(rec.calls(), (Calls{ call("glDisable", { GL_LIGHT0 }) }));
  EXPECT_EQ(m_context->get_light(0), light(0));
  // Slots outside 0 to 7 give null.
  EXPECT_EQ(m_context->get_light(8), nullptr);
  EXPECT_EQ(m_context->get_light(-1), nullptr);
}

TEST_F(ContextLightTest, FullSlotsTakeTheHighestSlotWhoseLightIsOffOrNone)
{
  for (int i = 0; i < 8; ++i) ASSERT_EQ(target(i), i);
  Gl_recording rec;
  // With all eight slots holding lights that are on, a ninth light gets -1 and nothing is sent.
  EXPECT_EQ(target(8), -1);  // all eight on: not placed
  EXPECT_EQ(m_known, -1);
  EXPECT_EQ(rec.calls(), Calls{});
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m_context->get_light(i), light(i));

  // Lights 2 and 5 are switched off and placed again, so their slots are disabled; the ninth light
  // takes 5, the highest such slot.
  light(2)->set_on(false);
  light(5)->set_on(false);
  target(2);
  target(5);
  EXPECT_EQ(target(8), 5);
  EXPECT_EQ(m_context->get_light(5), light(8));
  // No recorded argument reaches the enum after GL_LIGHT7.
  for (const Gl_call& c : rec.calls())
    for (double arg : c.args) EXPECT_LT(arg, GL_LIGHT0 + 8) << c;
}

TEST_F(ContextLightTest, PopSwitchesOffWhatTheLevelAddedOnly)
{
  target(0);
  m_context->push_lights();
  target(1);
  EXPECT_EQ(m_context->get_light(1), light(1));
  Gl_recording rec;
  m_context->pop_lights();
  // Popping disables only the slot the level added; light 0 stays enabled.
  EXPECT_EQ(rec.calls(), (Calls{ call("glDisable", { GL_LIGHT1 }) }));
  EXPECT_EQ(m_context->get_light(1), nullptr);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
}

TEST_F(ContextLightTest, DisableLightTargetsSwitchesOffEveryEnabledSlot)
{
  target(0);
  target(1);
  light(2)->set_on(false);
  target(2);
  Gl_recording rec;
  m_context->disable_light_targets();
  // Only enabled slots are disabled: light 2's slot was already off. The slots keep their lights.
  EXPECT_EQ(rec.calls(), (Calls{ call("glDisable", { GL_LIGHT0 }),
                                 call("glDisable", { GL_LIGHT1 }) }));
  EXPECT_EQ(m_context->get_light(1), light(1));
  rec.clear();
  EXPECT_EQ(target(1), 1);
  // Placing the light again enables its slot again.
  EXPECT_EQ(rec.calls(), (Calls{ call("glEnable", { GL_LIGHT1 }) }));
  rec.clear();
  // Disables the slot that holds the given light.
  Context::disable_light(light(1));
  EXPECT_EQ(rec.calls(), (Calls{ call("glDisable", { GL_LIGHT1 }) }));
}

TEST_F(ContextLightTest, PushBeyondTheDepthIsRefusedAndItsPopDoesNothing)
{
  target(0);
  // With the base level, these pushes reach the full depth of 16 levels, and light 1 is placed at
  // the deepest one.
  for (int i = 1; i < Context::s_stack_depth; ++i) m_context->push_lights();
  EXPECT_EQ(target(1), 1);  // at the deepest level
  {
    vesk_test::Cerr_capture err;
    // Two pushes past the top print one message in total, and their two pops do nothing.
    m_context->push_lights();
    m_context->push_lights();
    EXPECT_EQ(err.str(), "Context::push_lights(): light stack full (16 levels)\n");
    m_context->pop_lights();
    m_context->pop_lights();
    EXPECT_EQ(err.str(), "Context::push_lights(): light stack full (16 levels)\n");
  }
  EXPECT_EQ(m_context->get_light(1), light(1));  // still the deepest level
  // Popping back to the base level removes light 1 and keeps light 0; one more pop prints a
  // message and keeps the base level.
  for (int i = 1; i < Context::s_stack_depth; ++i) m_context->pop_lights();
  EXPECT_EQ(m_context->get_light(1), nullptr);
  EXPECT_EQ(m_context->get_light(0), light(0));
  vesk_test::Cerr_capture err;
  m_context->pop_lights();
  EXPECT_EQ(err.str(), "Context::pop_lights(): light stack empty\n");
  EXPECT_EQ(m_context->get_light(0), light(0));
}

// State and override stacks ----------------------------------------------------

TEST_F(ContextTest, PopStateDrawsBackTheLevelBelowAndKeepsTheShadowTrue)
{
  Context& c = *m_context;
  Gfx app;
  app.set_shade_model(Gfx::SM_FLAT);
  mark_set(app);
  c.draw_app(&app);
  c.push_state();
  Gfx other;
  other.set_light_enable(true);
  mark_set(other);
  c.draw_app(&other);
  // Immediate: it outlives the pop, and the shadow must still match OpenGL.
  c.draw_depth_mask(false);  // immediate, stays in force
  Gl_recording rec;
  c.pop_state();
  // Lighting goes back to the request; flat shading is drawn again from the level below.
  EXPECT_EQ(rec.calls(), (Calls{ call("glDisable", { GL_LIGHTING }),
                                 call("glShadeModel", { GL_FLAT }) }));
  EXPECT_FALSE(c.get_current_state().m_light_enable);
  EXPECT_EQ(c.get_current_state().m_shade_model, Gfx::SM_FLAT);
  GLboolean mask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(bool(mask), c.get_current_state().m_depth_mask);
}

TEST_F(ContextTest, StateStackRefusesPushesBeyondItsDepth)
{
  Context& c = *m_context;
  // push_state also pushes the lights, so a refused push prints the light stack's message first.
  for (int i = 1; i < Context::s_stack_depth; ++i) c.push_state();
  c.draw_light_enable(true);
  {
    vesk_test::Cerr_capture err;
    c.push_state();
    c.pop_state();
    EXPECT_EQ(err.str(), "Context::push_lights(): light stack full (16 levels)\n"
                         "Context::push_state(): state stack full (16 levels)\n");
  }
  // The refused push and its pop leave the deepest level in force.
  EXPECT_TRUE(c.get_current_state().m_light_enable);  // the same level still
  for (int i = 1; i < Context::s_stack_depth; ++i) c.pop_state();
  vesk_test::Cerr_capture err;
  // A pop at the base level prints a message.
  c.pop_state();
  EXPECT_EQ(err.str(), "Context::pop_state(): state stack empty\n");
}

TEST_F(ContextTest, OverrideStacksReportOverflowAndUnderflow)
{
  Context& c = *m_context;
  Gfx app;
  vesk_test::Cerr_capture err;
  // Empty override stacks return null and print messages without a newline.
  EXPECT_EQ(c.pop_override_appearance(), nullptr);
  EXPECT_EQ(c.pop_override_geo_prop(), nullptr);
  EXPECT_EQ(err.str(), "underflow in Context override appearance stack"
                       "underflow in Context override geometry property stack");
  // Fills both stacks to s_stack_depth entries, so each further push overflows.
  for (int i = 0; i < Context::s_stack_depth; ++i) c.push_override_appearance(&app);
  for (int i = 0; i < Context::s_stack_depth; ++i) c.push_override_geo_prop(nullptr);
  const std::string before = err.str();
  c.push_override_appearance(&app);
  c.push_override_geo_prop(nullptr);
  EXPECT_EQ(err.str().substr(before.size()),
            "overflow in Context override appearance stack"
            "overflow in Context override geometry property stack");
  // The refused pushes left all s_stack_depth entries intact.
  for (int i = 0; i < Context::s_stack_depth; ++i) EXPECT_EQ(c.pop_override_appearance(), &app);
}

TEST_F(ContextTest, PoppingAGeometryPropertyMakesItsElementsUnknown)
{
  Context& c = *m_context;
  // Pushing and popping a geometry property makes these four elements unknown, so even OpenGL's
  // initial values are sent.
  c.push_override_geo_prop(nullptr);
  c.pop_override_geo_prop();
  Gl_recording rec;
  c.draw_cull_face(Gfx::CF_NONE);
  c.draw_light_model_sides(Gfx::LMS_ONE_SIDED);
  c.draw_line_width(1);
  c.draw_point_size(1);
  EXPECT_EQ(rec.calls(), (Calls{ call("glDisable", { GL_CULL_FACE }),
                                 call("glLightModeli", { GL_LIGHT_MODEL_TWO_SIDE, 0 }),
                                 call("glLineWidth", { 1 }), call("gl2psLineWidth", { 1 }),
                                 call("glPointSize", { 1 }), call("gl2psPointSize", { 1 }) }));
}

TEST_F(ContextTest, OverrideAppearanceIsAppliedInsteadOfNone)
{
  Context& c = *m_context;
  Gfx over;
  over.set_light_enable(true);
  mark_set(over);
  c.push_override_appearance(&over);
  // With no appearance, the override is applied and remembered as the last appearance.
  c.draw_app(nullptr);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_EQ(c.get_last_app(), &over);
  Gfx app;
  // An appearance drawn under the override is merged with it, and the last appearance becomes
  // null.
  c.draw_app(&app);  // a merge: not remembered
  EXPECT_EQ(c.get_last_app(), nullptr);
  EXPECT_EQ(c.pop_override_appearance(), &over);
}

// An appearance drawn under an override: every element the override sets
// takes the override's value, every other element the appearance sets takes
// the appearance's, and neither is left pending.
TEST_F(ContextTest, OverrideMergeAppliesWhatEitherSetsTheOverrideFirst)
{
  Context& c = *m_context;
  Gfx over;
  over.set_light_enable(false);
  over.set_depth_func(Gfx::DF_ALWAYS);
  mark_set(over);
  Gfx app;
  app.set_light_enable(true);
  app.set_shade_model(Gfx::SM_FLAT);
  mark_set(app);
  // Immediate draws set values that differ from what `over` and `app` set, so every change shows
  // in OpenGL.
  c.draw_light_enable(true);
  c.draw_depth_func(Gfx::DF_LESS);
  c.draw_shade_model(Gfx::SM_SMOOTH);

  c.push_override_appearance(&over);
  c.draw_app(&app);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING)) << "the override wins where both set the element";
  GLint value = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  EXPECT_EQ(value, GL_ALWAYS) << "the override's own element";
  glGetIntegerv(GL_SHADE_MODEL, &value);
  EXPECT_EQ(value, GL_FLAT) << "the appearance's element the override leaves alone";
  // The merge clears both pending masks.
  EXPECT_EQ(over.m_pending_mask, 0u);
  EXPECT_EQ(app.m_pending_mask, 0u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  // Without the override the appearance's own value comes back.
  EXPECT_EQ(c.pop_override_appearance(), &over);
  // Without the override, the appearance's lighting on is applied.
  c.draw_app(&app);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

} // namespace
