/*
 * Reads, stores and applies the render state a shape sets before drawing its geometry. Every
 * setter funnels through set_element, which writes one element of the Gfx record and marks it both
 * pending and overridden. set_attributes and the two field callbacks fill that record from a
 * parsed element or a changed field. The first draw, and the first after the material is set to
 * none, runs clean, which may add an owned default material and sphere-map generator. draw then
 * derives blending again after a texture change and hands the record to the context.
 */
#include "nodes/Appearance.h"

#include "core/Configuration.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "core/Texture_interface.h"
#include "nodes/Material.h"
#include "nodes/Tex_gen.h"

#include <GL/gl.h>

namespace VESK {

const char* Appearance::s_tag = "veskAppearance";
Container_proto* Appearance::s_prototype = nullptr;

const Gfx::Tex_env Appearance::m_def_tex_env = Gfx::TENV_MODULATE;
const Gfx::Shade_model Appearance::m_def_shade_model = Gfx::SM_SMOOTH;
const Gfx::Poly_mode Appearance::m_def_poly_mode = Gfx::PM_FILL;

// m_clean_needed starts true so the first draw runs clean; both ownership flags start false, so
// nothing is deleted unless clean makes it.
Appearance::Appearance(bool proto) :
  Container(proto),
  m_changed_mask(0),
  m_texture_node(nullptr),
  m_material_node(nullptr),
  m_clean_needed(true),
  m_owned_material(false),
  m_owned_tex_gen(false)
{
  init();
}

Appearance::~Appearance()
{
  // Only objects that clean allocated are deleted; a material or texture generator set from
  // outside is left to its owner.
  if (m_owned_material) delete get_material();
  if (m_owned_tex_gen) delete get_tex_gen();
}

Container* Appearance::clone() { return new Appearance(false); }

void Appearance::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(nullptr);
  // Each field stores its node in the named member; the callback then moves that node into the
  // render record.
  Field_declarer<Appearance> declare_field(s_prototype);
  //            id        name        member                        on change
  declare_field(TEXTURE,  "texture",  &Appearance::m_texture_node,  &Appearance::texture_changed);
  declare_field(MATERIAL, "material", &Appearance::m_material_node, &Appearance::material_changed);
}

void Appearance::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Appearance::get_prototype()
{
  if (!s_prototype) Appearance::init_prototype();
  return s_prototype;
}

void Appearance::set_attributes(Element* elem, Scene_graph* /* sg */)
{
  // Unknown words fall back: a poly mode other than point or line gives fill, and a shade model
  // other than flat gives smooth. An unrecognised texture environment leaves it unchanged. Each of
  // these attributes is removed either way.
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    if (name == "veskPolyFillMode") {
      const std::string mode = elem->get_text(ai);
      set_poly_mode(mode == "point" ? Gfx::PM_POINT :
                    mode == "line" ? Gfx::PM_LINE : Gfx::PM_FILL);
      elem->mark_delete(ai);
    }
    else if (name == "veskShadeModel") {
      set_shade_model(elem->get_text(ai) == "flat" ? Gfx::SM_FLAT : Gfx::SM_SMOOTH);
      elem->mark_delete(ai);
    }
    else if (name == "veskTexEnv") {
      const std::string mode = elem->get_text(ai);
      if (mode == "MODULATE") set_tex_env(Gfx::TENV_MODULATE);
      else if (mode == "DECAL") set_tex_env(Gfx::TENV_DECAL);
      elem->mark_delete(ai);
    }
  }
  // Node attributes: a material node that is not a Material is ignored, yet the attribute is still
  // removed.
  for (auto ai = elem->cont_attrs_begin(); ai != elem->cont_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    Container* node = elem->get_value(ai);
    if (name == "material") {
      if (Material* material = dynamic_cast<Material*>(node)) {
        set_material(material);
        if (!get_back_material()) set_back_material(material);
      }
      elem->mark_delete(ai);
    }
    else if (name == "texture") {
      // A node that is not a texture still goes through set_texture as null, which marks the
      // texture changed. The field is cleared, so it never holds a non-texture.
      set_texture(dynamic_cast<Texture_interface*>(node));
      m_texture_node = get_texture() ? node : nullptr;
      elem->mark_delete(ai);
    }
    else if (name == "textureTransform") {
      elem->mark_delete(ai);
    }
  }

  // The environment chosen here replaces any value read from veskTexEnv above. Worked case:
  // diffuse (0,0,0) with ambient intensity 0 gives DECAL, while diffuse (0.8,0.8,0.8) or no
  // material at all gives MODULATE.
  if (get_texture()) {
    set_tex_enable(true);
    const Material* material = get_material();
    const bool decal = material && material->get_diffuse_color() == Vector3f(0, 0, 0) &&
                       material->get_ambient_intensity() == 0;
    set_tex_env(decal ? Gfx::TENV_DECAL : Gfx::TENV_MODULATE);
    // The specular highlight is added after texturing when there is one, so
    // that a texture does not darken it.
    const bool specular = material && material->get_specular_color() != Vector3f(0, 0, 0);
    // A direct OpenGL call made while reading; the value is not stored in the record that draw
    // hands to draw_app.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                  specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
  }
  // Marked attributes are removed only after both loops, so neither loop erases from the list it
  // is walking.
  elem->delete_marked();
}

