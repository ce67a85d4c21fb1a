/*
 * Implements the pairwise-sum engine. Attributes set the enabled flag and the two operands. A
 * change to "execute", "coord1" or "coord2" runs execute, which sizes the shared output, fills it
 * and announces it. Its field table has no parent.
 */
#include "nodes/Coord_minkowski.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "nodes/Coord_array.h"

#include <cstdint>
#include <string>

namespace VESK {

const char* Coord_minkowski::s_tag = "CoordinateMinkowski";
Container_proto* Coord_minkowski::s_prototype = nullptr;

Coord_minkowski::Coord_minkowski(bool proto) :
  Coord_engine(proto),
  m_coord1(nullptr),
  m_coord2(nullptr)
{}

Coord_minkowski::~Coord_minkowski() = default;

Container* Coord_minkowski::clone() { return new Coord_minkowski(false); }

void Coord_minkowski::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto();
  Field_declarer<Coord_minkowski> declare_field(s_prototype);
  //            id             name             member                        on change
  declare_field(ENABLED,       "enabled",       &Coord_minkowski::m_enabled,  nullptr);
  declare_field(CHANGED,       "changed",       &Coord_minkowski::m_changed,  nullptr);
  declare_field(EXECUTE,       "execute",       &Coord_minkowski::m_execute,  &Coord_minkowski::execute);
  declare_field(COORD1,        "coord1",        &Coord_minkowski::m_coord1,   &Coord_minkowski::execute);
  declare_field(COORD2,        "coord2",        &Coord_minkowski::m_coord2,   &Coord_minkowski::execute);
  declare_field(COORD_CHANGED, "coord_changed", &Coord_minkowski::m_output,   nullptr);
}

void Coord_minkowski::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Coord_minkowski::get_prototype()
{
  if (!s_prototype) Coord_minkowski::init_prototype();
  return s_prototype;
}

void Coord_minkowski::set_attributes(Element* elem, Scene_graph* /* sg */)
{
  // Only "enabled" is taken from the text attributes; the others stay in the element.
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    if (elem->get_name(ai) != "enabled") continue;
    m_enabled = compare_to_true(elem->get_value(ai));
    elem->mark_delete(ai);
  }
  for (auto ai = elem->cont_attrs_begin(); ai != elem->cont_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    // The cast yields null for a node of another type, so such an operand is cleared rather than
    // kept.
    Coord_array* coord = dynamic_cast<Coord_array*>(elem->get_value(ai));
    if (name == "coord1") m_coord1 = coord;
    else if (name == "coord2") m_coord2 = coord;
    else continue;
    elem->mark_delete(ai);
  }
  // Marked entries are removed together after both loops.
  elem->delete_marked();
}

const char* Coord_minkowski::get_tag() const { return s_tag; }

void Coord_minkowski::execute(Field_info* /* info */)
{
  if (!m_enabled || !m_coord1 || !m_coord2) return;
  const unsigned s = m_coord1->size();
  const unsigned t = m_coord2->size();
  // The count is multiplied in 64 bits so that, for example, 70000 × 70000 cannot wrap round and
  // slip past the range check.
  if (!prepare_output(std::uint64_t(s) * t, "Coord_minkowski::execute")) return;
  const Coord_array& first = *m_coord1;
  const Coord_array& second = *m_coord2;
  // This reference is taken only after prepare_output, which may have just created the array.
  Coord_array& output = *m_output;
  for (unsigned i = 0; i < s; ++i) {
    // Point i * t + j is first[i] + second[j]. With s = 2 and t = 3, first[1] + second[2] lands at
    // index 5, the last of 6 points. The index fits in unsigned because the total count was
    // already checked.
    for (unsigned j = 0; j < t; ++j) output[i * t + j].add(first[i], second[j]);
  }
  announce(COORD_CHANGED, CHANGED);
}

} // namespace VESK
