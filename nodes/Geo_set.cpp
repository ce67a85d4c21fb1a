/*
 * Reads indexed geometry from scene-file attributes. Each index list is parsed into an
 * Array<unsigned>, with -1 stored as s_terminator. The coordinate index is then checked against
 * the primitive type in force. Polygons that are all triangles or all quads are retyped, and for a
 * subclass that sets m_flatten_wanted their lists lose their terminators. Vertex-attribute arrays
 * are attached only by pointer. Setting the coordinate array marks the bound dirty, and
 * calculate_sphere_bound later fits the sphere around its points.
 */
#include "nodes/Geo_set.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "core/Number_reader.h"
#include "nodes/Color_array.h"
#include "nodes/Coord_array.h"
#include "nodes/Normal_array.h"
#include "nodes/Tex_coord_array.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iostream>
#include <string>
#include <vector>

namespace VESK {

Container_proto* Geo_set::s_prototype = nullptr;

// The order must match Primitive_type, since set_attributes turns the position of a matching name
// into the enum value.
const char* Geo_set::s_primitive_type_names[] = {
  "triangleStrip", "triangleFan", "triangles", "quadsStrip", "quads", "polygons",
  "lines", "lineStrips", "lineLoops"};
// The order must match Attachment, for the same reason.
const char* Geo_set::s_attachment_names[] = {"perVertex", "perPrimitive", "perMesh"};

const Geo_set::Primitive_type Geo_set::s_def_primitive_type = PT_POLYGONS;
const Geo_set::Attachment Geo_set::s_def_attachment = AT_PER_VERTEX;

namespace {

/*! Reads an index list into \p list, -1 becoming the terminator. A token
 *  that is not an integer (or is below -1) is reported, and the list is left
 *  empty. \return whether the whole list was read */
bool read_index_list(const std::string& name, const std::string& text, Array<unsigned>& list)
{
  // Sized from the count of tokens, filled as the integers are read; a
  // token that is no integer is reported before an index out of range.
  list.resize(get_num_tokens(text));
  Number_reader reader(text);
  std::string bad;
  unsigned count = 0;
  long value;
  Number_reader::Result result;
  // Stops at the first token the reader cannot return as an integer, so no token after it is read.
  while ((result = reader.next_integer(value)) == Number_reader::READ) {
    // UINT_MAX is refused because it equals s_terminator, so 4294967295 is reported, while -1
    // becomes the terminator.
    if (value >= -1 && value <= long(UINT_MAX - 1u))
      list[count++] = value == -1 ? Geo_set::s_terminator : static_cast<unsigned>(value);
    else if (bad.empty())
      bad = std::to_string(value);
  }
  if (result == Number_reader::NOT_A_NUMBER) bad = reader.token();
  if (!bad.empty()) {
    std::cerr << "Geo_set::set_attributes(): " << name << " entry is not an index ("
              << message_text(bad) << ")"
              << std::endl;
    list.clear();
    return false;
  }
  return true;
}

//! Appends a terminator to \p list unless it is empty or ends with one.
void close_last_face(Array<unsigned>& list)
{
  const unsigned n = list.size();
  // Example: [0 1 2] becomes [0 1 2 T]; [0 1 2 T] and [] are left as they are.
  if (n == 0 || list[n - 1] == Geo_set::s_terminator) return;
  // The copy keeps the entries that the resize below may lose.
  std::vector<unsigned> copy(list.begin(), list.end());
  list.resize(n + 1);  // may reallocate without copying
  for (unsigned i = 0; i < n; ++i) list[i] = copy[i];
  list[n] = Geo_set::s_terminator;
}

/*! Drops the terminator after each of the \p count faces of \p k vertices,
 *  when \p list has exactly that layout; otherwise leaves it alone. */
void flatten_list(Array<unsigned>& list, unsigned k, unsigned count)
{
  // Example: k = 3 and count = 2 need 8 entries, and [0 1 2 T 3 4 5 T] becomes [0 1 2 3 4 5]. Any
  // other length, such as a per-face list, is left as read.
  if (list.size() != (k + 1) * count) return;
  for (unsigned i = 0; i < count; ++i)
    for (unsigned v = 0; v < k; ++v) list[i * k + v] = list[i * (k + 1) + v];
  list.resize(k * count);
}

} // namespace

Geo_set::Geo_set(bool proto) :
  Geometry(proto),
  m_num_primitives(0),
  m_normal_attachment(s_def_attachment),
  m_color_attachment(s_def_attachment),
  m_coord_array(nullptr),
  m_normal_array(nullptr),
  m_tex_coord_array(nullptr),
  m_color_array(nullptr),
  m_primitive_type(s_def_primitive_type),
  m_flatten_wanted(false),
  m_bad_index_token(false)
{}

Geo_set::~Geo_set() = default;

void Geo_set::init_prototype()
{
  if (s_prototype) return;
  // Chained to Geometry's table; "coord" is the one field declared here.
  s_prototype = new Container_proto(Geometry::get_prototype());
  Field_declarer<Geo_set> declare_field(s_prototype);
  //            id           name     member                  on change
  declare_field(COORD_ARRAY, "coord", &Geo_set::m_coord_array, &Geo_set::coord_changed);
}

void Geo_set::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Geo_set::get_prototype()
{
  if (!s_prototype) Geo_set::init_prototype();
  return s_prototype;
}

void Geo_set::set_attributes(Element* elem, Scene_graph* sg)
{
  Geometry::set_attributes(elem, sg);

  // Set by a polygonal coordinate index, or by any other index list read while the type is
  // polygons.
  bool flatten_requested = false;
  bool polygonal = false;  // the coordinate index was read as faces
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "colorAttachment") {
      // The text from get_text is matched against the names, while the raw value is what gets
      // reported.
      const std::string stripped = elem->get_text(ai);
      bool found = false;
      for (int i = 0; i <= AT_PER_MESH; ++i) {
        if (stripped != s_attachment_names[i]) continue;
        m_color_attachment = static_cast<Attachment>(i);
        found = true;
        break;
      }
      if (!found)
        std::cerr << "Unrecognized color attachment \"" << message_text(value) << "\"!"
                  << std::endl;
      // Marked even when unrecognised, so a bad value is reported once here and then removed.
      elem->mark_delete(ai);
    }
    else if (name == "coordIndex") {
      polygonal = read_coord_indices(value);
      flatten_requested = flatten_requested || polygonal;
      elem->mark_delete(ai);
    }
    else if (name == "colorIndex" || name == "normalIndex" || name == "texCoordIndex") {
      Array<unsigned>& list = name == "colorIndex" ? m_color_indices :
        name == "normalIndex" ? m_normal_indices : m_tex_coord_indices;
      // The flag stays set on the node, and the failed list is left empty.
      if (!read_index_list(name, value, list)) m_bad_index_token = true;
      // Tested against the type in force when this list is read. After a coordIndex that retyped
      // polygons to triangles or quads this no longer holds, but that coordinate index has already
      // requested flattening.
      if (m_primitive_type == PT_POLYGONS) flatten_requested = true;
      elem->mark_delete(ai);
    }
    else if (name == "primitiveType") {
      const std::string stripped = elem->get_text(ai);
      bool found = false;
      for (int i = 0; i <= PT_LINE_LOOPS; ++i) {
        if (stripped != s_primitive_type_names[i]) continue;
        m_primitive_type = static_cast<Primitive_type>(i);
        found = true;
        break;
      }
      if (!found)
        std::cerr << "Illegal primitive type name (" << message_text(value) << ")!" << std::endl;
      elem->mark_delete(ai);
    }
  }

  for (auto ai = elem->cont_attrs_begin(); ai != elem->cont_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    Container* value = elem->get_value(ai);
    // A node of another class casts to null, which clears that array.
    if (name == "coord") set_coord_array(dynamic_cast<Coord_array*>(value));
    else if (name == "normal") set_normal_array(dynamic_cast<Normal_array*>(value));
    else if (name == "color") set_color_array(dynamic_cast<Color_array*>(value));
    else if (name == "texCoord") set_tex_coord_array(dynamic_cast<Tex_coord_array*>(value));
    else continue;
    elem->mark_delete(ai);
  }

  // A per-vertex list may omit its last -1 as the coordinate index may.
  if (polygonal) {
    // Texture indices have no attachment and are always closed; normal and colour lists are closed
    // only when per vertex.
    close_last_face(m_tex_coord_indices);
    if (m_normal_attachment == AT_PER_VERTEX) close_last_face(m_normal_indices);
    if (m_color_attachment == AT_PER_VERTEX) close_last_face(m_color_indices);
  }
  // Geo_set leaves m_flatten_wanted false, so nothing is flattened unless a subclass sets it.
  if (flatten_requested && m_flatten_wanted) flatten_indices();
  elem->delete_marked();
}

