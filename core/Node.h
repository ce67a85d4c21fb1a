#ifndef VESK_NODE_H
#define VESK_NODE_H

#include "core/Container.h"
#include "core/Sphere_bound.h"

namespace VESK {

class Cull_context;
class Draw_action;
class Isect_action;

/*! @brief A container that takes part in the frame traversals: drawing,
 *  culling (collecting what to draw), picking and bounding.
 *
 * Every node keeps a bounding sphere, brought up to date on each read by
 * `calculate_sphere_bound`. `Node` has no fields of its own and its
 * attribute reader consumes nothing.
 */
class Node : public Container {
public:
  explicit Node(bool proto = false);
  ~Node() override;

  /// \name Traversals (the base does nothing)
  /// @{
  //! Draws the node in the direct traversal.
  virtual void draw(Draw_action* action);
  //! Hands what the node contributes to the frame collector.
  virtual void cull(Cull_context& collector);
  //! Draws the node for colour picking.
  virtual void isect(Isect_action* action);
  /// @}

  /// \name Bound
  /// @{
  //! Brings the bounding sphere up to date; returns whether it changed. The base returns false.
  virtual bool calculate_sphere_bound();
  //! The bounding sphere, after `calculate_sphere_bound()` (called every time).
  const Sphere_bound& get_sphere_bound();
  //! Marks the bound for recomputation; change callback of fields that move or resize a node.
  void set_sphere_bound_modified(Field_info* info = nullptr);
  //! Whether the bound is marked for recomputation.
  bool is_sphere_bound_dirty() const { return m_dirty_sphere_bound; }
  /// @}

protected:
  Sphere_bound m_sphere_bound;
  bool m_dirty_sphere_bound;  // subclasses that cache their bound clear it when they recompute
};

} // namespace VESK

#endif
