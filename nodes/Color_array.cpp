/*
 * Defines the Color node's tag, its shared prototype pointer, and the attribute it reads.
 */
#include "nodes/Color_array.h"

namespace VESK {

const char* Color_array::s_tag = "Color";
Container_proto* Color_array::s_prototype = nullptr;
const char* Color_array::s_attribute = "color";

Color_array::Color_array(bool proto) : Array_node(proto) {}

} // namespace VESK