bool Geo_set::read_coord_indices(const std::string& text)
{
  m_num_primitives = 0;
  if (!read_index_list("coordIndex", text, m_coord_indices)) {
    m_bad_index_token = true;
    return false;
  }
  // An empty attribute leaves an empty list, which is neither reported nor polygonal.
  if (m_coord_indices.empty()) return false;

  const char* discarded = nullptr;  // why the list is discarded
  unsigned culprit = 0;
  bool polygonal = false;
  switch (m_primitive_type) {
   case PT_POLYGONS: {
     // Closing lets the final face be counted. "0 1 2 -1 0 2 3" gives two triangles and becomes
     // PT_TRIANGLES; "0 1 2 -1 2 3 4 5" mixes 3 and 4 vertices and stays PT_POLYGONS.
     close_last_face(m_coord_indices);
     bool all_triangles = true, all_quads = true;
     unsigned vertices = 0;
     for (unsigned index : m_coord_indices) {
       if (index != s_terminator) {
         ++vertices;
         continue;
       }
       // This also catches two -1 in a row, a face of 0 vertices. The culprit is the number of
       // good faces before the bad one, so "0 1 -1" reports 0.
       if (vertices < 3) {
         discarded = "has a face of fewer than 3 vertices";
         culprit = m_num_primitives;
         break;
       }
       ++m_num_primitives;
       if (vertices == 3) all_quads = false;
       else if (vertices == 4) all_triangles = false;
       else all_triangles = all_quads = false;
       vertices = 0;
     }
     if (discarded) break;
     m_primitive_type = all_triangles ? PT_TRIANGLES : all_quads ? PT_QUADS : PT_POLYGONS;
     polygonal = true;
     break;
   }
   case PT_LINES:
    // A list with terminators (VRML's polylines) means line strips: taken
    // as pairs, its -1 would be read as a coordinate index.
    if (std::find(m_coord_indices.begin(), m_coord_indices.end(), s_terminator) !=
        m_coord_indices.end()) {
      m_primitive_type = PT_LINE_STRIPS;
      return read_line_strips();
    }
    if (m_coord_indices.size() % 2 != 0) {
      discarded = "has an odd number of entries for lines";
      culprit = m_coord_indices.size();
      break;
    }
    m_num_primitives = m_coord_indices.size() / 2;
    break;
   case PT_LINE_STRIPS:
    return read_line_strips();
   // Triangle strips and fans, triangles, quad strips, quads and line loops reach here, so a
   // coordIndex read under any of them is dropped.
   default:
    std::cerr << "Geo_set::set_attributes(): coordIndex cannot be read as "
              << s_primitive_type_names[m_primitive_type] << ", list discarded" << std::endl;
    m_coord_indices.clear();
    m_num_primitives = 0;
    return false;
  }
  if (discarded) {
    std::cerr << "Geo_set::set_attributes(): coordIndex " << discarded << ", list discarded ("
              << culprit << ")" << std::endl;
    m_coord_indices.clear();
    m_num_primitives = 0;
    return false;
  }
  // True only in the polygon case, which makes set_attributes close and flatten the other lists.
  return polygonal;
}

