#ifndef VESK_VIEWPOINT_INTERFACE_H
#define VESK_VIEWPOINT_INTERFACE_H

#include "core/Camera_interface.h"

namespace VESK {

class Context;
class Draw_action;
class Isect_action;
class Scene_graph;

/*! @brief What the scene graph and the programs need of the camera bound as
 *  the viewpoint.
 *
 * The camera class derives from `Bindable_node` and from this interface; the
 * graph makes its default camera through the factory and drives the bound one
 * by this interface, so `core/` needs no node class.
 */
class Viewpoint_interface : public Camera_interface {
public:
  //! The graph whose navigation root the camera fits (not owned).
  virtual void set_scene_graph(Scene_graph* sg) = 0;
  //! Renderer work-arounds, applied once when the camera is made default.
  virtual void utilize() = 0;
  //! Fits the camera to \p context's viewport and the graph's bounds.
  virtual void init(const Context* context) = 0;
  //! Loads the projection and the view for a frame.
  virtual void draw(Draw_action* action) = 0;
  //! Loads the projection and the view for picking.
  virtual void draw(Isect_action* action) = 0;
  /*! Shifts the projection by \p x and \p y, fractions of the viewport's
   *  width and height: the offset of one accumulation sample, for a caller
   *  that draws several views as parts of one sample with the accumulation
   *  node switched off. The camera keeps it for as long as that run is
   *  active and drops it when drawing outside a run. */
  virtual void set_jitter(float x, float y) = 0;
};

} // namespace VESK

#endif
