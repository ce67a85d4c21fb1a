/*
 * Builds and combines 4x4 matrices stored with element (row, col) at 4 col + row. The affine
 * product mult skips the fourth row and sets it to 0, 0, 0, 1, while pre_mult and post_mult use
 * the full product. Every product goes through a temporary array, so an operand may be this
 * matrix. The pre_ and post_ helpers build a scale, translation or rotation and pass it to mult on
 * the left or right.
 */
#include "core/Matrix4f.h"

#include "core/Vector3f.h"

#include <cmath>
#include <cstring>
#include <ostream>

namespace VESK {

namespace {

const float s_identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// r = a b, full 4x4, in the column-vector convention (element (row, col) at 4 col + row).
void full_product(const float* a, const float* b, float* r)
{
  // Column c of r is a applied to column c of b: with a = make_trans(1, 0, 0) and b's column 3 =
  // (0, 0, 0, 1), r's column 3 becomes (1, 0, 0, 1).
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row)
      r[4 * c + row] = a[row] * b[4 * c] + a[4 + row] * b[4 * c + 1] +
                       a[8 + row] * b[4 * c + 2] + a[12 + row] * b[4 * c + 3];
}

} // namespace

Matrix4f::Matrix4f() { make_identity(); }

Matrix4f::Matrix4f(const float* values) { set(values); }

void Matrix4f::set(const float* values) { std::memcpy(m_m, values, sizeof(m_m)); }

void Matrix4f::make_identity() { set(s_identity); }

void Matrix4f::make_rot(float x, float y, float z, float angle)
{
  const float len = std::sqrt(x * x + y * y + z * z);
  // A zero axis cannot be normalised, so the identity is built instead of dividing by zero.
  if (len == 0.0f) {
    make_identity();
    return;
  }
  x /= len;
  y /= len;
  z /= len;
  // o is 1 - cos; axis (0, 0, 1) with angle pi/2 gives s 1 and c 0, so m_m[1] = 1 and m_m[4] = -1:
  // x maps to y.
  const float s = std::sin(angle), c = std::cos(angle), o = 1.0f - c;
  m_m[0] = c + x * x * o;
  m_m[1] = x * y * o + z * s;
  m_m[2] = x * z * o - y * s;
  m_m[3] = 0.0f;
  m_m[4] = x * y * o - z * s;
  m_m[5] = c + y * y * o;
  m_m[6] = y * z * o + x * s;
  m_m[7] = 0.0f;
  m_m[8] = x * z * o + y * s;
  m_m[9] = y * z * o - x * s;
  m_m[10] = c + z * z * o;
  m_m[11] = 0.0f;
  m_m[12] = m_m[13] = m_m[14] = 0.0f;
  m_m[15] = 1.0f;
}

void Matrix4f::make_rot(const Vector3f& axis, float angle) { make_rot(axis[0], axis[1], axis[2], angle); }

void Matrix4f::make_trans(float x, float y, float z)
{
  make_identity();
  m_m[12] = x;
  m_m[13] = y;
  m_m[14] = z;
}

void Matrix4f::make_trans(const Vector3f& v) { make_trans(v[0], v[1], v[2]); }

void Matrix4f::make_scale(float x, float y, float z)
{
  make_identity();
  m_m[0] = x;
  m_m[5] = y;
  m_m[10] = z;
}

void Matrix4f::make_scale(const Vector3f& v) { make_scale(v[0], v[1], v[2]); }

void Matrix4f::mult(const Matrix4f& a, const Matrix4f& b)
{
  const float* p = a.m_m;
  const float* q = b.m_m;
  float r[16];
  // b's fourth row is taken as 0, 0, 0, 1, so at c = 3 the sum applies a's 3x3 block to b's
  // translation; a's own translation is added next.
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 3; ++row)
      r[4 * c + row] = p[row] * q[4 * c] + p[4 + row] * q[4 * c + 1] + p[8 + row] * q[4 * c + 2];
  for (int row = 0; row < 3; ++row) r[12 + row] += p[12 + row];
  r[3] = r[7] = r[11] = 0.0f;
  r[15] = 1.0f;
  set(r);
}

