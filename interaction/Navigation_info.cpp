/*
 * Implements the NavigationInfo node, a navigation sensor with no fields of its own.
 * set_attributes reads the quoted names of its type attribute into m_type and pushes the node onto
 * its stack. When the graph already has a navigation root, it also routes the node there with that
 * type.
 */
#include "interaction/Navigation_info.h"

#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Scene_graph.h"

#include <cstring>
#include <iostream>

namespace VESK {

const char* Navigation_info::s_tag = "NavigationInfo";
Container_proto* Navigation_info::s_prototype = nullptr;
const char* Navigation_info::s_type_strings[NUM_TYPES] = {"NONE", "EXAMINE", "FLY", "WALK",
                                                          "TRANSFORM"};

Navigation_info::Navigation_info(bool proto) :
  Navigation_sensor(Vector3f(0, 0, 0), Rotation(0, 0, 1, 0), proto),
  m_type(NONE),
  m_any(false)
{}

Container* Navigation_info::clone() { return new Navigation_info(false); }

void Navigation_info::init_prototype()
{
  if (s_prototype) return;
  // No fields of its own.
  s_prototype = new Container_proto(Navigation_sensor::get_prototype());
}

void Navigation_info::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Navigation_info::get_prototype()
{
  if (!s_prototype) Navigation_info::init_prototype();
  return s_prototype;
}

void Navigation_info::set_attributes(Element* elem, Scene_graph* sg)
{
  Navigation_sensor::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    if (elem->is_marked(ai) || elem->get_name(ai) != "type") continue;
    parse_type(elem->get_value(ai));
    elem->mark_delete(ai);
  }
  elem->delete_marked();
  insert_stack(this);
  if (sg && sg->get_navigation_root()) sg->route_navigation_info(this, m_type);
}

int Navigation_info::parse_type(const std::string& text)
{
  std::string::size_type i = 0;
  // Scans the quoted names from left to right: for "FOO" "WALK" the unknown FOO is skipped past
  // its closing quote, then WALK sets m_type and 0 is returned.
  while (true) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) return 0;
    // Text that does not start with a quote ends the parse with -1 and leaves m_type unchanged.
    if (text[i] != '"') {
      std::cerr << "Invalid type field!" << std::endl;
      return -1;
    }
    ++i;
    bool found = false;
    for (int type = 0; type < NUM_TYPES && !found; ++type) {
      const char* name = s_type_strings[type];
      // This matches a prefix: "FLYING" also sets FLY, and the first name in table order that
      // matches wins.
      if (text.compare(i, std::strlen(name), name) == 0) {
        m_type = static_cast<Type>(type);
        found = true;
      }
    }
    if (!found && !m_any && text.compare(i, 3, "ANY") == 0) m_any = true;
    const std::string::size_type close = text.find('"', i);
    // A missing closing quote gives -1 even when a type was just matched and stored.
    if (close == std::string::npos) return -1;
    if (found || m_any) return 0;
    i = close + 1;
  }
}

} // namespace VESK
