/*
 * Calls a stored callback whenever a value is routed into its "isBound" input field. The field
 * table is a static prototype with the tag ZonixSensorGuard; it is built on the first request and
 * shared by every instance.
 */
#include "apps/zonix/Sensor_guard.h"

#include "core/Container_proto.h"
#include "core/Field_declarer.h"

#include <utility>

const char* Sensor_guard::s_tag = "ZonixSensorGuard";
VESK::Container_proto* Sensor_guard::s_prototype = nullptr;

Sensor_guard::Sensor_guard(std::function<void()> on_change)
  : VESK::Container(false), m_on_change(std::move(on_change)), m_is_bound(false)
{}

VESK::Container* Sensor_guard::clone() { return new Sensor_guard(m_on_change); }

void Sensor_guard::init_prototype()
{
  // A second call keeps the existing table.
  if (s_prototype) return;
  s_prototype = new VESK::Container_proto();
  VESK::Field_declarer<Sensor_guard> declare_field(s_prototype);
  //            id        name       member                   on change
  declare_field(IS_BOUND, "isBound", &Sensor_guard::m_is_bound, &Sensor_guard::bound_changed);
}

void Sensor_guard::delete_prototype()
{
  delete s_prototype;
  // Setting the pointer back to null lets get_prototype rebuild the table on a later request.
  s_prototype = nullptr;
}

VESK::Container_proto* Sensor_guard::get_prototype()
{
  if (!s_prototype) Sensor_guard::init_prototype();
  return s_prototype;
}

const char* Sensor_guard::get_tag() const { return s_tag; }

void Sensor_guard::bound_changed(VESK::Field_info* /* info */)
{
  // Without a callback, the routed value is only stored.
  if (m_on_change) m_on_change();
}
