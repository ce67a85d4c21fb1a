/*
 * Builds a torus by handing the extrusion two generated circles: a cross-section of stacks points
 * at the cross-section radius, and a spine of slices points at the spine radius. Each of the four
 * fields routes changes through coord_changed. clean regenerates both circles from the current
 * counts and radii, then runs the extrusion's own clean, which reads them. Attribute parsing lets
 * the extrusion read first, then consumes the torus's own names.
 */
#include "nodes/Torus.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field_declarer.h"

#include <cmath>
#include <iostream>
#include <string>

namespace VESK {

const char* Torus::s_tag = "Torus";
Container_proto* Torus::s_prototype = nullptr;

const float Torus::s_def_cross_section_radius = 1;
const float Torus::s_def_spine_radius = 2;
const unsigned Torus::s_def_slices = 16;
const unsigned Torus::s_def_stacks = 16;

Torus::Torus(bool proto) :
  Extrusion(proto),
  m_cross_section_radius(s_def_cross_section_radius),
  m_spine_radius(s_def_spine_radius),
  m_stacks(s_def_stacks),
  m_slices(s_def_slices)
{}

Torus::~Torus() = default;

Container* Torus::clone() { return new Torus(false); }

void Torus::init_prototype()
{
  if (s_prototype) return;
  // Chained to the extrusion's prototype, so a torus exposes the extrusion's fields alongside the
  // four declared here.
  s_prototype = new Container_proto(Extrusion::get_prototype());
  Field_declarer<Torus> declare_field(s_prototype);
  //            id                    name                  member                          on change
  declare_field(CROSS_SECTION_RADIUS, "crossSectionRadius", &Torus::m_cross_section_radius, &Torus::coord_changed);
  declare_field(SPINE_RADIUS,         "spineRadius",        &Torus::m_spine_radius,         &Torus::coord_changed);
  declare_field(SLICES,               "slices",             &Torus::m_slices,               &Torus::coord_changed);
  declare_field(STACKS,               "stacks",             &Torus::m_stacks,               &Torus::coord_changed);
}

void Torus::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Torus::get_prototype()
{
  if (!s_prototype) Torus::init_prototype();
  return s_prototype;
}

void Torus::set_attributes(Element* elem, Scene_graph* sg)
{
  // The extrusion reads its attributes first; each torus name matched below is marked, and all
  // marked attributes are removed together after the loop.
  Extrusion::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "crossSectionRadius") read_attribute("Torus::set_attributes", name, value, m_cross_section_radius);
    else if (name == "spineRadius") read_attribute("Torus::set_attributes", name, value, m_spine_radius);
    else if (name == "slices") read_attribute("Torus::set_attributes", name, value, m_slices);
    else if (name == "stacks") read_attribute("Torus::set_attributes", name, value, m_stacks);
    else continue;
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

const char* Torus::get_tag() const { return s_tag; }

void Torus::clean()
{
  // Overrides whatever the scene set on the extrusion, because a torus is closed along its spine.
  m_begin_cap = false;
  m_end_cap = false;
  m_loop = true;
  // Computed in 64 bits, so 100000 x 100000 = 10^10 is compared in full instead of wrapping a
  // 32-bit unsigned.
  const unsigned long long num_coords = (unsigned long long)m_stacks * m_slices;
  // No bound above: the mesh's size is checked with both counts.
  const bool stacks_taken = m_stacks_taken.take(m_stacks, 1) != 0;
  // Both counts are taken before being combined, so each count that is too small is reported, not
  // only the first.
  const bool slices_taken = m_slices_taken.take(m_slices, 2) != 0;
  bool fits = stacks_taken && slices_taken;
  if (fits && num_coords > s_max_generated_coords) {
    // Refused before the circles are written, not after.
    std::cerr << "Torus::clean(): mesh too large (" << num_coords << " vertices)" << std::endl;
    fits = false;
  }
  // A refused count empties both circles, so Extrusion::clean builds an empty mesh rather than a
  // partial one.
  const unsigned stacks = fits ? m_stacks : 0;
  const unsigned slices = fits ? m_slices : 0;
  const double pi = 3.14159265358979323846;
  m_cross_section.resize(stacks);
  for (unsigned i = 0; i < stacks; ++i) {
    // Angles are spaced evenly over one turn with the end left out: 4 stacks give 0, 90, 180 and
    // 270 degrees. The first point is never repeated, and the loop flag closes the ring.
    const double a = i * 2 * pi / stacks;
    m_cross_section[i].set(float(m_cross_section_radius * std::cos(a)),
                           float(m_cross_section_radius * std::sin(a)));
  }
  m_spine.resize(slices);
  for (unsigned i = 0; i < slices; ++i) {
    const double a = i * 2 * pi / slices;
    m_spine[i].set(float(m_spine_radius * std::cos(a)), 0, float(m_spine_radius * std::sin(a)));
  }
  // Must run last: it builds the mesh from the circles and flags written above.
  Extrusion::clean();
}

} // namespace VESK
