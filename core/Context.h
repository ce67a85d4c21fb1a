#ifndef VESK_CONTEXT_H
#define VESK_CONTEXT_H

#include "core/Gfx.h"
#include "core/Matrix4f.h"
#include "core/Vector4f.h"

namespace VESK {

class Viewpoint_interface;
class Light_interface;
class Override_geo_prop;
template <class T> struct Element_row;

/*! @brief The OpenGL state shadow of one GL window.
 *
 * Everything the library draws changes render state through the context,
 * so that OpenGL is called only when a value really changes:
 * - the `draw_*` operations compare with the current shadow and call OpenGL
 *   only when the value differs;
 * - the `set_*` operations only record a request in the requested record;
 *   the next `draw_app` draws it;
 * - `draw_app` applies an appearance: the elements it sets take its values,
 *   the elements the previous appearance set and it does not go back to the
 *   requested values, everything else keeps its present state.
 *
 * It also maps light nodes onto the eight OpenGL lights (a stack of 16
 * levels of eight slots), keeps a 16-level stack of shadow records, two
 * bounded override stacks, the viewport, the frame-buffer bit depths and
 * the camera of the frame being drawn.
 *
 * Construction reads the bit depths from OpenGL, so a GL context must be
 * current. The scene graph then requests depth test and back-face culling
 * and calls `draw_app(nullptr)`, after which OpenGL and the shadow agree.
 * The context owns nothing but its records.
 */
class Context {
public:
  //! Depth of the state, light and override stacks.
  static const int s_stack_depth = 16;
  //! OpenGL lights per level of the light stack; slot i is GL_LIGHT0 + i.
  static const int s_num_light_slots = 8;

  Context();
  /*! Clears `s_context`, and `s_current_context` when it is this context. */
  virtual ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  /// \name Current context
  /// @{
  /*! Makes this context current (nothing when it already is): the shadow
   *  becomes the record of the current state level, the viewport is read
   *  from OpenGL while unknown, and the light-model ambient (0, 0, 0, 1) and
   *  local-viewer settings are sent. */
  void make_current();
  //! Forgets the current context.
  static void release_current();
  //! Forgets the current context if it is this one.
  void delete_context();
  //! Does nothing: the window manager swaps the buffers.
  void swap_buffers() {}
  //! The context last made current, or null.
  static Context* get_current_context() { return s_current_context; }
  //! The context most recently constructed (null once any context is destroyed).
  static Context* get_context() { return s_context; }
  /// @}

  /// \name Appearances
  /// @{
  /*! Applies the appearance whose own record is \p appearance (its pending
   *  mask is the appearance's pending mask, its appearance mask the elements
   *  it sets), or, with null, draws the pending requests. The drawn bits are
   *  cleared from the pending masks. Applying the last appearance again with
   *  nothing pending calls no OpenGL. */
  void draw_app(Gfx* appearance);
  /*! Draws the elements of \p mask from the record \p source through the
   *  immediate operations, bit 0 first. Elements 0-24 and 26-31 are drawn;
   *  element 25 (fog) never is. */
  void draw_state_elements(Bit_mask mask, const Gfx& source);
  /*! As `draw_state_elements`, from an appearance's own record: only elements
   *  0-24, 26 and 27 (an appearance never draws cull face, light-model sides,
   *  line width or point size). */
  void draw_app_elements(Bit_mask mask, const Gfx& appearance);
  //! The appearance last applied (null after a merge with an override).
  const Gfx* get_last_app() const { return m_last_app; }
  /// @}

