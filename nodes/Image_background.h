#ifndef VESK_IMAGE_BACKGROUND_H
#define VESK_IMAGE_BACKGROUND_H

#include "nodes/Background.h"

namespace VESK {

/*! @brief A background drawn as a full-window quad with an appearance,
 *  typically textured (tag "veskImageBackground").
 *
 * The appearance is not owned. Without one the background clears colour
 * to black and depth, as a frame without a background does.
 */
class Image_background : public Background {
public:
  static const char* s_tag;

  explicit Image_background(bool proto = false);
  ~Image_background() override;
  Container* clone() override;

  //! The background's attributes, then the node "appearance".
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  //! Clears depth and draws the appearance over the whole window.
  void draw(Draw_action* action) override;

  /*! Takes \p appearance (not owned) and switches its lighting and depth
   *  test off and its polygons to filled. */
  void set_appearance(Appearance* appearance);
  Appearance* get_appearance() const { return m_appearance; }

private:
  Appearance* m_appearance;  // not owned
};

} // namespace VESK

#endif
