#ifndef VESK_TEX_COORD_ARRAY_H
#define VESK_TEX_COORD_ARRAY_H

#include "core/Vector2f.h"
#include "nodes/Array_node.h"

namespace VESK {

class Container_proto;

/*! @brief The scene file's TextureCoordinate node: an array of texture coordinates, read from "point"
 *  (2 numbers each). It declares no fields. */
class Tex_coord_array : public Array_node<Tex_coord_array, Vector2f, 2> {
public:
  static const char* s_tag;
  static Container_proto* s_prototype;
  //! The attribute that holds the numbers.
  static const char* s_attribute;

  explicit Tex_coord_array(bool proto = false);
  //! A new prototype instance, for the factory.
  static Tex_coord_array* prototype() { return new Tex_coord_array(true); }
};

} // namespace VESK

#endif
