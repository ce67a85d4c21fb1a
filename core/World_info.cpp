/*
 * The WorldInfo node: a container whose prototype is made on first request and kept until
 * delete_prototype.
 */
#include "core/World_info.h"

#include "core/Container_proto.h"

namespace VESK {

const char* World_info::s_tag = "WorldInfo";
Container_proto* World_info::s_prototype = nullptr;

World_info::World_info(bool proto) : Container(proto) {}

World_info::~World_info() = default;

Container* World_info::clone() { return new World_info(false); }

void World_info::init_prototype()
{
  // Repeated calls keep the first prototype.
  if (s_prototype) return;
  s_prototype = new Container_proto(nullptr);
}

void World_info::delete_prototype()
{
  delete s_prototype;
  // Reset, so a later get_prototype builds a new one.
  s_prototype = nullptr;
}

Container_proto* World_info::get_prototype()
{
  if (!s_prototype) World_info::init_prototype();
  return s_prototype;
}

} // namespace VESK
