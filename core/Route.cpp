/*
 * Connects a source field to a destination field of the same type id. The route keeps all four
 * pointers, so the previous connection can be undone when the route is set again. set_attributes
 * takes the four route attributes out of the parsed element, removes them from it, and finds the
 * nodes through the scene graph's DEF names before calling set.
 */
#include "core/Route.h"

#include "core/Attribute_text.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_info.h"
#include "core/Scene_graph.h"

#include <iostream>

namespace VESK {

const char* Route::s_tag = "ROUTE";

Route::Route(bool proto) : Container(proto) {}

Container* Route::clone() { return new Route(false); }

const char* Route::get_tag() const { return s_tag; }

namespace {

//! "DEF.field" for messages; the bare field name for an unnamed container.
std::string qualified_name(Container* container, Field* field)
{
  const std::string& field_name = field->get_field_info()->get_name();
  if (!container || container->get_name().empty()) return field_name;
  return message_text(container->get_name()) + "." + field_name;
}

} // namespace

bool Route::set(Container* src, Field* src_field, Container* dst, Field* dst_field)
{
  // A null field on either side skips the type check.
  if (src_field && dst_field && src_field->get_type_id() != dst_field->get_type_id()) {
    std::cerr << "Route::set(): fields of different types ("
              << qualified_name(src, src_field) << " to " << qualified_name(dst, dst_field)
              << ")" << std::endl;
    return false;
  }
  // Only a pair with both fields can have been connected.
  if (m_source_field && m_destination_field) m_source_field->disconnect(m_destination_field);
  m_source = src;
  m_source_field = src_field;
  m_destination = dst;
  m_destination_field = dst_field;
  // With any of the four null, the pair is stored but left unconnected.
  if (m_source && m_source_field && m_destination && m_destination_field)
    m_source_field->connect(m_destination_field);
  return true;
}

void Route::set_attributes(Element* elem, Scene_graph* sg)
{
  Container::set_attributes(elem, sg);
  std::string from_node, from_field, to_node, to_field;
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    std::string* target = name == "fromNode"    ? &from_node
                          : name == "fromField" ? &from_field
                          : name == "toNode"    ? &to_node
                          : name == "toField"   ? &to_field
                                                : nullptr;
    if (!target) continue;
    *target = elem->get_value(ai);
    elem->mark_delete(ai);
  }
  elem->delete_marked();

  if (!sg) return;
  Container* src = sg->get_container(from_node);
  Container* dst = sg->get_container(to_node);
  // A missing or unknown node name leaves the route unset, without a message.
  if (!src || !dst) return;
  Field* src_field = src->add_field(from_field);
  Field* dst_field = dst->add_field(to_field);
  if (src_field && dst_field) set(src, src_field, dst, dst_field);
}

} // namespace VESK
