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
  //! The elements by bit number.
  enum Element {
    TEXTURE = 0, TEX_MODE, TEX_BLEND_COLOR, TEX_ENV, TEX_GEN, SHADE_MODEL, TRANSP_MODE,
    ALPHA_FUNC, ALPHA_REF, BLEND_COLOR, SRC_BLEND_FUNC, DST_BLEND_FUNC, COLOR_MASK,
    DEPTH_FUNC, DEPTH_MASK, POLY_MODE, LINE_STIPPLE_PATTERN, LINE_STIPPLE_FACTOR,
    TEX_TRANSFORM, MATERIAL, BACK_MATERIAL, TEX_ENABLE, TEX_GEN_ENABLE, LIGHT_ENABLE,
    TRANSP_ENABLE, FOG_ENABLE, DEPTH_ENABLE, MATERIAL_MODE_ENABLE, CULL_FACE,
    LIGHT_MODEL_SIDES, LINE_WIDTH, POINT_SIZE,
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
  /// @{
  void set_texture(Texture_interface* texture);
  void set_tex_mode(Tex_mode mode);
  void set_tex_blend_color(const Vector4f& color);
  void set_tex_env(Tex_env env);
  void set_tex_gen(Tex_gen_interface* tex_gen);
  void set_shade_model(Shade_model model);
  void set_transp_mode(Transparency_mode mode);
  void set_alpha_func(Alpha_func func);
  void set_alpha_ref(float ref);
  void set_blend_color(const Vector4f& color);
  void set_src_blend_func(Src_blend_func func);
  void set_dst_blend_func(Dst_blend_func func);
  void set_color_mask(const Vector4ub& mask);
  void set_depth_func(Depth_func func);
  void set_depth_mask(bool on);
  void set_poly_mode(Poly_mode mode);
  void set_line_stipple_pattern(unsigned pattern);
  void set_line_stipple_factor(unsigned factor);
  void set_tex_transform(const Matrix4f& matrix);
  void set_material(Material_interface* material);
  void set_back_material(Material_interface* material);
  void set_tex_enable(bool on);
  void set_tex_gen_enable(bool on);
  void set_light_enable(bool on);
  void set_transp_enable(bool on);
  void set_fog_enable(bool on);
  void set_depth_enable(bool on);
  void set_material_mode_enable(Material_mode mode);
  void set_cull_face(Cull_face face);
  void set_light_model_sides(Light_model_sides sides);
  void set_line_width(float width);
  void set_point_size(float size);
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
