#ifndef VESK_ROTATION_H
#define VESK_ROTATION_H

#include "core/Vector3f.h"
#include "core/Vector4f.h"

#include <iosfwd>
#include <string>

namespace VESK {

/*! @brief An axis-angle rotation (angle in radians) with quaternion arithmetic.
 *
 * Default: axis (0, 0, 1), angle 0. The axis is normally of unit length; a
 * rotation whose axis has zero length keeps that axis as stored but acts as
 * the identity wherever it is applied (`make_quaternion`, `rotate`, `mult`,
 * `slerp`, `Matrix4f::make_rot`).
 *
 * Text form: four numbers, the axis x, y, z then the angle ("%g %g %g %g").
 */
class Rotation {
public:
  Rotation();
  Rotation(float x, float y, float z, float angle);
  Rotation(const Vector3f& axis, float angle);

  /// \name Access
  /// @{
  void set(float x, float y, float z, float angle);
  void set(const Vector3f& axis, float angle);
  void set_axis(const Vector3f& axis) { m_axis = axis; }
  void set_angle(float angle) { m_angle = angle; }
  const Vector3f& get_axis() const { return m_axis; }
  float get_angle() const { return m_angle; }
  //! Component \p i of the text form (axis x, y, z, angle), 0 outside 0..3.
  float get(int i) const;
  /// @}

  /// \name Quaternions
  /// @{
  //! q = (sin(angle/2) axis / |axis|, cos(angle/2)); (0, 0, 0, 1) for a zero axis.
  void make_quaternion(Vector4f& q) const;
  /*! Sets the rotation from the unit quaternion \p q: angle = 2 acos(w), w
   *  clamped into [-1, 1]; the axis is the vector part divided by
   *  sin(acos(w)) when that exceeds 1e-6 in magnitude, else left as it was.
   */
  void set_quaternion(const Vector4f& q);
  //! this = r1 r2 (Hamilton product): \p r2 applied first, then \p r1.
  void mult(const Rotation& r1, const Rotation& r2);
  /*! Spherical interpolation from \p r1 (t = 0) to \p r2 (t = 1); the
   *  shorter arc is not enforced.
   */
  void slerp(float t, const Rotation& r1, const Rotation& r2);
  //! The rotation turning direction \p a onto direction \p b.
  void make(const Vector3f& a, const Vector3f& b);
  /// @}

  //! out = \p v rotated as a direction.
  void rotate(const Vector3f& v, Vector3f& out) const;

  bool operator==(const Rotation& r) const { return m_axis == r.m_axis && m_angle == r.m_angle; }
  bool operator!=(const Rotation& r) const { return !(*this == r); }

  /// \name Text form
  /// @{
  //! "%g %g %g %g" (axis x, y, z, angle).
  std::string get_text() const;
  //! Reads four numbers; returns false and keeps the value when that fails.
  bool set_text(const std::string& text);
  /// @}

private:
  Vector3f m_axis;
  float m_angle;
};

//! Reads axis x, y, z and angle; on failure sets failbit and keeps the value.
std::istream& operator>>(std::istream& is, Rotation& r);
//! Writes axis x, y, z and angle separated by single blanks.
std::ostream& operator<<(std::ostream& os, const Rotation& r);

} // namespace VESK

#endif
