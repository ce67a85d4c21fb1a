#ifndef VESK_SHAPE_H
#define VESK_SHAPE_H

#include "core/Node.h"
#include "core/Shape_interface.h"

#include <memory>

namespace VESK {

class Appearance;
class Container_proto;
class Cull_context;
class Draw_action;
class Element;
class Geometry;
class Isect_action;
class Scene_graph;

/*! @brief The leaf of the scene: one appearance and one geometry (tag
 *  "veskShape").
 *
 * The frame collector meets shapes; a shape whose appearance is
 * transparent, or a text object, asks for the second pass and is drawn
 * there, sorted from far to near. A geometry without colours of its own is
 * drawn lit; one with colours is drawn unlit unless the appearance sets
 * lighting itself. The shape decides this for each draw through the render
 * context, so an appearance shared by several shapes is left as it was.
 */
class Shape : public Node, public Shape_interface {
public:
  enum Field_id { VISIBLE = 3 };

  static const char* s_tag;
  static Container_proto* s_prototype;

  explicit Shape(bool proto = false);
  //! Deletes the default appearance the shape made, nothing else.
  ~Shape() override;
  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads "veskVisible" (a false text hides the shape), "veskBackgroundObject",
   *  and the nodes "appearance" and "geometry" (null when of another class). */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;
  //! Passes the context on to the appearance.
  int attach_context(Context* context) override;
  int detach_context(Context* context) override;

  /*! Applies the appearance and draws the geometry; a second-pass shape in
   *  pass 0 only asks for the second pass. An invisible shape draws nothing. */
  void draw(Draw_action* action) override;
  //! Adds the shape to the collector, visible or not.
  void cull(Cull_context& collector) override;
  //! Draws the geometry in the colour of the action's current selection id.
  void isect(Isect_action* action) override;
  /*! The geometry's bound; radius 0 while invisible. Recomputed only while
   *  marked stale: the geometry marks its shapes when its bound changes. */
  bool calculate_sphere_bound() override;

  //! A new default appearance, owned by the shape, becomes its appearance.
  void create_default_appearance();
  void init() { m_initialized = true; }
  //! The geometry's `draw`, when there is a geometry.
  void draw_geometries(Draw_action* action);

  /// \name Accessors
  /// @{
  //! \p appearance is not owned.
  void set_appearance(Appearance* appearance) { m_appearance = appearance; }
  Appearance* get_appearance() const { return m_appearance; }
  /*! \p geometry is not owned; the shape registers with it so that its bound
   *  changes reach the shape, and marks its own bound stale. */
  void set_geometry(Geometry* geometry);
  Geometry* get_geometry() const { return m_geometry; }
  //! Drops \p geometry, which is being destroyed, when it is the shape's.
  void forget_geometry(Geometry* geometry);
  bool is_visible() const { return m_visible; }
  //! Marks the bound stale when the flag changes.
  void set_visible(bool visible);
  bool is_background_object() const { return m_background_object; }
  bool is_text_object() const override { return m_text_object; }
  /// @}

private:
  Appearance* m_appearance;                          // not owned, or m_default_appearance
  Geometry* m_geometry;                              // not owned
  bool m_visible;
  bool m_background_object;
  bool m_initialized;
  bool m_text_object;
  std::unique_ptr<Appearance> m_default_appearance;  // made by the shape itself
};

} // namespace VESK

#endif
