#ifndef VESK_BACKGROUND_H
#define VESK_BACKGROUND_H

#include "core/Background_interface.h"
#include "core/Bindable_node.h"

namespace VESK {

class Appearance;
class Bindable_stack;
class Draw_action;
class Element;
class Scene_graph;

/*! @brief Base of the backgrounds, kept on the scene graph's background
 *  stack; the bound one draws at the start of each frame. The base draws
 *  nothing.
 *
 * The class keeps the bindable node's tag and clone: registered in the
 * factory, it answers to "BindableNode" with a plain bindable node.
 */
class Background : public Bindable_node, public Background_interface {
public:
  explicit Background(bool proto = false);
  ~Background() override;

  /*! Records \p sg and puts the node at the bottom of its background stack,
   *  so that of several backgrounds in a file the first is bound. */
  void set_attributes(Element* elem, Scene_graph* sg) override;

  //! The scene graph's background stack, or null before the attributes are read.
  Bindable_stack* get_stack() override;
  //! Draws nothing.
  void draw(Draw_action* action) override;

  //! A white quad over [-1, 1] x [-1, 1] with texture coordinates 0 to 1.
  static void draw_polygon();

protected:
  /*! Draws \p appearance over the whole window after clearing depth: the
   *  quad of `draw_polygon` through an identity view. \pre \p appearance
   *  and the action's context are not null */
  static void draw_appearance(Draw_action* action, Appearance* appearance);
  //! Lighting and depth test off, polygons filled: what a full-window quad needs.
  static void prepare_appearance(Appearance* appearance);

  Scene_graph* m_scene_graph;  // not owned
};

} // namespace VESK

#endif
