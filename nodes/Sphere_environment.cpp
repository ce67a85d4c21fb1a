/*
 * Defines the sphere-map texture node on top of the texture. Its prototype adds a "veskAlpha"
 * field to the texture's fields. Its attributes are read after the texture's, and the ones it
 * consumes are removed from the element. is_sphere_environment answers true, so callers can tell
 * this texture from others.
 */
#include "nodes/Sphere_environment.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field_declarer.h"

#include <cstdlib>

namespace VESK {

const char* Sphere_environment::s_tag = "veskSphericalEnvironmentMap";
Container_proto* Sphere_environment::s_prototype = nullptr;
const float Sphere_environment::m_def_alpha = 0.5f;
const bool Sphere_environment::m_def_quality = false;

Sphere_environment::Sphere_environment(bool proto) :
  Texture(proto),
  m_alpha(m_def_alpha),
  m_quality(m_def_quality)
{}

Sphere_environment::~Sphere_environment() = default;

Container* Sphere_environment::clone() { return new Sphere_environment(false); }

void Sphere_environment::init_prototype()
{
  if (s_prototype) return;
  // Chaining to the texture's prototype keeps the inherited fields reachable.
  s_prototype = new Container_proto(Texture::get_prototype());
  Field_declarer<Sphere_environment> declare_field(s_prototype);
  //            id     name         member                         on change
  declare_field(ALPHA, "veskAlpha", &Sphere_environment::m_alpha, &Sphere_environment::set_rendering_required);
}

void Sphere_environment::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Sphere_environment::get_prototype()
{
  if (!s_prototype) Sphere_environment::init_prototype();
  return s_prototype;
}

void Sphere_environment::set_attributes(Element* elem, Scene_graph* sg)
{
  Texture::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    // strtof is given no end pointer, so text that is not a number becomes 0.
    if (name == "veskAlpha") m_alpha = std::strtof(value.c_str(), nullptr);
    else if (name == "quality") m_quality = compare_to_true(value);
    else continue;
    // Attributes are only marked inside the loop, which keeps the iterator valid. The deletion
    // after the loop stops later readers from seeing them again.
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

const char* Sphere_environment::get_tag() const { return s_tag; }

// This override is the only thing that sets this node apart from a plain texture for its callers.
bool Sphere_environment::is_sphere_environment() const { return true; }

} // namespace VESK
