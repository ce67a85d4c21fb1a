/*
 * Gives a texture kind T a Url_image member that serves as its image. The constructor points T's
 * image at that member. set_attributes fills the member's url and reflect flag from the element,
 * then its directory search from the scene graph, and set_url does the same from code. Each
 * instantiation has its own tag and its own prototype, built on T's prototype. Only Texture and
 * Sphere_environment are instantiated.
 */
#include "nodes/Image_texture_template.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Scene_graph.h"
#include "nodes/Sphere_environment.h"
#include "nodes/Texture.h"

namespace VESK {

template <> const char* Image_texture_template<Texture>::s_tag = "veskImageTexture";
template <> const char* Image_texture_template<Sphere_environment>::s_tag =
  "veskImageSphereEnvironment";

template <class T>
Container_proto* Image_texture_template<T>::s_prototype = nullptr;

template <class T>
Image_texture_template<T>::Image_texture_template(bool proto) :
  T(proto),
  m_url_image(false)
{
  // this-> is needed because set_image comes from the dependent base T.
  this->set_image(&m_url_image);
}

template <class T>
Image_texture_template<T>::~Image_texture_template() = default;

template <class T>
Container* Image_texture_template<T>::clone() { return new Image_texture_template<T>(false); }

template <class T>
void Image_texture_template<T>::init_prototype()
{
  if (s_prototype) return;
  // Built on T's prototype; this class declares no fields of its own.
  s_prototype = new Container_proto(T::get_prototype());
}

template <class T>
void Image_texture_template<T>::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

template <class T>
Container_proto* Image_texture_template<T>::get_prototype()
{
  if (!s_prototype) Image_texture_template<T>::init_prototype();
  return s_prototype;
}

template <class T>
void Image_texture_template<T>::set_attributes(Element* elem, Scene_graph* sg)
{
  T::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "url") m_url_image.set_url(strip_double_quotes(value));
    else if (name == "reflect") m_url_image.set_reflect(compare_to_true(value));
    else continue;
    elem->mark_delete(ai);
  }
  elem->delete_marked();
  // Set after the attributes even when no url was given; a null scene graph gives a null directory
  // list.
  m_url_image.set_dir_search(sg ? sg->get_image_dirs() : nullptr);
}

template <class T>
const char* Image_texture_template<T>::get_tag() const { return s_tag; }

template <class T>
void Image_texture_template<T>::set_url(const std::string& url, const Dir_search* dirs)
{
  m_url_image.set_url(url);
  m_url_image.set_dir_search(dirs);
}

// Explicit instantiations, matching the extern template declarations in the header, so only these
// two kinds are compiled here.
template class Image_texture_template<Texture>;
template class Image_texture_template<Sphere_environment>;

} // namespace VESK
