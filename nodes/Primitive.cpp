/*
 * Shares drawing, picking, bounds and attribute reading among the primitives. draw wraps
 * draw_primitive in normal rescaling, and picking calls it without normals or texture coordinates.
 * The bound is recomputed from the dimensions whenever it is marked dirty. read_attributes matches
 * text attributes against reader pairs built by the read_* factories; each reader holds a
 * reference to a member of the node.
 */
#include "nodes/Primitive.h"

#include "core/Attribute_text.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"

#include <GL/gl.h>

#include <cstdlib>

namespace VESK {

Primitive::Primitive(bool proto) : Geometry(proto) {}

Primitive::~Primitive() = default;

void Primitive::draw(Draw_action* action)
{
  const bool normalize_on = begin_normalize(action);
  // Texture coordinates only where a texture is applied.
  Context* context = action ? action->get_context() : nullptr;
  // Without an action or a context, texture coordinates are always sent; with a context, only
  // while its current state enables texturing.
  draw_primitive(true, !context || context->get_current_state().m_tex_enable);
  end_normalize(action, normalize_on);
}

void Primitive::isect(Isect_action* /* action */) { draw_primitive(false, false); }

bool Primitive::calculate_sphere_bound()
{
  // The dirty flag is not cleared here, so every request recomputes the bound and returns true.
  if (!m_dirty_sphere_bound) return false;
  compute_sphere_bound(m_sphere_bound);
  return true;
}

void Primitive::read_attributes(Element* elem,
                                std::initializer_list<std::pair<const char*, Reader>> readers)
{
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    // The first reader with a matching name handles the attribute; any later pair with the same
    // name is never reached.
    for (const auto& reader : readers) {
      if (name == reader.first) {
        reader.second(name, elem->get_value(ai));
        elem->mark_delete(ai);
        break;
      }
    }
  }
  elem->delete_marked();
  // The bound is refreshed after reading so that new dimensions take effect at once.
  calculate_sphere_bound();
}

namespace {
const char* const s_where = "Primitive::read_attributes";
} // namespace

Primitive::Reader Primitive::read_float(float& member)
{
  return [&member](const std::string& name, const std::string& text) {
    read_attribute(s_where, name, text, member);
  };
}

Primitive::Reader Primitive::read_int(int& member)
{
  return [&member](const std::string& name, const std::string& text) {
    read_attribute(s_where, name, text, member);
  };
}

Primitive::Reader Primitive::read_unsigned(unsigned& member)
{
  return [&member](const std::string& name, const std::string& text) {
    read_attribute(s_where, name, text, member);
  };
}

Primitive::Reader Primitive::read_bool(bool& member)
{
  return [&member](const std::string& /* name */, const std::string& text) {
    member = compare_to_true(text);
  };
}

Primitive::Reader Primitive::read_vector(Vector3f& member)
{
  return [&member](const std::string& name, const std::string& text) {
    if (!member.set_text(text)) report_bad_value(s_where, name, text);
  };
}

} // namespace VESK
