#ifndef VESK_COORD_ARRAY_H
#define VESK_COORD_ARRAY_H

#include "core/Vector3f.h"
#include "nodes/Array_node.h"

namespace VESK {

class Container_proto;

/*! @brief The scene file's Coordinate node: an array of points, read from "point"
 *  (3 numbers each). It declares no fields. */
class Coord_array : public Array_node<Coord_array, Vector3f, 3> {
public:
  static const char* s_tag;
  static Container_proto* s_prototype;
  //! The attribute that holds the numbers.
  static const char* s_attribute;

  explicit Coord_array(bool proto = false);
  //! A new prototype instance, for the factory.
  static Coord_array* prototype() { return new Coord_array(true); }
};

} // namespace VESK

#endif