namespace {

Matrix4f scaling(float x, float y, float z)
{
  Matrix4f s;
  s.make_scale(x, y, z);
  return s;
}

Matrix4f translation(float x, float y, float z)
{
  Matrix4f t;
  t.make_trans(x, y, z);
  return t;
}

Matrix4f rotation(float x, float y, float z, float angle)
{
  Matrix4f r;
  r.make_rot(x, y, z, angle);
  return r;
}

} // namespace

void Matrix4f::pre_scale(float x, float y, float z, const Matrix4f& m) { mult(scaling(x, y, z), m); }
void Matrix4f::post_scale(const Matrix4f& m, float x, float y, float z) { mult(m, scaling(x, y, z)); }
void Matrix4f::pre_trans(float x, float y, float z, const Matrix4f& m) { mult(translation(x, y, z), m); }
void Matrix4f::post_trans(const Matrix4f& m, float x, float y, float z) { mult(m, translation(x, y, z)); }

void Matrix4f::pre_rot(float x, float y, float z, float angle, const Matrix4f& m)
{
  mult(rotation(x, y, z, angle), m);
}

void Matrix4f::post_rot(const Matrix4f& m, float x, float y, float z, float angle)
{
  mult(m, rotation(x, y, z, angle));
}

// The temporary keeps this matrix unchanged while it is read, so m may be *this.
void Matrix4f::pre_mult(const Matrix4f& m)
{
  float r[16];
  full_product(m_m, m.m_m, r);
  set(r);
}

void Matrix4f::post_mult(const Matrix4f& m)
{
  float r[16];
  full_product(m.m_m, m_m, r);
  set(r);
}

bool Matrix4f::invert_affine(const Matrix4f& m)
{
  // Element (row r, column c) of the 3x3 block is at 4c + r.
  const float* a = m.m_m;
  const float a00 = a[0], a01 = a[4], a02 = a[8];
  const float a10 = a[1], a11 = a[5], a12 = a[9];
  const float a20 = a[2], a21 = a[6], a22 = a[10];
  const float c00 = a11 * a22 - a12 * a21;
  const float c01 = a12 * a20 - a10 * a22;
  const float c02 = a10 * a21 - a11 * a20;
  const float det = a00 * c00 + a01 * c01 + a02 * c02;
  // A zero or non-finite determinant gives the identity; make_scale(0, 1, 1), for example, has
  // determinant 0.
  if (det == 0.0f || !std::isfinite(det)) {
    make_identity();
    return false;
  }
  const float inv = 1.0f / det;
  const float tx = a[12], ty = a[13], tz = a[14];
  float r[16];
  // The inverse is the transposed cofactor matrix over the determinant.
  r[0] = c00 * inv;
  r[4] = (a02 * a21 - a01 * a22) * inv;
  r[8] = (a01 * a12 - a02 * a11) * inv;
  r[1] = c01 * inv;
  r[5] = (a00 * a22 - a02 * a20) * inv;
  r[9] = (a02 * a10 - a00 * a12) * inv;
  r[2] = c02 * inv;
  r[6] = (a01 * a20 - a00 * a21) * inv;
  r[10] = (a00 * a11 - a01 * a10) * inv;
  // The translation inverts as minus the inverse block times t: for make_trans(1, 2, 3) the block
  // is the identity and r[12..14] become -1, -2, -3.
  r[12] = -(r[0] * tx + r[4] * ty + r[8] * tz);
  r[13] = -(r[1] * tx + r[5] * ty + r[9] * tz);
  r[14] = -(r[2] * tx + r[6] * ty + r[10] * tz);
  r[3] = r[7] = r[11] = 0.0f;
  r[15] = 1.0f;
  set(r);
  return true;
}

void Matrix4f::transpose(const Matrix4f& m)
{
  float r[16];
  // Written through a temporary, so transpose() of itself reads each element before it is
  // overwritten.
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) r[4 * row + c] = m.m_m[4 * c + row];
  set(r);
}

void Matrix4f::transpose() { transpose(*this); }

std::ostream& operator<<(std::ostream& os, const Matrix4f& m)
{
  // Prints in stored order, so each line is one column of the matrix as OpenGL applies it.
  for (int i = 0; i < 16; i += 4)
    os << m[i] << ", " << m[i + 1] << ", " << m[i + 2] << ", " << m[i + 3] << '\n';
  return os;
}

} // namespace VESK
