/*
 * Generates an ellipsoid as an indexed face set. Five fields (three semi-axes and two division
 * counts) are declared on one shared prototype, and each of them calls coord_changed. `clean`
 * validates the counts through two Division_count members, sizes the mesh from them, and writes a
 * pole vertex, the rings and two poles' fans plus the bands between rings. It then hands the mesh
 * to the face set's own `clean`.
 */
#include "nodes/Ellipsoid.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "nodes/Coord_array.h"

#include <cmath>
#include <string>

namespace VESK {

const char* Ellipsoid::s_tag = "Ellipsoid";
Container_proto* Ellipsoid::s_prototype = nullptr;

const float Ellipsoid::s_def_width = 1;
const float Ellipsoid::s_def_height = 1;
const float Ellipsoid::s_def_depth = 1;
const unsigned Ellipsoid::s_def_slices = 8;
const unsigned Ellipsoid::s_def_stacks = 4;

Ellipsoid::Ellipsoid(bool proto) :
  Indexed_face_set(proto),
  m_width(s_def_width),
  m_height(s_def_height),
  m_depth(s_def_depth),
  m_stacks(s_def_stacks),
  m_slices(s_def_slices)
{}

Ellipsoid::~Ellipsoid() = default;

Container* Ellipsoid::clone() { return new Ellipsoid(false); }

void Ellipsoid::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Indexed_face_set::get_prototype());
  Field_declarer<Ellipsoid> declare_field(s_prototype);
  //            id      name      member                on change
  declare_field(WIDTH,  "width",  &Ellipsoid::m_width,  &Ellipsoid::coord_changed);
  declare_field(HEIGHT, "height", &Ellipsoid::m_height, &Ellipsoid::coord_changed);
  declare_field(DEPTH,  "depth",  &Ellipsoid::m_depth,  &Ellipsoid::coord_changed);
  declare_field(STACKS, "stacks", &Ellipsoid::m_stacks, &Ellipsoid::coord_changed);
  declare_field(SLICES, "slices", &Ellipsoid::m_slices, &Ellipsoid::coord_changed);
}

void Ellipsoid::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Ellipsoid::get_prototype()
{
  if (!s_prototype) Ellipsoid::init_prototype();
  return s_prototype;
}

void Ellipsoid::set_attributes(Element* elem, Scene_graph* sg)
{
  Indexed_face_set::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "width") read_attribute("Ellipsoid::set_attributes", name, value, m_width);
    else if (name == "height") read_attribute("Ellipsoid::set_attributes", name, value, m_height);
    else if (name == "depth") read_attribute("Ellipsoid::set_attributes", name, value, m_depth);
    else if (name == "stacks") read_attribute("Ellipsoid::set_attributes", name, value, m_stacks);
    else if (name == "slices") read_attribute("Ellipsoid::set_attributes", name, value, m_slices);
    else continue;
    // Only the five names handled above reach this line; any other attribute skips the mark and
    // stays in the element.
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

const char* Ellipsoid::get_tag() const { return s_tag; }

void Ellipsoid::clean()
{
  // No bound above: the mesh's size is checked with both counts.
  const unsigned long long s = m_slices_taken.take(m_slices, 2);
  // A count below 2 comes back as 0, is reported once, and leaves an empty mesh.
  const unsigned long long t = m_stacks_taken.take(m_stacks, 2);
  if (s == 0 || t == 0) size_generated_mesh("Ellipsoid::clean", 0, 0, 0);
  else if (size_generated_mesh("Ellipsoid::clean", (t - 1) * s + 2, s * (5 * t - 2), s * t)) {
    // The counts passed the range check, so the fields equal s and t here.
    const unsigned slices = m_slices;
    const unsigned stacks = m_stacks;
    const unsigned n = (stacks - 1) * slices + 2;
    Coord_array& coords = *m_coord_array;
    const double pi = 3.14159265358979323846;
    coords[0].set(m_width, 0, 0);
    for (unsigned k = 1; k < stacks; ++k) {
      // Ring k sits at phi = k*pi/stacks. For 4 stacks the rings are at pi/4, pi/2 and 3pi/4,
      // strictly between the poles.
      const double phi = k * pi / stacks;
      const float x = float(m_width * std::cos(phi));
      const double r = std::sin(phi);
      for (unsigned l = 0; l < slices; ++l) {
        const double theta = 2 * pi * l / slices;
        // Ring k, slice l is vertex 1+(k-1)*slices+l. With 8 slices, ring 2, slice 3 is vertex 12.
        coords[1 + (k - 1) * slices + l].set(x, float(m_height * r * std::cos(theta)),
                                             float(m_depth * r * std::sin(theta)));
      }
    }
    coords[n - 1].set(-m_width, 0, 0);

    unsigned* ci = m_coord_indices.get_vector();
    // The last fan triangle wraps back to vertex 1, the first vertex of ring 1.
    for (unsigned l = 1; l <= slices; ++l) {  // the fan around +x
      *ci++ = 0;
      *ci++ = l;
      *ci++ = l == slices ? 1 : l + 1;
      *ci++ = s_terminator;
    }
    for (unsigned r = 1; r + 1 < stacks; ++r) {  // the bands between rings
      const unsigned first = (r - 1) * slices + 1;
      for (unsigned m = first; m < first + slices; ++m) {
        // The last quad of a band wraps to the band's first vertex. Each quad lists w, m, then the
        // two vertices one ring further.
        const unsigned w = m + 1 == first + slices ? first : m + 1;
        *ci++ = w;
        *ci++ = m;
        *ci++ = m + slices;
        *ci++ = w + slices;
        *ci++ = s_terminator;
      }
    }
    // This is the first vertex of the last ring. With 4 stacks and 8 slices it is vertex 17, and
    // the pole is vertex 25.
    const unsigned last = (stacks - 2) * slices + 1;  // the fan around -x
    for (unsigned m = last; m < last + slices; ++m) {
      *ci++ = n - 1;
      *ci++ = m + 1 == last + slices ? last : m + 1;
      *ci++ = m;
      *ci++ = s_terminator;
    }
  }
  // This runs even when the mesh was sized empty.
  Indexed_face_set::clean();
}

} // namespace VESK
