/*
 * Runs the picking traversal through each node's isect and converts selection ids to colours and
 * back through a colour map rebuilt per context.
 */
#include "core/Isect_action.h"

#include "core/Color_map.h"
#include "core/Node.h"

namespace VESK {

Isect_action::Isect_action() : m_current_id(0) {}

Isect_action::~Isect_action() = default;

void Isect_action::set_context(Context* context)
{
  Action::set_context(context);
  // The old map is destroyed here; null leaves none, so lookups fall back.
  m_color_map.reset(context ? new Color_map(context) : nullptr);
}

void Isect_action::apply(Node* node)
{
  if (node) node->isect(this);
}

void Isect_action::begin(Node*) {}

void Isect_action::end(Node*) {}

void Isect_action::get_color(unsigned id, unsigned rgb[3]) const
{
  if (m_color_map) m_color_map->get_color(id, rgb);
}

unsigned Isect_action::get_index(const unsigned rgb[3]) const
{
  return m_color_map ? m_color_map->get_index(rgb) : 0;
}

} // namespace VESK