  /// \name Immediate operations: OpenGL is called only when the value differs from the shadow
  /// @{
  //! Stores the texture; draws it when not null (again while it is dirty).
  void draw_texture(Texture_interface* texture);
  //! Stored only.
  void draw_tex_mode(Gfx::Tex_mode mode);
  void draw_tex_blend_color(const Vector4f& color);
  /*! DECAL over a texture of one or two components (which OpenGL leaves
   *  undefined) shows the texture's colour and the fragment's alpha, as
   *  DECAL does over an RGB texture, through the combine mode; of its
   *  settings, only those OpenGL does not hold already are sent. */
  void draw_tex_env(Gfx::Tex_env env);
  //! Stores the generator; draws it when not null.
  void draw_tex_gen(Tex_gen_interface* tex_gen);
  void draw_shade_model(Gfx::Shade_model model);
  //! Stored; drawn (stipple and blend pair) only while transparency is enabled.
  void draw_transp_mode(Gfx::Transparency_mode mode);
  //! ALWAYS disables the alpha test; any other function enables it.
  void draw_alpha_func(Gfx::Alpha_func func);
  void draw_alpha_ref(float ref);
  //! Stored only.
  void draw_blend_color(const Vector4f& color);
  //! GL_BLEND is on exactly when the blend pair is not (ONE, ZERO).
  void draw_src_blend_func(Gfx::Src_blend_func func);
  void draw_dst_blend_func(Gfx::Dst_blend_func func);
  //! The source step, then the destination step.
  void draw_blend_funcs(Gfx::Src_blend_func src, Gfx::Dst_blend_func dst);
  void draw_color_mask(const Vector4ub& mask);
  void draw_depth_func(Gfx::Depth_func func);
  void draw_depth_mask(bool on);
  void draw_poly_mode(Gfx::Poly_mode mode);
  //! 0xffff disables line stippling.
  void draw_line_stipple_pattern(unsigned pattern);
  //! Sent only while a pattern other than 0xffff is in force.
  void draw_line_stipple_factor(unsigned factor);
  void draw_tex_transform(const Matrix4f& matrix);
  /*! Sends \p front for the front face (both faces when it is also \p back),
   *  unless it is the shadow's material already and reports no change. */
  void draw_material(Material_interface* front, Material_interface* back);
  /*! Sends \p back for the back face when it is not null and differs from
   *  \p front, unless it is the shadow's back material already and reports
   *  no change. */
  void draw_back_material(Material_interface* front, Material_interface* back);
  void draw_tex_enable(bool on);
  //! On: enables generation of the coordinates the shadow's generator generates.
  void draw_tex_gen_enable(bool on);
  void draw_light_enable(bool on);
  void draw_transp_enable(bool on);
  //! Stored only; fog is never drawn.
  void draw_fog_enable(bool on);
  void draw_depth_enable(bool on);
  /*! 1: colour material for ambient and diffuse of both faces; otherwise off,
   *  and the shadow's materials are sent again. */
  void draw_material_mode_enable(Gfx::Material_mode mode);
  void draw_cull_face(Gfx::Cull_face face);
  void draw_light_model_sides(Gfx::Light_model_sides sides);
  //! Also hands the width to the PostScript/PDF exporter.
  void draw_line_width(float width);
  //! Also hands the size to the PostScript/PDF exporter.
  void draw_point_size(float size);
  /// @}

  /// \name Deferred operations: recorded in the requested state, drawn by the next `draw_app`
  /// @{
  void set_texture(Texture_interface* texture);
  void set_tex_mode(Gfx::Tex_mode mode);
  void set_tex_blend_color(const Vector4f& color);
  void set_tex_env(Gfx::Tex_env env);
  void set_tex_gen(Tex_gen_interface* tex_gen);
  void set_shade_model(Gfx::Shade_model model);
  /*! Also stores, without marking it pending, the blend pair the mode
   *  implies: (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) for modes 1 and 2, (ONE, ZERO)
   *  for mode 3. */
  void set_transp_mode(Gfx::Transparency_mode mode);
  void set_alpha_func(Gfx::Alpha_func func);
  void set_alpha_ref(float ref);
  void set_blend_color(const Vector4f& color);
  void set_src_blend_func(Gfx::Src_blend_func func);
  void set_dst_blend_func(Gfx::Dst_blend_func func);
  //! Stores the blend pair without marking it pending.
  void set_blend_funcs(Gfx::Src_blend_func src, Gfx::Dst_blend_func dst);
  void set_color_mask(const Vector4ub& mask);
  void set_depth_func(Gfx::Depth_func func);
  void set_depth_mask(bool on);
  void set_poly_mode(Gfx::Poly_mode mode);
  void set_line_stipple_pattern(unsigned pattern);
  void set_line_stipple_factor(unsigned factor);
  void set_tex_transform(const Matrix4f& matrix);
  void set_material(Material_interface* material);
  void set_back_material(Material_interface* material);
  void set_tex_enable(bool on);
  void set_tex_gen_enable(bool on);
  void set_light_enable(bool on);
  /*! Also stores, without marking it pending, the blend pair that goes with
   *  the requested transparency mode: on, (ONE, ZERO) for modes 0 and 3 and
   *  (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) for modes 1 and 2; off, (ONE, ZERO) for
   *  modes 1 and 2. */
  void set_transp_enable(bool on);
  void set_fog_enable(bool on);
  void set_depth_enable(bool on);
  void set_material_mode_enable(Gfx::Material_mode mode);
  void set_cull_face(Gfx::Cull_face face);
  void set_light_model_sides(Gfx::Light_model_sides sides);
  void set_line_width(float width);
  void set_point_size(float size);
  /// @}

