/*
 * Implements the indexed face-set node: it reads its per-vertex flags, checks its index lists, can
 * generate default normals, and draws or picks its faces with OpenGL. clean() must run before
 * anything is drawn, because m_drawable is set only there; it checks the coordinate and attribute
 * indices, generates normals if needed, and rebuilds the per-corner arrays. Drawing goes through
 * draw_dispatch, either directly or compiled once into a display list that clear() throws away.
 * Picking always sends bare coordinates, whatever the drawing mode. Generated coordinates and
 * normals are owned by the node and attached in place of user arrays.
 */
#include "nodes/Indexed_face_set.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "core/Isect_action.h"
#include "core/Scene_graph.h"
#include "core/Trace.h"
#include "core/Vector3f.h"
#include "nodes/Color_array.h"
#include "nodes/Coord_array.h"
#include "nodes/Normal_array.h"
#include "nodes/Tex_coord_array.h"

#include <GL/gl.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace VESK {

const char* Indexed_face_set::s_tag = "veskIndexedFaceSet";
// Created on first use by get_prototype and shared by every instance until delete_prototype frees
// it.
Container_proto* Indexed_face_set::s_prototype = nullptr;

const bool Indexed_face_set::s_def_normal_per_vertex = true;
const bool Indexed_face_set::s_def_color_per_vertex = true;
const Configuration::Geometry_drawing_mode Indexed_face_set::s_def_drawing_mode =
  Configuration::GDM_VERTEX_ARRAY;

namespace {

//! The number of vertices of the faces of a triangle or quad list, else 0.
unsigned vertices_per_face(Geo_set::Primitive_type type)
{
  // Polygons and every other type give 0, so callers must tell them apart through
  // m_primitive_type.
  return type == Geo_set::PT_TRIANGLES ? 3 : type == Geo_set::PT_QUADS ? 4 : 0;
}

//! Describes a fault that keeps the node from being drawn, in \p fault.
bool report(std::string& fault, const std::string& what, long long value)
{
  // Gives, for example, "coordIndex entry out of range (7)" and returns false, so that a check can
  // end with return report(...).
  fault = what + " (" + std::to_string(value) + ")";
  return false;
}

//! An index as the scene file writes it.
long long shown(unsigned index)
{
  // The terminator is kept as an unsigned sentinel, and messages print it as -1, the value that
  // ends a face in the scene file.
  return index == Geo_set::s_terminator ? -1 : static_cast<long long>(index);
}

} // namespace

Indexed_face_set::Indexed_face_set(bool proto) :
  Mesh_set(proto),
  m_normal_per_vertex(s_def_normal_per_vertex),
  m_color_per_vertex(s_def_color_per_vertex),
  m_display_list_id(0),
  m_drawing_mode(s_def_drawing_mode),
  m_drawable(false),
  m_fault_reported(false),
  m_corners_built(false)
{
  m_flatten_wanted = true;
  // The draw table is static and shared, so the first instance constructed fills it before any
  // draw can index it.
  if (!s_draws_filled) {
    fill_draws();
    s_draws_filled = true;
  }
}

// Frees a compiled display list so that its GL name is given back.
Indexed_face_set::~Indexed_face_set() { destroy_display_list(); }

// The clone is a fresh non-prototype node with default fields; nothing is copied from this one.
Container* Indexed_face_set::clone() { return new Indexed_face_set(false); }

void Indexed_face_set::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Mesh_set::get_prototype());
  Field_declarer<Indexed_face_set> declare_field(s_prototype);
  //            id                 name               member                                 on change
  declare_field(NORMAL_PER_VERTEX, "normalPerVertex", &Indexed_face_set::m_normal_per_vertex, &Indexed_face_set::set_rendering_required);
  declare_field(COLOR_PER_VERTEX,  "colorPerVertex",  &Indexed_face_set::m_color_per_vertex,  &Indexed_face_set::set_rendering_required);
}

void Indexed_face_set::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Indexed_face_set::get_prototype()
{
  if (!s_prototype) Indexed_face_set::init_prototype();
  return s_prototype;
}

