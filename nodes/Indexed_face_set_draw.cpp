// The draw routines of Indexed_face_set and the table that selects them.
//
// A draw key packs what the node holds, most significant bit first:
//   bit 9     VA  the drawing mode is vertex arrays
//   bits 8-6  PT  the primitive type, low three bits
//   bit 5     TI  a texture-coordinate index is given
//   bit 4     TE  a texture-coordinate array is attached
//   bits 3-2  FA  attachment of the active source: 0 per vertex, 1 per face, 2 per mesh
//   bit 1     FI  the active source has its own index list
//   bit 0     FS  the active source: 0 normals, 1 colours
// Each immediate routine is `draw_immediate<key>` with the VA bit clear: one
// straight loop specialised at compile time.

#include "nodes/Indexed_face_set.h"

#include "core/Context.h"
#include "core/Vector2f.h"
#include "core/Vector3f.h"
#include "nodes/Color_array.h"
#include "nodes/Coord_array.h"
#include "nodes/Normal_array.h"
#include "nodes/Tex_coord_array.h"

#include <GL/gl.h>

#include <cstddef>
#include <utility>

namespace VESK {

namespace {

enum Key_bit : unsigned {
  KEY_FS = 1u << 0, KEY_FI = 1u << 1, KEY_TE = 1u << 4, KEY_TI = 1u << 5, KEY_VA = 1u << 9
};
const unsigned s_fa_shift = 2, s_pt_shift = 6;

constexpr unsigned key_pt(unsigned key) { return (key >> s_pt_shift) & 7; }
constexpr unsigned key_fa(unsigned key) { return (key >> s_fa_shift) & 3; }
constexpr bool key_has(unsigned key, unsigned bit) { return (key & bit) != 0; }

enum Face_attachment : unsigned { FA_PER_VERTEX = 0, FA_PER_FACE = 1, FA_PER_MESH = 2 };

//! Whether an immediate routine exists for \p key (vertex-array bit ignored).
constexpr bool is_immediate_key(unsigned key)
{
  const unsigned pt = key_pt(key), fa = key_fa(key);
  const bool drawn_type = pt == Geo_set::PT_TRIANGLES || pt == Geo_set::PT_QUADS ||
                          pt == Geo_set::PT_POLYGONS;
  // A texture index without texture coordinates draws nothing.
  const bool texture = !key_has(key, KEY_TI) || key_has(key, KEY_TE);
  const bool attachment = fa < FA_PER_MESH || (fa == FA_PER_MESH && !key_has(key, KEY_FI));
  return drawn_type && texture && attachment;
}

/*! Whether \p key is drawn with vertex arrays: triangles or quads with
 *  per-vertex data indexed by the coordinate index alone. A separate normal
 *  or colour index is honoured by the immediate routine instead. */
constexpr bool is_vertex_array_key(unsigned key)
{
  const unsigned pt = key_pt(key);
  return key_has(key, KEY_VA) && (pt == Geo_set::PT_TRIANGLES || pt == Geo_set::PT_QUADS) &&
         key_fa(key) == FA_PER_VERTEX && !key_has(key, KEY_FI) && !key_has(key, KEY_TI);
}

/*! Whether \p key is drawn with vertex arrays of one value per corner,
 *  expanded once from what the immediate routine of the key reads: triangles
 *  or quads whose normals or colours are per face, or have an index list of
 *  their own, or whose texture coordinates have one. */
constexpr bool is_corner_array_key(unsigned key)
{
  const unsigned pt = key_pt(key);
  return key_has(key, KEY_VA) && (pt == Geo_set::PT_TRIANGLES || pt == Geo_set::PT_QUADS) &&
         !is_vertex_array_key(key) && is_immediate_key(key & ~unsigned(KEY_VA)) &&
         key_fa(key) != FA_PER_MESH;
}

} // namespace

Indexed_face_set::Draw_routine Indexed_face_set::draws[1024];
bool Indexed_face_set::s_draws_filled = false;

struct Indexed_face_set::Draw_table {
  template <unsigned Key>
  static Draw_routine routine()
  {
    constexpr unsigned immediate = Key & ~unsigned(KEY_VA);
    if constexpr (is_vertex_array_key(Key)) return &Indexed_face_set::draw_FAPV_VAYE;
    else if constexpr (is_corner_array_key(Key)) return &Indexed_face_set::draw_corner_arrays;
    else if constexpr (is_immediate_key(immediate))
      return &Indexed_face_set::draw_immediate<immediate>;
    else return &Indexed_face_set::draw_invalid;
  }

