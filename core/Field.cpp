#include "core/Field.h"

#include "core/Container.h"
#include "core/Field_info.h"
#include "core/Value_holder.h"

#include <algorithm>

namespace VESK {

Field::Field(Container* container, Field_info* info)
  : m_container(container),
    m_info(info),
    m_value_holder(info ? info->create_value_holder(container) : nullptr),
    m_blocked(info ? info->is_initially_blocked() : false)
{}

Field::~Field() = default;

Value_holder* Field::get_value_holder() { return m_value_holder.get(); }

unsigned Field::get_type_id() const { return m_info ? m_info->get_type_id() : 0; }

void Field::connect(Field* destination) { m_connections.push_back(destination); }

void Field::disconnect(Field* destination)
{
  m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), destination),
                      m_connections.end());
}

void Field::cascade()
{
  // A value that comes back around a loop is taken (by the copy below in the
  // field that sent it) but goes no further.
  if (m_cascading) return;
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(m_cascading);

  if (m_info) {
    if (Execution_function execution = m_info->get_execution_function())
      (m_container->*execution)(m_info);
  }

  // Newest first. Indices rather than iterators: a callback below may
  // connect or disconnect fields of this one.
  for (std::size_t i = m_connections.size(); i-- > 0;) {
    if (i >= m_connections.size()) continue;
    Field* destination = m_connections[i];
    if (destination->is_blocked()) continue;
    Value_holder* target = destination->get_value_holder();
    if (!target || !m_value_holder || !target->set(m_value_holder.get())) continue;
    destination->cascade();
  }
}

} // namespace VESK
