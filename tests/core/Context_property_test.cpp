// Random sequences of deferred and immediate state changes, appearances and
// state-stack levels: after every step OpenGL holds what the shadow says.
// Textures of one to four components meet every texture environment.

#include "core/Context.h"
#include "core/Gfx.h"
#include "tests/core/Context_fixture.h"
#include "tests/core/Test_nodes.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using VESK::Context;
using VESK::Gfx;

// Drives a render context through random steps and, after each one, compares OpenGL's state,
// queried directly, with the shadow that get_current_state returns. Random_state numbers the
// elements 0 to 26. `set`, `draw` and `request` map the same numbers to Gfx setters, immediate
// draw_* calls and deferred set_* calls, so the three switches must keep one order. gl_matches
// turns each shadow enum into its OpenGL enum by indexing the tables below, so each table must
// follow the order of its Gfx enum. Each seed runs 3000 steps that mix draws, requests, edits to
// three appearances, appearance draws and state pushes and pops.
const GLenum s_compare[] = { GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER,
                             GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS };
// Eight comparison functions shared by the alpha and depth checks; the source blend factors here
// are indexed by Src_blend_func, nine of them, which matches pick(9).
const GLenum s_src[] = { GL_ZERO, GL_ONE, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
                         GL_SRC_ALPHA_SATURATE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                         GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA };
// Eight destination factors, matching pick(8).
const GLenum s_dst[] = { GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                         GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA };
// Five texture environments, matching pick(5).
const GLenum s_tex_env[] = { GL_MODULATE, GL_BLEND, GL_REPLACE, GL_ADD, GL_DECAL };
const GLenum s_poly[] = { GL_POINT, GL_LINE, GL_FILL };
// gl_matches reads this table only when the shadow's cull face is not CF_NONE.
const GLenum s_cull[] = { 0, GL_FRONT, GL_BACK, GL_FRONT_AND_BACK };

// Reads one integer state value; `v` starts at 0 so the helper always returns a defined value.
GLint get_int(GLenum name)
{
  GLint v = 0;
  glGetIntegerv(name, &v);
  return v;
}

GLfloat get_float(GLenum name)
{
  GLfloat v = 0;
  glGetFloatv(name, &v);
  return v;
}

//! A texture of the given number of components.
class Components_texture : public vesk_test::Test_texture {
public:
  // Reports a chosen component count, so the combine path of DECAL over one or two components can
  // be reached.
  explicit Components_texture(int components) : m_components(components) {}
  int get_num_components() override { return m_components; }

  int m_components;
};

GLint get_tex_env(GLenum name)
{
  GLint v = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, name, &v);
  return v;
}

/*! Compares OpenGL with the shadow `s` for every element drawn without
 *  condition, and for the conditional ones under their conditions. */
