#ifndef VESK_MESH_SET_H
#define VESK_MESH_SET_H

#include "nodes/Geo_set.h"

namespace VESK {

class Container_proto;
class Draw_action;
class Element;
class Field_info;
class Scene_graph;

/*! @brief The base of surface meshes: orientation and solidity flags and
 *  the lazy rebuild protocol.
 *
 * A mesh is dirty until `clean()` rebuilds what it derives from its inputs;
 * `clear()` (run when a coordinate array is routed into "coord" or anything
 * into "invalidate") only marks it dirty and drops derived data. `draw` and
 * `calculate_sphere_bound` clean a dirty mesh first. `draw` wraps the
 * subclass's `draw_geometry` in the culling, two-sided lighting, front-face
 * and normal-rescaling state the flags ask for.
 */
class Mesh_set : public Geo_set {
public:
  enum Field_id { CCW = 13, SOLID, CONVEX, CREASE_ANGLE, INVALIDATE };

  static Container_proto* s_prototype;

  static const bool s_def_ccw;
  static const bool s_def_solid;
  static const bool s_def_convex;
  static const float s_def_crease_angle;

  explicit Mesh_set(bool proto = false);
  ~Mesh_set() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  //! The geo set's attributes, then "ccw", "solid", "convex" and "creaseAngle".
  void set_attributes(Element* elem, Scene_graph* sg) override;

  /*! Cleans a dirty mesh, then, unless it is empty, draws it through
   *  `draw_geometry`: not solid, without face culling and with two-sided
   *  lighting; not ccw, with clockwise front faces; under a scaling
   *  modelview matrix, with GL_NORMALIZE. Leaves back-face culling,
   *  one-sided lighting and counter-clockwise front faces; GL_NORMALIZE is
   *  left to the render context when the action knows the modelview (the
   *  collector switches it off after the frame), else off. */
  void draw(Draw_action* action) override;
  //! Cleans a dirty mesh, then the geo set's bound.
  bool calculate_sphere_bound() override;
  //! Clears the mesh.
  void coord_changed(Field_info* info) override;

  //! The subclass's drawing. \pre the mesh is clean and not empty
  virtual void draw_geometry(Draw_action* action) = 0;
  //! Rebuilds the derived data; here only marks the mesh clean.
  virtual void clean();
  //! Drops the derived data; here only marks the mesh dirty.
  virtual void clear();
  bool is_dirty() const { return m_dirty; }
  //! Whether there is nothing to draw.
  virtual bool is_empty() = 0;

  bool is_ccw() const { return m_ccw; }
  void set_ccw(bool ccw) { m_ccw = ccw; }
  bool is_solid() const { return m_solid; }
  void set_solid(bool solid) { m_solid = solid; }
  bool is_convex() const { return m_convex; }
  float get_crease_angle() const { return m_crease_angle; }
  void set_crease_angle(float angle) { m_crease_angle = angle; }

protected:
  bool m_dirty;
  bool m_ccw;
  bool m_solid;
  bool m_convex;
  float m_crease_angle;
};

} // namespace VESK

#endif
