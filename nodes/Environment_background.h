#ifndef VESK_ENVIRONMENT_BACKGROUND_H
#define VESK_ENVIRONMENT_BACKGROUND_H

#include "core/Vector3f.h"
#include "nodes/Background.h"

#include <memory>
#include <string>

namespace VESK {

class Texture;
template <class T> class Image_texture_template;

/*! @brief The VRML background (tag "Background"): clears to its sky colour,
 *  or, with a back URL, draws that image over the whole window.
 *
 * Only the first sky colour and the back URL are read; the ground colours,
 * angles and other URLs are ignored. The appearance and image texture made
 * for the back URL are owned; a second URL replaces them. The texture is
 * scaled to fit, so that a picture of any size shows, stretched over the
 * window, through the plain linear filter.
 */
class Environment_background : public Background {
public:
  static const char* s_tag;
  static const Vector3f m_def_sky_color;

  explicit Environment_background(bool proto = false);
  ~Environment_background() override;
  Container* clone() override;

  /*! The background's attributes, then "skyColor" (the first three numbers)
   *  and "backUrl" (the first string of a list), looked up in the scene
   *  graph's image directories. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;
  //! Passes the context on to the back appearance.
  int attach_context(Context* context) override;
  //! Passes the context on to the back appearance (its texture then reloads).
  int detach_context(Context* context) override;

  //! Draws the back image, else clears to the sky colour (alpha 0) and depth.
  void draw(Draw_action* action) override;

  const Vector3f& get_sky_color() const { return m_sky_color; }
  //! The appearance of the back image, or null.
  Appearance* get_back_appearance() const { return m_back_appearance.get(); }

private:
  //! Makes the appearance and texture that show \p url.
  void set_back_url(const std::string& url);

  Vector3f m_sky_color;
  std::unique_ptr<Image_texture_template<Texture>> m_back_texture;  // owned
  std::unique_ptr<Appearance> m_back_appearance;                     // owned
};

} // namespace VESK

#endif
