#ifndef VESK_TEXTURE_TRANSFORM_H
#define VESK_TEXTURE_TRANSFORM_H

#include "core/Container.h"

namespace VESK {

class Container_proto;
class Element;
class Scene_graph;

/*! @brief A texture transform (tag "TextureTransform"): accepted in scene
 *  files and ignored. It has no fields and reads no attribute. */
class Texture_transform : public Container {
public:
  static const char* s_tag;
  static Container_proto* s_prototype;

  explicit Texture_transform(bool proto = false);
  ~Texture_transform() override;
  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  //! Reads nothing.
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;
};

} // namespace VESK

#endif
