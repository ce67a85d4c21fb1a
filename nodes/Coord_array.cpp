/*
 * Defines the Coordinate node's tag, its prototype slot (empty until made) and the attribute that
 * holds its points.
 */
#include "nodes/Coord_array.h"

namespace VESK {

const char* Coord_array::s_tag = "Coordinate";
Container_proto* Coord_array::s_prototype = nullptr;
const char* Coord_array::s_attribute = "point";

Coord_array::Coord_array(bool proto) : Array_node(proto) {}

} // namespace VESK
