#ifndef VESK_GROUP_H
#define VESK_GROUP_H

#include "core/Node.h"

#include <unordered_set>
#include <vector>

namespace VESK {

class Container_proto;

/*! @brief A node with an ordered list of children, a visibility flag and a
 *  selection id for picking.
 *
 * The children are not owned (the scene graph owns the nodes). Lights are
 * kept in front of the other children; a group holding lights pushes the
 * context's light stack around its children in the direct traversal. A
 * group holding a touch sensor draws its subtree in the colour of the
 * sensor's first selection id when picking.
 */
class Group : public Node {
public:
  enum Field_id { VISIBLE = 1 };

  static const char* s_tag;
  static Container_proto* s_prototype;
  static const bool s_def_visible;

  explicit Group(bool proto = false);
  //! Copies visible, the selection id and has-lights; not the children nor the touch-sensor flag.
  Group(const Group& other);
  //! Empties the list; the children are not deleted, they only forget the group.
  ~Group() override;
  Group& operator=(const Group&) = delete;

  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! `veskVisible` FALSE hides the group (TRUE leaves the flag as it is);
   *  `children` (one node or a list) adds the nodes in order. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override { return s_tag; }

  /// \name Traversals
  /// @{
  //! Applies the action to each child, inside a pushed light level when the group has lights.
  void draw(Draw_action* action) override;
  //! Culls each child when visible.
  void cull(Cull_context& collector) override;
  //! Picks the children under the group's selection id; the current id is 0 afterwards.
  void isect(Isect_action* action) override;
  /*! The sphere around the children's non-empty spheres; radius 0 when
   *  invisible. Recomputed only while marked stale; a clean child's stored
   *  sphere is reused. */
  bool calculate_sphere_bound() override;
  /// @}

  //! Forwarded to every child in order; returns 0.
  int attach_context(Context* context) override;
  int detach_context(Context* context) override;

  /// \name Children
  /// @{
  /*! Adds \p child: a light at the front (the group then has lights), a
   *  touch sensor at the end (the group takes its first selection id), any
   *  other node at the end. Marks the bound stale.
   *  \pre \p child is not null */
  void add_child(Node* child);
  //! Removes the first occurrence of \p child, if any; the flags stay. Marks the bound stale.
  void remove_child(Node* child);
  /*! Removes every occurrence of \p child, which is being destroyed, at the
   *  list's next use; marks the bound stale. \p child is not touched. */
  void forget_child(Node* child);
  //! The child at \p i, or null when \p i is not less than the count.
  Node* get_child(unsigned i) const;
  unsigned get_child_count() const { return static_cast<unsigned>(children().size()); }
  /// @}

  /// \name Flags
  /// @{
  bool is_visible() const { return m_is_visible; }
  //! Marks the bound stale when the flag changes.
  void set_visible(bool visible);
  void set_has_light() { m_has_lights = true; }
  bool does_have_lights() const { return m_has_lights; }
  //! Marks the group as holding a touch sensor whose first selection id is \p id.
  void set_has_touch_sensor(unsigned id);
  bool does_have_touch_sensor() const { return m_has_touch_sensor; }
  //! The first selection id of the touch sensor held, 0 for none.
  unsigned get_selection_id() const { return m_selection_id; }
  /// @}

protected:
  //! The children in order, the destroyed ones still listed dropped first.
  const std::vector<Node*>& children() const;
  //! Applies \p action to every child in order.
  void apply_children(Draw_action* action);
  //! Picks \p children under the selection id; the current id is 0 afterwards.
  void isect_children(Isect_action* action, Node* const* first, Node* const* last);
  //! Brings the children's bounds up to date and collects the non-empty ones.
  static void collect_child_bounds(Node* const* first, Node* const* last,
                                   std::vector<const Sphere_bound*>& spheres);

  bool m_is_visible;
  unsigned m_selection_id;
  bool m_has_touch_sensor;
  bool m_has_lights;

private:
  // Not owned; no null entries once the destroyed ones are dropped (read
  // through children()).
  mutable std::vector<Node*> m_children;
  mutable std::unordered_set<const Node*> m_forgotten;  // destroyed, still in m_children
};

} // namespace VESK

#endif