void Indexed_face_set::set_attributes(Element* elem, Scene_graph* sg)
{
  // The attachments decide which index lists are flattened, which the base
  // reader does: take them first, wherever they stand.
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    // The setters change both the flag and the matching attachment, per vertex or per primitive.
    if (name == "normalPerVertex") set_normal_per_vertex(compare_to_true(elem->get_value(ai)));
    else if (name == "colorPerVertex") set_color_per_vertex(compare_to_true(elem->get_value(ai)));
  }
  // The base reader handles the remaining attributes, the index lists among them, with the
  // attachments already set.
  Mesh_set::set_attributes(elem, sg);
  // The two attributes are only marked inside the loop; delete_marked removes them after it, so
  // the iteration is not disturbed.
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    if (name == "normalPerVertex" || name == "colorPerVertex") elem->mark_delete(ai);
  }
  elem->delete_marked();
  // Without a scene graph or configuration, the mode stays at the vertex-array default.
  if (sg && sg->get_configuration())
    m_drawing_mode = sg->get_configuration()->get_geometry_drawing_mode();
}

const char* Indexed_face_set::get_tag() const { return s_tag; }

void Indexed_face_set::draw_geometry(Draw_action* action)
{
  // m_drawable is set only by clean(), so a dirty or faulty node draws nothing.
  if (!m_drawable) return;
  switch (m_drawing_mode) {
   case Configuration::GDM_DIRECT:
   // Both modes go through the dispatch; the draw key's vertex-array bit tells them apart.
   case Configuration::GDM_VERTEX_ARRAY:
    draw_dispatch(action);
    break;
   case Configuration::GDM_DISPLAY_LIST:
    // The list is compiled on the first draw and replayed afterwards; clear() destroys it, so the
    // next draw compiles it again.
    if (m_display_list_id == 0) m_display_list_id = create_display_list(action);
    glCallList(m_display_list_id);
    if (Trace::get_instance()->is_enabled(Trace::GRAPHICS))
      std::cout << "glCallList(" << m_display_list_id << ");" << std::endl;
    break;
  }
}

void Indexed_face_set::isect(Isect_action* action)
{
  // Picking can come before any draw, so the node cleans itself here.
  if (is_dirty()) clean();
  if (is_empty() || !m_drawable) return;
  Context* context = action->get_context();
  // Non-solid faces must be hit from both sides: culling is off while picking and set back to
  // back-face culling afterwards.
  const bool two_sided = !m_solid && context;
  if (two_sided) context->draw_cull_face(Gfx::CF_NONE);
  // Display lists hold the colours of coloured faces; picking draws the
  // faces with coordinates only, in every mode.
  isect_direct();
  if (two_sided) context->draw_cull_face(Gfx::CF_BACK);
}

void Indexed_face_set::isect_direct()
{
  const Vector3f* coords = m_coord_array->get_vector();
  const unsigned* ci = m_coord_indices.get_vector();
  // A triangle or quad list is exactly k * m_num_primitives indices, as check_coord_indices
  // enforces: 2 quads send 8 vertices in one GL_QUADS.
  const unsigned k = vertices_per_face(m_primitive_type);
  if (k != 0) {
    glBegin(k == 3 ? GL_TRIANGLES : GL_QUADS);
    for (unsigned i = 0; i < k * m_num_primitives; ++i) glVertex3fv(coords[ci[i]].data());
    glEnd();
  }
  else if (m_primitive_type == PT_POLYGONS) {
    unsigned i = 0;
    // The ++i in the loop step skips each terminator. For "0 1 2 -1 2 3 0 -1", the second polygon
    // starts at i = 4.
    for (unsigned j = 0; j < m_num_primitives; ++j, ++i) {
      glBegin(GL_POLYGON);
      for (; ci[i] != s_terminator; ++i) glVertex3fv(coords[ci[i]].data());
      glEnd();
    }
  }
}

void Indexed_face_set::clean()
{
  // The node stays undrawable unless every check below passes.
  m_drawable = false;
  std::string fault;
  if (!Geo_set::is_empty() && check_coord_indices(fault)) {
    // Normals are generated only when neither colours nor normals are given; with colours present,
    // colours are the active source.
    const bool has_normals = m_normal_array && m_normal_array->size() > 0;
    if (!has_active_colors() && !has_normals) calculate_default_normals();
    // Runs after generation, so generated normals are checked too.
    m_drawable = check_attribute_indices(fault);
  }
  // Index lists or arrays may have changed, so the corner arrays are always rebuilt from scratch.
  drop_corner_arrays();
  if (m_drawable && uses_corner_arrays()) build_corner_arrays();
  // A fault is printed once; repeated cleans stay silent until a clean succeeds or clear() resets
  // the flag.
  if (!fault.empty() && !m_fault_reported)
    std::cerr << "Indexed_face_set::clean(): " << fault << std::endl;
  m_fault_reported = !fault.empty();
  m_dirty = false;
}

