/*
 * Keeps an OpenGL state cache for one context so that only changed values are sent. A stack of Gfx
 * shadow records mirrors what OpenGL holds. The draw_ operations compare against the current
 * record and send only differences, while the set_ operations record values in m_requested, which
 * draw_app and pop_state send for elements that no appearance sets. draw_app applies an
 * appearance, merged with the top override, after restoring the requested values of elements the
 * previous appearance set. Light slots, material and light parameters, colour, viewport, clears
 * and client arrays keep their own shadows; push_state and pop_state save and restore records and
 * light slots together.
 */
#include "core/Context.h"

#include "core/Light_interface.h"
#include "core/Material_interface.h"
#include "core/Tex_gen_interface.h"
#include "core/Texture_interface.h"
#include "core/Trace.h"

#include <GL/gl.h>
#include <gl2ps.h>

#include <algorithm>
#include <cassert>
#include <iostream>

namespace VESK {

// The context made current by make_current, or null; the static helpers below act on it.
Context* Context::s_current_context = nullptr;
// The most recently constructed context, cleared by its destructor; disable_light goes through it
// rather than through the current one.
Context* Context::s_context = nullptr;

namespace {

// Each table is indexed through token() by the numeric value of a Gfx enumeration, so its order
// must follow that enumeration.
const GLenum s_tex_env_tokens[] = { GL_MODULATE, GL_BLEND, GL_REPLACE, GL_ADD, GL_DECAL };
const GLenum s_shade_model_tokens[] = { GL_FLAT, GL_SMOOTH };
const GLenum s_compare_tokens[] = {
  GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS
};
const GLenum s_src_blend_tokens[] = {
  GL_ZERO, GL_ONE, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE,
  GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA
};
const GLenum s_dst_blend_tokens[] = {
  GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
  GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA
};
const GLenum s_poly_mode_tokens[] = { GL_POINT, GL_LINE, GL_FILL };
const GLenum s_cull_face_tokens[] = { 0, GL_FRONT, GL_BACK, GL_FRONT_AND_BACK };
const GLenum s_tex_gen_tokens[] = {
  GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q
};

/*! The settings of the combine environment under which DECAL over a
 *  texture of one or two components shows the texture's colour (grey in
 *  each channel) and the fragment's alpha, with OpenGL's initial values. */
struct Combine_setting {
  GLenum m_name;
  GLint m_initial;
  GLint m_decal;
};
// Entries line up index by index with m_combine_settings: m_initial seeds that shadow, and m_decal
// is what send_tex_env sends when it picks GL_COMBINE.
const Combine_setting s_combine_settings[] = {
  { GL_COMBINE_RGB, GL_MODULATE, GL_REPLACE },
  { GL_SOURCE0_RGB, GL_TEXTURE, GL_TEXTURE },
  { GL_OPERAND0_RGB, GL_SRC_COLOR, GL_SRC_COLOR },
  { GL_COMBINE_ALPHA, GL_MODULATE, GL_REPLACE },
  { GL_SOURCE0_ALPHA, GL_TEXTURE, GL_PRIMARY_COLOR },
  { GL_OPERAND0_ALPHA, GL_SRC_ALPHA, GL_SRC_ALPHA },
};

//! The OpenGL token of an enumerated value, `fallback` outside the table.
template <std::size_t N>
GLenum token(const GLenum (&table)[N], int value, GLenum fallback)
{ return (value >= 0 && static_cast<std::size_t>(value) < N) ? table[value] : fallback; }

void set_enabled(GLenum cap, bool on)
{
  if (on) glEnable(cap);
  else glDisable(cap);
}

bool is_screen_door(Gfx::Transparency_mode mode)
{ return mode == Gfx::TRANSP_SCREEN_DOOR || mode == Gfx::TRANSP_SCREEN_DOOR_ALT; }

bool is_blended(Gfx::Transparency_mode mode)
{ return mode == Gfx::TRANSP_BLEND || mode == Gfx::TRANSP_BLEND_DEFAULT; }

// Compares all 16 elements exactly, so a matrix recomputed with any rounding difference counts as
// changed.
bool equal(const Matrix4f& a, const Matrix4f& b)
{
  for (int i = 0; i < 16; ++i) if (a[i] != b[i]) return false;
  return true;
}

//! The comparison of the shadow: floats, vectors and matrices component by component.
template <class T>
bool same(const T& a, const T& b) { return a == b; }
// The non-template overload wins overload resolution for Matrix4f, which routes matrices to
// equal().
bool same(const Matrix4f& a, const Matrix4f& b) { return equal(a, b); }

//! The elements a record draws: all but fog.
const Bit_mask s_state_elements =
  ((Bit_mask(1) << Gfx::NUM_ELEMENTS) - 1) & ~Gfx::bit(Gfx::FOG_ENABLE);
//! The elements an appearance draws: 0-24, 26 and 27.
const Bit_mask s_app_elements = ((Bit_mask(1) << (Gfx::TRANSP_ENABLE + 1)) - 1) |
  Gfx::bit(Gfx::DEPTH_ENABLE) | Gfx::bit(Gfx::MATERIAL_MODE_ENABLE);

// The value starts at 0, so a query that writes nothing yields 0.
int get_integer(GLenum name)
{
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

} // namespace

// Issues OpenGL queries and a colour call, so an OpenGL context must be current when this runs.
Context::Context() :
  m_override_app_top(-1),
  m_override_geo_prop_top(-1),
  m_light_level(0),
  m_refused_light_pushes(0),
  m_state_level(0),
  m_refused_state_pushes(0),
  m_current_state(&m_states[0]),
  m_normalize(false),
  m_local_viewer(true),
  m_client_arrays(0),
  m_client_arrays_known(false),
  m_keep_client_arrays(false),
  m_clear_color_known(false),
  m_clear_depth_known(false),
  m_viewport_x(0), m_viewport_y(0), m_viewport_width(0), m_viewport_height(0),
  m_viewport_known(false),
  m_tex_env_mode(GL_MODULATE),
  m_last_app(nullptr),
  m_camera(nullptr)
{
  // Light slots start free, disabled, with the identity; shadows at the
  // defaults with empty masks (what the member constructors give).
  static_assert(sizeof(s_combine_settings) / sizeof(s_combine_settings[0]) ==
                s_num_combine_settings, "one shadow per combine setting");
  // The combine shadow starts at OpenGL's initial values, so send_tex_env sends only the settings
  // that DECAL changes.
  for (int i = 0; i < s_num_combine_settings; ++i)
    m_combine_settings[i] = s_combine_settings[i].m_initial;
  // The requested record starts at the defaults with every bit pending, so the first draw_app or
  // pop_state sends every state element once.
  m_requested = m_states[0];
  m_requested.m_pending_mask = Gfx::s_all_bits;

  m_red_bits = get_integer(GL_RED_BITS);
  m_green_bits = get_integer(GL_GREEN_BITS);
  m_blue_bits = get_integer(GL_BLUE_BITS);
  m_alpha_bits = get_integer(GL_ALPHA_BITS);
  m_accum_red_bits = get_integer(GL_ACCUM_RED_BITS);
  m_accum_green_bits = get_integer(GL_ACCUM_GREEN_BITS);
  m_accum_blue_bits = get_integer(GL_ACCUM_BLUE_BITS);
  m_accum_alpha_bits = get_integer(GL_ACCUM_ALPHA_BITS);
  m_depth_bits = get_integer(GL_DEPTH_BITS);
  m_stencil_bits = get_integer(GL_STENCIL_BITS);

  // Sending white here also marks the colour shadow as known.
  s_context = this;
  draw_color(Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
}

Context::~Context()
{
  s_context = nullptr;
  if (s_current_context == this) s_current_context = nullptr;
}

void Context::make_current()
{
  // Repeated calls keep the cached flags; only a switch from another context, or from none, resets
  // them.
  if (s_current_context == this) return;
  s_current_context = this;
  // The pointer is aimed again at this context's own array, at its current level.
  m_current_state = &m_states[m_state_level];
  // Another context may have switched them meanwhile.
  m_client_arrays_known = false;
  m_clear_color_known = m_clear_depth_known = false;
  // The viewport is read back from OpenGL until a non-zero size has been seen. A zero width or
  // height leaves it unknown, so the next switch asks again.
  if (!m_viewport_known) {
    GLint viewport[4] = { 0, 0, 0, 0 };
    glGetIntegerv(GL_VIEWPORT, viewport);
    m_viewport_x = static_cast<unsigned>(viewport[0]);
    m_viewport_y = static_cast<unsigned>(viewport[1]);
    m_viewport_width = static_cast<unsigned>(viewport[2]);
    m_viewport_height = static_cast<unsigned>(viewport[3]);
    m_viewport_known = (m_viewport_width != 0 && m_viewport_height != 0);
  }
  // Every switch sets the global ambient light to black and resends the local-viewer setting from
  // its cached flag.
  const GLfloat ambient[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, m_local_viewer ? 1 : 0);
}

void Context::release_current() { s_current_context = nullptr; }

void Context::delete_context()
{
  // Only the current pointer is touched; the shadows stay as they are.
  if (s_current_context == this) s_current_context = nullptr;
}

// Appearances -----------------------------------------------------------------

void Context::draw_app(Gfx* appearance)
{
  Gfx merged;
  Gfx* app = appearance;
  // Only the top override counts; with an empty stack the appearance is used unchanged.
  if (m_override_app_top >= 0) {
    Gfx* over = m_override_apps[m_override_app_top];
    // Without an appearance the override is applied directly, with no merge.
    if (!appearance) app = over;
    else {
      // Element by element: the override's value where the override sets
      // the element, else the appearance's where it sets it. The merge sets
      // what either sets, so that all of it is applied.
      for (int e = 0; e < Gfx::NUM_ELEMENTS; ++e) {
        const Bit_mask b = Gfx::bit(Gfx::Element(e));
        // Example: the override sets line width, and the appearance sets line width and material.
        // The merge takes the override's width and the appearance's material.
        if (over->m_app_mask & b) merged.copy_element(Gfx::Element(e), *over);
        else if (appearance->m_app_mask & b)
          merged.copy_element(Gfx::Element(e), *appearance);
      }
      merged.m_app_mask = over->m_app_mask | appearance->m_app_mask;
      merged.m_pending_mask = over->m_pending_mask | appearance->m_pending_mask;
      // Both sources are applied now: nothing of theirs stays pending.
      over->m_pending_mask &= ~over->m_app_mask;
      appearance->m_pending_mask &= ~appearance->m_app_mask;
      // merged lives only for this call, which is why it is never kept as m_last_app.
      app = &merged;
    }
  }

  Gfx& shadow = *m_current_state;
  // With no appearance at all, every pending requested element and every element the previous
  // appearance set goes back to its requested value, and nothing counts as set by an appearance
  // any more.
  if (!app) {
    const Bit_mask mask = m_requested.m_pending_mask | shadow.m_app_mask;
    if (mask) {
      draw_state_elements(mask, m_requested);
      m_requested.m_pending_mask &= ~mask;
      shadow.m_app_mask = 0;
    }
    return;
  }

  // Example: the previous appearance set material and line width, and this one sets material only.
  // The mask then holds line width, plus anything pending, so line width returns to its requested
  // value before the material is applied.
  const Bit_mask mask = (m_requested.m_pending_mask | shadow.m_app_mask) & ~app->m_app_mask;
  // The same appearance with nothing pending and nothing to restore leaves OpenGL as it is.
  if (app == m_last_app && !app->m_pending_mask && !mask) return;

  // Put back the requested values of what the previous appearance set and
  // this one does not, then apply what this one sets.
  draw_state_elements(mask, m_requested);
  m_requested.m_pending_mask &= ~mask;
  // Only elements in s_app_elements are drawn, so a fog bit in the appearance's mask sends
  // nothing.
  draw_app_elements(app->m_app_mask, *app);
  app->m_pending_mask &= ~app->m_app_mask;

  // Recording what this appearance set lets the next draw_app or pop_state restore those elements.
  shadow.m_app_mask = app->m_app_mask;
  m_last_app = (app == &merged) ? nullptr : app;
}

void Context::draw_state_elements(Bit_mask mask, const Gfx& source)
{ draw_elements(mask, s_state_elements, source); }

void Context::draw_app_elements(Bit_mask mask, const Gfx& appearance)
{ draw_elements(mask, s_app_elements, appearance); }

void Context::draw_elements(Bit_mask mask, Bit_mask drawable, const Gfx& source)
{
  // Visits the set bits lowest first: bits & (bits - 1) clears the lowest bit, and __builtin_ctzll
  // gives its index, so mask 0b1010 draws element 1 and then element 3. The loop condition keeps
  // ctz from ever seeing zero.
  for (Bit_mask bits = mask & drawable; bits; bits &= bits - 1)
    draw_element(Gfx::Element(__builtin_ctzll(bits)), source);
}

void Context::draw_element(Gfx::Element e, const Gfx& source)
{
  // One drawer per element, in bit order, from the element table.
  typedef void (*Draw)(Context& context, const Gfx& source);
// VESK_GFX_ELEMENTS lists the elements in bit order, and the DRAWN column of each row picks one of
// these lambdas. VALUE passes the element's member to its draw_ method, MATERIALS passes the front
// and back materials, and NEVER draws nothing.
#define VESK_DRAWN_VALUE(NAME) [](Context& c, const Gfx& s) { c.draw_##NAME(s.m_##NAME); }
#define VESK_DRAWN_MATERIALS(NAME)                                              \
  [](Context& c, const Gfx& s) { c.draw_##NAME(s.m_material, s.m_back_material); }
#define VESK_DRAWN_NEVER(NAME) [](Context&, const Gfx&) {}
#define VESK_DRAWER(ELEMENT, NAME, PARAM, DEFAULT, DRAWN) VESK_DRAWN_##DRAWN(NAME),
  static const Draw s_draw[Gfx::NUM_ELEMENTS] = { VESK_GFX_ELEMENTS(VESK_DRAWER) };
#undef VESK_DRAWER
#undef VESK_DRAWN_NEVER
#undef VESK_DRAWN_MATERIALS
#undef VESK_DRAWN_VALUE
  if (e < Gfx::NUM_ELEMENTS) s_draw[e](*this, source);
}

// Immediate operations -------------------------------------------------------

// The elements whose immediate operation is "compare, store, send": one row
// each, the member of the record and the GL call as data (null: stored
// only). The send step gets the new value and the shadow, already updated.
template <class T>
struct Element_row {
  // The member pointer through which change() compares and stores values in the current shadow.
  T Gfx::*m_member;
  // The sender also receives the shadow, so that paired elements, such as alpha function and
  // reference or stipple pattern and factor, can read their partner's value.
  void (*m_send)(const T& value, const Gfx& shadow);  // null: stored only
};

namespace {

// Texture mode is kept in the shadow only; no OpenGL call follows from it here.
const Element_row<Gfx::Tex_mode> s_tex_mode_row = { &Gfx::m_tex_mode, nullptr };
const Element_row<Vector4f> s_tex_blend_color_row = {
  &Gfx::m_tex_blend_color,
  [](const Vector4f& c, const Gfx&) { glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c.data()); } };
const Element_row<Gfx::Shade_model> s_shade_model_row = {
  &Gfx::m_shade_model,
  [](const Gfx::Shade_model& m, const Gfx&) { glShadeModel(token(s_shade_model_tokens, m, GL_SMOOTH)); } };
const Element_row<Gfx::Alpha_func> s_alpha_func_row = {
  &Gfx::m_alpha_func, [](const Gfx::Alpha_func& func, const Gfx& shadow) {
    // AF_ALWAYS switches the test off instead of sending a function that passes everything.
    if (func == Gfx::AF_ALWAYS) {
      glDisable(GL_ALPHA_TEST);
      return;
    }
    glEnable(GL_ALPHA_TEST);
    // The reference comes from the shadow, so it is whatever was last stored for the record.
    glAlphaFunc(token(s_compare_tokens, func, GL_ALWAYS), shadow.m_alpha_ref);
  } };
const Element_row<float> s_alpha_ref_row = {
  &Gfx::m_alpha_ref, [](const float& ref, const Gfx& shadow) {
    // A new reference is sent with the stored function even while AF_ALWAYS keeps the test off;
    // this call does not enable the test.
    glAlphaFunc(token(s_compare_tokens, shadow.m_alpha_func, GL_ALWAYS), ref);
  } };
const Element_row<Vector4f> s_blend_color_row = { &Gfx::m_blend_color, nullptr };
const Element_row<Vector4ub> s_color_mask_row = {
  &Gfx::m_color_mask, [](const Vector4ub& m, const Gfx&) {
    // Any non-zero byte enables writing to that channel.
    glColorMask(m[0] != 0, m[1] != 0, m[2] != 0, m[3] != 0);
  } };
const Element_row<Gfx::Depth_func> s_depth_func_row = {
  &Gfx::m_depth_func,
  [](const Gfx::Depth_func& f, const Gfx&) { glDepthFunc(token(s_compare_tokens, f, GL_LESS)); } };
const Element_row<bool> s_depth_mask_row = {
  &Gfx::m_depth_mask, [](const bool& on, const Gfx&) { glDepthMask(on ? GL_TRUE : GL_FALSE); } };
const Element_row<Gfx::Poly_mode> s_poly_mode_row = {
  &Gfx::m_poly_mode, [](const Gfx::Poly_mode& m, const Gfx&) {
    glPolygonMode(GL_FRONT_AND_BACK, token(s_poly_mode_tokens, m, GL_FILL));
  } };
const Element_row<unsigned> s_line_stipple_pattern_row = {
  &Gfx::m_line_stipple_pattern, [](const unsigned& pattern, const Gfx& shadow) {
    // A pattern with all sixteen bits set draws solid lines, so stippling is switched off rather
    // than sent.
    if (pattern == 0xffff) {
      glDisable(GL_LINE_STIPPLE);
      return;
    }
    glEnable(GL_LINE_STIPPLE);
    // The factor comes from the shadow. The cast keeps the low 16 bits of the pattern, so 0x1ff00
    // becomes 0xff00.
    glLineStipple(static_cast<GLint>(shadow.m_line_stipple_factor),
                  static_cast<GLushort>(pattern));
  } };
const Element_row<unsigned> s_line_stipple_factor_row = {
  &Gfx::m_line_stipple_factor, [](const unsigned& factor, const Gfx& shadow) {
    // While stippling is off the factor is only stored; the pattern row sends it when stippling
    // turns on.
    if (shadow.m_line_stipple_pattern != 0xffff)
      glLineStipple(static_cast<GLint>(factor),
                    static_cast<GLushort>(shadow.m_line_stipple_pattern));
  } };
const Element_row<Matrix4f> s_tex_transform_row = {
  &Gfx::m_tex_transform, [](const Matrix4f& matrix, const Gfx&) {
    // Appearances are applied with the modelview matrix selected.
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(matrix.data());
    // The modelview matrix is selected again, so later matrix calls act on it.
    glMatrixMode(GL_MODELVIEW);
  } };
const Element_row<bool> s_tex_enable_row = {
  &Gfx::m_tex_enable, [](const bool& on, const Gfx&) { set_enabled(GL_TEXTURE_2D, on); } };
const Element_row<bool> s_light_enable_row = {
  &Gfx::m_light_enable, [](const bool& on, const Gfx&) { set_enabled(GL_LIGHTING, on); } };
// Fog enable is stored only; fog lies outside the elements a record draws.
const Element_row<bool> s_fog_enable_row = { &Gfx::m_fog_enable, nullptr };
const Element_row<bool> s_depth_enable_row = {
  &Gfx::m_depth_enable, [](const bool& on, const Gfx&) { set_enabled(GL_DEPTH_TEST, on); } };
const Element_row<Gfx::Cull_face> s_cull_face_row = {
  &Gfx::m_cull_face, [](const Gfx::Cull_face& face, const Gfx&) {
    // CF_NONE disables culling; other values map through the table, with GL_BACK for values
    // outside it.
    if (face == Gfx::CF_NONE) {
      glDisable(GL_CULL_FACE);
      return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(token(s_cull_face_tokens, face, GL_BACK));
  } };
const Element_row<Gfx::Light_model_sides> s_light_model_sides_row = {
  &Gfx::m_light_model_sides, [](const Gfx::Light_model_sides& sides, const Gfx&) {
    // Every value other than LMS_ONE_SIDED turns two-sided lighting on.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, sides != Gfx::LMS_ONE_SIDED ? 1 : 0);
  } };
const Element_row<float> s_line_width_row = {
  &Gfx::m_line_width, [](const float& width, const Gfx&) {
    glLineWidth(width);
    // gl2ps receives the same width, so vector output captured through it matches the screen.
    gl2psLineWidth(width);
  } };
const Element_row<float> s_point_size_row = {
  &Gfx::m_point_size, [](const float& size, const Gfx&) {
    glPointSize(size);
    gl2psPointSize(size);
  } };

} // namespace

// Stores the value and returns true only when it differs from the current record; the comparison
// uses same(), so matrices compare element by element.
template <class T>
bool Context::change(T Gfx::*member, const T& value)
{
  T& current = m_current_state->*member;
  if (same(current, value)) return false;
  current = value;
  return true;
}

template <class T>
void Context::draw_row(const Element_row<T>& row, const T& value)
{
  // The shadow is updated before the send, so a sender that reads its partner element sees the
  // current pair.
  if (change(row.m_member, value) && row.m_send) row.m_send(value, *m_current_state);
}

void Context::draw_tex_mode(Gfx::Tex_mode mode) { draw_row(s_tex_mode_row, mode); }
void Context::draw_tex_blend_color(const Vector4f& color)
{ draw_row(s_tex_blend_color_row, color); }
void Context::draw_tex_env(Gfx::Tex_env env)
{
  // Texture environment goes through send_tex_env because the mode sent also depends on the
  // components of the bound texture.
  if (change(&Gfx::m_tex_env, env)) send_tex_env();
}

void Context::send_tex_env()
{
  const Gfx& shadow = *m_current_state;
  // A texture still dirty has not loaded its picture: asking its components
  // would try again. It draws nothing meanwhile.
  Texture_interface* texture = shadow.m_texture;
  // Components are asked for only under DECAL with a texture that is not dirty; otherwise 0 keeps
  // the table token.
  const int components = (shadow.m_tex_env == Gfx::TENV_DECAL && texture &&
                          !texture->is_dirty()) ? texture->get_num_components() : 0;
  // Example: DECAL over a one-component texture gives GL_COMBINE. DECAL over a three-component
  // texture, or any other environment, gives the table token, with GL_MODULATE for values outside
  // the table.
  const GLenum mode = (components == 1 || components == 2) ? GL_COMBINE :
                      token(s_tex_env_tokens, shadow.m_tex_env, GL_MODULATE);
  // m_tex_env_mode holds the last mode sent; it starts at GL_MODULATE, OpenGL's initial mode.
  if (mode == m_tex_env_mode) return;
  m_tex_env_mode = mode;
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(mode));
  if (mode != GL_COMBINE) return;
  // Only the combine settings whose shadow differs from the DECAL values are sent. Nothing here
  // writes the initial values back, so from the first time on the shadow holds the DECAL values
  // and nothing more is sent.
  for (int i = 0; i < s_num_combine_settings; ++i) {
    const Combine_setting& setting = s_combine_settings[i];
    if (m_combine_settings[i] == setting.m_decal) continue;
    m_combine_settings[i] = setting.m_decal;
    glTexEnvi(GL_TEXTURE_ENV, setting.m_name, setting.m_decal);
  }
}
void Context::draw_shade_model(Gfx::Shade_model model) { draw_row(s_shade_model_row, model); }
void Context::draw_alpha_func(Gfx::Alpha_func func) { draw_row(s_alpha_func_row, func); }
void Context::draw_alpha_ref(float ref) { draw_row(s_alpha_ref_row, ref); }
void Context::draw_blend_color(const Vector4f& color) { draw_row(s_blend_color_row, color); }
void Context::draw_color_mask(const Vector4ub& mask) { draw_row(s_color_mask_row, mask); }
void Context::draw_depth_func(Gfx::Depth_func func) { draw_row(s_depth_func_row, func); }
void Context::draw_depth_mask(bool on) { draw_row(s_depth_mask_row, on); }
void Context::draw_poly_mode(Gfx::Poly_mode mode) { draw_row(s_poly_mode_row, mode); }
void Context::draw_line_stipple_pattern(unsigned pattern)
{ draw_row(s_line_stipple_pattern_row, pattern); }
void Context::draw_line_stipple_factor(unsigned factor)
{ draw_row(s_line_stipple_factor_row, factor); }
void Context::draw_tex_transform(const Matrix4f& matrix) { draw_row(s_tex_transform_row, matrix); }
void Context::draw_tex_enable(bool on) { draw_row(s_tex_enable_row, on); }
void Context::draw_light_enable(bool on) { draw_row(s_light_enable_row, on); }
void Context::draw_fog_enable(bool on) { draw_row(s_fog_enable_row, on); }
void Context::draw_depth_enable(bool on) { draw_row(s_depth_enable_row, on); }
void Context::draw_cull_face(Gfx::Cull_face face) { draw_row(s_cull_face_row, face); }
void Context::draw_light_model_sides(Gfx::Light_model_sides sides)
{ draw_row(s_light_model_sides_row, sides); }
void Context::draw_line_width(float width) { draw_row(s_line_width_row, width); }
void Context::draw_point_size(float size) { draw_row(s_point_size_row, size); }

// The elements that draw through other operations or objects.

void Context::draw_texture(Texture_interface* texture)
{
  // The same texture is drawn again while it is dirty.
  if (!change(&Gfx::m_texture, texture) && !(texture && texture->is_dirty())) return;
  if (texture) texture->draw(this);
  // What DECAL shows depends on the texture's components.
  if (m_current_state->m_tex_env == Gfx::TENV_DECAL) send_tex_env();
}

void Context::draw_tex_gen(Tex_gen_interface* tex_gen)
{
  // A tex gen is drawn only when the pointer changes; a null one changes the shadow and sends
  // nothing.
  if (change(&Gfx::m_tex_gen, tex_gen) && tex_gen) tex_gen->draw(this);
}

// Screen-door modes switch polygon stipple and, when enabled, ask for ONE/ZERO blending. Blended
// modes ask for alpha blending when enabled and ONE/ZERO when disabled. Any other mode sends
// nothing.
void Context::draw_transparency(Gfx::Transparency_mode mode, bool enabled)
{
  if (is_screen_door(mode)) {
    set_enabled(GL_POLYGON_STIPPLE, enabled);
    if (enabled) draw_blend_funcs(Gfx::SBF_ONE, Gfx::DBF_ZERO);
  }
  else if (is_blended(mode)) {
    if (enabled) draw_blend_funcs(Gfx::SBF_SRC_ALPHA, Gfx::DBF_ONE_MINUS_SRC_ALPHA);
    else draw_blend_funcs(Gfx::SBF_ONE, Gfx::DBF_ZERO);
  }
}

void Context::draw_transp_mode(Gfx::Transparency_mode mode)
{
  // While transparency is off a new mode is only stored; draw_transp_enable applies it when
  // transparency turns on.
  if (!change(&Gfx::m_transp_mode, mode) || !m_current_state->m_transp_enable) return;
  if (is_screen_door(mode)) {
    glEnable(GL_POLYGON_STIPPLE);
    draw_blend_funcs(Gfx::SBF_ONE, Gfx::DBF_ZERO);
  }
  else if (is_blended(mode)) {
    // Polygon stipple is turned off for a blended mode.
    glDisable(GL_POLYGON_STIPPLE);
    draw_blend_funcs(Gfx::SBF_SRC_ALPHA, Gfx::DBF_ONE_MINUS_SRC_ALPHA);
  }
}

void Context::draw_transp_enable(bool on)
{
  if (change(&Gfx::m_transp_enable, on)) draw_transparency(m_current_state->m_transp_mode, on);
}

void Context::draw_src_blend_func(Gfx::Src_blend_func func)
{
  if (!change(&Gfx::m_src_blend_func, func)) return;
  const Gfx& shadow = *m_current_state;
  // Blending is enabled unless the pair is ONE/ZERO, which equals no blending. Example: starting
  // from ONE/ZERO, draw_blend_funcs(SRC_ALPHA, ONE_MINUS_SRC_ALPHA) enables GL_BLEND here. Going
  // back, draw_dst_blend_func disables it when the destination returns to ZERO with the source
  // already ONE.
  if (shadow.m_dst_blend_func == Gfx::DBF_ZERO) set_enabled(GL_BLEND, func != Gfx::SBF_ONE);
  glBlendFunc(token(s_src_blend_tokens, func, GL_ONE),
              token(s_dst_blend_tokens, shadow.m_dst_blend_func, GL_ZERO));
}

void Context::draw_dst_blend_func(Gfx::Dst_blend_func func)
{
  if (!change(&Gfx::m_dst_blend_func, func)) return;
  const Gfx& shadow = *m_current_state;
  // This mirrors the source rule: only while the source is ONE does the destination decide whether
  // blending is on.
  if (shadow.m_src_blend_func == Gfx::SBF_ONE) set_enabled(GL_BLEND, func != Gfx::DBF_ZERO);
  glBlendFunc(token(s_src_blend_tokens, shadow.m_src_blend_func, GL_ONE),
              token(s_dst_blend_tokens, func, GL_ZERO));
}

void Context::draw_blend_funcs(Gfx::Src_blend_func src, Gfx::Dst_blend_func dst)
{
  // Source first, then destination; each call resends both factors from the shadow.
  draw_src_blend_func(src);
  draw_dst_blend_func(dst);
}

void Context::draw_material(Material_interface* front, Material_interface* back)
{
  // Asking clears the material's flag, also when it is sent for a new
  // pointer: a material just sent is not sent again for that change. The
  // material sends only the components that differ from what OpenGL holds.
  const bool changed = front && front->is_changed();
  // A pointer change or a raised flag leads to a send; a null front changes the shadow and sends
  // nothing.
  if (!change(&Gfx::m_material, front) && front && !changed) return;
  // One material for both faces is sent once, for FRONT_AND_BACK.
  if (front)
    front->draw(front == back ? Material_interface::FRONT_AND_BACK : Material_interface::FRONT,
                this);
}

void Context::draw_back_material(Material_interface* front, Material_interface* back)
{
  const bool changed = back && back->is_changed();
  if (!change(&Gfx::m_back_material, back) && back && !changed) return;
  // A back material equal to the front is left to draw_material, which sends it for both faces.
  if (back && back != front) back->draw(Material_interface::BACK, this);
}

void Context::draw_tex_gen_enable(bool on)
{
  if (!change(&Gfx::m_tex_gen_enable, on)) return;
  // Switching off disables all four coordinates.
  if (!on) {
    for (GLenum cap : s_tex_gen_tokens) glDisable(cap);
    return;
  }
  const Tex_gen_interface* gen = m_current_state->m_tex_gen;
  if (!gen) return;
  // Switching on enables only the coordinates whose generation mode is non-zero. With no tex gen
  // nothing is enabled, although the shadow says on.
  const int modes[4] = { gen->get_modes(), gen->get_modet(), gen->get_moder(), gen->get_modeq() };
  for (int i = 0; i < 4; ++i)
    if (modes[i] != 0) glEnable(s_tex_gen_tokens[i]);
}

void Context::draw_material_mode_enable(Gfx::Material_mode mode)
{
  if (!change(&Gfx::m_material_mode_enable, mode)) return;
  if (mode == Gfx::MM_COLOR_MATERIAL) {
    // Colour material lets each colour sent overwrite ambient and diffuse, so their shadows are
    // forgotten for both faces.
    for (auto& components : m_material_components)
      components[MC_AMBIENT].m_known = components[MC_DIFFUSE].m_known = false;
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    return;
  }
  glDisable(GL_COLOR_MATERIAL);
  // Colour material overwrote the material colours: send them again.
  const Gfx& shadow = *m_current_state;
  if (shadow.m_material) shadow.m_material->draw(Material_interface::FRONT, this);
  if (shadow.m_back_material) shadow.m_back_material->draw(Material_interface::BACK, this);
}

// Deferred operations --------------------------------------------------------

void Context::set_texture(Texture_interface* texture) { m_requested.set_texture(texture); }
// Deferred setters change only m_requested. Its values reach OpenGL when draw_app or pop_state
// restores elements that no appearance sets.
void Context::set_tex_mode(Gfx::Tex_mode mode) { m_requested.set_tex_mode(mode); }
void Context::set_tex_blend_color(const Vector4f& color)
{ m_requested.set_tex_blend_color(color); }
void Context::set_tex_env(Gfx::Tex_env env) { m_requested.set_tex_env(env); }
void Context::set_tex_gen(Tex_gen_interface* tex_gen) { m_requested.set_tex_gen(tex_gen); }
void Context::set_shade_model(Gfx::Shade_model model) { m_requested.set_shade_model(model); }

void Context::set_transp_mode(Gfx::Transparency_mode mode)
{
  m_requested.set_transp_mode(mode);
  // Blended modes also ask for alpha blending, and SCREEN_DOOR_ALT asks for ONE/ZERO; other modes
  // leave the requested blend pair as it is.
  if (is_blended(mode)) set_blend_funcs(Gfx::SBF_SRC_ALPHA, Gfx::DBF_ONE_MINUS_SRC_ALPHA);
  else if (mode == Gfx::TRANSP_SCREEN_DOOR_ALT) set_blend_funcs(Gfx::SBF_ONE, Gfx::DBF_ZERO);
}

void Context::set_alpha_func(Gfx::Alpha_func func) { m_requested.set_alpha_func(func); }
void Context::set_alpha_ref(float ref) { m_requested.set_alpha_ref(ref); }
void Context::set_blend_color(const Vector4f& color) { m_requested.set_blend_color(color); }
void Context::set_src_blend_func(Gfx::Src_blend_func func)
{ m_requested.set_src_blend_func(func); }
void Context::set_dst_blend_func(Gfx::Dst_blend_func func)
{ m_requested.set_dst_blend_func(func); }

void Context::set_blend_funcs(Gfx::Src_blend_func src, Gfx::Dst_blend_func dst)
{
  // The members are assigned directly, not through the setters, so the pending mask is not changed
  // here.
  m_requested.m_src_blend_func = src;
  m_requested.m_dst_blend_func = dst;
}

void Context::set_color_mask(const Vector4ub& mask) { m_requested.set_color_mask(mask); }
void Context::set_depth_func(Gfx::Depth_func func) { m_requested.set_depth_func(func); }
void Context::set_depth_mask(bool on) { m_requested.set_depth_mask(on); }
void Context::set_poly_mode(Gfx::Poly_mode mode) { m_requested.set_poly_mode(mode); }
void Context::set_line_stipple_pattern(unsigned pattern)
{ m_requested.set_line_stipple_pattern(pattern); }
void Context::set_line_stipple_factor(unsigned factor)
{ m_requested.set_line_stipple_factor(factor); }
void Context::set_tex_transform(const Matrix4f& matrix) { m_requested.set_tex_transform(matrix); }
void Context::set_material(Material_interface* material) { m_requested.set_material(material); }
void Context::set_back_material(Material_interface* material)
{ m_requested.set_back_material(material); }
void Context::set_tex_enable(bool on) { m_requested.set_tex_enable(on); }
void Context::set_tex_gen_enable(bool on) { m_requested.set_tex_gen_enable(on); }
void Context::set_light_enable(bool on) { m_requested.set_light_enable(on); }

void Context::set_transp_enable(bool on)
{
  m_requested.set_transp_enable(on);
  const Gfx::Transparency_mode mode = m_requested.m_transp_mode;
  // When on, screen door asks for ONE/ZERO and blended modes ask for alpha blending. When off,
  // blended modes ask for ONE/ZERO and other modes keep their pair.
  if (on) {
    if (is_screen_door(mode)) set_blend_funcs(Gfx::SBF_ONE, Gfx::DBF_ZERO);
    else if (is_blended(mode)) set_blend_funcs(Gfx::SBF_SRC_ALPHA, Gfx::DBF_ONE_MINUS_SRC_ALPHA);
  }
  else if (is_blended(mode)) set_blend_funcs(Gfx::SBF_ONE, Gfx::DBF_ZERO);
}

void Context::set_fog_enable(bool on) { m_requested.set_fog_enable(on); }
void Context::set_depth_enable(bool on) { m_requested.set_depth_enable(on); }
void Context::set_material_mode_enable(Gfx::Material_mode mode)
{ m_requested.set_material_mode_enable(mode); }
void Context::set_cull_face(Gfx::Cull_face face) { m_requested.set_cull_face(face); }
void Context::set_light_model_sides(Gfx::Light_model_sides sides)
{ m_requested.set_light_model_sides(sides); }
void Context::set_line_width(float width) { m_requested.set_line_width(width); }
void Context::set_point_size(float size) { m_requested.set_point_size(size); }

void Context::set_normalize_enable(bool on)
{
  // Normalisation is cached per context, not per record, so push_state and pop_state do not affect
  // it.
  if (on == m_normalize) return;
  m_normalize = on;
  set_enabled(GL_NORMALIZE, on);
}

void Context::draw_material_component(int face, Material_component component,
                                      const Vector4f& value)
{
  // face 0 is front, 1 is back and 2 is both; shadows exist for front and back only.
  assert(face >= 0 && face <= 2 && component < NUM_MATERIAL_COMPONENTS);
  static const GLenum faces[] = { GL_FRONT, GL_BACK, GL_FRONT_AND_BACK };
  static const GLenum names[] = { GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_SHININESS };
  // Colour material overwrites ambient and diffuse with every colour sent.
  const bool tracked = (component == MC_AMBIENT || component == MC_DIFFUSE) &&
    m_current_state->m_material_mode_enable == Gfx::MM_COLOR_MATERIAL;
  bool differs[2] = { false, false };
  for (int f = 0; f < 2; ++f) {
    if (face != 2 && face != f) continue;
    Shadow_value& shadow = m_material_components[f][component];
    // A tracked component always counts as differing and stays unknown, because colour material
    // may have overwritten it.
    differs[f] = tracked || !shadow.m_known || shadow.m_value != value;
    shadow.m_value = value;
    shadow.m_known = !tracked;
  }
  if (!differs[0] && !differs[1]) return;
  // Example: face 2 with the front shadow equal and the back differing sends GL_BACK only; when
  // both differ it sends GL_FRONT_AND_BACK.
  const GLenum gl_face = (differs[0] && differs[1]) ? faces[2] : faces[differs[0] ? 0 : 1];
  if (component == MC_SHININESS) glMaterialf(gl_face, GL_SHININESS, value[0]);
  else glMaterialfv(gl_face, names[component], value.data());
}

void Context::draw_light_parameter(int slot, Light_parameter parameter, const Vector4f& value,
                                   const Matrix4f* modelview)
{
  assert(slot >= 0 && slot < s_num_light_slots && parameter < NUM_LIGHT_PARAMETERS);
  static const GLenum names[] = {
    GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_POSITION, GL_SPOT_DIRECTION, GL_SPOT_EXPONENT,
    GL_SPOT_CUTOFF, GL_CONSTANT_ATTENUATION, GL_LINEAR_ATTENUATION, GL_QUADRATIC_ATTENUATION
  };
  Shadow_value& shadow = m_light_parameters[slot][parameter];
  // OpenGL transforms a light's position and spot direction by the modelview matrix current at the
  // call, so for these two parameters the cached modelview must match as well.
  const bool placed = (parameter == LP_POSITION || parameter == LP_SPOT_DIRECTION);
  if (shadow.m_known && shadow.m_value == value &&
      (!placed || equal(shadow.m_modelview, *modelview)))
    return;
  shadow.m_value = value;
  // With no modelview a placed parameter stays unknown, so the next call sends it again.
  shadow.m_known = !placed || modelview;
  if (placed && modelview) shadow.m_modelview = *modelview;
  const GLenum light = GL_LIGHT0 + static_cast<GLenum>(slot);
  // Parameters from LP_SPOT_EXPONENT on are scalars sent from value[0]; this relies on the
  // enumeration order matching names.
  if (parameter >= LP_SPOT_EXPONENT) glLightf(light, names[parameter], value[0]);
  else glLightfv(light, names[parameter], value.data());
}

void Context::draw_color(const Vector4f& color)
{
  if (m_color.m_known && m_color.m_value == color) return;
  m_color.m_value = color;
  m_color.m_known = true;
  glColor4fv(color.data());
}

void Context::invalidate_current_color()
{
  // Acts on the current context only; without one it does nothing.
  if (s_current_context) s_current_context->invalidate_color();
}

void Context::set_local_viewer(bool on)
{
  if (on == m_local_viewer) return;
  m_local_viewer = on;
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, on ? 1 : 0);
}

// Viewport and clears --------------------------------------------------------

void Context::set_viewport(unsigned x, unsigned y, unsigned width, unsigned height)
{
  if (x == m_viewport_x && y == m_viewport_y && width == m_viewport_width &&
      height == m_viewport_height)
    return;
  m_viewport_x = x;
  m_viewport_y = y;
  m_viewport_width = width;
  m_viewport_height = height;
  glViewport(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
             static_cast<GLsizei>(height));
}

void Context::get_viewport(unsigned& x, unsigned& y, unsigned& width, unsigned& height) const
{
  x = m_viewport_x;
  y = m_viewport_y;
  width = m_viewport_width;
  height = m_viewport_height;
}

float Context::get_aspect_ratio() const
{
  // A zero height gives 1 instead of dividing by zero.
  if (m_viewport_height == 0) return 1.0f;
  return static_cast<float>(m_viewport_width) / static_cast<float>(m_viewport_height);
}

void Context::clear(unsigned mask) { clear(mask, 0.0f, 0.0f, 0.0f, 1.0f); }

void Context::clear(unsigned mask, const Vector4f& color)
{ clear(mask, color[0], color[1], color[2], color[3]); }

void Context::clear(unsigned mask, float r, float g, float b, float a)
{
  GLbitfield bits = 0;
  // Bit 1 clears colour and bit 2 clears depth. Other bits are ignored, and a mask of 0 sends
  // nothing.
  if (mask & 1u) {
    const Vector4f color(r, g, b, a);
    if (!m_clear_color_known || m_clear_color != color) {
      glClearColor(r, g, b, a);
      m_clear_color = color;
      m_clear_color_known = true;
    }
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (mask & 2u) {
    if (!m_clear_depth_known) {
      // The clear depth is always 1.0. It is sent once, until make_current marks it unknown again.
      glClearDepth(1.0);
      m_clear_depth_known = true;
    }
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (bits) glClear(bits);
}

// Client arrays --------------------------------------------------------------

namespace {

const GLenum s_client_array_tokens[] = {
  GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY
};

//! Switches the client arrays of the set \p arrays on or off.
void switch_client_arrays(unsigned arrays, bool on)
{
  // Bit i selects s_client_array_tokens[i]; bits above 3 are ignored.
  for (unsigned i = 0; i < 4; ++i) {
    if (!(arrays & (1u << i))) continue;
    if (on) glEnableClientState(s_client_array_tokens[i]);
    else glDisableClientState(s_client_array_tokens[i]);
  }
}

} // namespace

void Context::draw_client_arrays(unsigned arrays)
{
  const unsigned all = CA_VERTEX | CA_NORMAL | CA_COLOR | CA_TEX_COORD;
  arrays &= all;
  // Unknown state counts all four arrays as changed, so each one is set explicitly. Example: with
  // vertex|normal known and vertex|color requested, changed is normal|color, so color is enabled
  // and normal is disabled.
  const unsigned changed = m_client_arrays_known ? (arrays ^ m_client_arrays) : all;
  switch_client_arrays(changed & arrays, true);
  switch_client_arrays(changed & ~arrays, false);
  m_client_arrays = arrays;
  m_client_arrays_known = true;
}

void Context::keep_client_arrays(bool keep)
{
  m_keep_client_arrays = keep;
  // Turning keeping off also switches every array off.
  if (!keep) draw_client_arrays(0);
}

void Context::enable_client_arrays(unsigned arrays)
{
  // Without a current context the arrays are switched on directly, and no cache is touched.
  if (s_current_context) s_current_context->draw_client_arrays(arrays);
  else switch_client_arrays(arrays, true);
}

void Context::release_client_arrays(unsigned arrays)
{
  // With a current context that keeps arrays nothing changes; otherwise all arrays go off, not
  // only the ones named.
  if (!s_current_context) switch_client_arrays(arrays, false);
  else if (!s_current_context->m_keep_client_arrays) s_current_context->draw_client_arrays(0);
}

// Light slots ----------------------------------------------------------------

void Context::enable_light(int slot, bool on) { set_enabled(GL_LIGHT0 + slot, on); }

int Context::get_light_target(Light_interface* light, const Matrix4f& matrix, int& known)
{
  // known is set to the slot only when the light already sits there, enabled as asked and under
  // the same matrix, so the caller can skip resending its parameters. The return value is the
  // slot, or -1. light must not be null.
  known = -1;
  const bool on = light->get_on();
  Light_slot* slots = m_light_slots[m_light_level];

  for (int i = 0; i < s_num_light_slots; ++i) {
    Light_slot& slot = slots[i];
    if (slot.m_owner != light) continue;
    if (slot.m_enabled == on && equal(slot.m_matrix, matrix)) {
      known = i;
      return i;
    }
    // A light found under another matrix or on/off state keeps its slot, and only the changed
    // parts are updated.
    if (slot.m_enabled != on) {
      enable_light(i, on);
      slot.m_enabled = on;
    }
    slot.m_matrix = matrix;
    return i;
  }

  // A free slot, else the highest-numbered one whose light is off.
  int target = -1;
  // The lowest free slot is preferred; otherwise the highest-numbered slot whose light is off is
  // taken over from its owner.
  for (int i = 0; i < s_num_light_slots && target < 0; ++i)
    if (!slots[i].m_owner) target = i;
  for (int i = s_num_light_slots - 1; i >= 0 && target < 0; --i)
    if (!slots[i].m_enabled) target = i;
  // When every slot is owned and on, the light is not placed, and the message appears only with
  // graphics tracing on.
  if (target < 0) {
    if (Trace::get_instance()->is_enabled(Trace::GRAPHICS))
      std::cout << "Context::get_light_target(): no light slot left, light not placed"
                << std::endl;
    return -1;
  }

  Light_slot& slot = slots[target];
  slot.m_owner = light;
  enable_light(target, on);
  slot.m_enabled = on;
  slot.m_matrix = matrix;
  return target;
}

void Context::push_lights()
{
  // Once a push is refused, every later push is refused and counted as well, so the matching pops
  // unwind the count before any level is popped. Only the first refusal prints a message.
  if (m_refused_light_pushes > 0 || m_light_level + 1 >= s_stack_depth) {
    if (m_refused_light_pushes++ == 0)
      std::cerr << "Context::push_lights(): light stack full (" << s_stack_depth
                << " levels)" << std::endl;
    return;
  }
  // The next level starts as a copy, so pop_lights can compare the slots used inside against the
  // level below.
  std::copy(m_light_slots[m_light_level], m_light_slots[m_light_level] + s_num_light_slots,
            m_light_slots[m_light_level + 1]);
  ++m_light_level;
}

void Context::pop_lights()
{
  if (m_refused_light_pushes > 0) {
    --m_refused_light_pushes;
    return;
  }
  if (m_light_level == 0) {
    std::cerr << "Context::pop_lights(): light stack empty" << std::endl;
    return;
  }
  const Light_slot* slots = m_light_slots[m_light_level];
  const Light_slot* below = m_light_slots[m_light_level - 1];
  // For each light that is on at this level: if its owner had no slot below, slot i is switched
  // off; if the owner had a slot there but was off, OpenGL light j is switched off. Lights that
  // were on below stay on.
  for (int i = 0; i < s_num_light_slots; ++i) {
    if (!slots[i].m_owner || !slots[i].m_enabled) continue;
    int j = 0;
    while (j < s_num_light_slots && below[j].m_owner != slots[i].m_owner) ++j;
    if (j == s_num_light_slots) enable_light(i, false);
    else if (!below[j].m_enabled) enable_light(j, false);
  }
  --m_light_level;
}

void Context::disable_light_targets()
{
  for (int i = 0; i < s_num_light_slots; ++i) {
    Light_slot& slot = m_light_slots[m_light_level][i];
    // Only slots of the current level are touched, and they keep their owners.
    if (!slot.m_enabled) continue;
    enable_light(i, false);
    slot.m_enabled = false;
  }
}

Light_interface* Context::get_light(int i) const
{
  if (i < 0 || i >= s_num_light_slots) return nullptr;
  return m_light_slots[m_light_level][i].m_owner;
}

void Context::disable_light(Light_interface* light)
{
  // Goes through the most recently constructed context, not the current one, and does nothing when
  // there is none.
  if (s_context) s_context->disable_light_target(light);
}

void Context::disable_light_target(Light_interface* light)
{
  if (!light) return;
  for (int i = 0; i < s_num_light_slots; ++i) {
    Light_slot& slot = m_light_slots[m_light_level][i];
    // Every enabled slot this light owns at the current level is switched off; the light keeps
    // ownership of it.
    if (slot.m_owner != light || !slot.m_enabled) continue;
    enable_light(i, false);
    slot.m_enabled = false;
  }
}

// State stack ----------------------------------------------------------------

void Context::push_state()
{
  // Lights are pushed before the stack check, so a refused state push still pushes or refuses
  // lights, and the matching pop_state pops them in both cases.
  push_lights();
  if (m_refused_state_pushes > 0 || m_state_level + 1 >= s_stack_depth) {
    if (m_refused_state_pushes++ == 0)
      std::cerr << "Context::push_state(): state stack full (" << s_stack_depth
                << " levels)" << std::endl;
    return;
  }
  // The new level starts as a copy of the current record, masks included.
  m_states[m_state_level + 1] = *m_current_state;
  ++m_state_level;
  m_current_state = &m_states[m_state_level];
}

void Context::pop_state()
{
  if (m_refused_state_pushes > 0) {
    --m_refused_state_pushes;
    pop_lights();
    return;
  }
  if (m_state_level == 0) {
    std::cerr << "Context::pop_state(): state stack empty" << std::endl;
    return;
  }
  Gfx& below = m_states[m_state_level - 1];
  Gfx& current = *m_current_state;
  // Elements pending in m_requested, or set by the appearance at this level, that are not set at
  // the level below get their requested values back. The level below's appearance elements are
  // then drawn again from its own record.
  const Bit_mask mask =
    (m_requested.m_pending_mask | current.m_app_mask) & ~below.m_app_mask;
  draw_state_elements(mask, m_requested);
  m_requested.m_pending_mask &= ~mask;
  draw_state_elements(below.m_app_mask, below);
  below.m_pending_mask &= ~below.m_app_mask;

  // The level below takes what OpenGL now holds, so that its shadow does not
  // lie about what was drawn at the level above.
  const Bit_mask below_pending = below.m_pending_mask;
  const Bit_mask below_app = below.m_app_mask;
  below = current;
  below.m_pending_mask = below_pending;
  below.m_app_mask = below_app;

  --m_state_level;
  m_current_state = &below;
  pop_lights();
}

// Override stacks ------------------------------------------------------------

void Context::push_override_appearance(Gfx* appearance)
{
  // The top index stays below s_stack_depth; a push beyond it is dropped with a message and the
  // stack is left unchanged.
  if (m_override_app_top + 1 >= s_stack_depth) {
    std::cerr << "overflow in Context override appearance stack";
    return;
  }
  m_override_apps[++m_override_app_top] = appearance;
}

Gfx* Context::pop_override_appearance()
{
  // Underflow returns null after a message.
  if (m_override_app_top < 0) {
    std::cerr << "underflow in Context override appearance stack";
    return nullptr;
  }
  return m_override_apps[m_override_app_top--];
}

void Context::push_override_geo_prop(Override_geo_prop* prop)
{
  if (m_override_geo_prop_top + 1 >= s_stack_depth) {
    std::cerr << "overflow in Context override geometry property stack";
    return;
  }
  m_override_geo_props[++m_override_geo_prop_top] = prop;
}

Override_geo_prop* Context::pop_override_geo_prop()
{
  if (m_override_geo_prop_top < 0) {
    std::cerr << "underflow in Context override geometry property stack";
    return nullptr;
  }
  Gfx& shadow = *m_current_state;
  // The four geometry elements are set to out-of-range values in the shadow, so the next draw of
  // each one differs and is sent again.
  shadow.m_cull_face = static_cast<Gfx::Cull_face>(-1);
  shadow.m_light_model_sides = static_cast<Gfx::Light_model_sides>(-1);
  shadow.m_line_width = -1.0f;
  shadow.m_point_size = -1.0f;
  return m_override_geo_props[m_override_geo_prop_top--];
}

} // namespace VESK
