#ifndef VESK_ACTION_H
#define VESK_ACTION_H

namespace VESK {

class Context;
class Node;

/*! @brief A traversal passed down the scene graph (drawing, picking).
 *
 * Per-traversal state lives in the action, not in the nodes.
 */
class Action {
public:
  Action() : m_context(nullptr) {}
  virtual ~Action() = default;
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;

  //! The render context the traversal draws with (not owned; may be null).
  virtual void set_context(Context* context) { m_context = context; }
  Context* get_context() const { return m_context; }

  //! Visits \p node.
  virtual void apply(Node* node) = 0;

protected:
  Context* m_context;  // not owned
};

} // namespace VESK

#endif
