#include "core/Node.h"

namespace VESK {

Node::Node(bool proto) : Container(proto), m_dirty_sphere_bound(true) {}

Node::~Node() = default;

void Node::draw(Draw_action*) {}

void Node::cull(Cull_context&) {}

void Node::isect(Isect_action*) {}

bool Node::calculate_sphere_bound() { return false; }

const Sphere_bound& Node::get_sphere_bound()
{
  calculate_sphere_bound();
  return m_sphere_bound;
}

void Node::set_sphere_bound_modified(Field_info*) { m_dirty_sphere_bound = true; }

} // namespace VESK
