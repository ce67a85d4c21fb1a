#ifndef VESK_MATRIX4F_H
#define VESK_MATRIX4F_H

#include <iosfwd>

namespace VESK {

class Vector3f;

/*! @brief A 4x4 float matrix in OpenGL memory order.
 *
 * Element (row r, column c) of the matrix that OpenGL applies to column
 * vectors is stored at index 4c + r: the translation is at 12, 13, 14 and
 * `glLoadMatrixf(m.data())` takes the array unchanged. Equivalently a point
 * is a row vector multiplied on the left of the array read row by row.
 * A default-constructed matrix is the identity. Angles are in radians.
 *
 * Operations store their result in this matrix; an operand may be this
 * matrix itself.
 */
class Matrix4f {
public:
  Matrix4f();
  //! The 16 values in OpenGL memory order.
  explicit Matrix4f(const float* values);

  /// \name Access
  /// @{
  void set(const float* values);
  float& operator[](int i) { return m_m[i]; }
  float operator[](int i) const { return m_m[i]; }
  //! Value at index \p i, 0 outside 0..15.
  float get(int i) const { return (i >= 0 && i < 16) ? m_m[i] : 0.0f; }
  float* data() { return m_m; }
  const float* data() const { return m_m; }
  /// @}

  /// \name Building
  /// @{
  void make_identity();
  /*! The rotation by \p angle about the axis (x, y, z), counter-clockwise
   *  looking from the axis tip toward the origin (what `glRotatef` builds);
   *  the axis is normalised first. A zero axis gives the identity.
   */
  void make_rot(float x, float y, float z, float angle);
  void make_rot(const Vector3f& axis, float angle);
  void make_trans(float x, float y, float z);
  void make_trans(const Vector3f& v);
  void make_scale(float x, float y, float z);
  void make_scale(const Vector3f& v);
  /// @}

  /// \name Products
  /// @{
  /*! this = a b: transforming by the result applies \p b first, then \p a.
   *  Both are taken as affine (fourth row 0, 0, 0, 1) and so is the result.
   */
  void mult(const Matrix4f& a, const Matrix4f& b);
  //! this = S m (m first, then the scale).
  void pre_scale(float x, float y, float z, const Matrix4f& m);
  //! this = m S (the scale first, then m).
  void post_scale(const Matrix4f& m, float x, float y, float z);
  //! this = T m.
  void pre_trans(float x, float y, float z, const Matrix4f& m);
  //! this = m T.
  void post_trans(const Matrix4f& m, float x, float y, float z);
  //! this = R m, R the rotation by \p angle about (x, y, z).
  void pre_rot(float x, float y, float z, float angle, const Matrix4f& m);
  //! this = m R.
  void post_rot(const Matrix4f& m, float x, float y, float z, float angle);
  //! this = this m (full 4x4 product).
  void pre_mult(const Matrix4f& m);
  //! this = m this (full 4x4 product).
  void post_mult(const Matrix4f& m);
  /// @}

  /// \name Inverse and transpose
  /// @{
  /*! this = the inverse of the affine matrix \p m.
   *  @return false when the upper 3x3 block of \p m is singular; this then
   *  becomes the identity.
   */
  bool invert_affine(const Matrix4f& m);
  void transpose(const Matrix4f& m);
  void transpose();
  /// @}

private:
  float m_m[16];
};

//! Four lines of four stored values (indices 0-3, 4-7, 8-11, 12-15), ", " between them.
std::ostream& operator<<(std::ostream& os, const Matrix4f& m);

} // namespace VESK

#endif
