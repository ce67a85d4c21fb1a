/*
 * Implements the Material node: its defaults, its routable fields, reading its attributes and
 * sending its colours to OpenGL. Every field change goes through material_changed, which raises
 * m_changed. is_changed reads and clears that flag, so each change is reported to the first caller
 * only. draw builds four colour components and a shininess exponent. It hands them to the render
 * context, which filters out unchanged values, or straight to glMaterial when there is no context.
 */
#include "nodes/Material.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Element.h"
#include "core/Field_declarer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>

namespace VESK {

const char* Material::s_tag = "Material";
Container_proto* Material::s_prototype = nullptr;

const float Material::m_def_ambient_intensity = 0.2f;
const Vector3f Material::m_def_diffuse_color(0.8f, 0.8f, 0.8f);
const Vector3f Material::m_def_specular_color(0, 0, 0);
const Vector3f Material::m_def_emissive_color(0, 0, 0);
// At draw time this default shininess becomes exponent 0.2 × 128 = 25.6.
const float Material::m_def_shininess = 0.2f;
const float Material::m_def_transparency = 0;

// A new material starts marked changed, so the first is_changed call reports it and it gets sent.
Material::Material(bool proto) :
  Container(proto),
  m_ambient_intensity(m_def_ambient_intensity),
  m_diffuse_color(m_def_diffuse_color),
  m_specular_color(m_def_specular_color),
  m_emissive_color(m_def_emissive_color),
  m_shininess(m_def_shininess),
  m_transparency(m_def_transparency),
  m_changed(true)
{}

Material::~Material() = default;

// Returns a fresh material with default values, not a copy of this one's fields.
Container* Material::clone() { return new Material(false); }

void Material::init_prototype()
{
  // The prototype is built once; delete_prototype nulls it so it can be built again.
  if (s_prototype) return;
  s_prototype = new Container_proto(nullptr);
  Field_declarer<Material> declare_field(s_prototype);
  //            id                 name                member                         on change
  declare_field(AMBIENT_INTENSITY, "ambientIntensity", &Material::m_ambient_intensity, &Material::material_changed);
  declare_field(DIFFUSE_COLOR,     "diffuseColor",     &Material::m_diffuse_color,     &Material::material_changed);
  declare_field(SPECULAR_COLOR,    "specularColor",    &Material::m_specular_color,    &Material::material_changed);
  declare_field(EMISSIVE_COLOR,    "emissiveColor",    &Material::m_emissive_color,    &Material::material_changed);
  declare_field(SHININESS,         "shininess",        &Material::m_shininess,         &Material::material_changed);
  declare_field(TRANSPARENCY,      "transparency",     &Material::m_transparency,      &Material::material_changed);
}

void Material::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Material::get_prototype()
{
  if (!s_prototype) Material::init_prototype();
  return s_prototype;
}

void Material::set_attributes(Element* elem, Scene_graph* /* sg */)
{
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "ambientIntensity") {
      read_attribute("Material::set_attributes", name, value, m_ambient_intensity);
      elem->mark_delete(ai);
    }
    else if (name == "diffuseColor") {
      if (!m_diffuse_color.set_text(value)) report_bad_value("Material::set_attributes", name, value);
      elem->mark_delete(ai);
    }
    else if (name == "specularColor") {
      if (!m_specular_color.set_text(value)) report_bad_value("Material::set_attributes", name, value);
      elem->mark_delete(ai);
    }
    else if (name == "emissiveColor") {
      if (!m_emissive_color.set_text(value)) report_bad_value("Material::set_attributes", name, value);
      elem->mark_delete(ai);
    }
    else if (name == "shininess") {
      float shininess = 0;
      // Shininess is read into a local and stored through set_shininess, so values above 1 are
      // capped; when reading fails the member keeps its old value.
      if (read_attribute("Material::set_attributes", name, value, shininess)) set_shininess(shininess);
      elem->mark_delete(ai);
    }
    else if (name == "transparency") {
      read_attribute("Material::set_attributes", name, value, m_transparency);
      elem->mark_delete(ai);
    }
  }
  elem->delete_marked();
}

const char* Material::get_tag() const { return s_tag; }

// Every field shares this callback, so the field info is not needed.
void Material::material_changed(Field_info* /* info */) { m_changed = true; }

bool Material::is_changed()
{
  // Reads and clears in one call: two calls in a row after one change return true, then false.
  bool changed = m_changed;
  m_changed = false;
  return changed;
}

// std::min caps only the top: 1.5 is stored as 1, while -1 stays -1 and is clamped to exponent 0
// at draw time.
void Material::set_shininess(float shininess) { m_shininess = std::min(shininess, 1.0f); }

void Material::draw(Face face, Context* context)
{
  // All four colours share this alpha; transparency 0.25 gives alpha 0.75.
  const float alpha = 1.0f - m_transparency;
  // Ambient is derived from the diffuse colour, not stored: with the defaults, 0.2 × 0.8 = 0.16
  // per channel.
  const float a = m_ambient_intensity;
  const Vector4f colors[4] = {
    Vector4f(a * m_diffuse_color[0], a * m_diffuse_color[1], a * m_diffuse_color[2], alpha),
    Vector4f(m_diffuse_color[0], m_diffuse_color[1], m_diffuse_color[2], alpha),
    Vector4f(m_specular_color[0], m_specular_color[1], m_specular_color[2], alpha),
    Vector4f(m_emissive_color[0], m_emissive_color[1], m_emissive_color[2], alpha)};
  // A stored shininess may lie outside [0, 1] (a file may say -1); OpenGL
  // rejects an exponent outside [0, 128] and would keep the previous one.
  const float exponent = std::clamp(m_shininess * 128.0f, 0.0f, 128.0f);
  // colors is indexed by the same 0 to 3 that the loop casts to Context::Material_component, so
  // reordering the array or that enum breaks the mapping.
  if (context) {
    // The context sends only the components that differ from what it holds.
    for (int c = 0; c < 4; ++c)
      context->draw_material_component(face, Context::Material_component(c), colors[c]);
    // The exponent travels as the first component of a Vector4f; the other three are zero.
    context->draw_material_component(face, Context::MC_SHININESS,
                                     Vector4f(exponent, 0, 0, 0));
    return;
  }
  // face indexes this table directly, so it must be 0, 1 or 2, for front, back or both.
  static const GLenum faces[] = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};
  static const GLenum names[] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};
  // Without a context nothing is filtered: all four colours and the shininess are sent on every
  // call.
  for (int c = 0; c < 4; ++c) glMaterialfv(faces[face], names[c], colors[c].data());
  glMaterialf(faces[face], GL_SHININESS, exponent);
}

} // namespace VESK
