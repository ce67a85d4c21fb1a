#ifndef VESK_NORMAL_ARRAY_H
#define VESK_NORMAL_ARRAY_H

#include "core/Vector3f.h"
#include "nodes/Array_node.h"

namespace VESK {

class Container_proto;

/*! @brief The scene file's Normal node: an array of normals, read from "vector"
 *  (3 numbers each). It declares no fields. */
class Normal_array : public Array_node<Normal_array, Vector3f, 3> {
public:
  static const char* s_tag;
  static Container_proto* s_prototype;
  //! The attribute that holds the numbers.
  static const char* s_attribute;

  explicit Normal_array(bool proto = false);
  //! A new prototype instance, for the factory.
  static Normal_array* prototype() { return new Normal_array(true); }
};

} // namespace VESK

#endif