  template <std::size_t... Keys>
  static void fill(std::index_sequence<Keys...>)
  {
    ((draws[Keys] = routine<Keys>()), ...);
  }

  static void fill() { fill(std::make_index_sequence<1024>()); }
};

void Indexed_face_set::fill_draws() { Draw_table::fill(); }

unsigned Indexed_face_set::get_draw_key() const
{
  unsigned key = 0;
  if (has_active_colors()) {
    key |= KEY_FS;
    if (!m_color_indices.empty()) key |= KEY_FI;
    if (!m_color_per_vertex) key |= FA_PER_FACE << s_fa_shift;
  }
  else {
    if (uses_normal_indices()) key |= KEY_FI;
    if (!m_normal_per_vertex) key |= FA_PER_FACE << s_fa_shift;
  }
  // Texture-coordinate indices without texture coordinates index nothing:
  // the face set is drawn without texture coordinates.
  if (m_tex_coord_array) {
    key |= KEY_TE;
    if (!m_tex_coord_indices.empty()) key |= KEY_TI;
  }
  key |= (unsigned(m_primitive_type) & 7) << s_pt_shift;
  if (m_drawing_mode == Configuration::GDM_VERTEX_ARRAY) key |= KEY_VA;
  return key;
}

void Indexed_face_set::draw_dispatch(Draw_action* /* action */)
{
  (this->*draws[get_draw_key()])();
}

void Indexed_face_set::draw_invalid() {}

template <unsigned Key>
void Indexed_face_set::draw_immediate()
{
  constexpr unsigned pt = key_pt(Key), fa = key_fa(Key);
  constexpr bool colors = key_has(Key, KEY_FS), indexed = key_has(Key, KEY_FI);
  constexpr bool textured = key_has(Key, KEY_TE), tex_indexed = key_has(Key, KEY_TI);

  const Vector3f* coords = m_coord_array->get_vector();
  const unsigned* coord_indices = m_coord_indices.get_vector();
  const Vector3f* values = nullptr;  // normals or colours
  const unsigned* value_indices = nullptr;
  if constexpr (fa != FA_PER_MESH) {
    values = colors ? m_color_array->get_vector() : m_normal_array->get_vector();
    value_indices = colors ? m_color_indices.get_vector() : m_normal_indices.get_vector();
  }
  const Vector2f* tex_coords = textured ? m_tex_coord_array->get_vector() : nullptr;
  const unsigned* tex_indices = m_tex_coord_indices.get_vector();

  auto issue = [](const Vector3f& value) {
    if constexpr (colors) glColor3fv(value.data());
    else glNormal3fv(value.data());
  };
  // Vertex at position i of the coordinate index.
  auto vertex = [&](unsigned i) {
    if constexpr (fa == FA_PER_VERTEX) issue(values[indexed ? value_indices[i] : coord_indices[i]]);
    if constexpr (textured) glTexCoord2fv(tex_coords[tex_indexed ? tex_indices[i] : coord_indices[i]].data());
    glVertex3fv(coords[coord_indices[i]].data());
  };
  // Start of face j.
  auto face = [&](unsigned j) {
    if constexpr (fa == FA_PER_FACE) issue(values[indexed ? value_indices[j] : j]);
  };

  if constexpr (pt == PT_POLYGONS) {
    unsigned i = 0;
    for (unsigned j = 0; j < m_num_primitives; ++j, ++i) {
      glBegin(GL_POLYGON);
      face(j);
      for (; coord_indices[i] != s_terminator; ++i) vertex(i);
      glEnd();
    }
  }
  else {
    constexpr unsigned k = pt == PT_TRIANGLES ? 3 : 4;
    glBegin(k == 3 ? GL_TRIANGLES : GL_QUADS);
    for (unsigned j = 0; j < m_num_primitives; ++j) {
      face(j);
      for (unsigned v = 0; v < k; ++v) vertex(k * j + v);
    }
    glEnd();
  }
}

bool Indexed_face_set::uses_corner_arrays() const
{
  return is_corner_array_key(get_draw_key());
}

void Indexed_face_set::build_corner_arrays()
{
  const unsigned key = get_draw_key();
  const bool per_face = key_fa(key) == FA_PER_FACE, indexed = key_has(key, KEY_FI);
  const bool colors = key_has(key, KEY_FS);
  const bool textured = key_has(key, KEY_TE), tex_indexed = key_has(key, KEY_TI);
  const unsigned k = m_primitive_type == PT_TRIANGLES ? 3 : 4;
  const unsigned num_corners = k * m_num_primitives;

  const Vector3f* coords = m_coord_array->get_vector();
  const unsigned* coord_indices = m_coord_indices.get_vector();
  const Vector3f* values = colors ? m_color_array->get_vector() : m_normal_array->get_vector();
  const unsigned* value_indices =
    colors ? m_color_indices.get_vector() : m_normal_indices.get_vector();
  const Vector2f* tex_coords = textured ? m_tex_coord_array->get_vector() : nullptr;
  const unsigned* tex_indices = m_tex_coord_indices.get_vector();

  m_corner_coords.resize(num_corners);
  m_corner_values.resize(num_corners);
  m_corner_tex_coords.resize(textured ? num_corners : 0);
  for (unsigned i = 0; i < num_corners; ++i) {
    const unsigned j = i / k;
    m_corner_coords[i] = coords[coord_indices[i]];
    if (per_face) m_corner_values[i] = values[indexed ? value_indices[j] : j];
    else m_corner_values[i] = values[indexed ? value_indices[i] : coord_indices[i]];
    if (textured) m_corner_tex_coords[i] = tex_coords[tex_indexed ? tex_indices[i] : coord_indices[i]];
  }
  m_corners_built = true;
}

void Indexed_face_set::drop_corner_arrays()
{
  // Swapped out rather than cleared, so that the memory is given back.
  std::vector<Vector3f>().swap(m_corner_coords);
  std::vector<Vector3f>().swap(m_corner_values);
  std::vector<Vector2f>().swap(m_corner_tex_coords);
  m_corners_built = false;
}

void Indexed_face_set::draw_corner_arrays()
{
  if (!m_corners_built) build_corner_arrays();
  draw_arrays(m_corner_coords.data(), m_corner_values.data(),
              m_corner_tex_coords.empty() ? nullptr : m_corner_tex_coords.data(), nullptr);
}

void Indexed_face_set::draw_FAPV_VAYE()
{
  draw_arrays(m_coord_array->get_vector(),
              has_active_colors() ? m_color_array->get_vector() : m_normal_array->get_vector(),
              m_tex_coord_array ? m_tex_coord_array->get_vector() : nullptr,
              m_coord_indices.get_vector());
}

void Indexed_face_set::draw_arrays(const Vector3f* coords, const Vector3f* values,
                                   const Vector2f* tex_coords, const unsigned* indices)
{
  const bool colors = has_active_colors();
  const unsigned arrays = Context::CA_VERTEX |
                          unsigned(colors ? Context::CA_COLOR : Context::CA_NORMAL) |
                          (tex_coords ? unsigned(Context::CA_TEX_COORD) : 0u);
  Context::enable_client_arrays(arrays);
  if (colors) glColorPointer(3, GL_FLOAT, 0, values);
  else glNormalPointer(GL_FLOAT, 0, values);
  if (tex_coords) glTexCoordPointer(2, GL_FLOAT, 0, tex_coords);
  glVertexPointer(3, GL_FLOAT, 0, coords);

  const bool triangles = m_primitive_type == PT_TRIANGLES;
  const GLenum mode = triangles ? GL_TRIANGLES : GL_QUADS;
  const GLsizei count = GLsizei((triangles ? 3 : 4) * m_num_primitives);
  if (indices) glDrawElements(mode, count, GL_UNSIGNED_INT, indices);
  else glDrawArrays(mode, 0, count);

  Context::release_client_arrays(arrays);
}

} // namespace VESK
