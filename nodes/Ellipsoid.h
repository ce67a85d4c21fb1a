#ifndef VESK_ELLIPSOID_H
#define VESK_ELLIPSOID_H

#include "nodes/Division_count.h"
#include "nodes/Indexed_face_set.h"

namespace VESK {

class Container_proto;
class Element;
class Scene_graph;

/*! @brief An ellipsoid with semi-axes width, height and depth along x, y
 *  and z (tag "Ellipsoid"), generated as an indexed face set.
 *
 * Its poles lie on ±x: `stacks` bands from pole to pole, `slices` vertices
 * around each of the stacks - 1 rings, (stacks - 1) slices + 2 vertices and
 * stacks slices polygons, counter-clockwise seen from outside. Fewer than
 * 2 stacks or 2 slices give an empty mesh, said on one line (see
 * `Division_count`).
 */
class Ellipsoid : public Indexed_face_set {
public:
  enum Field_id { WIDTH = 20, HEIGHT, DEPTH, STACKS, SLICES };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const float s_def_width;
  static const float s_def_height;
  static const float s_def_depth;
  static const unsigned s_def_slices;
  static const unsigned s_def_stacks;

  explicit Ellipsoid(bool proto = false);
  ~Ellipsoid() override;
  Container* clone() override;
  //! A new prototype instance, for the factory.
  static Ellipsoid* prototype() { return new Ellipsoid(true); }

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! The face set's attributes, then "width", "height", "depth", "slices"
   *  and "stacks". */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  //! Generates the vertices and polygons, then the face set's `clean`.
  void clean() override;

  /// \name Accessors
  /// @{
  float get_width() const { return m_width; }
  void set_width(float width) { m_width = width; }
  float get_height() const { return m_height; }
  void set_height(float height) { m_height = height; }
  float get_depth() const { return m_depth; }
  void set_depth(float depth) { m_depth = depth; }
  unsigned get_stacks() const { return m_stacks; }
  void set_stacks(unsigned stacks) { m_stacks = stacks; }
  unsigned get_slices() const { return m_slices; }
  void set_slices(unsigned slices) { m_slices = slices; }
  /// @}

private:
  float m_width;
  float m_height;
  float m_depth;
  unsigned m_stacks;
  unsigned m_slices;
  Division_count m_slices_taken{"Ellipsoid::clean", "slices", "ellipsoid"};
  Division_count m_stacks_taken{"Ellipsoid::clean", "stacks", "ellipsoid"};
};

} // namespace VESK

#endif
