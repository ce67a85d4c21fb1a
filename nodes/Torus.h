#ifndef VESK_TORUS_H
#define VESK_TORUS_H

#include "nodes/Division_count.h"
#include "nodes/Extrusion.h"

namespace VESK {

class Container_proto;
class Element;
class Scene_graph;

/*! @brief A torus around the y axis (tag "Torus"): an extrusion of a circle
 *  of `stacks` points along a closed circle of `slices` points in the x-z
 *  plane.
 *
 * Every rebuild overwrites the extrusion's cross-section and spine, turns
 * the caps off and the loop on. Its quads wind inward and it is not solid,
 * so it is drawn two-sided. Fewer than 1 stack or 2 slices give an empty
 * mesh, said on one line (see `Division_count`).
 */
class Torus : public Extrusion {
public:
  enum Field_id { CROSS_SECTION_RADIUS = 20, SPINE_RADIUS, STACKS = 29, SLICES };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const float s_def_cross_section_radius;
  static const float s_def_spine_radius;
  static const unsigned s_def_slices;
  static const unsigned s_def_stacks;

  explicit Torus(bool proto = false);
  ~Torus() override;
  Container* clone() override;
  //! A new prototype instance, for the factory.
  static Torus* prototype() { return new Torus(true); }

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! The extrusion's attributes, then "crossSectionRadius", "spineRadius",
   *  "slices" and "stacks". */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  //! Writes the two circles, then the extrusion's `clean`.
  void clean() override;

  /// \name Accessors
  /// @{
  float get_cross_section_radius() const { return m_cross_section_radius; }
  void set_cross_section_radius(float radius) { m_cross_section_radius = radius; }
  float get_spine_radius() const { return m_spine_radius; }
  void set_spine_radius(float radius) { m_spine_radius = radius; }
  unsigned get_slices() const { return m_slices; }
  void set_slices(unsigned slices) { m_slices = slices; }
  unsigned get_stacks() const { return m_stacks; }
  void set_stacks(unsigned stacks) { m_stacks = stacks; }
  /// @}

private:
  float m_cross_section_radius;
  float m_spine_radius;
  unsigned m_stacks;
  unsigned m_slices;
  Division_count m_slices_taken{"Torus::clean", "slices", "torus"};
  Division_count m_stacks_taken{"Torus::clean", "stacks", "torus"};
};

} // namespace VESK

#endif