testing::AssertionResult gl_matches(const Gfx& s)
{
  // `bad` collects the name of every mismatch, so a single failure lists all the elements that
  // differ.
  std::ostringstream bad;
  auto check = [&bad](bool ok, const char* what) { if (!ok) bad << what << "; "; };

  GLfloat env[4];
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, env);
  // An exact float comparison is possible because the random colours are multiples of 0.25.
  for (int i = 0; i < 4; ++i) check(env[i] == s.m_tex_blend_color[i], "tex_blend_color");
  // DECAL over one or two components: the texture's colour, the fragment's alpha.
  const int components = s.m_texture ? s.m_texture->get_num_components() : 0;
  // Combine mode is expected only under DECAL with a 1- or 2-component texture. DECAL over 2
  // components expects GL_COMBINE; over 3 components, or with no texture (0), it expects the
  // table's DECAL entry.
  const bool combine = s.m_tex_env == Gfx::TENV_DECAL && (components == 1 || components == 2);
  check(GLenum(get_tex_env(GL_TEXTURE_ENV_MODE)) ==
        (combine ? GLenum(GL_COMBINE) : s_tex_env[s.m_tex_env]), "tex_env");
  // The six combine settings are checked only while combine mode is expected.
  if (combine)
    check(get_tex_env(GL_COMBINE_RGB) == GL_REPLACE && get_tex_env(GL_SOURCE0_RGB) == GL_TEXTURE &&
          get_tex_env(GL_OPERAND0_RGB) == GL_SRC_COLOR &&
          get_tex_env(GL_COMBINE_ALPHA) == GL_REPLACE &&
          get_tex_env(GL_SOURCE0_ALPHA) == GL_PRIMARY_COLOR &&
          get_tex_env(GL_OPERAND0_ALPHA) == GL_SRC_ALPHA, "combine settings of DECAL");
  check(get_int(GL_SHADE_MODEL) == (s.m_shade_model == Gfx::SM_FLAT ? GL_FLAT : GL_SMOOTH),
        "shade_model");

  // The alpha test is on exactly when the function is not AF_ALWAYS. The function is compared only
  // while the test is on, but the reference is compared always.
  check(bool(glIsEnabled(GL_ALPHA_TEST)) == (s.m_alpha_func != Gfx::AF_ALWAYS), "alpha test");
  if (s.m_alpha_func != Gfx::AF_ALWAYS)
    check(GLenum(get_int(GL_ALPHA_TEST_FUNC)) == s_compare[s.m_alpha_func], "alpha_func");
  check(get_float(GL_ALPHA_TEST_REF) == s.m_alpha_ref, "alpha_ref");

  // Blending is off only for the pair ONE/ZERO; both factors are compared whether blending is on
  // or off.
  check(bool(glIsEnabled(GL_BLEND)) ==
        !(s.m_src_blend_func == Gfx::SBF_ONE && s.m_dst_blend_func == Gfx::DBF_ZERO), "blend");
  check(GLenum(get_int(GL_BLEND_SRC)) == s_src[s.m_src_blend_func], "src_blend_func");
  check(GLenum(get_int(GL_BLEND_DST)) == s_dst[s.m_dst_blend_func], "dst_blend_func");

  GLboolean mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  // A shadow mask component counts as on when it is nonzero.
  for (int i = 0; i < 4; ++i) check(bool(mask[i]) == (s.m_color_mask[i] != 0), "color_mask");
  check(GLenum(get_int(GL_DEPTH_FUNC)) == s_compare[s.m_depth_func], "depth_func");
  GLboolean depth_mask;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_mask);
  check(bool(depth_mask) == s.m_depth_mask, "depth_mask");
  GLint poly[2];
  glGetIntegerv(GL_POLYGON_MODE, poly);
  // Front and back polygon modes must both equal the single shadow mode.
  check(GLenum(poly[0]) == s_poly[s.m_poly_mode] && GLenum(poly[1]) == s_poly[s.m_poly_mode],
        "poly_mode");

  // The all-ones pattern means stippling is off; pattern and factor are compared only while it is
  // on.
  const bool stipple = s.m_line_stipple_pattern != 0xffff;
  check(bool(glIsEnabled(GL_LINE_STIPPLE)) == stipple, "line stipple");
  if (stipple) {
    check(unsigned(get_int(GL_LINE_STIPPLE_PATTERN)) == s.m_line_stipple_pattern,
          "line_stipple_pattern");
    check(unsigned(get_int(GL_LINE_STIPPLE_REPEAT)) == s.m_line_stipple_factor,
          "line_stipple_factor");
  }

  GLfloat tex[16];
  glGetFloatv(GL_TEXTURE_MATRIX, tex);
  // Exact comparison works because the random transforms are identity matrices or translations by
  // quarters.
  for (int i = 0; i < 16; ++i) check(tex[i] == s.m_tex_transform[i], "tex_transform");

  check(bool(glIsEnabled(GL_TEXTURE_2D)) == s.m_tex_enable, "tex_enable");
  // The test never gives the context a texture generator, so enabling tex gen must leave all four
  // coordinates off.
  for (GLenum gen : { GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q })
    check(!glIsEnabled(gen), "tex_gen_enable without a generator");
  check(bool(glIsEnabled(GL_LIGHTING)) == s.m_light_enable, "light_enable");
  // Polygon stipple is expected only while transparency is on and the mode is 0 or 3.
  check(bool(glIsEnabled(GL_POLYGON_STIPPLE)) ==
        (s.m_transp_enable && (s.m_transp_mode == 0 || s.m_transp_mode == 3)), "transparency");
  check(bool(glIsEnabled(GL_DEPTH_TEST)) == s.m_depth_enable, "depth_enable");
  // Colour material is on exactly for MM_COLOR_MATERIAL.
  check(bool(glIsEnabled(GL_COLOR_MATERIAL)) ==
        (s.m_material_mode_enable == Gfx::MM_COLOR_MATERIAL), "material_mode_enable");
  check(bool(glIsEnabled(GL_CULL_FACE)) == (s.m_cull_face != Gfx::CF_NONE), "cull face");
  if (s.m_cull_face != Gfx::CF_NONE)
    check(GLenum(get_int(GL_CULL_FACE_MODE)) == s_cull[s.m_cull_face], "cull_face");
  // Any nonzero sides value means two-sided lighting.
  check(bool(get_int(GL_LIGHT_MODEL_TWO_SIDE)) == (s.m_light_model_sides != 0),
        "light_model_sides");
  check(get_float(GL_LINE_WIDTH) == s.m_line_width, "line_width");
  check(get_float(GL_POINT_SIZE) == s.m_point_size, "point_size");

  // Fog enable is not compared, because drawing it sends no OpenGL call.
  if (bad.str().empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "OpenGL differs from the shadow in: " << bad.str();
}

