#ifndef VESK_MATERIAL_H
#define VESK_MATERIAL_H

#include "core/Container.h"
#include "core/Material_interface.h"
#include "core/Vector3f.h"

namespace VESK {

class Container_proto;
class Element;
class Field_info;
class Scene_graph;

/*! @brief The lighting colours of a surface (tag "Material").
 *
 * The render context sends a material when an appearance that refers to it
 * is applied and the material is not already the one in force, or when it
 * reports a change (`is_changed`). Every field marks the material changed,
 * so routed values reach OpenGL on the next draw.
 */
class Material : public Container, public Material_interface {
public:
  enum Field_id {
    AMBIENT_INTENSITY = 0,
    DIFFUSE_COLOR,
    SPECULAR_COLOR,
    EMISSIVE_COLOR,
    SHININESS,
    TRANSPARENCY
  };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const float m_def_ambient_intensity;
  static const Vector3f m_def_diffuse_color;
  static const Vector3f m_def_specular_color;
  static const Vector3f m_def_emissive_color;
  static const float m_def_shininess;
  static const float m_def_transparency;

  explicit Material(bool proto = false);
  ~Material() override;
  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads "ambientIntensity", "diffuseColor", "specularColor",
   *  "emissiveColor", "shininess" (through `set_shininess`) and
   *  "transparency". */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  //! Change callback of every field: marks the material changed.
  virtual void material_changed(Field_info* info);
  /*! Sends ambient (ambient intensity times diffuse), diffuse, specular and
   *  emission, each with alpha 1 - transparency, and the shininess times
   *  128, clamped into OpenGL's range [0, 128], for \p face: through
   *  \p context, which sends only what differs from what OpenGL holds, or
   *  all of it without a context. */
  void draw(Face face, Context* context) override;
  //! Whether the material changed since the last call; clears the flag.
  bool is_changed() override;

  /// \name Accessors
  /// @{
  float get_ambient_intensity() const { return m_ambient_intensity; }
  void set_ambient_intensity(float intensity) { m_ambient_intensity = intensity; }
  const Vector3f& get_diffuse_color() const { return m_diffuse_color; }
  //! Stores the colour only: the material is not marked changed.
  void set_diffuse_color(float r, float g, float b) { m_diffuse_color.set(r, g, b); }
  const Vector3f& get_specular_color() const { return m_specular_color; }
  //! Stores the colour only: the material is not marked changed.
  void set_specular_color(float r, float g, float b) { m_specular_color.set(r, g, b); }
  const Vector3f& get_emissive_color() const { return m_emissive_color; }
  //! Stores the colour only: the material is not marked changed.
  void set_emissive_color(float r, float g, float b) { m_emissive_color.set(r, g, b); }
  float get_shininess() const { return m_shininess; }
  //! A value above 1 is stored as 1; any other value, negative included, as given.
  void set_shininess(float shininess);
  float get_transparency() const { return m_transparency; }
  void set_transparency(float transparency) { m_transparency = transparency; }
  /// @}

private:
  float m_ambient_intensity;
  Vector3f m_diffuse_color;
  Vector3f m_specular_color;
  Vector3f m_emissive_color;
  float m_shininess;
  float m_transparency;
  bool m_changed;
};

} // namespace VESK

#endif
