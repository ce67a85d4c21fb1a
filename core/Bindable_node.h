#ifndef VESK_BINDABLE_NODE_H
#define VESK_BINDABLE_NODE_H

#include "core/Container.h"

namespace VESK {

class Bindable_stack;
class Container_proto;
class Element;
class Field_info;
class Scene_graph;

/*! @brief Base of the node kinds of which one instance is in effect at a
 *  time (viewpoints, backgrounds, navigation information).
 *
 * Each kind has a bind stack in the scene graph (`get_stack`); the node on
 * top is bound. Routing TRUE into `set_bind` moves a node to the top and
 * binds it, unbinding the previous top; FALSE unbinds and pops it, binding
 * the next one. Every change of binding is published through `isBound`.
 *
 * A node without a stack (the base class's `get_stack` returns null) has
 * nothing to move: the stack operations then do nothing.
 */
class Bindable_node : public Container {
public:
  enum Field_id { SET_BIND = 0, IS_BOUND };

  static const char* s_tag;
  static Container_proto* s_prototype;

  explicit Bindable_node(bool proto = false);
  //! Does not remove the node from its stack.
  ~Bindable_node() override;
  Container* clone() override;

  /// \name Class field table
  /// @{
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;
  /// @}

  //! Consumes nothing.
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /// \name Kind hooks
  /// @{
  //! The stack of this node's kind in its scene graph; the base has none.
  virtual Bindable_stack* get_stack();
  //! Called when the node becomes bound; the base does nothing.
  virtual void enable();
  //! Called when the node stops being bound; the base does nothing.
  virtual void disable();
  /// @}

  /// \name Binding
  /// @{
  //! Binds the node unless it is bound already (its stack is not touched).
  void bind();
  /*! Calls `enable` (\p bound true) or `disable`, stores \p bound and
   *  cascades `isBound` when that field exists. */
  void set_is_bound(bool bound);
  bool is_bound() const { return m_is_bound; }
  //! Change callback of `set_bind`: applies the binding rules to the new value.
  void set_bind(Field_info* info);
  /// @}

  /// \name The node's stack
  /// @{
  //! Makes \p node the top of `get_stack()`.
  void push_stack(Bindable_node* node);
  //! Puts \p node at the bottom of `get_stack()`.
  void insert_stack(Bindable_node* node);
  //! Removes the top of `get_stack()`. \pre the stack is not empty
  void pop_stack();
  //! The top of `get_stack()`, or null.
  Bindable_node* top_stack();
  //! Removes the first occurrence of \p node from `get_stack()`.
  void erase_stack(Bindable_node* node);
  /// @}

private:
  bool m_set_bind;
  bool m_is_bound;
};

} // namespace VESK

#endif