//! Random values of every element, in ranges OpenGL keeps unchanged.
struct Random_state {
  // A fixed seed per parameter makes every run reproducible.
  explicit Random_state(unsigned seed) : rng(seed) {}
  //! No texture, or one of one to four components.
  VESK::Texture_interface* texture()
  {
    // 0 means no texture; 1 to 4 picks the texture with that many components.
    const int i = pick(5);
    return i ? &textures[i - 1] : nullptr;
  }
  // Uniform over 0 to n-1, so n must be at least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  // Returns 0, 0.25, 0.5, 0.75 or 1: floats that are exactly representable and lie within 0..1.
  float quarter() { return 0.25f * float(pick(5)); }

  //! Sets element `e` of `target` (through `set`, a setter of the record or of the context).
  void set(Gfx& g, int e)
  {
    // These element numbers must match those in `draw` and `request`.
    switch (e) {
     case 0: g.set_tex_blend_color(VESK::Vector4f(quarter(), quarter(), quarter(), quarter())); break;
     case 1: g.set_tex_env(Gfx::Tex_env(pick(5))); break;
     case 2: g.set_shade_model(Gfx::Shade_model(pick(2))); break;
     case 3: g.set_transp_mode(Gfx::Transparency_mode(pick(4))); break;
     case 4: g.set_alpha_func(Gfx::Alpha_func(pick(8))); break;
     case 5: g.set_alpha_ref(quarter()); break;
     case 6: g.set_src_blend_func(Gfx::Src_blend_func(pick(9))); break;
     case 7: g.set_dst_blend_func(Gfx::Dst_blend_func(pick(8))); break;
     // Each mask component is either 0 or 255.
     case 8: g.set_color_mask(VESK::Vector4ub(255 * pick(2), 255 * pick(2), 255 * pick(2), 255 * pick(2))); break;
     case 9: g.set_depth_func(Gfx::Depth_func(pick(8))); break;
     case 10: g.set_depth_mask(pick(2)); break;
     case 11: g.set_poly_mode(Gfx::Poly_mode(pick(3))); break;
     // A random pattern two times in three, otherwise the all-ones pattern that turns stippling
     // off.
     case 12: g.set_line_stipple_pattern(pick(3) ? unsigned(pick(0x10000)) : 0xffffu); break;
     // Factor from 1 to 256.
     case 13: g.set_line_stipple_factor(1 + pick(256)); break;
     case 14: {
       VESK::Matrix4f m;
       // Half the time the identity matrix, otherwise a translation by quarters.
       if (pick(2)) m.make_trans(quarter(), quarter(), 0);
       g.set_tex_transform(m);
       break;
     }
     case 15: g.set_tex_enable(pick(2)); break;
     case 16: g.set_tex_gen_enable(pick(2)); break;
     case 17: g.set_light_enable(pick(2)); break;
     case 18: g.set_transp_enable(pick(2)); break;
     case 19: g.set_fog_enable(pick(2)); break;
     case 20: g.set_depth_enable(pick(2)); break;
     case 21: g.set_material_mode_enable(Gfx::Material_mode(pick(2))); break;
     case 22: g.set_cull_face(Gfx::Cull_face(pick(4))); break;
     case 23: g.set_light_model_sides(Gfx::Light_model_sides(pick(2))); break;
     // Widths and sizes from 1 to 3.
     case 24: g.set_line_width(float(1 + pick(3))); break;
     case 25: g.set_point_size(float(1 + pick(3))); break;
     case 26: g.set_texture(texture()); break;
    }
  }
  // Must equal the number of cases in `set`, `draw` and `request`.
  static const int s_num_elements = 27;

