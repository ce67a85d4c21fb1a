#ifndef VESK_BINDABLE_STACK_H
#define VESK_BINDABLE_STACK_H

#include <cstddef>
#include <vector>

namespace VESK {

class Bindable_node;

/*! @brief The bind stack of one kind of bindable node (viewpoints, say) in a
 *  scene graph. The top, the last element, is the node in effect.
 *
 * The stack does not own its nodes; it may hold null entries.
 */
class Bindable_stack {
public:
  Bindable_stack();
  ~Bindable_stack();

  //! Binds the top node, when the stack has a non-null top.
  void bind_top();
  //! The top node, or null when the stack is empty.
  Bindable_node* top() const { return m_nodes.empty() ? nullptr : m_nodes.back(); }
  //! Makes \p node the top.
  void push(Bindable_node* node) { m_nodes.push_back(node); }
  //! Puts \p node at the bottom; the top stays, unless the stack was empty.
  void insert(Bindable_node* node);
  //! Removes the top. \pre the stack is not empty
  void pop();
  //! Removes the first occurrence of \p node, if any.
  void erase(Bindable_node* node);
  bool empty() const { return m_nodes.empty(); }
  std::size_t size() const { return m_nodes.size(); }
  //! The nodes, bottom first.
  const std::vector<Bindable_node*>& get_nodes() const { return m_nodes; }

private:
  std::vector<Bindable_node*> m_nodes;  // not owned; the top is the last
};

} // namespace VESK

#endif
