#ifndef VESK_GFX_H
#define VESK_GFX_H

#include "core/Matrix4f.h"
#include "core/Vector4f.h"
#include "core/Vector4ub.h"

#include <cstdint>

namespace VESK {

class Material_interface;
class Tex_gen_interface;
class Texture_interface;

//! A set of render-state elements: bit n stands for element n of `Gfx`.
typedef std::uint64_t Bit_mask;

/*! The render-state elements, one row each in bit order: the element, its
 *  name (the member is `m_` and the setter `set_` followed by the name), the
 *  setter's parameter type, the default (OpenGL's initial state) and how the
 *  render context draws it from a record (`VALUE`: `draw_` and the name with
 *  the member; `MATERIALS`: `draw_` and the name with the front and back
 *  materials; `NEVER`: not drawn). Every per-element operation of `Gfx` and
 *  the context's drawing of a record are made from this table. */
#define VESK_GFX_ELEMENTS(ROW)                                                              \
  ROW(TEXTURE, texture, Texture_interface*, nullptr, VALUE)                                 \
  ROW(TEX_MODE, tex_mode, Tex_mode, TM_DEFAULT, VALUE)                                      \
  ROW(TEX_BLEND_COLOR, tex_blend_color, const Vector4f&, Vector4f(0, 0, 0, 0), VALUE)       \
  ROW(TEX_ENV, tex_env, Tex_env, TENV_MODULATE, VALUE)                                      \
  ROW(TEX_GEN, tex_gen, Tex_gen_interface*, nullptr, VALUE)                                 \
  ROW(SHADE_MODEL, shade_model, Shade_model, SM_SMOOTH, VALUE)                              \
  ROW(TRANSP_MODE, transp_mode, Transparency_mode, TRANSP_BLEND_DEFAULT, VALUE)             \
  ROW(ALPHA_FUNC, alpha_func, Alpha_func, AF_ALWAYS, VALUE)                                 \
  ROW(ALPHA_REF, alpha_ref, float, 0.0f, VALUE)                                             \
  ROW(BLEND_COLOR, blend_color, const Vector4f&, Vector4f(0, 0, 0, 0), VALUE)               \
  ROW(SRC_BLEND_FUNC, src_blend_func, Src_blend_func, SBF_ONE, VALUE)                       \
  ROW(DST_BLEND_FUNC, dst_blend_func, Dst_blend_func, DBF_ZERO, VALUE)                      \
  ROW(COLOR_MASK, color_mask, const Vector4ub&, Vector4ub(255, 255, 255, 255), VALUE)       \
  ROW(DEPTH_FUNC, depth_func, Depth_func, DF_LESS, VALUE)                                   \
  ROW(DEPTH_MASK, depth_mask, bool, true, VALUE)                                            \
  ROW(POLY_MODE, poly_mode, Poly_mode, PM_FILL, VALUE)                                      \
  ROW(LINE_STIPPLE_PATTERN, line_stipple_pattern, unsigned, 0xffffu, VALUE)                 \
  ROW(LINE_STIPPLE_FACTOR, line_stipple_factor, unsigned, 1u, VALUE)                        \
  ROW(TEX_TRANSFORM, tex_transform, const Matrix4f&, Matrix4f(), VALUE)                     \
  ROW(MATERIAL, material, Material_interface*, nullptr, MATERIALS)                          \
  ROW(BACK_MATERIAL, back_material, Material_interface*, nullptr, MATERIALS)                \
  ROW(TEX_ENABLE, tex_enable, bool, false, VALUE)                                           \
  ROW(TEX_GEN_ENABLE, tex_gen_enable, bool, false, VALUE)                                   \
  ROW(LIGHT_ENABLE, light_enable, bool, false, VALUE)                                       \
  ROW(TRANSP_ENABLE, transp_enable, bool, false, VALUE)                                     \
  ROW(FOG_ENABLE, fog_enable, bool, false, NEVER)                                           \
  ROW(DEPTH_ENABLE, depth_enable, bool, false, VALUE)                                       \
  ROW(MATERIAL_MODE_ENABLE, material_mode_enable, Material_mode, MM_OFF, VALUE)             \
  ROW(CULL_FACE, cull_face, Cull_face, CF_NONE, VALUE)                                      \
  ROW(LIGHT_MODEL_SIDES, light_model_sides, Light_model_sides, LMS_ONE_SIDED, VALUE)        \
  ROW(LINE_WIDTH, line_width, float, 1.0f, VALUE)                                           \
  ROW(POINT_SIZE, point_size, float, 1.0f, VALUE)

/*! @brief The record of the 32 render-state elements that appearances control.
 *
 * Two masks, then the elements. The render context keeps one record as the
 * requested state and one per state level as the shadow of what OpenGL
 * holds; every appearance keeps its own record, the state it sets.
 *
 * - The pending mask holds the elements changed in this record and not yet
 *   drawn; the setters below set their element's bit.
 * - The appearance mask: in a shadow record, the elements that the last
 *   applied appearance set itself; in an appearance's own record, the
 *   elements that the appearance sets (its override mask).
 *
 * The defaults are OpenGL's initial state, so a fresh shadow matches a fresh
 * GL context. Enumerations keep their numeric values (scene files and
 * programs use them); -1 in an enumerated element or -1.0 in a width means
 * "unknown", so that the next request for it is drawn.
 */
class Gfx {
public:
  //! The elements by bit number (the rows of `VESK_GFX_ELEMENTS`).
  enum Element {
#define VESK_GFX_ENUMERATOR(ELEMENT, NAME, PARAM, DEFAULT, DRAWN) ELEMENT,
    VESK_GFX_ELEMENTS(VESK_GFX_ENUMERATOR)
#undef VESK_GFX_ENUMERATOR
    NUM_ELEMENTS
  };