  std::mt19937 rng;
  // texture() returns pointers into this array, so the context's texture points into this
  // Random_state.
  Components_texture textures[4] = { Components_texture(1), Components_texture(2),
                                     Components_texture(3), Components_texture(4) };
};

//! Draws element `e` of `v` immediately.
void draw(Context& c, const Gfx& v, int e)
{
  // Sends the value of element `e` taken from `v` through the matching immediate draw_* call.
  switch (e) {
   case 0: c.draw_tex_blend_color(v.m_tex_blend_color); break;
   case 1: c.draw_tex_env(v.m_tex_env); break;
   case 2: c.draw_shade_model(v.m_shade_model); break;
   case 3: c.draw_transp_mode(v.m_transp_mode); break;
   case 4: c.draw_alpha_func(v.m_alpha_func); break;
   case 5: c.draw_alpha_ref(v.m_alpha_ref); break;
   case 6: c.draw_src_blend_func(v.m_src_blend_func); break;
   case 7: c.draw_dst_blend_func(v.m_dst_blend_func); break;
   case 8: c.draw_color_mask(v.m_color_mask); break;
   case 9: c.draw_depth_func(v.m_depth_func); break;
   case 10: c.draw_depth_mask(v.m_depth_mask); break;
   case 11: c.draw_poly_mode(v.m_poly_mode); break;
   case 12: c.draw_line_stipple_pattern(v.m_line_stipple_pattern); break;
   case 13: c.draw_line_stipple_factor(v.m_line_stipple_factor); break;
   case 14: c.draw_tex_transform(v.m_tex_transform); break;
   case 15: c.draw_tex_enable(v.m_tex_enable); break;
   case 16: c.draw_tex_gen_enable(v.m_tex_gen_enable); break;
   case 17: c.draw_light_enable(v.m_light_enable); break;
   case 18: c.draw_transp_enable(v.m_transp_enable); break;
   case 19: c.draw_fog_enable(v.m_fog_enable); break;
   case 20: c.draw_depth_enable(v.m_depth_enable); break;
   case 21: c.draw_material_mode_enable(v.m_material_mode_enable); break;
   case 22: c.draw_cull_face(v.m_cull_face); break;
   case 23: c.draw_light_model_sides(v.m_light_model_sides); break;
   case 24: c.draw_line_width(v.m_line_width); break;
   case 25: c.draw_point_size(v.m_point_size); break;
   case 26: c.draw_texture(v.m_texture); break;
  }
}

