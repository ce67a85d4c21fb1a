/*
 * Converts axis-angle rotations to unit quaternions to compose and interpolate them, and converts
 * the results back with set_quaternion. make_quaternion normalises the axis, so mult and slerp
 * accept axes of any length, and a zero axis becomes the identity quaternion. rotate goes through
 * a rotation matrix instead. The text and stream forms carry four numbers: axis x, y, z, then the
 * angle.
 */
#include "core/Rotation.h"

#include "core/Matrix4f.h"

#include <cmath>
#include <istream>
#include <ostream>

namespace VESK {

namespace {

// A float axis whose squared length is 0 cannot be normalised: the rotation
// it belongs to acts as the identity.
bool is_zero_axis(const Vector3f& axis) { return axis.dot(axis) == 0.0f; }

} // namespace

Rotation::Rotation() : m_axis(0.0f, 0.0f, 1.0f), m_angle(0.0f) {}

Rotation::Rotation(float x, float y, float z, float angle) : m_axis(x, y, z), m_angle(angle) {}

Rotation::Rotation(const Vector3f& axis, float angle) : m_axis(axis), m_angle(angle) {}

void Rotation::set(float x, float y, float z, float angle)
{
  m_axis.set(x, y, z);
  m_angle = angle;
}

void Rotation::set(const Vector3f& axis, float angle)
{
  m_axis = axis;
  m_angle = angle;
}

// Index 3 is the angle; every other index is passed on to the axis.
float Rotation::get(int i) const { return (i == 3) ? m_angle : m_axis.get(i); }

void Rotation::make_quaternion(Vector4f& q) const
{
  if (is_zero_axis(m_axis)) {
    q.set(0.0f, 0.0f, 0.0f, 1.0f);
    return;
  }
  // The axis is normalised here, so that an axis of any length composes and
  // interpolates as the rotation it stands for.
  const float half = 0.5f * m_angle;
  // Example: axis (0, 0, 2) with angle pi gives half = pi/2, s = 1/2 and q = (0, 0, 1, 0).
  const float s = std::sin(half) / m_axis.length();
  q.set(s * m_axis[0], s * m_axis[1], s * m_axis[2], std::cos(half));
}

void Rotation::set_quaternion(const Vector4f& q)
{
  float w = q[3];
  // Rounding can push w just outside [-1, 1], where acos would return NaN.
  if (w > 1.0f) w = 1.0f;
  else if (w < -1.0f) w = -1.0f;
  const float half = std::acos(w);
  m_angle = 2.0f * half;
  const float s = std::sin(half);
  // A near-zero sine means the angle is near 0 or 2 pi, where any axis serves, so the old axis is
  // kept.
  if (std::fabs(s) > 1e-6f) m_axis.set(q[0] / s, q[1] / s, q[2] / s);
}

void Rotation::mult(const Rotation& r1, const Rotation& r2)
{
  Vector4f q1, q2;
  r1.make_quaternion(q1);
  r2.make_quaternion(q2);
  const float x1 = q1[0], y1 = q1[1], z1 = q1[2], w1 = q1[3];
  const float x2 = q2[0], y2 = q2[1], z2 = q2[2], w2 = q2[3];
  // Hamilton product q1 q2: vector part w1 v2 + w2 v1 + v1 x v2, scalar part w1 w2 - v1 . v2.
  const Vector4f q(w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,
                   w1 * y2 + y1 * w2 + z1 * x2 - x1 * z2,
                   w1 * z2 + z1 * w2 + x1 * y2 - y1 * x2,
                   w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2);
  set_quaternion(q);
}

void Rotation::slerp(float t, const Rotation& r1, const Rotation& r2)
{
  Vector4f f1, f2;
  r1.make_quaternion(f1);
  r2.make_quaternion(f2);
  double q1[4], q2[4];
  for (int i = 0; i < 4; ++i) {
    q1[i] = f1[i];
    q2[i] = f2[i];
  }
  const double td = t;
  double c = q1[0] * q2[0] + q1[1] * q2[1] + q1[2] * q2[2] + q1[3] * q2[3];
  double w1, w2;
  // c is the cosine of the angle between the quaternions; c near -1 means they are opposite, and
  // the usual weights would then divide by nearly zero.
  if (1.0 + c > 1e-6) {
    if (c > 1.0) c = 1.0;
    else if (c < -1.0) c = -1.0;
    const double omega = std::acos(c);
    const double s = std::sin(omega);
    if (std::fabs(s) > 1e-6) {
      w1 = std::sin((1.0 - td) * omega) / s;
      w2 = std::sin(td * omega) / s;
    } else {
      w1 = 1.0 - td;
      w2 = td;
    }
  } else {
    // Opposite quaternions: interpolate toward one perpendicular to q1.
    const double p[4] = {-q1[1], q1[0], -q1[3], q1[2]};
    // p . q1 = 0 term by term, so the path runs a quarter turn from q1 to p: t = 1 gives p itself.
    for (int i = 0; i < 4; ++i) q2[i] = p[i];
    const double half_pi = static_cast<float>(M_PI / 2.0);
    w1 = std::sin((1.0 - td) * half_pi);
    w2 = std::sin(td * half_pi);
  }
  Vector4f q;
  for (int i = 0; i < 4; ++i) q[i] = static_cast<float>(w1 * q1[i] + w2 * q2[i]);
  set_quaternion(q);
}

void Rotation::make(const Vector3f& a, const Vector3f& b)
{
  Vector3f axis;
  axis.cross(a, b);
  const float len = axis.length();
  // Parallel, antiparallel or zero vectors give a zero cross product; the result is then angle 0
  // about x.
  if (len == 0.0f) {
    set(1.0f, 0.0f, 0.0f, 0.0f);
    return;
  }
  // atan2(|a x b|, a . b) is the angle between a and b in [0, pi] without normalising them; e.g. a
  // = (1, 0, 0), b = (0, 2, 0) gives axis (0, 0, 1) and atan2(2, 0) = pi/2.
  axis.scale(1.0f / len);
  set(axis, std::atan2(len, a.dot(b)));
}

void Rotation::rotate(const Vector3f& v, Vector3f& out) const
{
  Matrix4f m;
  m.make_rot(m_axis, m_angle);
  out.xform_vec(v, m);
}

std::string Rotation::get_text() const
{
  const float v[4] = {m_axis[0], m_axis[1], m_axis[2], m_angle};
  return format_components(v, 4);
}

bool Rotation::set_text(const std::string& text)
{
  float v[4];
  if (!read_components(text, v, 4)) return false;
  set(v[0], v[1], v[2], v[3]);
  return true;
}

std::istream& operator>>(std::istream& is, Rotation& r)
{
  float v[4];
  if (read_components(is, v, 4)) r.set(v[0], v[1], v[2], v[3]);
  return is;
}

std::ostream& operator<<(std::ostream& os, const Rotation& r)
{
  // The axis is written in Vector3f's own stream form.
  return os << r.get_axis() << ' ' << r.get_angle();
}

} // namespace VESK
