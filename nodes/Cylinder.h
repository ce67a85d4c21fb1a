#ifndef VESK_CYLINDER_H
#define VESK_CYLINDER_H

#include "nodes/Primitive.h"
#include "nodes/Division_count.h"
#include "nodes/Quadric.h"

namespace VESK {

class Container_proto;

/*! @brief A cylinder along the y axis centred at the origin (tag
 *  "Cylinder"), drawn with the shared meshes of its dimensions; its side, top
 *  and bottom are each drawn and picked only while visible.
 *
 * Slices are capped at `Quadric_mesh::s_max_divisions`, and fewer than 2
 * draw nothing; fewer than 1 stack, or more than
 * `Quadric_mesh::max_side_stacks`, draw no side. Each is said on one line
 * (see `Division_count`). */
class Cylinder : public Primitive {
public:
  enum Field_id { RADIUS = 2, HEIGHT, SIDE, BOTTOM, TOP, SLICES, STACKS };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const float s_def_radius;
  static const float s_def_height;
  static const int s_def_stacks;
  static const int s_def_slices;
  static const bool s_def_is_bottom_visible;
  static const bool s_def_is_top_visible;
  static const bool s_def_is_body_visible;

  explicit Cylinder(bool proto = false);
  ~Cylinder() override;
  Container* clone() override;
  //! A new prototype instance, for the factory.
  static Cylinder* prototype() { return new Cylinder(true); }

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads "radius", "height", "stacks", "slices", "bottom", "top" and
   *  "side" after the geometry's attributes. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /// \name Accessors
  /// @{
  float get_radius() const { return m_radius; }
  void set_radius(float radius) { m_radius = radius; set_sphere_bound_modified(); }
  float get_height() const { return m_height; }
  void set_height(float height) { m_height = height; set_sphere_bound_modified(); }
  int get_stacks() const { return m_stacks; }
  void set_stacks(int stacks) { m_stacks = stacks; }
  int get_slices() const { return m_slices; }
  void set_slices(int slices) { m_slices = slices; }
  bool is_bottom_visible() const { return m_is_bottom_visible; }
  void set_bottom_visible(bool visible) { m_is_bottom_visible = visible; }
  bool is_top_visible() const { return m_is_top_visible; }
  void set_top_visible(bool visible) { m_is_top_visible = visible; }
  bool is_body_visible() const { return m_is_body_visible; }
  void set_body_visible(bool visible) { m_is_body_visible = visible; }
  /// @}

protected:
  void draw_primitive(bool normals, bool tex_coords) override;
  //! Centre 0, radius sqrt(height^2 / 4 + radius^2).
  void compute_sphere_bound(Sphere_bound& bound) const override;

private:
  float m_radius;
  float m_height;
  int m_stacks;
  int m_slices;
  bool m_is_bottom_visible;
  bool m_is_top_visible;
  bool m_is_body_visible;
  Division_count m_slices_taken{"Cylinder::draw", "slices", "cylinder"};
  Division_count m_stacks_taken{"Cylinder::draw", "stacks", "side"};
  Quadric m_side;
  Quadric m_top;
  Quadric m_bottom;
};

} // namespace VESK

#endif
