/*
 * Registers the TextureTransform tag with a prototype that declares no fields, so scene files may
 * contain the node while it stores nothing.
 */
#include "nodes/Texture_transform.h"

#include "core/Container_proto.h"

namespace VESK {

const char* Texture_transform::s_tag = "TextureTransform";
Container_proto* Texture_transform::s_prototype = nullptr;

Texture_transform::Texture_transform(bool proto) : Container(proto) {}

Texture_transform::~Texture_transform() = default;

Container* Texture_transform::clone() { return new Texture_transform(false); }

void Texture_transform::init_prototype()
{
  // Created once and shared by every instance; its parent is null, so it inherits no fields.
  if (!s_prototype) s_prototype = new Container_proto(nullptr);
}

void Texture_transform::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Texture_transform::get_prototype()
{
  if (!s_prototype) Texture_transform::init_prototype();
  return s_prototype;
}

// Marks and removes none of the element's attributes.
void Texture_transform::set_attributes(Element* /* elem */, Scene_graph* /* sg */) {}

const char* Texture_transform::get_tag() const { return s_tag; }

} // namespace VESK