  /// \name Immediate switches outside the record (OpenGL is called only on change)
  /// @{
  //! GL_NORMALIZE.
  void set_normalize_enable(bool on);
  //! Whether GL_NORMALIZE is on, from the shadow.
  bool get_normalize_enable() const { return m_normalize; }
  //! GL_LIGHT_MODEL_LOCAL_VIEWER.
  void set_local_viewer(bool on);
  /// @}

  /// \name Material colours and light parameters, shadowed value by value
  /// @{
  //! A colour (or, for the shininess, the exponent in the first float) of a material.
  enum Material_component { MC_AMBIENT = 0, MC_DIFFUSE, MC_SPECULAR, MC_EMISSION, MC_SHININESS,
                            NUM_MATERIAL_COMPONENTS };
  /*! Sends one component of the material of \p face (0 front, 1 back, 2
   *  both) for the faces whose shadow holds another value. While colour
   *  material is on, ambient and diffuse follow the current colour: they are
   *  sent every time and stay unknown. */
  void draw_material_component(int face, Material_component component, const Vector4f& value);
  //! A parameter of an OpenGL light.
  enum Light_parameter { LP_AMBIENT = 0, LP_DIFFUSE, LP_SPECULAR, LP_POSITION, LP_SPOT_DIRECTION,
                         LP_SPOT_EXPONENT, LP_SPOT_CUTOFF, LP_CONSTANT_ATTENUATION,
                         LP_LINEAR_ATTENUATION, LP_QUADRATIC_ATTENUATION, NUM_LIGHT_PARAMETERS };
  /*! Sends one parameter of GL_LIGHT0 + \p slot when it differs from the
   *  shadow (a single value in the first float). The position and the spot
   *  direction are transformed by the modelview matrix: they count as the
   *  same only when sent under the same \p modelview; null means the
   *  modelview is not known, and the value is sent and stays unknown.
   *  \pre 0 <= slot < 8 */
  void draw_light_parameter(int slot, Light_parameter parameter, const Vector4f& value,
                            const Matrix4f* modelview = nullptr);
  /// @}

  /// \name Current colour, shadowed like the render state
  /// @{
  //! Sends the colour when it differs from the shadow's (or the shadow's is unknown).
  void draw_color(const Vector4f& color);
  /*! Makes the shadowed colour unknown, so that the next `draw_color` sends
   *  its colour: for code that changes the current colour itself (colours per
   *  vertex or face, colour arrays, selection colours). */
  void invalidate_color() { m_color.m_known = false; }
  //! `invalidate_color` on the current context, if there is one.
  static void invalidate_current_color();
  /// @}

  /// \name Client arrays, shadowed like the render state
  /// @{
  //! The client arrays of drawing from arrays, as bits of a set.
  enum Client_array { CA_VERTEX = 1, CA_NORMAL = 2, CA_COLOR = 4, CA_TEX_COORD = 8 };
  /*! Enables exactly the client arrays of the set \p arrays and disables the
   *  others, calling OpenGL only for those whose state differs from the
   *  shadow (all four the first time, and again after another context was
   *  current). */
  void draw_client_arrays(unsigned arrays);
  /*! While kept, the arrays a mesh releases stay enabled, so that the next
   *  mesh that uses the same set switches nothing; ending the keep disables
   *  every array, as OpenGL had them before. The frame collector keeps them
   *  while it draws the shapes of a frame. */
  void keep_client_arrays(bool keep);
  /*! Before a draw from client arrays: enables exactly \p arrays (the others
   *  off) through the shadow of the current context, or, without one,
   *  enables \p arrays directly. Every switch of a client array in the
   *  library goes through here and `release_client_arrays`, so that the
   *  shadow never lies. */
  static void enable_client_arrays(unsigned arrays);
  /*! After a draw from client arrays: disables \p arrays again, unless the
   *  current context keeps them for the next mesh. */
  static void release_client_arrays(unsigned arrays);
  /// @}

