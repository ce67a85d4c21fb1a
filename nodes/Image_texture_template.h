#ifndef VESK_IMAGE_TEXTURE_TEMPLATE_H
#define VESK_IMAGE_TEXTURE_TEMPLATE_H

#include "nodes/Sphere_environment.h"
#include "nodes/Texture.h"
#include "nodes/Url_image.h"

namespace VESK {

class Container_proto;
class Element;
class Scene_graph;

/*! @brief A texture of kind \p T whose image is loaded from a JPEG file.
 *
 * The embedded image loads on first use, looking the file up in the scene
 * graph's image directories. Two kinds exist: `Image_texture_template<Texture>`
 * (tag "veskImageTexture") and `Image_texture_template<Sphere_environment>`
 * (tag "veskImageSphereEnvironment").
 */
template <class T>
class Image_texture_template : public T {
public:
  static const char* s_tag;
  static Container_proto* s_prototype;

  explicit Image_texture_template(bool proto = false);
  ~Image_texture_template() override;
  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! The attributes of \p T, then "url" (the file name, without one leading
   *  and one trailing double quote) and "reflect"; the image is then looked
   *  up in \p sg's image directories. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  //! The file name, and the directories it is looked up in (not owned).
  void set_url(const std::string& url, const Dir_search* dirs);
  Url_image& get_url_image() { return m_url_image; }

private:
  Url_image m_url_image;
};

template <> const char* Image_texture_template<Texture>::s_tag;
template <> const char* Image_texture_template<Sphere_environment>::s_tag;
extern template class Image_texture_template<Texture>;
extern template class Image_texture_template<Sphere_environment>;

} // namespace VESK

#endif
