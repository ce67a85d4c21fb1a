#ifndef VESK_TRANSFORM_H
#define VESK_TRANSFORM_H

#include "core/Group.h"
#include "core/Matrix4f.h"
#include "core/Rotation.h"
#include "core/Vector3f.h"

namespace VESK {

/*! @brief A group with a local frame: translation, rotation, scale and a
 *  centre of rotation.
 *
 * A point p (row vector) maps to (p S - C) R + C + T: the scale is applied
 * about the origin, not about the centre, and the scale orientation is kept
 * but not used. The matrix is rebuilt lazily from the components on the next
 * `cull`, `isect`, `get_matrix` or bound computation. It takes effect through
 * `cull` (frame drawing) and `isect` (picking); the direct draw traversal
 * does not enter transforms.
 *
 * Setters mark only the matrix dirty; the change callback of the fields
 * (`set_dirty_matrix`) also marks the bound dirty.
 */
class Transform : public Group {
public:
  enum Field_id { TRANSLATION = 3, ROTATION = 4, SCALE = 5, CENTER = 7, RESET = 8 };

  static const char* s_tag;
  static Container_proto* s_prototype;
  static const Vector3f s_def_translation;
  static const Rotation s_def_rotation;
  static const Vector3f s_def_scale;
  static const Rotation s_def_scale_orientation;
  static const Vector3f s_def_center;

  explicit Transform(bool proto = false);
  ~Transform() override;

  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! The group's attributes, then `translation`, `center`, `scale` (three
   *  numbers), `rotation`, `scaleOrientation` (axis and angle),
   *  `bboxCenter` and `bboxSize` (the bound preset: centre, and radius the
   *  length of the size vector). Missing numbers are 0. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override { return s_tag; }

  /// \name Traversals
  /// @{
  //! Pushes the matrix on the collector, culls the children when visible, pops.
  void cull(Cull_context& collector) override;
  //! Multiplies the OpenGL modelview matrix by the matrix around the group's picking.
  void isect(Isect_action* action) override;
  //! The children's sphere mapped by the matrix (radius times the largest scale).
  bool calculate_sphere_bound() override;
  /// @}

  /// \name Change callbacks
  /// @{
  //! Marks the matrix and the bound dirty.
  void set_dirty_matrix(Field_info* info = nullptr);
  //! Puts every component back to its default.
  void reset(Field_info* info = nullptr);
  /// @}

  /// \name Components (setters recover stale components first and mark the matrix dirty)
  /// @{
  void set_translation(float x, float y, float z);
  void set_translation(const Vector3f& translation);
  void get_translation(float* x, float* y, float* z);
  void get_translation(Vector3f& translation);
  //! The axis is normalised unless its length is 0.
  void set_rotation(float x, float y, float z, float angle);
  void set_rotation(const Rotation& rotation);
  void get_rotation(float* x, float* y, float* z, float* angle);
  void get_rotation(Rotation& rotation);
  void set_scale(float x, float y, float z);
  void set_scale(const Vector3f& scale);
  void get_scale(float* x, float* y, float* z);
  void get_scale(Vector3f& scale);
  void set_center(float x, float y, float z);
  void set_center(const Vector3f& center);
  void get_center(float* x, float* y, float* z);
  void get_center(Vector3f& center);
  //! Stored only. The axis is normalised unless its length is 0.
  void set_scale_orientation(float x, float y, float z, float angle);
  void set_scale_orientation(const Rotation& rotation);
  void get_scale_orientation(float* x, float* y, float* z, float* angle);
  void get_scale_orientation(Rotation& rotation);
  /// @}

  /// \name Matrix
  /// @{
  //! The matrix, rebuilt first when dirty.
  const Matrix4f& get_matrix();
  void get_matrix(Matrix4f& matrix);
  /*! Takes \p matrix as it is; the components become stale until the next
   *  setter or component getter recovers them (`init`). */
  void set_matrix(const Matrix4f& matrix);
  /*! Recovers translation, scale and rotation from the matrix; centre and
   *  scale orientation stay. */
  void init();
  /// @}

protected:
  //! Rebuilds the matrix from the components.
  void clean_matrix();
  //! Recovers the components when they are stale.
  void clean_components() { if (m_components_stale) init(); }

  Vector3f m_translation;
  Rotation m_rotation;
  Vector3f m_scale;
  Rotation m_scale_orientation;
  Vector3f m_center;
  bool m_reset;
  Matrix4f m_matrix;
  bool m_dirty_matrix;
  bool m_components_stale;
};

} // namespace VESK

#endif