  /// \name Records
  /// @{
  //! The shadow of the current state level: what OpenGL holds.
  const Gfx& get_current_state() const { return *m_current_state; }
  //! The requested record.
  const Gfx& get_requested_state() const { return m_requested; }
  /// @}

  /// \name Viewport and clears (not shadowed)
  /// @{
  //! Stores the viewport; calls glViewport only when a value changed.
  void set_viewport(unsigned x, unsigned y, unsigned width, unsigned height);
  void get_viewport(unsigned& x, unsigned& y, unsigned& width, unsigned& height) const;
  //! Width / height, 1 when the height is 0.
  float get_aspect_ratio() const;
  /*! One glClear: bit 0 of \p mask clears the colour buffer to (0, 0, 0, 1),
   *  bit 1 the depth buffer to 1. The clear colour and depth are sent only
   *  when they differ from the values this context sent last. */
  void clear(unsigned mask);
  //! As above, clearing the colour to (r, g, b, a).
  void clear(unsigned mask, float r, float g, float b, float a);
  void clear(unsigned mask, const Vector4f& color);
  void clear_color_depth_buffer() { clear(3); }
  void clear_color_depth_buffer(const Vector4f& color) { clear(3, color); }
  void clear_depth_buffer() { clear(2); }
  void clear_color_buffer() { clear(1); }
  /// @}

  /// \name Light slots
  /// @{
  /*! The OpenGL light slot (0-7) of \p light at the current level. A light
   *  that owns a slot keeps it: \p known is set to the slot when neither the
   *  on flag nor \p matrix changed (the caller may skip sending the light's
   *  parameters), otherwise the slot is switched and updated. A new light
   *  takes the first free slot, else the highest-numbered slot whose light is
   *  off. \p known is -1 unless set to the slot.
   *  \return the slot, or -1 when all eight slots belong to lights that are
   *  on: the light is not placed. */
  int get_light_target(Light_interface* light, const Matrix4f& matrix, int& known);
  /*! Pushes a copy of the current level. A push beyond the depth is refused
   *  (reported on std::cerr); the matching pop then does nothing. */
  void push_lights();
  /*! Switches off the GL lights that the current level enabled and the level
   *  below does not, then returns to the level below. Switches nothing on. */
  void pop_lights();
  //! Switches off every enabled GL light of the current level; the owners stay.
  void disable_light_targets();
  //! The light in slot \p i of the current level; null outside 0..7.
  Light_interface* get_light(int i) const;
  //! Switches off the slots of \p light at the current level of `get_context()`.
  static void disable_light(Light_interface* light);
  //! Switches off the slots of \p light at the current level of this context.
  void disable_light_target(Light_interface* light);
  /// @}

  /// \name State stack
  /// @{
  /*! Pushes the light stack and copies the current shadow, masks included,
   *  to the next level. A push beyond the depth is refused (reported on
   *  std::cerr); the matching pop then does nothing. */
  void push_state();
  /*! Draws back the state of the level below and returns to it, then pops
   *  the light stack. */
  void pop_state();
  /// @}

  /// \name Override stacks
  /// @{
  //! Pushes unless 16 entries are held (then reported on std::cerr).
  void push_override_appearance(Gfx* appearance);
  //! The top entry, removed; null on an empty stack (reported on std::cerr).
  Gfx* pop_override_appearance();
  void push_override_geo_prop(Override_geo_prop* prop);
  /*! The top entry, removed; null on an empty stack. Makes the shadow's cull
   *  face, light-model sides, line width and point size unknown, so that the
   *  next request for any of them is drawn. */
  Override_geo_prop* pop_override_geo_prop();
  /// @}

  /// \name Camera of the frame being drawn
  /// @{
  void set_active_camera(Viewpoint_interface* camera) { m_camera = camera; }
  Viewpoint_interface* get_active_camera() const { return m_camera; }
  /// @}

