#ifndef VESK_SPHERE_H
#define VESK_SPHERE_H

#include "core/Vector3f.h"
#include "nodes/Primitive.h"
#include "nodes/Division_count.h"
#include "nodes/Quadric.h"

namespace VESK {

class Container_proto;

/*! @brief A sphere (tag "Sphere"), drawn with the shared mesh of its dimensions.
 *
 * Slices and stacks are capped at `Quadric_mesh::s_max_divisions`; fewer
 * than 2 slices or 1 stack draw nothing. Either is said on one line (see
 * `Division_count`). */
class Sphere : public Primitive {
public:
  enum Field_id { RADIUS = 3, STACKS, SLICES };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const Vector3f s_def_center;
  static const float s_def_radius;
  static const unsigned s_def_stacks;
  static const unsigned s_def_slices;

  explicit Sphere(bool proto = false);
  ~Sphere() override;
  Container* clone() override;
  //! A new prototype instance, for the factory.
  static Sphere* prototype() { return new Sphere(true); }

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads "center" (three numbers), "radius", "stacks" and "slices" after
   *  the geometry's attributes. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /// \name Accessors
  /// @{
  const Vector3f& get_center() const { return m_center; }
  void set_center(const Vector3f& center) { m_center = center; set_sphere_bound_modified(); }
  float get_radius() const { return m_radius; }
  void set_radius(float radius) { m_radius = radius; set_sphere_bound_modified(); }
  unsigned get_stacks() const { return m_stacks; }
  void set_stacks(unsigned stacks) { m_stacks = stacks; }
  unsigned get_slices() const { return m_slices; }
  void set_slices(unsigned slices) { m_slices = slices; }
  /// @}

protected:
  void draw_primitive(bool normals, bool tex_coords) override;
  void compute_sphere_bound(Sphere_bound& bound) const override;

private:
  Vector3f m_center;
  float m_radius;
  unsigned m_stacks;
  unsigned m_slices;
  Division_count m_slices_taken{"Sphere::draw", "slices", "sphere"};
  Division_count m_stacks_taken{"Sphere::draw", "stacks", "sphere"};
  Quadric m_quadric;
};

} // namespace VESK

#endif