const char* Appearance::get_tag() const { return s_tag; }

int Appearance::attach_context(Context* context)
{
  // Only a texture that is also a Container receives the context; the return value is always 0.
  if (Container* texture = dynamic_cast<Container*>(get_texture()))
    texture->attach_context(context);
  return 0;
}

int Appearance::detach_context(Context* context)
{
  if (Container* texture = dynamic_cast<Container*>(get_texture()))
    texture->detach_context(context);
  return 0;
}

void Appearance::draw(Draw_action* action)
{
  // clean runs first so that the default material and any sphere-map generator it adds are in the
  // record draw_app receives.
  if (m_clean_needed) clean();
  Texture_interface* texture = get_texture();
  // Blending is derived once per texture change, and only for a texture with content. While the
  // texture is empty the bit stays set and the next draw tries again.
  if ((m_changed_mask & Gfx::bit(Gfx::TEX_ENV)) && texture && !texture->empty()) {
    set_tex_blend(nullptr);
    m_changed_mask &= ~Gfx::bit(Gfx::TEX_ENV);
  }
  // Without an action or context, cleaning and blend derivation have still happened; only the
  // applying is skipped.
  Context* context = action ? action->get_context() : nullptr;
  if (!context) return;
  context->draw_app(&m_gfx);
  const Configuration* configuration = action->get_configuration();
  // Runs after draw_app so it overrides the texture enable the record just applied; a null
  // configuration imposes nothing.
  if ((texture && texture->empty()) || (configuration && !configuration->is_texture_map()))
    context->draw_tex_enable(false);
}

void Appearance::clean()
{
  if (!get_material()) {
    // Applied like a material read from the file, so that the shape does not
    // take the material of whatever shape was drawn before it. The field
    // keeps naming no material.
    Material* material = new Material(false);
    // Set through set_element, not set_material, so m_material_node stays null and set_material's
    // ownership check is not run. The explicit template argument is needed because the member is a
    // Material_interface* while the value is a Material*.
    set_element<Material_interface*>(Gfx::MATERIAL, &Gfx::m_material, material);
    if (!get_back_material())
      set_element<Material_interface*>(Gfx::BACK_MATERIAL, &Gfx::m_back_material, material);
    m_owned_material = true;
  }
  Texture_interface* texture = get_texture();
  // A new generator is made on each clean, and an earlier owned one is deleted before being
  // replaced, so at most one owned generator exists.
  if (texture && texture->is_sphere_environment()) {
    set_tex_enable(true);
    Tex_gen* tex_gen = new Tex_gen(false);
    tex_gen->set_modes(Tex_gen::SPHERE_MAP);
    tex_gen->set_modet(Tex_gen::SPHERE_MAP);
    if (m_owned_tex_gen) delete get_tex_gen();
    set_tex_gen(tex_gen);
    m_owned_tex_gen = true;
    set_tex_gen_enable(true);
  }
  m_clean_needed = false;
}

