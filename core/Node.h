#ifndef VESK_NODE_H
#define VESK_NODE_H

#include "core/Container.h"
#include "core/Sphere_bound.h"

#include <vector>

namespace VESK {

class Cull_context;
class Draw_action;
class Group;
class Isect_action;

/*! @brief A container that takes part in the frame traversals: drawing,
 *  culling (collecting what to draw), picking and bounding.
 *
 * Every node keeps a bounding sphere, brought up to date on each read by
 * `calculate_sphere_bound`. The sphere is cached: a change marks the node
 * and, through the groups that hold it, every ancestor stale
 * (`set_sphere_bound_modified`), and the next read recomputes only the
 * stale nodes, reusing the stored sphere of every clean child. `Node` has
 * no fields of its own and its attribute reader consumes nothing.
 */
class Node : public Container {
public:
  explicit Node(bool proto = false);
  //! Leaves every group that still holds the node.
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
  /*! Brings the bounding sphere up to date; returns whether it was
   *  recomputed. A node that caches its bound recomputes only while it is
   *  marked stale and then clears the mark. The base has no bound: it
   *  clears the mark and returns false. */
  virtual bool calculate_sphere_bound();
  //! The bounding sphere, after `calculate_sphere_bound()` (called every time).
  const Sphere_bound& get_sphere_bound();
  /*! Marks the bound for recomputation, and every ancestor's (each once);
   *  change callback of fields that move or resize a node. */
  void set_sphere_bound_modified(Field_info* info = nullptr);
  //! Marks the bounds of \p nodes and of all their ancestors, each once.
  static void set_sphere_bounds_modified(const std::vector<Node*>& nodes);
  //! Whether the bound is marked for recomputation.
  bool is_sphere_bound_dirty() const { return m_dirty_sphere_bound; }
  /// @}

  /// \name Parents (kept by `Group`)
  /// @{
  //! The number of times groups hold the node (a group holding it twice counts twice).
  unsigned get_parent_count() const { return static_cast<unsigned>(m_parents.size()); }
  //! Records one more holding by \p parent. \pre \p parent is not null
  void add_parent(Group* parent);
  //! Forgets one holding by \p parent, if any.
  void remove_parent(Group* parent);
  /// @}

protected:
  Sphere_bound m_sphere_bound;
  bool m_dirty_sphere_bound;  // subclasses that cache their bound clear it when they recompute

private:
  std::vector<Group*> m_parents;  // not owned; one entry per holding
  unsigned long long m_bound_walk;  // the last marking walk that reached the node
};

} // namespace VESK

#endif
