/*
 * Turns a grid of unit cubes into an indexed face set. Attributes give the grid dimensions and a
 * composition of filled and empty cells. clean first counts the cell sides that border an empty
 * cell or the edge of the grid, and sizes the mesh through size_generated_mesh. It then writes the
 * lattice corners and one quad per counted side, and finally runs the face set's clean. Only the
 * unit size is a routable field.
 */
#include "nodes/Piece.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "nodes/Coord_array.h"

#include <string>

namespace VESK {

const char* Piece::s_tag = "Piece";
Container_proto* Piece::s_prototype = nullptr;

const unsigned Piece::s_def_unit_size = 1;
const unsigned Piece::s_def_width = 0;
const unsigned Piece::s_def_height = 0;
const unsigned Piece::s_def_depth = 0;

Piece::Piece(bool proto) :
  Indexed_face_set(proto),
  m_unit_size(s_def_unit_size),
  m_width(s_def_width),
  m_height(s_def_height),
  m_depth(s_def_depth)
{}

Piece::~Piece() = default;

Container* Piece::clone() { return new Piece(false); }

void Piece::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Indexed_face_set::get_prototype());
  Field_declarer<Piece> declare_field(s_prototype);
  //            id         name    member              on change
  declare_field(UNIT_SIZE, "size", &Piece::m_unit_size, &Piece::set_rendering_required);
}

void Piece::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Piece::get_prototype()
{
  if (!s_prototype) Piece::init_prototype();
  return s_prototype;
}

void Piece::set_attributes(Element* elem, Scene_graph* sg)
{
  Indexed_face_set::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "size") read_attribute("Piece::set_attributes", name, value, m_unit_size);
    else if (name == "width") read_attribute("Piece::set_attributes", name, value, m_width);
    else if (name == "height") read_attribute("Piece::set_attributes", name, value, m_height);
    else if (name == "depth") read_attribute("Piece::set_attributes", name, value, m_depth);
    else if (name == "composition") {
      std::vector<double> values;
      if (read_numbers(value, values)) {
        m_composition.resize(values.size());
        for (unsigned i = 0; i < m_composition.size(); ++i) m_composition[i] = values[i] != 0 ? 1u : 0u;
      }
      else report_bad_value("Piece::set_attributes", name, value);
    }
    else continue;
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

const char* Piece::get_tag() const { return s_tag; }

bool Piece::is_filled(unsigned x, unsigned y, unsigned z) const
{
  // The linear index x + w(y + h z) is computed in 64 bits. For example, cell (1, 2, 3) on a 4 x 5
  // grid is 1 + 4(2 + 15) = 69. Any index at or past the end of the composition reads as empty.
  const unsigned long long cell =
    x + (unsigned long long)m_width * (y + (unsigned long long)m_height * z);
  return cell < m_composition.size() && m_composition[unsigned(cell)] != 0;
}

void Piece::clean()
{
  const unsigned long long w = m_width;
  const unsigned long long h = m_height;
  const unsigned long long d = m_depth;
  // Saturated products: each factor is at most 2^32, so every product
  // computed is below 2^64.
  const unsigned long long cap = s_max_generated_coords;
  // Each side length plus one is checked against the cap before multiplying; a saturated ~0 then
  // pushes the lattice past the cap. For example, a 2 x 3 x 4 grid gives a plane of 12 corners and
  // a lattice of 60.
  const unsigned long long plane = w + 1 > cap || h + 1 > cap ? ~0ull : (w + 1) * (h + 1);
  const unsigned long long lattice = plane > cap ? ~0ull : plane * (d + 1);
  const bool empty = w == 0 || h == 0 || d == 0;

  // Counting first sizes the index list once.
  unsigned long long faces = 0;
  // A lattice over the cap skips the count, so size_generated_mesh then receives the lattice size
  // with zero faces.
  if (!empty && lattice <= s_max_generated_coords) {
    for (unsigned z = 0; z < d; ++z)
      for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
          if (!is_filled(x, y, z)) continue;
          // A side counts when its neighbour is outside the grid or empty, so a lone filled cell
          // contributes 6.
          faces += (z == 0 || !is_filled(x, y, z - 1)) + (z + 1 == d || !is_filled(x, y, z + 1)) +
                   (y == 0 || !is_filled(x, y - 1, z)) + (y + 1 == h || !is_filled(x, y + 1, z)) +
                   (x == 0 || !is_filled(x - 1, y, z)) + (x + 1 == w || !is_filled(x + 1, y, z));
        }
  }

  // An empty grid still calls size_generated_mesh, with zeros. The mesh is written only when the
  // call returns true. Each face takes 5 indices: four corners and a terminator.
  if (empty) size_generated_mesh("Piece::clean", 0, 0, 0);
  else if (size_generated_mesh("Piece::clean", lattice, 5 * faces, faces)) {
    Coord_array& coords = *m_coord_array;
    unsigned i = 0;
    // Corners go x fastest, so corner (x, y, z) lands at index x + (w+1)(y + (h+1) z), which
    // matches the strides sx, sy and sz below.
    for (unsigned z = 0; z <= d; ++z)
      for (unsigned y = 0; y <= h; ++y)
        for (unsigned x = 0; x <= w; ++x) coords[i++].set(float(x), float(y), float(z));

    const unsigned sx = 1;
    const unsigned sy = unsigned(w + 1);
    const unsigned sz = unsigned(plane);
    // The writes rely on the index list holding 5 * faces entries, so the tests below must match
    // the counting pass exactly.
    unsigned* ci = m_coord_indices.get_vector();
    auto quad = [&ci](unsigned a, unsigned b, unsigned c, unsigned e) {
      *ci++ = a;
      *ci++ = b;
      *ci++ = c;
      *ci++ = e;
      *ci++ = s_terminator;
    };
    for (unsigned z = 0; z < d; ++z)
      for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
          if (!is_filled(x, y, z)) continue;
          // For example, on a 2 x 3 grid sy is 3 and sz is 12. Cell (0, 0, 0) then has o = 0, with
          // corner 1 along +x, corner 3 along +y and corner 12 along +z.
          const unsigned o = x * sx + y * sy + z * sz;  // the cell's lowest corner
          if (z == 0 || !is_filled(x, y, z - 1)) quad(o, o + sy, o + sx + sy, o + sx);
          if (z + 1 == d || !is_filled(x, y, z + 1))
            quad(o + sz, o + sx + sz, o + sx + sy + sz, o + sy + sz);
          if (y == 0 || !is_filled(x, y - 1, z)) quad(o, o + sx, o + sx + sz, o + sz);
          if (y + 1 == h || !is_filled(x, y + 1, z))
            quad(o + sy, o + sy + sz, o + sx + sy + sz, o + sx + sy);
          if (x == 0 || !is_filled(x - 1, y, z)) quad(o, o + sz, o + sy + sz, o + sy);
          if (x + 1 == w || !is_filled(x + 1, y, z))
            quad(o + sx, o + sx + sy, o + sx + sy + sz, o + sx + sz);
        }
  }
  // A boundary of cubes is always closed, so solid is forced on and overrides any value that was
  // read; drawing therefore keeps one-sided state.
  m_solid = true;
  // The face set's clean runs after the quads are written, and it ends in the mesh's clean, which
  // marks the mesh clean.
  Indexed_face_set::clean();
}

} // namespace VESK