void Appearance::set_tex_blend(const float* color)
{
  // Worked cases: ADD becomes MODULATE with blend (ONE, ONE), and MODULATE with a four-component
  // texture gets (SRC_ALPHA, ONE_MINUS_SRC_ALPHA). DECAL changes nothing but is stored again,
  // which marks it pending.
  Gfx::Tex_env env = get_tex_env();
  if (env == Gfx::TENV_BLEND || env == Gfx::TENV_REPLACE) {
    set_src_blend_func(Gfx::SBF_SRC_ALPHA);
    set_dst_blend_func(Gfx::DBF_ONE_MINUS_SRC_ALPHA);
    if (color && env == Gfx::TENV_BLEND)
      set_tex_blend_color(color[0], color[1], color[2], color[3]);
  }
  else {
    Texture_interface* texture = get_texture();
    if (env == Gfx::TENV_MODULATE && texture && texture->get_num_components() == 4) {
      set_src_blend_func(Gfx::SBF_SRC_ALPHA);
      set_dst_blend_func(Gfx::DBF_ONE_MINUS_SRC_ALPHA);
    }
    if (env == Gfx::TENV_ADD) {
      env = Gfx::TENV_MODULATE;
      set_src_blend_func(Gfx::SBF_ONE);
      set_dst_blend_func(Gfx::DBF_ONE);
    }
  }
  set_tex_env(env);
}

bool Appearance::is_transparent() const
{
  const Material* material = get_material();
  if (!material) return false;
  // Worked case: transparency 0 with blend (ONE, ZERO) is opaque. A four-component texture under
  // MODULATE leaves (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) after set_tex_blend, which makes the
  // appearance transparent.
  return material->get_transparency() != 0 || get_src_blend_func() != Gfx::SBF_ONE ||
         get_dst_blend_func() != Gfx::DBF_ZERO;
}

void Appearance::set(const Appearance* other)
{
  // Copies the whole record, pointers included, but neither ownership flag, the field nodes nor
  // the changed mask, so this appearance never deletes the other's material or generator.
  m_gfx = other->m_gfx;
}

void Appearance::init()
{
  m_gfx.set_defaults();
  m_gfx.m_tex_env = m_def_tex_env;
  m_gfx.m_shade_model = m_def_shade_model;
  m_gfx.m_poly_mode = m_def_poly_mode;
  m_gfx.m_pending_mask = 0;
  m_gfx.m_app_mask = 0;
}

// Unchecked downcast: the record's generator is only stored through set_tex_gen, which takes a
// Tex_gen.
Tex_gen* Appearance::get_tex_gen() const { return static_cast<Tex_gen*>(m_gfx.m_tex_gen); }

// Only materials reach the record through the setters, so the interface
// pointers it holds are materials.
Material* Appearance::get_material() const { return static_cast<Material*>(m_gfx.m_material); }

Material* Appearance::get_back_material() const
{
  return static_cast<Material*>(m_gfx.m_back_material);
}

template <class T>
void Appearance::set_element(Gfx::Element e, T Gfx::*member, T value)
{
  // In this file the override mask is cleared only by init and replaced only by set; the pending
  // mask can also be replaced through set_inherit.
  m_gfx.*member = value;
  m_gfx.m_pending_mask |= Gfx::bit(e);
  m_gfx.m_app_mask |= Gfx::bit(e);
}

void Appearance::set_texture(Texture_interface* texture)
{
  set_element(Gfx::TEXTURE, &Gfx::m_texture, texture);
  m_changed_mask |= Gfx::bit(Gfx::TEX_ENV);
}

void Appearance::set_tex_mode(Gfx::Tex_mode mode) { set_element(Gfx::TEX_MODE, &Gfx::m_tex_mode, mode); }

void Appearance::set_tex_blend_color(float r, float g, float b, float a)
{
  set_tex_blend_color(Vector4f(r, g, b, a));
}

void Appearance::set_tex_blend_color(const Vector4f& color)
{
  set_element(Gfx::TEX_BLEND_COLOR, &Gfx::m_tex_blend_color, color);
}

void Appearance::set_tex_env(Gfx::Tex_env env) { set_element(Gfx::TEX_ENV, &Gfx::m_tex_env, env); }

void Appearance::set_tex_gen(Tex_gen* tex_gen)
{
  set_element<Tex_gen_interface*>(Gfx::TEX_GEN, &Gfx::m_tex_gen, tex_gen);
}

void Appearance::set_shade_model(Gfx::Shade_model model)
{
  set_element(Gfx::SHADE_MODEL, &Gfx::m_shade_model, model);
}

void Appearance::set_transp_mode(Gfx::Transparency_mode mode)
{
  set_element(Gfx::TRANSP_MODE, &Gfx::m_transp_mode, mode);
}

void Appearance::set_alpha_func(Gfx::Alpha_func func)
{
  set_element(Gfx::ALPHA_FUNC, &Gfx::m_alpha_func, func);
}

void Appearance::set_alpha_ref(float ref) { set_element(Gfx::ALPHA_REF, &Gfx::m_alpha_ref, ref); }

