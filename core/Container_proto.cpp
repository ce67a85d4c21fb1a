/*
 * Holds one class's field descriptors and owns them, indexes them by id and by name, and hands the
 * lookups it cannot answer to the parent table.
 */
#include "core/Container_proto.h"

#include "core/Field_info.h"

namespace VESK {

// Example: a parent holding three ids of its own gives a first id of 3, so ids 0 to 2 go to the
// parent.
Container_proto::Container_proto(Container_proto* parent)
  : m_parent(parent), m_first_id(parent ? static_cast<unsigned>(parent->m_ids.size()) : 0)
{}

Container_proto::~Container_proto() = default;

void Container_proto::add_field_info(Field_info* info)
{
  if (!info) return;
  m_owned.emplace_back(info);
  m_ids.emplace(info->get_id(), info);
  m_names.emplace(info->get_name(), info);
}

Field_info* Container_proto::get_field_info(unsigned id) const
{
  if (id < m_first_id || m_ids.empty()) return m_parent ? m_parent->get_field_info(id) : nullptr;
  auto it = m_ids.find(id);
  return it == m_ids.end() ? nullptr : it->second;
}

Field_info* Container_proto::get_field_info(const std::string& name) const
{
  auto it = m_names.find(name);
  if (it != m_names.end()) return it->second;
  return m_parent ? m_parent->get_field_info(name) : nullptr;
}

} // namespace VESK
