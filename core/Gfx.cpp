#include "core/Gfx.h"

#include <cassert>

namespace VESK {

Gfx::Gfx() : m_pending_mask(0), m_app_mask(0)
{
  set_defaults();
}

void Gfx::set_defaults()
{
  m_alpha_ref = 0.0f;
  m_tex_mode = TM_DEFAULT;
  m_texture = nullptr;
  m_tex_blend_color.set(0.0f, 0.0f, 0.0f, 0.0f);
  m_tex_env = TENV_MODULATE;
  m_tex_gen = nullptr;
  m_material = nullptr;
  m_shade_model = SM_SMOOTH;
  m_transp_mode = TRANSP_BLEND_DEFAULT;
  m_alpha_func = AF_ALWAYS;
  m_blend_color.set(0.0f, 0.0f, 0.0f, 0.0f);
  m_src_blend_func = SBF_ONE;
  m_dst_blend_func = DBF_ZERO;
  m_color_mask.set(255, 255, 255, 255);
  m_depth_func = DF_LESS;
  m_depth_mask = true;
  m_poly_mode = PM_FILL;
  m_cull_face = CF_NONE;
  m_light_model_sides = LMS_ONE_SIDED;
  m_material_mode_enable = MM_OFF;
  m_line_stipple_pattern = 0xffff;
  m_line_stipple_factor = 1;
  m_tex_transform.make_identity();
  m_back_material = nullptr;
  m_line_width = 1.0f;
  m_point_size = 1.0f;
  m_tex_enable = false;
  m_tex_gen_enable = false;
  m_light_enable = false;
  m_transp_enable = false;
  m_fog_enable = false;
  m_depth_enable = false;
}

// Each setter stores the value and marks its element pending.
#define VESK_GFX_SETTER(NAME, TYPE, MEMBER, ELEMENT)                  \
  void Gfx::NAME(TYPE value) { MEMBER = value; m_pending_mask |= bit(ELEMENT); }

VESK_GFX_SETTER(set_texture, Texture_interface*, m_texture, TEXTURE)
VESK_GFX_SETTER(set_tex_mode, Tex_mode, m_tex_mode, TEX_MODE)
VESK_GFX_SETTER(set_tex_blend_color, const Vector4f&, m_tex_blend_color, TEX_BLEND_COLOR)
VESK_GFX_SETTER(set_tex_env, Tex_env, m_tex_env, TEX_ENV)
VESK_GFX_SETTER(set_tex_gen, Tex_gen_interface*, m_tex_gen, TEX_GEN)
VESK_GFX_SETTER(set_shade_model, Shade_model, m_shade_model, SHADE_MODEL)
VESK_GFX_SETTER(set_transp_mode, Transparency_mode, m_transp_mode, TRANSP_MODE)
VESK_GFX_SETTER(set_alpha_func, Alpha_func, m_alpha_func, ALPHA_FUNC)
VESK_GFX_SETTER(set_alpha_ref, float, m_alpha_ref, ALPHA_REF)
VESK_GFX_SETTER(set_blend_color, const Vector4f&, m_blend_color, BLEND_COLOR)
VESK_GFX_SETTER(set_src_blend_func, Src_blend_func, m_src_blend_func, SRC_BLEND_FUNC)
VESK_GFX_SETTER(set_dst_blend_func, Dst_blend_func, m_dst_blend_func, DST_BLEND_FUNC)
VESK_GFX_SETTER(set_color_mask, const Vector4ub&, m_color_mask, COLOR_MASK)
VESK_GFX_SETTER(set_depth_func, Depth_func, m_depth_func, DEPTH_FUNC)
VESK_GFX_SETTER(set_depth_mask, bool, m_depth_mask, DEPTH_MASK)
VESK_GFX_SETTER(set_poly_mode, Poly_mode, m_poly_mode, POLY_MODE)
VESK_GFX_SETTER(set_line_stipple_pattern, unsigned, m_line_stipple_pattern, LINE_STIPPLE_PATTERN)
VESK_GFX_SETTER(set_line_stipple_factor, unsigned, m_line_stipple_factor, LINE_STIPPLE_FACTOR)
VESK_GFX_SETTER(set_tex_transform, const Matrix4f&, m_tex_transform, TEX_TRANSFORM)
VESK_GFX_SETTER(set_material, Material_interface*, m_material, MATERIAL)
VESK_GFX_SETTER(set_back_material, Material_interface*, m_back_material, BACK_MATERIAL)
VESK_GFX_SETTER(set_tex_enable, bool, m_tex_enable, TEX_ENABLE)
VESK_GFX_SETTER(set_tex_gen_enable, bool, m_tex_gen_enable, TEX_GEN_ENABLE)
VESK_GFX_SETTER(set_light_enable, bool, m_light_enable, LIGHT_ENABLE)
VESK_GFX_SETTER(set_transp_enable, bool, m_transp_enable, TRANSP_ENABLE)
VESK_GFX_SETTER(set_fog_enable, bool, m_fog_enable, FOG_ENABLE)
VESK_GFX_SETTER(set_depth_enable, bool, m_depth_enable, DEPTH_ENABLE)
VESK_GFX_SETTER(set_material_mode_enable, Material_mode, m_material_mode_enable,
                MATERIAL_MODE_ENABLE)
VESK_GFX_SETTER(set_cull_face, Cull_face, m_cull_face, CULL_FACE)
VESK_GFX_SETTER(set_light_model_sides, Light_model_sides, m_light_model_sides,
                LIGHT_MODEL_SIDES)
VESK_GFX_SETTER(set_line_width, float, m_line_width, LINE_WIDTH)
VESK_GFX_SETTER(set_point_size, float, m_point_size, POINT_SIZE)

#undef VESK_GFX_SETTER

void Gfx::copy_element(Element e, const Gfx& o)
{
  assert(e < NUM_ELEMENTS);
  switch (e) {
   case TEXTURE: m_texture = o.m_texture; break;
   case TEX_MODE: m_tex_mode = o.m_tex_mode; break;
   case TEX_BLEND_COLOR: m_tex_blend_color = o.m_tex_blend_color; break;
   case TEX_ENV: m_tex_env = o.m_tex_env; break;
   case TEX_GEN: m_tex_gen = o.m_tex_gen; break;
   case SHADE_MODEL: m_shade_model = o.m_shade_model; break;
   case TRANSP_MODE: m_transp_mode = o.m_transp_mode; break;
   case ALPHA_FUNC: m_alpha_func = o.m_alpha_func; break;
   case ALPHA_REF: m_alpha_ref = o.m_alpha_ref; break;
   case BLEND_COLOR: m_blend_color = o.m_blend_color; break;
   case SRC_BLEND_FUNC: m_src_blend_func = o.m_src_blend_func; break;
   case DST_BLEND_FUNC: m_dst_blend_func = o.m_dst_blend_func; break;
   case COLOR_MASK: m_color_mask = o.m_color_mask; break;
   case DEPTH_FUNC: m_depth_func = o.m_depth_func; break;
   case DEPTH_MASK: m_depth_mask = o.m_depth_mask; break;
   case POLY_MODE: m_poly_mode = o.m_poly_mode; break;
   case LINE_STIPPLE_PATTERN: m_line_stipple_pattern = o.m_line_stipple_pattern; break;
   case LINE_STIPPLE_FACTOR: m_line_stipple_factor = o.m_line_stipple_factor; break;
   case TEX_TRANSFORM: m_tex_transform = o.m_tex_transform; break;
   case MATERIAL: m_material = o.m_material; break;
   case BACK_MATERIAL: m_back_material = o.m_back_material; break;
   case TEX_ENABLE: m_tex_enable = o.m_tex_enable; break;
   case TEX_GEN_ENABLE: m_tex_gen_enable = o.m_tex_gen_enable; break;
   case LIGHT_ENABLE: m_light_enable = o.m_light_enable; break;
   case TRANSP_ENABLE: m_transp_enable = o.m_transp_enable; break;
   case FOG_ENABLE: m_fog_enable = o.m_fog_enable; break;
   case DEPTH_ENABLE: m_depth_enable = o.m_depth_enable; break;
   case MATERIAL_MODE_ENABLE: m_material_mode_enable = o.m_material_mode_enable; break;
   case CULL_FACE: m_cull_face = o.m_cull_face; break;
   case LIGHT_MODEL_SIDES: m_light_model_sides = o.m_light_model_sides; break;
   case LINE_WIDTH: m_line_width = o.m_line_width; break;
   case POINT_SIZE: m_point_size = o.m_point_size; break;
   case NUM_ELEMENTS: break;
  }
}

} // namespace VESK
