#include "core/Node.h"

#include "core/Group.h"

#include <algorithm>
#include <cassert>

namespace VESK {

Node::Node(bool proto) : Container(proto), m_dirty_sphere_bound(true), m_bound_walk(0) {}

Node::~Node()
{
  const std::vector<Group*> parents = std::move(m_parents);
  m_parents.clear();
  for (Group* parent : parents) parent->forget_child(this);
}

void Node::draw(Draw_action*) {}

void Node::cull(Cull_context&) {}

void Node::isect(Isect_action*) {}

bool Node::calculate_sphere_bound()
{
  m_dirty_sphere_bound = false;
  return false;
}

const Sphere_bound& Node::get_sphere_bound()
{
  calculate_sphere_bound();
  return m_sphere_bound;
}

void Node::set_sphere_bound_modified(Field_info*) { set_sphere_bounds_modified({this}); }

void Node::set_sphere_bounds_modified(const std::vector<Node*>& nodes)
{
  // Every ancestor is marked, even above one marked already: a node may
  // clear its mark without computing its children (a preset bound), so a
  // marked node does not vouch for the nodes above it. One walk visits each
  // node once, however many paths lead to it (groups shared through USE,
  // a geometry held by many shapes); it is iterative, since nesting can be
  // deep.
  static unsigned long long s_walk = 0;
  const unsigned long long walk = ++s_walk;
  std::vector<Node*> pending(nodes);
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    if (node->m_bound_walk == walk) continue;
    node->m_bound_walk = walk;
    node->m_dirty_sphere_bound = true;
    pending.insert(pending.end(), node->m_parents.begin(), node->m_parents.end());
  }
}

void Node::add_parent(Group* parent)
{
  assert(parent);
  if (parent) m_parents.push_back(parent);
}

void Node::remove_parent(Group* parent)
{
  // From the back: parents are mostly destroyed in the reverse order of
  // their making, so the one that goes is found, and erased, at once.
  auto it = std::find(m_parents.rbegin(), m_parents.rend(), parent);
  if (it != m_parents.rend()) m_parents.erase(std::next(it).base());
}

} // namespace VESK
