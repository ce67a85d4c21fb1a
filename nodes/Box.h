#ifndef VESK_BOX_H
#define VESK_BOX_H

#include "core/Vector3f.h"
#include "nodes/Primitive.h"

namespace VESK {

class Container_proto;

/*! @brief An axis-aligned box centred at the origin (tag "Box"), drawn in
 *  immediate mode as six quads, counter-clockwise seen from outside. */
class Box : public Primitive {
public:
  enum Field_id { SIZE = 2 };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const Vector3f m_def_size;

  explicit Box(bool proto = false);
  ~Box() override;
  Container* clone() override;
  //! A new prototype instance, for the factory.
  static Box* prototype() { return new Box(true); }

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  //! Reads "size" (three numbers) after the geometry's attributes.
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  //! The six quads with normals and texture coordinates.
  void draw_box();

  const Vector3f& get_size() const { return m_size; }
  void set_size(const Vector3f& size) { m_size = size; set_sphere_bound_modified(); }

protected:
  void draw_primitive(bool normals, bool tex_coords) override;
  //! Centre 0, radius half the diagonal.
  void compute_sphere_bound(Sphere_bound& bound) const override;

private:
  Vector3f m_size;
};

} // namespace VESK

#endif
