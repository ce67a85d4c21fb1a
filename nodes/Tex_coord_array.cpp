/*
 * Gives the TextureCoordinate node its tag, an empty prototype slot and the "point" attribute;
 * Array_node does the rest.
 */
#include "nodes/Tex_coord_array.h"

namespace VESK {

const char* Tex_coord_array::s_tag = "TextureCoordinate";
Container_proto* Tex_coord_array::s_prototype = nullptr;
const char* Tex_coord_array::s_attribute = "point";

Tex_coord_array::Tex_coord_array(bool proto) : Array_node(proto) {}

} // namespace VESK