void Indexed_face_set::clear()
{
  // Only the node's own generated array is detached; a user-supplied normal array stays attached.
  if (has_generated_normals()) m_normal_array = nullptr;
  m_generated_normals.reset();
  drop_corner_arrays();
  destroy_display_list();
  m_fault_reported = false;
  // The next clean() will validate everything again and regenerate what it needs.
  m_dirty = true;
}

bool Indexed_face_set::is_empty() { return Geo_set::is_empty(); }

// 2^26 = 67,108,864 coordinates and 2^28 = 268,435,456 indices, both below 2^32, so the casts
// further down cannot wrap.
const unsigned long long Indexed_face_set::s_max_generated_coords = 1ull << 26;
const unsigned long long Indexed_face_set::s_max_generated_indices = 1ull << 28;

// Prepares a procedurally built polygon mesh for the caller named in who. It attaches the node's
// own coordinate array when none is set and resizes the arrays. A mesh over the limits is emptied
// and false is returned.
bool Indexed_face_set::size_generated_mesh(const char* who, unsigned long long num_coords,
                                           unsigned long long num_indices,
                                           unsigned long long num_primitives)
{
  if (!m_coord_array) {
    if (!m_generated_coords) m_generated_coords.reset(new Coord_array(false));
    set_coord_array(m_generated_coords.get());
  }
  // The type is set before the size check, so even a rejected mesh is an empty polygon list.
  m_primitive_type = PT_POLYGONS;
  if (num_coords > s_max_generated_coords || num_indices > s_max_generated_indices) {
    std::cerr << who << "(): mesh too large (" << num_coords << " vertices)" << std::endl;
    empty_generated_mesh();
    return false;
  }
  m_coord_array->resize(static_cast<unsigned>(num_coords));
  m_coord_indices.resize(static_cast<unsigned>(num_indices));
  m_num_primitives = static_cast<unsigned>(num_primitives);
  return true;
}

void Indexed_face_set::empty_generated_mesh()
{
  if (m_coord_array) m_coord_array->resize(0);
  m_coord_indices.resize(0);
  m_num_primitives = 0;
}

unsigned Indexed_face_set::create_display_list(Draw_action* action)
{
  // GL_COMPILE only records the commands, so draw_geometry calls glCallList right after this to
  // draw the current frame.
  const unsigned id = glGenLists(1);
  const bool trace = Trace::get_instance()->is_enabled(Trace::GRAPHICS);
  glNewList(id, GL_COMPILE);
  if (trace) std::cout << "glNewList(" << id << ", GL_COMPILE);" << std::endl;
  draw_dispatch(action);
  glEndList();
  if (trace) std::cout << "glEndList();" << std::endl;
  return id;
}

void Indexed_face_set::destroy_display_list()
{
  // 0 stands for no list, since glGenLists never hands out 0 as a valid name.
  if (m_display_list_id == 0) return;
  glDeleteLists(m_display_list_id, 1);
  m_display_list_id = 0;
}

void Indexed_face_set::set_normal_per_vertex(bool per_vertex)
{
  m_normal_per_vertex = per_vertex;
  m_normal_attachment = per_vertex ? AT_PER_VERTEX : AT_PER_PRIMITIVE;
}

void Indexed_face_set::set_color_per_vertex(bool per_vertex)
{
  m_color_per_vertex = per_vertex;
  m_color_attachment = per_vertex ? AT_PER_VERTEX : AT_PER_PRIMITIVE;
}

bool Indexed_face_set::has_generated_normals() const
{
  // True only while the active normal array is the node's own generated one; attaching a user
  // array makes it false.
  return m_generated_normals && m_normal_array == m_generated_normals.get();
}

bool Indexed_face_set::has_active_colors() const
{
  // A colour array with no entries counts as no colours.
  return m_color_array && m_color_array->size() > 0;
}

bool Indexed_face_set::uses_normal_indices() const
{
  // Generated normals are one per face or one per coordinate, so a user normalIndex does not apply
  // to them.
  return !m_normal_indices.empty() && !has_generated_normals();
}

// Normal generation --------------------------------------------------------

