#include "core/Container_factory.h"

#include "core/Container.h"

#include <cassert>

namespace VESK {

// Constant-initialised: null before any static constructor runs, so a class
// that registers itself during static initialisation finds it in a sound state.
Container_factory* Container_factory::m_instance = nullptr;

Container_factory* Container_factory::get_instance()
{
  if (!m_instance) {
    m_instance = new Container_factory();
    register_builtin_types(*m_instance);
  }
  return m_instance;
}

void Container_factory::doregister(Container* prototype)
{
  assert(prototype);
  prototype->init_prototype();
  m_owned.push_back(prototype);
  m_prototypes[prototype->get_tag()] = prototype;
}

Container* Container_factory::get_prototype(const std::string& tag) const
{
  auto it = m_prototypes.find(tag);
  return it == m_prototypes.end() ? nullptr : it->second;
}

Container* Container_factory::create(const std::string& tag) const
{
  Container* prototype = get_prototype(tag);
  if (!prototype) prototype = get_prototype("vesk" + tag);
  return prototype ? prototype->clone() : nullptr;
}

} // namespace VESK
