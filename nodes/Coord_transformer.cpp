/*
 * Implements the move engine. Attributes and setters keep the translation and rotation both as
 * fields and inside the transform whose matrix execute applies. The "translation" and "rotation"
 * fields run translate and rotate, which refresh the transform, execute, and then raise
 * "translated" or "rotated". A change to "execute" or "coord" runs execute alone. Reflection takes
 * precedence over the matrix.
 */
#include "nodes/Coord_transformer.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_declarer.h"
#include "core/Matrix4f.h"
#include "nodes/Coord_array.h"

#include <string>

namespace VESK {

const char* Coord_transformer::s_tag = "CoordinateTransformer";
Container_proto* Coord_transformer::s_prototype = nullptr;

namespace {

//! \p rotation with its axis normalised, unless the axis has length 0.
Rotation normalized(const Rotation& rotation)
{
  Vector3f axis = rotation.get_axis();
  axis.normalize();
  return Rotation(axis, rotation.get_angle());
}

} // namespace

Coord_transformer::Coord_transformer(bool proto) :
  Coord_engine(proto),
  m_reflection(false),
  m_translated(false),
  m_rotated(false),
  m_transform(false),
  m_rotation(0.0f, 0.0f, 1.0f, 0.0f),
  m_translation(0.0f, 0.0f, 0.0f),
  m_input(nullptr)
{}

Coord_transformer::~Coord_transformer() = default;

Container* Coord_transformer::clone() { return new Coord_transformer(false); }

void Coord_transformer::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto();
  Field_declarer<Coord_transformer> declare_field(s_prototype);
  //            id             name             member                            on change
  declare_field(ENABLED,       "enabled",       &Coord_transformer::m_enabled,     nullptr);
  declare_field(CHANGED,       "changed",       &Coord_transformer::m_changed,     nullptr);
  // Output-only fields: they carry no callback and are raised by translate and rotate.
  declare_field(TRANSLATED,    "translated",    &Coord_transformer::m_translated,  nullptr);
  declare_field(ROTATED,       "rotated",       &Coord_transformer::m_rotated,     nullptr);
  declare_field(TRANSLATION,   "translation",   &Coord_transformer::m_translation, &Coord_transformer::translate);
  declare_field(ROTATION,      "rotation",      &Coord_transformer::m_rotation,    &Coord_transformer::rotate);
  declare_field(EXECUTE,       "execute",       &Coord_transformer::m_execute,     &Coord_transformer::execute);
  declare_field(COORD,         "coord",         &Coord_transformer::m_input,       &Coord_transformer::execute);
  declare_field(COORD_CHANGED, "coord_changed", &Coord_transformer::m_output,      nullptr);
}

void Coord_transformer::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Coord_transformer::get_prototype()
{
  if (!s_prototype) Coord_transformer::init_prototype();
  return s_prototype;
}

void Coord_transformer::set_attributes(Element* elem, Scene_graph* /* sg */)
{
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "translation") {
      float v[3];
      if (read_attribute("Coord_transformer::set_attributes", name, value, v, 3)) {
        m_translation.set(v[0], v[1], v[2]);
        // The transform must follow the field here, since execute reads only the transform's
        // matrix.
        m_transform.set_translation(m_translation);
      }
    }
    else if (name == "rotation") {
      float v[4];
      if (read_attribute("Coord_transformer::set_attributes", name, value, v, 4)) {
        // The rotation is normalised before it is stored, so the field and the transform hold the
        // same axis.
        m_rotation = normalized(Rotation(v[0], v[1], v[2], v[3]));
        m_transform.set_rotation(m_rotation);
      }
    }
    else if (name == "reflection") m_reflection = compare_to_true(value);
    else if (name == "enabled") m_enabled = compare_to_true(value);
    else continue;
    // A value that failed to parse is still marked, so it is removed from the element all the
    // same.
    elem->mark_delete(ai);
  }
  for (auto ai = elem->cont_attrs_begin(); ai != elem->cont_attrs_end(); ++ai) {
    if (elem->get_name(ai) != "coord") continue;
    // Null when the node is not a coordinate array, which leaves the engine without input.
    m_input = dynamic_cast<Coord_array*>(elem->get_value(ai));
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

const char* Coord_transformer::get_tag() const { return s_tag; }

void Coord_transformer::execute(Field_info* /* info */)
{
  if (!m_enabled || !m_input) return;
  const unsigned count = m_input->size();
  // Input and output have the same count. An empty input gives an empty output, which is still
  // announced.
  if (!prepare_output(count, "Coord_transformer::execute")) return;
  Coord_array& input = *m_input;
  Coord_array& output = *m_output;
  if (m_reflection) {
    // Reflection through the origin: (1, -2, 3) becomes (-1, 2, -3), whatever the transform holds.
    for (unsigned i = 0; i < count; ++i) output[i].negate(input[i]);
  }
  else {
    const Matrix4f& matrix = m_transform.get_matrix();
    // Every point is transformed as a point by the single matrix that combines the rotation and
    // the translation.
    for (unsigned i = 0; i < count; ++i) output[i].xform_pt(input[i], matrix);
  }
  announce(COORD_CHANGED, CHANGED);
}

void Coord_transformer::translate(Field_info* /* info */)
{
  m_transform.set_translation(m_translation);
  // execute may return early when the engine is disabled or has no input, yet "translated" is
  // still set and, when get_field finds the field, cascaded.
  execute();
  m_translated = true;
  if (Field* field = get_field(TRANSLATED)) field->cascade();
}

void Coord_transformer::rotate(Field_info* /* info */)
{
  // This follows the same order as translate: the transform is updated first, so execute already
  // uses the new rotation.
  m_transform.set_rotation(m_rotation);
  execute();
  m_rotated = true;
  if (Field* field = get_field(ROTATED)) field->cascade();
}

void Coord_transformer::set_translation(float x, float y, float z)
{ set_translation(Vector3f(x, y, z)); }

void Coord_transformer::set_translation(const Vector3f& translation)
{
  m_translation = translation;
  // Going through translate keeps the transform, the output and "translated" in step with the new
  // value.
  translate();
}

void Coord_transformer::set_rotation(float x, float y, float z, float angle)
{ set_rotation(Rotation(x, y, z, angle)); }

void Coord_transformer::set_rotation(const Rotation& rotation)
{
  // Going through rotate keeps the transform, the output and "rotated" in step with the normalised
  // rotation.
  m_rotation = normalized(rotation);
  rotate();
}

} // namespace VESK
