#ifndef VESK_ISECT_ACTION_H
#define VESK_ISECT_ACTION_H

#include "core/Action.h"

#include <memory>

namespace VESK {

class Color_map;

/*! @brief The picking traversal: the graph is drawn with each pickable group
 *  in the colour of its selection id.
 *
 * A group with a selection id makes it current before its children and sets
 * the current id back to 0 after them; shapes draw in the colour of the
 * current id.
 */
class Isect_action : public Action {
public:
  Isect_action();
  ~Isect_action() override;

  /*! Stores \p context and builds a colour map from its bit depths, replacing
   *  the previous one; with null the action keeps no map. */
  void set_context(Context* context) override;
  //! The node's `isect`.
  void apply(Node* node) override;

  //! Called before the traversal; does nothing.
  virtual void begin(Node* node);
  //! Called after the traversal; does nothing.
  virtual void end(Node* node);

  unsigned get_current_id() const { return m_current_id; }
  void set_current_id(unsigned id) { m_current_id = id; }

  //! The colour of \p id; \p rgb is left untouched without a colour map.
  void get_color(unsigned id, unsigned rgb[3]) const;
  //! The id of a pixel read back; 0 without a colour map.
  unsigned get_index(const unsigned rgb[3]) const;
  //! The colour map (owned), or null.
  const Color_map* get_color_map() const { return m_color_map.get(); }

private:
  unsigned m_current_id;
  std::unique_ptr<Color_map> m_color_map;
};

} // namespace VESK

#endif
