#ifndef VESK_CAMERA_H
#define VESK_CAMERA_H

#include "core/Bindable_node.h"
#include "core/Viewpoint_interface.h"
#include "core/Frustum.h"
#include "core/Matrix4f.h"
#include "core/Rotation.h"
#include "core/Vector3f.h"

#include <string>

namespace VESK {

class Container_proto;
class Context;
class Draw_action;
class Element;
class Field_info;
class Isect_action;
class Scene_graph;

/*! @brief The viewpoint: eye position and orientation, the view matrix made
 *  from them, and a frustum for the projection.
 *
 * The bound camera of a scene graph's viewpoint stack loads projection and
 * view at the start of each frame and of each pick. Unless the scene gives a
 * position or an orientation, the camera fits itself to the scene: it stands
 * on the +z side of the navigation root's bounding sphere, at the distance at
 * which the sphere fills the field of view, and puts the far plane
 * accordingly.
 *
 * Values routed into `position` and `orientation` are stored but leave the
 * view as it was; `set_position` and `set_orientation` change the view.
 */
class Camera : public Bindable_node, public Viewpoint_interface {
public:
  enum Field_id {
    POSITION = Bindable_node::IS_BOUND + 1,
    ORIENTATION,
    FIELD_OF_VIEW,
    DESCRIPTION,
    RADIUS_SCALE = 7
  };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const Vector3f s_def_position;
  static const Rotation s_def_orientation;
  //! Radians.
  static const float s_def_field_of_view;
  static const float s_def_near_distance;
  static const float s_def_radius_scale;
  static const float s_def_far_plane_scale;
  static const char* s_def_description;

  //! A camera at (0, 0, 10) looking down -z, fitting itself to the scene.
  explicit Camera(bool proto = false);
  ~Camera() override;
  Container* clone() override;

  /// \name Class field table
  /// @{
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;
  /// @}

  /*! Reads the frustum's attributes, then `fieldOfView`, `orientation` and
   *  `position` (either stops the auto-fit), `description`, `radiusScale` and
   *  `positionTranslation`; then records \p sg, goes to the bottom of its
   *  viewpoint stack and applies `utilize`. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /// \name Binding
  /// @{
  //! The viewpoint stack of the scene graph; null without one.
  Bindable_stack* get_stack() override;
  //! `init` with the scene graph's context (nothing without a scene graph).
  void enable() override;
  /// @}

  /// \name Applying
  /// @{
  //! Loads the projection, then the view into `GL_MODELVIEW`.
  void draw();
  /*! Sets the frustum's jitter, then `draw()`. While a run of the
   *  configuration's accumulation is active: with the node enabled, the
   *  sample's offset over the viewport size; with the node switched off for
   *  the frame, the jitter the caller set (`set_jitter`) stays. Outside a
   *  run: none. */
  void draw(Draw_action* action) override;
  //! `draw()`.
  void draw(Isect_action* action) override;
  /// @}

  /// \name Fitting
  /// @{
  /*! The frustum's aspect ratio becomes the context's, and the field of view
   *  is applied anew for it; nothing without a context. */
  void set_aspect_ratio(const Context* context);
  //! `set_aspect_ratio`, then `set_dynamic_clipping_planes`.
  void init(const Context* context) override;
  /*! Places the camera on the +z side of the sphere (\p center, \p radius
   *  times the radius scale) so that the sphere fills the field of view; sets
   *  the near and far planes. The view matrix is not marked for rebuilding. */
  void set_clipping_planes(const Vector3f& center, float radius);
  //! When fitting, `set_clipping_planes` with the navigation root's bounding sphere.
  void set_dynamic_clipping_planes();
  /*! Renderer work-around: on the few renderers that need it, writes
   *  "right" on std::cout and uses a near distance of 1. Nothing happens
   *  when the capability probe has not been made; this does not make it. */
  void utilize() override;
  /// @}

  /// \name Change callbacks
  /// @{
  //! Of `position` and `orientation`: no effect, so routed values keep the view.
  void update_matrix_requiered(Field_info* info);
  //! Of `fieldOfView`: hands the value to the frustum; one out of (0, pi) is reported and undone.
  void update_field_of_view(Field_info* info);
  /// @}

  /// \name Accessors
  /// @{
  Scene_graph* get_scene_graph() const { return m_scene_graph; }
  void set_scene_graph(Scene_graph* sg) override { m_scene_graph = sg; }
  //! The eye position (the `position` field).
  Vector3f get_position() const override { return m_position; }
  //! Stores \p position and marks the view for rebuilding.
  void set_position(const Vector3f& position);
  const Rotation& get_orientation() const { return m_orientation; }
  //! Stores \p orientation and marks the view for rebuilding.
  void set_orientation(const Rotation& orientation);
  //! The view matrix, rebuilt first when marked.
  void get_view_mat(Matrix4f& mat);
  /*! Radians; the angle across the narrower side of the view: the frustum's
   *  vertical field of view, or in a view taller than wide its horizontal
   *  one, so that what fits the field of view shows whole in any view. A
   *  value out of (0, pi) is reported on std::cerr and the field of view
   *  stays. */
  void set_field_of_view(float fov);
  float get_field_of_view() const { return m_field_of_view; }
  void set_clipping_planes(float near_dist, float far_dist);
  void get_clipping_planes(float& near_dist, float& far_dist);
  Frustum& get_frustum() { return m_frustum; }
  //! The frustum's jitter, in fractions of the viewport size.
  void set_jitter(float x, float y) override { m_frustum.set_jitter(x, y); }
  bool is_auto_fit() const { return m_auto_fit; }
  void set_auto_fit(bool fit) { m_auto_fit = fit; }
  float get_near_distance() const { return m_near_distance; }
  float get_radius_scale() const { return m_radius_scale; }
  void set_radius_scale(float scale) { m_radius_scale = scale; }
  const Vector3f& get_position_translation() const { return m_position_translation; }
  void set_position_translation(const Vector3f& t) { m_position_translation = t; }
  const std::string& get_description() const { return m_description; }
  /// @}

private:
  //! Whether \p fov is within (0, pi); reports it on std::cerr when not.
  static bool is_valid_field_of_view(float fov);

  //! Hands the field of view to the frustum for the frustum's aspect ratio.
  void apply_field_of_view();

  //! Rebuilds the view matrix: an eye-space point is R(-angle) (p - position).
  void clean_matrix();

  Scene_graph* m_scene_graph;  // not owned
  bool m_auto_fit;
  Vector3f m_position;
  Rotation m_orientation;
  Matrix4f m_view_mat;
  bool m_dirty_matrix;
  Frustum m_frustum;
  float m_field_of_view;
  float m_near_distance;
  float m_radius_scale;
  float m_far_scale;
  Vector3f m_position_translation;
  std::string m_description;
};

} // namespace VESK

#endif
