/*
 * Stores a kind's bind stack in a vector whose last element is the top; `bind_top` binds that node
 * but leaves the stack as it is.
 */
#include "core/Bindable_stack.h"

#include "core/Bindable_node.h"

#include <algorithm>
#include <cassert>

namespace VESK {

Bindable_stack::Bindable_stack() = default;

Bindable_stack::~Bindable_stack() = default;

void Bindable_stack::bind_top()
{
  if (Bindable_node* node = top()) node->bind();
}

void Bindable_stack::insert(Bindable_node* node) { m_nodes.insert(m_nodes.begin(), node); }

void Bindable_stack::pop()
{
  assert(!m_nodes.empty());
  m_nodes.pop_back();
}

void Bindable_stack::erase(Bindable_node* node)
{
  // Only the first match goes, so a node pushed twice keeps its other entry.
  auto it = std::find(m_nodes.begin(), m_nodes.end(), node);
  if (it != m_nodes.end()) m_nodes.erase(it);
}

} // namespace VESK
