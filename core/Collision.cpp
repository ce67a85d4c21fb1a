/*
 * Gives `Collision` its own field table, chained to the group's table so that every group field is
 * found through it while none is added.
 */
#include "core/Collision.h"

#include "core/Container_proto.h"

namespace VESK {

const char* Collision::s_tag = "Collision";
Container_proto* Collision::s_prototype = nullptr;

Collision::Collision(bool proto) : Group(proto) {}

Collision::~Collision() = default;

Container* Collision::clone() { return new Collision(false); }

void Collision::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Group::get_prototype());
}

void Collision::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Collision::get_prototype()
{
  // The qualified call keeps a subclass's override from replacing this table.
  if (!s_prototype) Collision::init_prototype();
  return s_prototype;
}

} // namespace VESK
