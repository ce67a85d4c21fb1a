#ifndef VESK_GEOMETRY_H
#define VESK_GEOMETRY_H

#include "core/Container.h"
#include "core/Sphere_bound.h"

#include <vector>

namespace VESK {

class Container_proto;
class Draw_action;
class Element;
class Field_info;
class Isect_action;
class Matrix4f;
class Scene_graph;
class Shape;

/*! @brief The base of every drawable geometry. A geometry is not a node:
 *  a `Shape` pairs it with an appearance and draws and picks it.
 *
 * It keeps a bounding sphere in its own coordinates, recomputed by the
 * subclass (`calculate_sphere_bound`) when it is handed out while marked
 * dirty. It knows the shapes that hold it, and marking its bound marks
 * theirs, so that the bounds above them are brought up to date. Geometry
 * declares no fields; its empty table ends the table chain of every
 * geometry class.
 */
class Geometry : public Container {
public:
  static Container_proto* s_prototype;

  explicit Geometry(bool proto = false);
  //! The shapes that still hold the geometry drop it.
  ~Geometry() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads "bboxCenter" (the bound's centre) and "bboxSize" (x y z: the
   *  bound's radius becomes the length of the whole size vector, and the
   *  bound counts as preset). */
  void set_attributes(Element* elem, Scene_graph* sg) override;

  //! Draws the geometry.
  virtual void draw(Draw_action* action) = 0;
  //! Draws the geometry for colour picking: coordinates only.
  virtual void isect(Isect_action* action) = 0;
  //! Recomputes the bound; returns whether it did.
  virtual bool calculate_sphere_bound() = 0;
  /*! The bound, recomputed first when dirty; \p changed tells whether it was
   *  recomputed. */
  virtual Sphere_bound* get_sphere_bound(bool& changed);
  /*! Whether the current modelview matrix changes the length of normals
   *  (a scale, uniform or not), so that they must be renormalised. */
  virtual bool has_scale();
  //! Whether \p modelview changes the length of normals.
  static bool scales(const Matrix4f& modelview);
  //! Whether the geometry supplies its own colours.
  virtual bool has_color() = 0;

  /*! Marks the bound for recomputation, and the bound of every shape holding
   *  the geometry; change callback of resizing fields. */
  void set_sphere_bound_modified(Field_info* info = nullptr);
  bool is_sphere_bound_dirty() const { return m_dirty_sphere_bound; }
  //! Whether the bound was given by "bboxSize".
  bool is_bound_preset() const { return m_bb_is_pre_set; }

  /// \name Shapes holding the geometry (kept by `Shape::set_geometry`)
  /// @{
  void add_shape(Shape* shape);
  void remove_shape(Shape* shape);
  /// @}

protected:
  /*! Switches GL_NORMALIZE for drawing under the modelview of \p action:
   *  through the render context when the action knows the modelview (it
   *  stays as set for the next geometry), else by asking OpenGL.
   *  \return whether `end_normalize` must switch it off again */
  bool begin_normalize(Draw_action* action);
  //! Switches GL_NORMALIZE off again when \p switch_off.
  void end_normalize(Draw_action* action, bool switch_off);

  Sphere_bound m_sphere_bound;
  bool m_dirty_sphere_bound;  // cleared by the subclasses that cache their bound
  bool m_bb_is_pre_set;

private:
  std::vector<Shape*> m_shapes;  // not owned; the shapes holding the geometry
};

} // namespace VESK

#endif
