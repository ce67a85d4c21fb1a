/*
 * A node for texture-coordinate generation. All four modes start as NONE, it reads no attributes,
 * and drawing it selects sphere-map generation for s and t whatever the modes say.
 */
#include "nodes/Tex_gen.h"

#include <GL/gl.h>

namespace VESK {

const char* Tex_gen::s_tag = "TexGen";

Tex_gen::Tex_gen(bool proto) :
  Container(proto), m_modes(NONE), m_modet(NONE), m_moder(NONE), m_modeq(NONE)
{}

Tex_gen::~Tex_gen() = default;

Container* Tex_gen::clone() { return new Tex_gen(false); }

void Tex_gen::set_attributes(Element* /* elem */, Scene_graph* /* sg */) {}

const char* Tex_gen::get_tag() const { return s_tag; }

void Tex_gen::draw(Context* /* context */)
{
  // Only the generation mode is set here; enabling generation is left to the render context.
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
}

} // namespace VESK