void Appearance::set_blend_color(float r, float g, float b, float a)
{
  set_blend_color(Vector4f(r, g, b, a));
}

void Appearance::set_blend_color(const Vector4f& color)
{
  set_element(Gfx::BLEND_COLOR, &Gfx::m_blend_color, color);
}

void Appearance::set_src_blend_func(Gfx::Src_blend_func func)
{
  set_element(Gfx::SRC_BLEND_FUNC, &Gfx::m_src_blend_func, func);
}

void Appearance::set_dst_blend_func(Gfx::Dst_blend_func func)
{
  set_element(Gfx::DST_BLEND_FUNC, &Gfx::m_dst_blend_func, func);
}

void Appearance::set_color_mask(unsigned char r, unsigned char g, unsigned char b,
                                unsigned char a)
{
  set_color_mask(Vector4ub(r, g, b, a));
}

void Appearance::set_color_mask(const Vector4ub& mask)
{
  set_element(Gfx::COLOR_MASK, &Gfx::m_color_mask, mask);
}

void Appearance::set_depth_func(Gfx::Depth_func func)
{
  set_element(Gfx::DEPTH_FUNC, &Gfx::m_depth_func, func);
}

void Appearance::set_depth_mask(bool on) { set_element(Gfx::DEPTH_MASK, &Gfx::m_depth_mask, on); }

void Appearance::set_poly_mode(Gfx::Poly_mode mode)
{
  set_element(Gfx::POLY_MODE, &Gfx::m_poly_mode, mode);
}

void Appearance::set_line_stipple_pattern(unsigned pattern)
{
  set_element(Gfx::LINE_STIPPLE_PATTERN, &Gfx::m_line_stipple_pattern, pattern);
}

void Appearance::set_line_stipple_factor(unsigned factor)
{
  set_element(Gfx::LINE_STIPPLE_FACTOR, &Gfx::m_line_stipple_factor, factor);
}

void Appearance::set_tex_transform(const Matrix4f& matrix)
{
  set_element(Gfx::TEX_TRANSFORM, &Gfx::m_tex_transform, matrix);
}

void Appearance::set_material(Material* material)
{
  // Worked case: after clean made M0 for both faces, set_material(M1) points the back at M1 too,
  // then deletes M0. Passing M0 itself deletes nothing.
  if (m_owned_material && get_material() != material) {
    Material* owned = get_material();
    if (get_back_material() == owned)
      set_element<Material_interface*>(Gfx::BACK_MATERIAL, &Gfx::m_back_material, material);
    delete owned;
    m_owned_material = false;
  }
  set_element<Material_interface*>(Gfx::MATERIAL, &Gfx::m_material, material);
  m_material_node = material;
  if (!material) m_clean_needed = true;
}

void Appearance::set_back_material(Material* material)
{
  set_element<Material_interface*>(Gfx::BACK_MATERIAL, &Gfx::m_back_material, material);
}

void Appearance::set_tex_enable(bool on) { set_element(Gfx::TEX_ENABLE, &Gfx::m_tex_enable, on); }

void Appearance::set_tex_gen_enable(bool on)
{
  set_element(Gfx::TEX_GEN_ENABLE, &Gfx::m_tex_gen_enable, on);
}

void Appearance::set_light_enable(bool on)
{
  set_element(Gfx::LIGHT_ENABLE, &Gfx::m_light_enable, on);
}

void Appearance::set_transp_enable(bool on)
{
  set_element(Gfx::TRANSP_ENABLE, &Gfx::m_transp_enable, on);
}

void Appearance::set_fog_enable(bool on) { set_element(Gfx::FOG_ENABLE, &Gfx::m_fog_enable, on); }

void Appearance::set_depth_enable(bool on)
{
  set_element(Gfx::DEPTH_ENABLE, &Gfx::m_depth_enable, on);
}

void Appearance::set_material_mode_enable(Gfx::Material_mode mode)
{
  set_element(Gfx::MATERIAL_MODE_ENABLE, &Gfx::m_material_mode_enable, mode);
}

void Appearance::texture_changed(Field_info* info)
{
  set_texture(dynamic_cast<Texture_interface*>(m_texture_node));
  // The cast gives null for a non-texture node, which set_texture stores as no texture.
  set_rendering_required(info);
}

void Appearance::material_changed(Field_info* /* info */)
{
  // A non-Material node becomes null here, which set_material treats as no material.
  set_material(dynamic_cast<Material*>(m_material_node));
}

} // namespace VESK
