/*
 * Renders a scene graph as text, one block per container. The block gives the tag and DEF name,
 * then a line per field, then the children the optional hook reports. Field lines come from
 * holder_text, which casts the value holder to the C++ type chosen by the field's type id and
 * returns "?" when the id is unknown or the cast fails. The graph-level write walks the owned list
 * and then the name map, and a set skips any container already written.
 */
#include "tools/Graph_dump.h"

#include "core/Container.h"
#include "core/Container_proto.h"
#include "core/Field.h"
#include "core/Field_info.h"
#include "core/Rotation.h"
#include "core/Scene_graph.h"
#include "core/Value_holder_specific.h"
#include "core/Vector2f.h"
#include "core/Vector3f.h"
#include "core/Vector4f.h"

#include <cstdio>
#include <memory>
#include <ostream>
#include <unordered_set>

namespace VESK {

namespace {

std::string number_text(double value)
{
  char buffer[32];
  // %g keeps short values short: 0.5 prints "0.5" and 0.0000001 prints "1e-07". The 32-byte buffer
  // fits any double in this format.
  std::snprintf(buffer, sizeof(buffer), "%g", value);
  return buffer;
}

template <class T>
const T* value_of(const Value_holder* holder)
{
  // A holder of a different type casts to null, so its case breaks and the text becomes "?".
  auto* specific = dynamic_cast<const Value_holder_specific<T>*>(holder);
  return specific ? specific->get_value() : nullptr;
}

//! The value text of \p holder, read as the type the id announces.
std::string holder_text(const Value_holder* holder, unsigned type_id)
{
  switch (type_id) {
  case 1:
    if (auto* v = value_of<bool>(holder)) return *v ? "TRUE" : "FALSE";
    break;
  case 2:
    if (auto* v = value_of<float>(holder)) return number_text(*v);
    break;
  case 4:
    // Both signednesses share id 4, so int is tried first and unsigned int second.
    if (auto* v = value_of<int>(holder)) return std::to_string(*v);
    if (auto* v = value_of<unsigned int>(holder)) return std::to_string(*v);
    break;
  case 5:
    if (auto* v = value_of<double>(holder)) return number_text(*v);
    break;
  case 6:
    if (auto* v = value_of<Vector2f>(holder)) return v->get_text();
    break;
  case 7:
    if (auto* v = value_of<Vector3f>(holder)) return v->get_text();
    break;
  case 9:
    if (auto* v = value_of<Vector4f>(holder)) return v->get_text();
    break;
  case 10:
    if (auto* v = value_of<Rotation>(holder)) return v->get_text();
    break;
  case 12:
    if (auto* v = value_of<std::string>(holder)) return '"' + *v + '"';
    break;
  case 13:
    if (auto* h = dynamic_cast<const Container_pointer_holder*>(holder))
      return Graph_dump::reference(h->get_container());
    break;
  }
  return "?";
}

} // namespace

Graph_dump::Graph_dump(Children_hook children) : m_children(std::move(children)) {}

std::string Graph_dump::reference(const Container* container)
{
  if (!container) return "NULL";
  if (!container->get_name().empty()) return "DEF " + container->get_name();
  return container->get_tag();
}

std::string Graph_dump::value_text(Container* container, Field_info* info)
{
  // Read through the existing field when there is one; otherwise through a
  // temporary holder, so that dumping creates no field.
  if (Field* field = container->get_field(info))
    return holder_text(field->get_value_holder(), info->get_type_id());
  // The unique_ptr frees the temporary holder when this returns.
  std::unique_ptr<Value_holder> holder(info->create_value_holder(container));
  return holder_text(holder.get(), info->get_type_id());
}

void Graph_dump::write(Container* container, std::ostream& out) const
{
  out << container->get_tag();
  if (!container->get_name().empty()) out << " DEF " << container->get_name();
  out << '\n';

  std::vector<Container_proto*> chain;
  // The chain is collected from the class up to its root base. With C derived from B derived from
  // A, it holds [C, B, A], and the reverse loop prints A's fields first.
  for (Container_proto* table = container->get_prototype(); table; table = table->get_parent())
    chain.push_back(table);
  for (auto table = chain.rbegin(); table != chain.rend(); ++table) {
    for (const auto& entry : (*table)->get_id_map()) {
      Field_info* info = entry.second;
      // A name a subclass declares again is printed once, as the class sees it.
      if (container->get_field_info(info->get_name()) != info) continue;
      out << "  " << info->get_name() << ' ' << value_text(container, info) << '\n';
    }
  }

  if (!m_children) return;
  std::vector<Container*> children = m_children(container);
  if (children.empty()) return;
  out << "  children [";
  // This gives output like " [ DEF HAND, Shape ]", with a comma only between entries.
  const char* separator = " ";
  for (Container* child : children) {
    out << separator << reference(child);
    separator = ", ";
  }
  out << " ]\n";
}

void Graph_dump::write(const Scene_graph& graph, std::ostream& out) const
{
  std::unordered_set<Container*> written;
  for (Container* container : graph.get_containers())
    if (written.insert(container).second) write(container, out);
  for (const auto& entry : graph.get_container_map())
    if (written.insert(entry.second).second) write(entry.second, out);
}

} // namespace VESK
