#ifndef VESK_CONE_H
#define VESK_CONE_H

#include "nodes/Primitive.h"
#include "nodes/Division_count.h"
#include "nodes/Quadric.h"

namespace VESK {

class Container_proto;

/*! @brief A cone along the y axis (tag "Cone"), apex at +height/2, base disk
 *  at -height/2 facing -y, drawn with the shared meshes of its dimensions.
 *
 * Slices are capped at `Quadric_mesh::s_max_divisions`, and fewer than 2
 * draw nothing; fewer than 1 stack, or more than
 * `Quadric_mesh::max_side_stacks`, draw no side. Each is said on one line
 * (see `Division_count`). */
class Cone : public Primitive {
public:
  enum Field_id { BOTTOM_RADIUS = 2, HEIGHT, SIDE, BOTTOM, SLICES, STACKS };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const float s_def_bottom_radius;
  static const float s_def_height;
  static const int s_def_stacks;
  static const int s_def_slices;
  static const bool s_def_is_side_visible;
  static const bool s_def_is_bottom_visible;

  explicit Cone(bool proto = false);
  ~Cone() override;
  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads "bottomRadius", "height", "stacks", "slices", "side" and "bottom"
   *  after the geometry's attributes. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /// \name Accessors
  /// @{
  float get_bottom_radius() const { return m_bottom_radius; }
  void set_bottom_radius(float radius) { m_bottom_radius = radius; set_sphere_bound_modified(); }
  float get_height() const { return m_height; }
  void set_height(float height) { m_height = height; set_sphere_bound_modified(); }
  int get_stacks() const { return m_stacks; }
  void set_stacks(int stacks) { m_stacks = stacks; }
  int get_slices() const { return m_slices; }
  void set_slices(int slices) { m_slices = slices; }
  bool is_side_visible() const { return m_is_side_visible; }
  void set_side_visible(bool visible) { m_is_side_visible = visible; }
  bool is_bottom_visible() const { return m_is_bottom_visible; }
  void set_bottom_visible(bool visible) { m_is_bottom_visible = visible; }
  /// @}

protected:
  void draw_primitive(bool normals, bool tex_coords) override;
  /*! The sphere through the apex and the rim of the base; a flat cone
   *  (height 0) gets the sphere around its disk. */
  void compute_sphere_bound(Sphere_bound& bound) const override;

private:
  float m_bottom_radius;
  float m_height;
  int m_stacks;
  int m_slices;
  bool m_is_side_visible;
  bool m_is_bottom_visible;
  Division_count m_slices_taken{"Cone::draw", "slices", "cone"};
  Division_count m_stacks_taken{"Cone::draw", "stacks", "side"};
  Quadric m_side;
  Quadric m_bottom;
};

} // namespace VESK

#endif