  /// \name Frame-buffer bit depths, read at construction
  /// @{
  int get_red_bits() const { return m_red_bits; }
  int get_green_bits() const { return m_green_bits; }
  int get_blue_bits() const { return m_blue_bits; }
  int get_alpha_bits() const { return m_alpha_bits; }
  int get_accum_red_bits() const { return m_accum_red_bits; }
  int get_accum_green_bits() const { return m_accum_green_bits; }
  int get_accum_blue_bits() const { return m_accum_blue_bits; }
  int get_accum_alpha_bits() const { return m_accum_alpha_bits; }
  int get_depth_bits() const { return m_depth_bits; }
  int get_stencil_bits() const { return m_stencil_bits; }
  /// @}

private:
  //! One OpenGL light of one level of the light stack.
  struct Light_slot {
    Light_interface* m_owner = nullptr;  // not owned; null when free
    bool m_enabled = false;              // the GL light is switched on
    Matrix4f m_matrix;                   // under which the light was last placed
  };

  /*! Stores \p value in the current shadow's \p member; whether it
   *  differed. The one comparison of every immediate operation. */
  template <class T> bool change(T Gfx::*member, const T& value);
  /*! The immediate operation of an element that is compared, stored and
   *  sent: \p row names the member and the GL call. */
  template <class T> void draw_row(const Element_row<T>& row, const T& value);

  //! Draws the set bits of \p mask, restricted to \p drawable, from \p source.
  void draw_elements(Bit_mask mask, Bit_mask drawable, const Gfx& source);
  //! Draws element \p e from \p source.
  void draw_element(Gfx::Element e, const Gfx& source);
  //! The stipple and blend pair of \p mode with transparency on or off.
  void draw_transparency(Gfx::Transparency_mode mode, bool enabled);
  /*! Sends the texture environment mode of the shadow's environment and
   *  texture when OpenGL holds another, and with the combine mode the
   *  combine settings OpenGL does not hold yet. */
  void send_tex_env();
  //! Switches GL_LIGHT0 + slot on or off.
  static void enable_light(int slot, bool on);

  static Context* s_current_context;
  static Context* s_context;

  Gfx* m_override_apps[s_stack_depth];              // not owned
  int m_override_app_top;                           // -1 when empty
  Override_geo_prop* m_override_geo_props[s_stack_depth]; // not owned
  int m_override_geo_prop_top;                      // -1 when empty

  Light_slot m_light_slots[s_stack_depth][s_num_light_slots];
  int m_light_level;
  int m_refused_light_pushes;  // pushes beyond the depth, matched by pops that do nothing

  Gfx m_states[s_stack_depth];
  int m_state_level;
  int m_refused_state_pushes;  // as for the light stack
  Gfx* m_current_state;        // the record of the current level

  Gfx m_requested;

  bool m_normalize;
  bool m_local_viewer;

  unsigned m_client_arrays;     // the enabled set, while known
  bool m_client_arrays_known;
  bool m_keep_client_arrays;

  Vector4f m_clear_color;       // the clear values, while known
  bool m_clear_color_known;
  bool m_clear_depth_known;     // the clear depth is always 1

  //! One shadowed value: unknown until first sent.
  struct Shadow_value {
    Vector4f m_value;
    Matrix4f m_modelview;   // positions and directions only
    bool m_known = false;
  };
  Shadow_value m_material_components[2][NUM_MATERIAL_COMPONENTS];  // front, back
  Shadow_value m_light_parameters[s_num_light_slots][NUM_LIGHT_PARAMETERS];
  Shadow_value m_color;

  unsigned m_viewport_x, m_viewport_y, m_viewport_width, m_viewport_height;
  bool m_viewport_known;

  // The texture environment mode OpenGL holds: the shadow's environment,
  // or GL_COMBINE where DECAL meets a texture of one or two components.
  unsigned m_tex_env_mode;
  // The combine settings OpenGL holds: its initial ones until DECAL first
  // takes the combine mode and sends those it needs. Nothing else in the
  // library sends them.
  static const int s_num_combine_settings = 6;
  int m_combine_settings[s_num_combine_settings];

  const Gfx* m_last_app;       // not owned; only compared
  Viewpoint_interface* m_camera; // not owned

  int m_red_bits, m_green_bits, m_blue_bits, m_alpha_bits;
  int m_accum_red_bits, m_accum_green_bits, m_accum_blue_bits, m_accum_alpha_bits;
  int m_depth_bits, m_stencil_bits;
};

} // namespace VESK

#endif
