#ifndef VESK_COLOR_ARRAY_H
#define VESK_COLOR_ARRAY_H

#include "core/Vector3f.h"
#include "nodes/Array_node.h"

namespace VESK {

class Container_proto;

/*! @brief The scene file's Color node: an array of RGB colours, read from "color"
 *  (3 numbers each). It declares no fields. */
class Color_array : public Array_node<Color_array, Vector3f, 3> {
public:
  static const char* s_tag;
  static Container_proto* s_prototype;
  //! The attribute that holds the numbers.
  static const char* s_attribute;

  explicit Color_array(bool proto = false);
  //! A new prototype instance, for the factory.
  static Color_array* prototype() { return new Color_array(true); }
};

} // namespace VESK

#endif
