/*
 * Supplies the base container's default hooks, which do nothing and report no field table, and its
 * per-instance field store. Descriptors come from the class table that get_prototype returns. Live
 * fields sit in a map keyed by descriptor; add_field creates them and get_field only looks them
 * up. The route lookups try the given name, then the same name without a "_changed" suffix or a
 * "set_" prefix.
 */
#include "core/Container.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Field.h"

#include <iostream>

namespace VESK {

Container::Container(bool /* proto */) {}

Container::~Container() = default;

void Container::init_prototype() {}

void Container::delete_prototype() {}

Container_proto* Container::get_prototype() { return nullptr; }

void Container::set_attributes(Element* /* elem */, Scene_graph* /* sg */) {}

void Container::get_attributes(Element* /* elem */, Scene_graph* /* sg */) {}

void Container::set_rendering_required(Field_info* /* info */) {}

int Container::attach_context(Context* /* context */) { return 0; }

int Container::detach_context(Context* /* context */) { return 0; }

Field_info* Container::get_field_info(unsigned id)
{
  Container_proto* proto = get_prototype();
  // With the base get_prototype returning null, a class without a table answers null for every id
  // or name, so add_field by id or name gives null too.
  return proto ? proto->get_field_info(id) : nullptr;
}

Field_info* Container::get_field_info(const std::string& name)
{
  Container_proto* proto = get_prototype();
  return proto ? proto->get_field_info(name) : nullptr;
}

Field* Container::get_field(Field_info* info) const
{
  auto it = m_fields.find(info);
  return it == m_fields.end() ? nullptr : it->second.get();
}

Field* Container::get_field(unsigned id) { return get_field(get_field_info(id)); }

Field* Container::get_field(const std::string& name) { return get_field(get_field_info(name)); }

Field* Container::add_field(Field_info* info)
{
  if (!info) return nullptr;
  // operator[] inserts an empty slot on the first request. Filling the slot only when it is empty
  // makes repeated calls with one descriptor return the same Field.
  std::unique_ptr<Field>& field = m_fields[info];
  if (!field) field.reset(new Field(this, info));
  return field.get();
}

Field* Container::add_field(unsigned id) { return add_field(get_field_info(id)); }

Field* Container::add_field(const std::string& name) { return add_field(get_field_info(name)); }

Field* Container::get_source_field(const std::string& name)
{
  if (Field* field = add_field(name)) return field;
  static const std::string suffix("_changed");
  // The length test keeps the offset from wrapping; "translation_changed" falls back to
  // "translation".
  if (name.size() >= suffix.size() &&
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
  {
    if (Field* field = add_field(name.substr(0, name.size() - suffix.size()))) return field;
  }
  std::cerr << "Failed to find filed " << message_text(name) << " in source node" << std::endl;
  return nullptr;
}

Field* Container::get_destination_field(const std::string& name)
{
  if (Field* field = add_field(name)) return field;
  static const std::string prefix("set_");
  // For "set_scale" this retries "scale"; a name shorter than the prefix never compares equal.
  if (name.compare(0, prefix.size(), prefix) == 0) {
    if (Field* field = add_field(name.substr(prefix.size()))) return field;
  }
  std::cerr << "Failed to find filed " << message_text(name) << " in destination node" << std::endl;
  return nullptr;
}

} // namespace VESK
