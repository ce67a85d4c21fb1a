/*
 * Shared reading and field-table handling for the vertex-attribute array nodes, instantiated here
 * for coordinates, colours, normals and texture coordinates. Each Derived class keeps its own
 * static prototype, which get_prototype builds lazily. set_attributes sizes the array from the
 * token count, fills it through a Number_reader and counts the read as a change, so users holding
 * a copy can tell the elements changed.
 */
#include "nodes/Array_node.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Number_reader.h"
#include "nodes/Color_array.h"
#include "nodes/Coord_array.h"
#include "nodes/Normal_array.h"
#include "nodes/Tex_coord_array.h"

#include <iostream>
#include <string>

namespace VESK {


template <class Derived, class T, unsigned Width>
Array_node<Derived, T, Width>::~Array_node() = default;

template <class Derived, class T, unsigned Width>
Container* Array_node<Derived, T, Width>::clone() { return new Derived(false); }

template <class Derived, class T, unsigned Width>
void Array_node<Derived, T, Width>::init_prototype()
{
  // Writes Derived's own static, so each instantiation builds a separate empty table.
  if (!Derived::s_prototype) Derived::s_prototype = new Container_proto(nullptr);
}

template <class Derived, class T, unsigned Width>
void Array_node<Derived, T, Width>::delete_prototype()
{
  delete Derived::s_prototype;
  Derived::s_prototype = nullptr;
}

template <class Derived, class T, unsigned Width>
Container_proto* Array_node<Derived, T, Width>::get_prototype()
{
  if (!Derived::s_prototype) Array_node::init_prototype();
  return Derived::s_prototype;
}

template <class Derived, class T, unsigned Width>
void Array_node<Derived, T, Width>::set_attributes(Element* elem, Scene_graph* /* sg */)
{
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    if (elem->get_name(ai) != Derived::s_attribute) continue;
    const std::string& text = elem->get_value(ai);
    // Sized from the count of tokens, filled as the numbers are read: every
    // element is written unless a token is not a number, and then none is
    // kept.
    const unsigned tokens = get_num_tokens(text);
    // Worked case: 7 tokens at Width 3 give count 2. Six values fill two elements, the seventh is
    // read but dropped, and one leftover value is reported.
    const unsigned count = tokens / Width;
    // Counted before reading, so a list that is then rejected still counts as a change.
    ++m_change_count;
    m_array.resize_to_fill(count);
    Number_reader reader(text);
    unsigned read = 0;
    float value;
    Number_reader::Result result;
    while ((result = reader.next_number(value)) == Number_reader::READ) {
      // Guards the tail beyond count * Width; read / Width picks the element and read % Width
      // picks its component.
      if (read < count * Width) m_array[read / Width][read % Width] = value;
      ++read;
    }
    // Any other result ends the list normally. resize(0) keeps the storage but empties the array.
    if (result == Number_reader::NOT_A_NUMBER) {
      // One bad value spoils the list: nothing of it is kept.
      std::cerr << "Array_node::set_attributes(): " << Derived::s_attribute
                << " entry is not a number (" << message_text(reader.token()) << ")" << std::endl;
      m_array.resize(0);
    }
    else if (tokens % Width != 0) {
      std::cerr << "Array_node::set_attributes(): " << Derived::s_attribute << " has "
                << tokens % Width << " value(s) beyond its last whole element" << std::endl;
    }
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

template <class Derived, class T, unsigned Width>
const char* Array_node<Derived, T, Width>::get_tag() const { return Derived::s_tag; }

template class Array_node<Coord_array, Vector3f, 3>;
template class Array_node<Color_array, Vector3f, 3>;
template class Array_node<Normal_array, Vector3f, 3>;
template class Array_node<Tex_coord_array, Vector2f, 2>;

} // namespace VESK
