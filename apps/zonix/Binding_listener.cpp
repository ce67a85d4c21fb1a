/*
 * Turns each value routed into its "isBound" field into a call of a stored callback. The field
 * table is a class-wide prototype: it is built on the first request and shared by all instances.
 */
#include "apps/zonix/Binding_listener.h"

#include "core/Container_proto.h"
#include "core/Field_declarer.h"

#include <utility>

const char* Binding_listener::s_tag = "ZonixBindingListener";
VESK::Container_proto* Binding_listener::s_prototype = nullptr;

Binding_listener::Binding_listener(std::function<void()> on_change)
  : VESK::Container(false), m_on_change(std::move(on_change)), m_is_bound(false)
{}

// A clone shares the callback and starts with m_is_bound false.
VESK::Container* Binding_listener::clone() { return new Binding_listener(m_on_change); }

void Binding_listener::init_prototype()
{
  // A second call keeps the existing table.
  if (s_prototype) return;
  s_prototype = new VESK::Container_proto();
  VESK::Field_declarer<Binding_listener> declare_field(s_prototype);
  //            id        name       member                   on change
  declare_field(IS_BOUND, "isBound", &Binding_listener::m_is_bound, &Binding_listener::bound_changed);
}

void Binding_listener::delete_prototype()
{
  // Setting the pointer back to null lets get_prototype build a fresh table on a later request.
  delete s_prototype;
  s_prototype = nullptr;
}

VESK::Container_proto* Binding_listener::get_prototype()
{
  if (!s_prototype) Binding_listener::init_prototype();
  return s_prototype;
}

const char* Binding_listener::get_tag() const { return s_tag; }

void Binding_listener::bound_changed(VESK::Field_info* /* info */)
{
  // An empty callback is skipped, so the routed value is only stored.
  if (m_on_change) m_on_change();
}