namespace {

/*! The normal of the face of \p count vertices whose first three are the
 *  coordinates \p ci[0..2], of unit length unless it is 0 (a degenerate
 *  face, among them a face of fewer than three vertices). */
Vector3f face_normal(const Vector3f* coords, const unsigned* ci, unsigned count, bool ccw)
{
  // Uses the first three corners only. With p0=(0,0,0), p1=(1,0,0) and p2=(1,1,0), a=(1,0,0) and
  // b=(0,1,0); the ccw normal a×b is (0,0,1), and clockwise order flips it.
  if (count < 3) return Vector3f(0, 0, 0);
  const Vector3f& p0 = coords[ci[0]];
  const Vector3f& p1 = coords[ci[1]];
  const Vector3f& p2 = coords[ci[2]];
  Vector3f a, b, n;
  a.sub(p1, p0);
  b.sub(p2, p1);
  if (ccw) n.cross(a, b);
  else n.cross(b, a);
  n.normalize();
  return n;
}

} // namespace

void Indexed_face_set::calculate_default_normals()
{
  // A positive crease angle gives smoothed per-vertex normals; otherwise each face gets one flat
  // normal.
  if (m_crease_angle > 0) calculate_normals_per_vertex();
  else calculate_normals_per_polygon();
}

void Indexed_face_set::calculate_normals_per_polygon()
{
  // Replaces any earlier generated normals.
  m_generated_normals.reset(new Normal_array(false));
  Normal_array& normals = *m_generated_normals;
  normals.resize(m_num_primitives);
  const Vector3f* coords = m_coord_array->get_vector();
  const unsigned* ci = m_coord_indices.get_vector();
  const unsigned k = vertices_per_face(m_primitive_type);
  unsigned p = 0;
  for (unsigned j = 0; j < m_num_primitives; ++j) {
    unsigned end = p + k;
    // A polygon is scanned up to its terminator, and p then steps past it.
    if (k == 0) while (ci[end] != s_terminator) ++end;
    normals[j] = face_normal(coords, ci + p, end - p, m_ccw);
    p = k != 0 ? end : end + 1;
  }
  m_normal_array = m_generated_normals.get();
  // One normal per face, so the attachment becomes per primitive.
  set_normal_per_vertex(false);
}

void Indexed_face_set::calculate_normals_per_vertex()
{
  const unsigned num_coords = m_coord_array->size();
  const Vector3f* coords = m_coord_array->get_vector();
  const unsigned* ci = m_coord_indices.get_vector();
  const unsigned k = vertices_per_face(m_primitive_type);
  // One running sum and one total weight per coordinate, so every face sharing a vertex adds to
  // the same entry.
  std::vector<Vector3f> sums(num_coords);
  std::vector<float> weights(num_coords, 0.0f);

  unsigned p = 0;
  for (unsigned j = 0; j < m_num_primitives; ++j) {
    unsigned end = p;
    if (k != 0) end = p + k;
    else while (ci[end] != s_terminator) ++end;
    const Vector3f n = face_normal(coords, ci + p, end - p, m_ccw);
    // A zero normal gives no direction, so a degenerate face adds nothing.
    if (n.length() > 0) {  // a degenerate face has no direction to give
      Vector3f centroid;
      for (unsigned i = p; i < end; ++i) centroid.add(coords[ci[i]]);
      centroid.scale(1.0f / float(end - p));
      for (unsigned i = p; i < end; ++i) {
        // Weights are the inverse squared distance from the face centroid: a vertex 2 units away
        // gets w = 0.25. A vertex lying on the centroid is skipped.
        const float d2 = coords[ci[i]].sqr_distance(centroid);
        if (d2 <= 0) continue;
        const float w = 1.0f / d2;
        sums[ci[i]].add_scaled(sums[ci[i]], w, n);
        weights[ci[i]] += w;
      }
    }
    p = k != 0 ? end : end + 1;
  }

  m_generated_normals.reset(new Normal_array(false));
  Normal_array& normals = *m_generated_normals;
  normals.resize(num_coords);
  for (unsigned v = 0; v < num_coords; ++v) {
    Vector3f n = sums[v];
    // Dividing by the total weight gives the weighted mean. A vertex used by no face keeps its
    // zero sum.
    if (weights[v] > 0) n.scale(1.0f / weights[v]);
    n.normalize();
    normals[v] = n;
  }
  m_normal_array = m_generated_normals.get();
  // One normal per coordinate, looked up through coordIndex.
  set_normal_per_vertex(true);
}