  //! Stored only; no OpenGL state depends on it.
  enum Tex_mode : int { TM_DEFAULT = 0 };
  enum Tex_env : int { TENV_MODULATE = 0, TENV_BLEND, TENV_REPLACE, TENV_ADD, TENV_DECAL };
  enum Shade_model : int { SM_FLAT = 0, SM_SMOOTH };
  //! The OpenGL comparison of the same name.
  enum Alpha_func : int {
    AF_NEVER = 0, AF_LESS, AF_EQUAL, AF_LEQUAL, AF_GREATER, AF_NOTEQUAL, AF_GEQUAL, AF_ALWAYS
  };
  //! The OpenGL comparison of the same name.
  enum Depth_func : int {
    DF_NEVER = 0, DF_LESS, DF_EQUAL, DF_LEQUAL, DF_GREATER, DF_NOTEQUAL, DF_GEQUAL, DF_ALWAYS
  };
  enum Src_blend_func : int {
    SBF_ZERO = 0, SBF_ONE, SBF_DST_COLOR, SBF_ONE_MINUS_DST_COLOR, SBF_SRC_ALPHA_SATURATE,
    SBF_SRC_ALPHA, SBF_ONE_MINUS_SRC_ALPHA, SBF_DST_ALPHA, SBF_ONE_MINUS_DST_ALPHA
  };
  enum Dst_blend_func : int {
    DBF_ZERO = 0, DBF_ONE, DBF_SRC_COLOR, DBF_ONE_MINUS_SRC_COLOR, DBF_SRC_ALPHA,
    DBF_ONE_MINUS_SRC_ALPHA, DBF_DST_ALPHA, DBF_ONE_MINUS_DST_ALPHA
  };
  enum Poly_mode : int { PM_POINT = 0, PM_LINE, PM_FILL };
  //! 0: no culling; otherwise the faces culled.
  enum Cull_face : int { CF_NONE = 0, CF_FRONT, CF_BACK, CF_FRONT_AND_BACK };
  //! 0 and 3: screen door (polygon stipple); 1 and 2: blended.
  enum Transparency_mode : int {
    TRANSP_SCREEN_DOOR = 0, TRANSP_BLEND, TRANSP_BLEND_DEFAULT, TRANSP_SCREEN_DOOR_ALT
  };
  //! 0: one-sided lighting; any other value: two-sided.
  enum Light_model_sides : int { LMS_ONE_SIDED = 0, LMS_TWO_SIDED };
  //! 1: ambient and diffuse follow the vertex colour; 0: off.
  enum Material_mode : int { MM_OFF = 0, MM_COLOR_MATERIAL };

  //! The bit of element \p e.
  static Bit_mask bit(Element e) { return Bit_mask(1) << e; }
  //! Every bit of a mask.
  static constexpr Bit_mask s_all_bits = ~Bit_mask(0);

  //! Every element at its default (OpenGL's initial state), both masks empty.
  Gfx();

  //! Sets every element to its default; the masks are not touched.
  void set_defaults();

  /// \name Setters: store the value and set the element's pending bit
  /// `set_texture`, `set_tex_mode`, ... one per element, named after it.
  /// @{
#define VESK_GFX_SETTER(ELEMENT, NAME, PARAM, DEFAULT, DRAWN) void set_##NAME(PARAM value);
  VESK_GFX_ELEMENTS(VESK_GFX_SETTER)
#undef VESK_GFX_SETTER
  /// @}

  /*! Copies element \p e from \p other; the masks are not touched.
   *  \pre e < NUM_ELEMENTS */
  void copy_element(Element e, const Gfx& other);

  // The masks, then the elements in this order (not the bit order).
  Bit_mask m_pending_mask;
  Bit_mask m_app_mask;

  float m_alpha_ref;
  Tex_mode m_tex_mode;
  Texture_interface* m_texture;          // not owned
  Vector4f m_tex_blend_color;
  Tex_env m_tex_env;
  Tex_gen_interface* m_tex_gen;          // not owned
  Material_interface* m_material;        // not owned
  Shade_model m_shade_model;
  Transparency_mode m_transp_mode;
  Alpha_func m_alpha_func;
  Vector4f m_blend_color;
  Src_blend_func m_src_blend_func;
  Dst_blend_func m_dst_blend_func;
  Vector4ub m_color_mask;
  Depth_func m_depth_func;
  bool m_depth_mask;
  Poly_mode m_poly_mode;
  Cull_face m_cull_face;
  Light_model_sides m_light_model_sides;
  Material_mode m_material_mode_enable;
  unsigned m_line_stipple_pattern;
  unsigned m_line_stipple_factor;
  Matrix4f m_tex_transform;
  Material_interface* m_back_material;   // not owned
  float m_line_width;
  float m_point_size;
  bool m_tex_enable;
  bool m_tex_gen_enable;
  bool m_light_enable;
  bool m_transp_enable;
  bool m_fog_enable;
  bool m_depth_enable;
};

} // namespace VESK

#endif
