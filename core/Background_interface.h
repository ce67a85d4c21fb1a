#ifndef VESK_BACKGROUND_INTERFACE_H
#define VESK_BACKGROUND_INTERFACE_H

namespace VESK {

class Draw_action;

/*! @brief What the scene graph needs of a background, which derives from
 *  `Bindable_node` and from this interface: the active one draws itself at
 *  the start of each frame.
 */
class Background_interface {
public:
  virtual ~Background_interface() = default;

  //! Fills the colour buffer (and clears depth) for a new frame.
  virtual void draw(Draw_action* action) = 0;
};

} // namespace VESK

#endif