// Index checks -------------------------------------------------------------

bool Indexed_face_set::check_coord_indices(std::string& fault) const
{
  // An index list with a token that is not an index was reported and
  // discarded when it was read.
  if (has_bad_index_token()) return false;
  const unsigned num_coords = m_coord_array->size();
  const unsigned size = m_coord_indices.size();
  const unsigned k = vertices_per_face(m_primitive_type);
  if (k != 0) {
    // Example: 7 indices for 2 triangles fails and reports (7).
    if (size != k * m_num_primitives)
      return report(fault, k == 3 ? "coordIndex does not hold whole triangles" :
                    "coordIndex does not hold whole quads", size);
  }
  else if (m_primitive_type == PT_POLYGONS) {
    const unsigned faces = static_cast<unsigned>(
      std::count(m_coord_indices.begin(), m_coord_indices.end(), s_terminator));
    // Terminators must equal the face count, and the last entry must be one: "0 1 2 -1 3 4 5"
    // fails.
    if (faces != m_num_primitives || size == 0 || m_coord_indices[size - 1] != s_terminator)
      return report(fault, "coordIndex does not hold whole faces", size);
  }
  else return true;  // nothing is drawn for the other types

  for (unsigned i = 0; i < size; ++i) {
    const unsigned index = m_coord_indices[i];
    // Terminators are allowed only in polygon lists. In a triangle or quad list a terminator is
    // out of range and is reported as -1.
    if (index == s_terminator && k == 0) continue;
    if (index >= num_coords) return report(fault, "coordIndex entry out of range", shown(index));
  }
  return true;
}

bool Indexed_face_set::check_attribute_indices(std::string& fault) const
{
  const unsigned k = vertices_per_face(m_primitive_type);
  if (k == 0 && m_primitive_type != PT_POLYGONS) return true;
  // Per-vertex values without an index of their own are read at the coordinate index, so with a
  // largest index of 9 the array needs 10 entries.
  unsigned max_coord_index = 0;
  for (unsigned index : m_coord_indices)
    if (index != s_terminator) max_coord_index = std::max(max_coord_index, index);

  // Checks what a routine reads from an array of \p array_size elements
  // named \p list: through its index list \p indices when \p indexed, per
  // vertex or per face.
  auto check = [&](const std::string& list, const Array<unsigned>& indices, bool indexed,
                   bool per_vertex, unsigned array_size) {
    if (!indexed) {
      const unsigned needed = per_vertex ? max_coord_index + 1 : m_num_primitives;
      if (array_size >= needed) return true;
      return report(fault, "too few entries for the faces in " + list, array_size);
    }
    const std::string name = list + "Index";
    const unsigned used = per_vertex ? m_coord_indices.size() : m_num_primitives;
    // A per-vertex index must match coordIndex exactly in length; a per-face index may be longer,
    // and its extra entries are not read.
    if (per_vertex ? indices.size() != used : indices.size() < used)
      return report(fault, name + (per_vertex ? " does not match coordIndex" : " is shorter than the faces"),
                    indices.size());
    for (unsigned i = 0; i < used; ++i) {
      // In polygon lists, the value index must have its terminators at the same positions as
      // coordIndex.
      const bool end_of_face = per_vertex && m_coord_indices[i] == s_terminator;
      if (end_of_face ? indices[i] == s_terminator : indices[i] < array_size) continue;
      return report(fault, name + (end_of_face ? " does not end a face with coordIndex" : " entry out of range"),
                    shown(indices[i]));
    }
    return true;
  };

  bool ok;
  // Only the active source is checked, colours when present and normals otherwise, matching what
  // the draw key selects.
  if (has_active_colors())
    ok = check("color", m_color_indices, !m_color_indices.empty(), m_color_per_vertex,
               m_color_array->size());
  else
    ok = check("normal", m_normal_indices, uses_normal_indices(), m_normal_per_vertex,
               m_normal_array ? m_normal_array->size() : 0);
  // Texture coordinates are always per vertex.
  if (ok && m_tex_coord_array)
    ok = check("texCoord", m_tex_coord_indices, !m_tex_coord_indices.empty(), true,
               m_tex_coord_array->size());
  return ok;
}

} // namespace VESK
