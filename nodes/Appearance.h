#ifndef VESK_APPEARANCE_H
#define VESK_APPEARANCE_H

#include "core/Container.h"
#include "core/Gfx.h"

namespace VESK {

class Container_proto;
class Draw_action;
class Element;
class Field_info;
class Material;
class Scene_graph;
class Tex_gen;
class Texture_interface;

/*! @brief What a shape applies before drawing its geometry (tag
 *  "veskAppearance").
 *
 * The appearance keeps its own record of the render-state elements (a
 * `Gfx`): every setter stores the value and marks the element both pending
 * (set and not yet drawn) and overridden (the appearance sets it). `draw`
 * hands the record to `Context::draw_app`, which sends to OpenGL only what
 * differs from the state the previous appearance left.
 *
 * The texture, materials and generator given to an appearance are not
 * owned; the default material and the sphere-map generator that `clean`
 * makes are.
 */
class Appearance : public Container {
public:
  enum Field_id { TEXTURE = 0, MATERIAL = 19 };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const Gfx::Tex_env m_def_tex_env;
  static const Gfx::Shade_model m_def_shade_model;
  static const Gfx::Poly_mode m_def_poly_mode;

  explicit Appearance(bool proto = false);
  //! Deletes the material and generator that `clean` made.
  ~Appearance() override;
  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads "veskPolyFillMode", "veskShadeModel", "veskTexEnv", then the
   *  nodes "material" (front, and back unless a back material is set),
   *  "texture" and "textureTransform" (ignored). With a texture, texturing
   *  is switched on and the texture environment chosen again: DECAL for a
   *  material of black diffuse colour and ambient intensity 0, MODULATE
   *  otherwise; the light-model colour control is set at once (separate
   *  specular colour when the material has a specular colour). */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;
  //! Passes the context on to the texture.
  int attach_context(Context* context) override;
  //! Passes the context on to the texture (which then reloads).
  int detach_context(Context* context) override;

  /*! Applies the appearance through the action's render context (cleaning it
   *  first, and deriving the texture blending while the texture changed);
   *  switches texturing off when the texture is empty or the configuration
   *  has texture mapping off. Nothing is applied without a context. */
  virtual void draw(Draw_action* action);

  /*! Gives the appearance a default material of its own (owned) when it has
   *  none, applied to the front and, unless a back material is set, the back
   *  faces: an appearance without a material draws as one with a default
   *  material would, whatever the shape drawn before left in force. Gives
   *  sphere-map generation when its texture is a spherical environment map. */
  void clean();
  /*! Derives the blend factors and texture environment from the texture
   *  environment and the texture's image; \p color, when given, becomes the
   *  texture blend colour of the BLEND environment. */
  void set_tex_blend(const float* color);
  /*! Whether the shape must be drawn in the second pass: the appearance has
   *  a material and either the material is transparent or the blend factors
   *  are not (ONE, ZERO). False without a material. */
  bool is_transparent() const;

  /// \name Masks
  /// @{
  //! The pending mask: elements set and not yet drawn.
  Bit_mask get_inherit() const { return m_gfx.m_pending_mask; }
  void set_inherit(const Bit_mask& mask) { m_gfx.m_pending_mask = mask; }
  //! The override mask: every element the appearance has ever set.
  Bit_mask get_override() const { return m_gfx.m_app_mask; }
  //! Whether the appearance sets element \p e itself.
  bool is_overridden(Gfx::Element e) const { return (m_gfx.m_app_mask & Gfx::bit(e)) != 0; }
  //! Only bit TEX_ENV is used: the texture changed and blending must be derived again.
  Bit_mask get_changed() const { return m_changed_mask; }
  /// @}

  //! Copies every element and the pending and override masks of \p other.
  void set(const Appearance* other);
  //! Every element to its default; no element pending or overridden.
  void init();
  //! The record handed to the render context.
  Gfx* get_gfx() { return &m_gfx; }
  const Gfx& get_state() const { return m_gfx; }

  /// \name Setters: store and mark the element pending and overridden
  /// @{
  //! Also marks the texture changed.
  void set_texture(Texture_interface* texture);
  void set_tex_mode(Gfx::Tex_mode mode);
  void set_tex_blend_color(float r, float g, float b, float a);
  void set_tex_blend_color(const Vector4f& color);
  void set_tex_env(Gfx::Tex_env env);
  void set_tex_gen(Tex_gen* tex_gen);
  void set_shade_model(Gfx::Shade_model model);
  void set_transp_mode(Gfx::Transparency_mode mode);
  void set_alpha_func(Gfx::Alpha_func func);
  void set_alpha_ref(float ref);
  void set_blend_color(float r, float g, float b, float a);
  void set_blend_color(const Vector4f& color);
  void set_src_blend_func(Gfx::Src_blend_func func);
  void set_dst_blend_func(Gfx::Dst_blend_func func);
  void set_color_mask(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
  void set_color_mask(const Vector4ub& mask);
  void set_depth_func(Gfx::Depth_func func);
  void set_depth_mask(bool on);
  void set_poly_mode(Gfx::Poly_mode mode);
  void set_line_stipple_pattern(unsigned pattern);
  void set_line_stipple_factor(unsigned factor);
  void set_tex_transform(const Matrix4f& matrix);
  /*! A material made by `clean` is deleted when another takes its place (on
   *  both faces where it served both); with none, the next draw makes a
   *  default one again. */
  void set_material(Material* material);
  void set_back_material(Material* material);
  void set_tex_enable(bool on);
  void set_tex_gen_enable(bool on);
  void set_light_enable(bool on);
  void set_transp_enable(bool on);
  void set_fog_enable(bool on);
  void set_depth_enable(bool on);
  void set_material_mode_enable(Gfx::Material_mode mode);
  /// @}

  /// \name Getters
  /// @{
  Texture_interface* get_texture() const { return m_gfx.m_texture; }
  Gfx::Tex_env get_tex_env() const { return m_gfx.m_tex_env; }
  Tex_gen* get_tex_gen() const;
  Gfx::Shade_model get_shade_model() const { return m_gfx.m_shade_model; }
  Gfx::Src_blend_func get_src_blend_func() const { return m_gfx.m_src_blend_func; }
  Gfx::Dst_blend_func get_dst_blend_func() const { return m_gfx.m_dst_blend_func; }
  Gfx::Poly_mode get_poly_mode() const { return m_gfx.m_poly_mode; }
  const Vector4f& get_tex_blend_color() const { return m_gfx.m_tex_blend_color; }
  Material* get_material() const;
  Material* get_back_material() const;
  bool get_tex_enable() const { return m_gfx.m_tex_enable; }
  bool get_tex_gen_enable() const { return m_gfx.m_tex_gen_enable; }
  bool get_light_enable() const { return m_gfx.m_light_enable; }
  /// @}

  /// \name Field callbacks
  /// @{
  //! A texture arrived through the "texture" field.
  void texture_changed(Field_info* info);
  //! A material arrived through the "material" field.
  void material_changed(Field_info* info);
  /// @}

private:
  //! Stores \p value into element \p e and marks it pending and overridden.
  template <class T>
  void set_element(Gfx::Element e, T Gfx::*member, T value);

  Gfx m_gfx;                   // the elements and the pending and override masks
  Bit_mask m_changed_mask;
  Container* m_texture_node;   // the "texture" field; not owned
  Container* m_material_node;  // the "material" field; not owned
  bool m_clean_needed;
  bool m_owned_material;       // the material was made by `clean`
  bool m_owned_tex_gen;        // the generator was made by `clean`
};

} // namespace VESK

#endif