bool Geo_set::read_line_strips()
{
  // Example: "0 1 2 -1 3 4" is closed to end in a terminator and counts 2 strips.
  close_last_face(m_coord_indices);
  m_num_primitives = 0;
  for (unsigned index : m_coord_indices)
    if (index == s_terminator) ++m_num_primitives;
  // Returns false so that the other lists are neither closed nor flattened as faces.
  return false;
}

void Geo_set::flatten_indices()
{
  if (m_num_primitives == 0) return;
  unsigned k;
  if (m_primitive_type == PT_TRIANGLES) k = 3;
  else if (m_primitive_type == PT_QUADS) k = 4;
  else return;
  flatten_list(m_coord_indices, k, m_num_primitives);
  // Texture indices have no attachment. Per-primitive and per-mesh normal and colour lists hold no
  // face layout, so they are skipped.
  if (!m_tex_coord_indices.empty()) flatten_list(m_tex_coord_indices, k, m_num_primitives);
  if (!m_normal_indices.empty() && m_normal_attachment == AT_PER_VERTEX)
    flatten_list(m_normal_indices, k, m_num_primitives);
  if (!m_color_indices.empty() && m_color_attachment == AT_PER_VERTEX)
    flatten_list(m_color_indices, k, m_num_primitives);
}

bool Geo_set::calculate_sphere_bound()
{
  if (!m_dirty_sphere_bound) return false;
  // A bound preset by bboxSize is kept, and with no coordinate array the bound is left as it is;
  // in both cases it stops being dirty.
  if (!m_bb_is_pre_set && m_coord_array)
    m_sphere_bound.set_around(m_coord_array->get_array().begin(), m_coord_array->get_array().end());
  m_dirty_sphere_bound = false;
  return true;
}

// True only for an attached array that holds at least one entry.
bool Geo_set::has_color() { return m_color_array && m_color_array->size() > 0; }

void Geo_set::coord_changed(Field_info* /* info */) {}

bool Geo_set::is_empty() const { return !m_coord_array || m_coord_array->size() == 0; }

void Geo_set::set_coord_array(Coord_array* coord_array)
{
  m_coord_array = coord_array;
  // Also marks the bound of every shape holding this geometry.
  set_sphere_bound_modified();
}

} // namespace VESK
