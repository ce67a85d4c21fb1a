/*
 * Gives the Normal node its tag, a null prototype pointer and the name of the attribute that holds
 * its numbers.
 */
#include "nodes/Normal_array.h"

namespace VESK {

const char* Normal_array::s_tag = "Normal";
Container_proto* Normal_array::s_prototype = nullptr;
const char* Normal_array::s_attribute = "vector";

Normal_array::Normal_array(bool proto) : Array_node(proto) {}

} // namespace VESK
