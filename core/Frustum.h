#ifndef VESK_FRUSTUM_H
#define VESK_FRUSTUM_H

#include "core/Plane.h"
#include "core/Vector3f.h"

#include <string>

namespace VESK {

class Element;
class Matrix4f;
class Scene_graph;
class Sphere_bound;

/*! @brief The view volume of a camera, and the OpenGL projection it loads.
 *
 * The near rectangle comes from explicit sides (aspect mode 0), or from the
 * vertical (mode 1) or horizontal (mode 2) field of view and the aspect
 * ratio. The eight corners (near rectangle 0..3, far rectangle 4..7, z = +near
 * and +far) and the six planes (left, right, near, far, bottom, top) are
 * cached and recomputed on the next query after a change. Angles are in
 * radians.
 */
class Frustum {
public:
  enum Frustum_type : int { SIMPLE = 0, ORTHOGONAL = 1, PERSPECTIVE = 2 };
  enum Aspect_mode : int { SIDES = 0, VERT_FOV = 1, HORIZ_FOV = 2 };

  static const char* s_type_strings[3];

  static const Frustum_type s_def_type;
  static const float s_def_near;
  static const float s_def_far;
  static const float s_def_left;
  static const float s_def_right;
  static const float s_def_top;
  static const float s_def_bottom;
  static const float s_def_horiz_fov;
  static const float s_def_vert_fov;
  static const Aspect_mode s_def_aspect_mode;
  static const float s_def_aspect_ratio;

  Frustum();
  Frustum(const Frustum&) = default;
  Frustum& operator=(const Frustum&) = default;
  virtual ~Frustum();

  /*! Takes \p other's type, near, far, aspect mode, aspect ratio and fields
   *  of view; also its corners (planes) when this frustum's corners (planes)
   *  are clean.
   */
  virtual void copy(const Frustum* other);

  /// \name Setters
  /// Those that compare mark the frustum dirty only when the value changes.
  /// @{
  void set_type(Frustum_type type);
  void set_near(float near_dist);
  void set_far(float far_dist);
  void set_left(float left);
  void set_right(float right);
  void set_top(float top);
  void set_bottom(float bottom);
  void set_aspect_mode(Aspect_mode mode);
  void set_aspect_ratio(float ratio);
  void set_vert_fov(float fov);
  void set_horiz_fov(float fov);
  //! Vertical field of view \p fov, horizontal \p fov times the aspect ratio.
  void set_fov(float fov);
  //! Sides and type ORTHOGONAL; the aspect mode is left unchanged.
  void make_ortho(float left, float right, float bottom, float top);
  //! Sides and type PERSPECTIVE; the aspect mode is left unchanged.
  void make_persp(float left, float right, float bottom, float top);
  //! Sub-pixel offsets as fractions of the window size, used by `apply`.
  void set_jitter(float x, float y) { m_jitter_x = x; m_jitter_y = y; }
  /// @}

  /// \name Getters
  /// @{
  Frustum_type get_type() const { return m_type; }
  Aspect_mode get_aspect_mode() const { return m_aspect_mode; }
  float get_aspect_ratio() const { return m_aspect_ratio; }
  float get_vert_fov() const { return m_vert_fov; }
  float get_horiz_fov() const { return m_horiz_fov; }
  //! The horizontal field of view.
  float get_fov() const { return m_horiz_fov; }
  void get_jitter(float& x, float& y) const { x = m_jitter_x; y = m_jitter_y; }
  /// @}

  /// \name Queries (recompute the corners first when dirty)
  /// @{
  //! The near rectangle's extents and the two distances.
  void get_corners(float& left, float& right, float& bottom, float& top,
                   float& near_dist, float& far_dist);
  //! Corner 0 and corner 7.
  void get_diag_corners(float& x0, float& x1, float& y0, float& y1, float& z0, float& z1);
  //! Corners 0..3.
  void get_near(Vector3f& a, Vector3f& b, Vector3f& c, Vector3f& d);
  //! Corners 4..7.
  void get_far(Vector3f& a, Vector3f& b, Vector3f& c, Vector3f& d);
  void get_near_far(float& near_dist, float& far_dist);
  //! The `glFrustum` matrix of the near rectangle, stored transposed.
  void get_gl_proj_mat(Matrix4f& m);
  //! The six planes: left, right, near, far, bottom, top.
  const Plane* get_facets();
  //! Always false: nothing is culled by the frustum.
  bool contains(const Vector3f& point) const;
  bool contains(const Sphere_bound* sphere) const;
  /// @}

  //! Loads the projection (with the jitter) into `GL_PROJECTION`.
  void apply();

  /*! Reads `type`, `left`, `right`, `top`, `bottom`, `near` and `far` from a
   *  viewpoint's attributes, consuming them; a side or a distance sets
   *  aspect mode 0.
   */
  void set_attributes(Element* elem, Scene_graph* sg);

  /*! Sets the type from a double-quoted word ("SIMPLE", "ORTHOGONAL",
   *  "PERSPECTIVE"; an unknown word keeps the type).
   *  @return 0, or -1 after "Invalid type field!" when a quote is missing.
   */
  int parse_type(const std::string& text);

private:
  void mark_dirty() { m_dirty_corners = m_dirty_planes = true; }
  //! Corners first..first+3, recomputed first when dirty.
  void get_rectangle(int first, Vector3f& a, Vector3f& b, Vector3f& c, Vector3f& d);
  void set_sides(float left, float right, float bottom, float top, Frustum_type type);
  /*! Sets a side or a distance named by an attribute from its \p text, and
   *  aspect mode 0; a text that is no number is reported and changes nothing.
   *  \return whether \p name is a side or a distance */
  bool set_distance_attribute(const std::string& name, const std::string& text);
  void clean_corners();
  void clean_planes();

  Frustum_type m_type;
  float m_near;
  float m_far;
  float m_left;
  float m_right;
  float m_top;
  float m_bottom;
  float m_horiz_fov;
  float m_vert_fov;
  Aspect_mode m_aspect_mode;
  float m_aspect_ratio;
  Vector3f m_corners[8];
  Plane m_planes[6];
  bool m_dirty_corners;
  bool m_dirty_planes;
  float m_jitter_x;
  float m_jitter_y;
};

} // namespace VESK

#endif