//! Requests element `e` with the value of `v` through the context's deferred operations.
void request(Context& c, const Gfx& v, int e)
{
  // The same element numbers, sent through the deferred set_* calls; a later appearance draw sends
  // them.
  switch (e) {
   case 0: c.set_tex_blend_color(v.m_tex_blend_color); break;
   case 1: c.set_tex_env(v.m_tex_env); break;
   case 2: c.set_shade_model(v.m_shade_model); break;
   case 3: c.set_transp_mode(v.m_transp_mode); break;
   case 4: c.set_alpha_func(v.m_alpha_func); break;
   case 5: c.set_alpha_ref(v.m_alpha_ref); break;
   case 6: c.set_src_blend_func(v.m_src_blend_func); break;
   case 7: c.set_dst_blend_func(v.m_dst_blend_func); break;
   case 8: c.set_color_mask(v.m_color_mask); break;
   case 9: c.set_depth_func(v.m_depth_func); break;
   case 10: c.set_depth_mask(v.m_depth_mask); break;
   case 11: c.set_poly_mode(v.m_poly_mode); break;
   case 12: c.set_line_stipple_pattern(v.m_line_stipple_pattern); break;
   case 13: c.set_line_stipple_factor(v.m_line_stipple_factor); break;
   case 14: c.set_tex_transform(v.m_tex_transform); break;
   case 15: c.set_tex_enable(v.m_tex_enable); break;
   case 16: c.set_tex_gen_enable(v.m_tex_gen_enable); break;
   case 17: c.set_light_enable(v.m_light_enable); break;
   case 18: c.set_transp_enable(v.m_transp_enable); break;
   case 19: c.set_fog_enable(v.m_fog_enable); break;
   case 20: c.set_depth_enable(v.m_depth_enable); break;
   case 21: c.set_material_mode_enable(v.m_material_mode_enable); break;
   case 22: c.set_cull_face(v.m_cull_face); break;
   case 23: c.set_light_model_sides(v.m_light_model_sides); break;
   case 24: c.set_line_width(v.m_line_width); break;
   case 25: c.set_point_size(v.m_point_size); break;
   case 26: c.set_texture(v.m_texture); break;
  }
}

// The context fixture, parameterised by a random seed.
class ContextPropertyTest : public vesk_test::Context_test,
                            public testing::WithParamInterface<unsigned> {};

TEST_P(ContextPropertyTest, OpenGlAlwaysEqualsTheShadow)
{
  Context& c = *m_context;
  Random_state random(GetParam());
  // Three appearances are reused across steps, so each one builds up more and more elements it
  // sets.
  Gfx apps[3];
  // Counts pushes, so there are never more pops than pushes and never more than 4 levels.
  int depth = 0;
  // A fresh context's shadow must already describe OpenGL's initial state.
  ASSERT_TRUE(gl_matches(c.get_current_state()));
  for (int step = 0; step < 3000; ++step) {
    // `op` bands: below 35 draw, 35 to 59 request, 60 to 69 edit an appearance, 70 to 89 draw an
    // appearance, 90 to 94 push while below depth 4, otherwise pop if any level was pushed. For
    // example, 92 at depth 4 pops.
    const int op = random.pick(100);
    const int e = random.pick(Random_state::s_num_elements);
    std::string what;
    if (op < 35) {
      // A default record with only element `e` set.
      Gfx value;
      random.set(value, e);
      draw(c, value, e);
      what = "draw element " + std::to_string(e);
    }
    else if (op < 60) {
      Gfx value;
      random.set(value, e);
      request(c, value, e);
      // One request in eight also requests both blend factors at once.
      if (random.pick(8) == 0)
        c.set_blend_funcs(Gfx::Src_blend_func(random.pick(9)), Gfx::Dst_blend_func(random.pick(8)));
      what = "request element " + std::to_string(e);
    }
    else if (op < 70) {
      // An appearance that sets a few more elements.
      Gfx& app = apps[random.pick(3)];
      // The appearance's setters fill its pending mask; OR-ing it into the app mask marks those
      // elements as set by the appearance.
      random.set(app, e);
      app.m_app_mask |= app.m_pending_mask;
      what = "set appearance element " + std::to_string(e);
    }
    else if (op < 90) {
      const int i = random.pick(4);
      // Index 3 draws with no appearance.
      c.draw_app(i < 3 ? &apps[i] : nullptr);
      what = "apply appearance " + std::to_string(i);
    }
    else if (op < 95 && depth < 4) {
      c.push_state();
      ++depth;
      what = "push state";
    }
    else if (depth > 0) {
      c.pop_state();
      --depth;
      what = "pop state";
    }
    // Checked after every step; glGetError also catches any invalid enum or value the context
    // sent.
    ASSERT_TRUE(gl_matches(c.get_current_state())) << "step " << step << ": " << what;
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "step " << step << ": " << what;
  }
}

// Five seeds of 3000 steps each.
INSTANTIATE_TEST_SUITE_P(Context, ContextPropertyTest, testing::Values(1u, 2u, 3u, 4u, 5u));

} // namespace
