/*
 * Turns and moves coordinate points exactly. `execute` chooses among three paths: copying or
 * negating float points as they are, the float base transformation, or an exact path. The exact
 * path reads the input's exact points (or converts its floats), applies the rational matrix built
 * in `turn` from `integer_quaternion`, adds the exact translation, and writes an exact output
 * whose float points are then derived. `prepare_output` runs before each write, making the output
 * an `Exact_coord_array` with no exact points. `m_rotation_refused` limits the report of a
 * non-finite rotation to one line until a finite rotation comes.
 */
#include "exact/Exact_coord_transformer.h"

#include "core/Attribute_text.h"
#include "core/Rotation.h"
#include "core/Vector3f.h"
#include "exact/Exact_conversion.h"
#include "exact/Exact_coord_array.h"
#include "exact/Exact_kernel.h"

#include <cassert>
#include <cmath>
#include <iostream>
#include <sstream>

namespace VESK {

namespace {

typedef Exact_number_type Number;

//! Whether every coordinate of @p v has an exact value.
bool has_exact_values(const Vector3f& v)
{
  return has_exact_value(v[0]) && has_exact_value(v[1]) && has_exact_value(v[2]);
}

//! "x y z angle" of @p rotation, a NaN without a sign (it depends on how the NaN arose).
std::string rotation_text(const Rotation& rotation)
{
  const Vector3f& axis = rotation.get_axis();
  const float values[4] = {axis[0], axis[1], axis[2], rotation.get_angle()};
  std::ostringstream text;
  for (unsigned i = 0; i < 4; ++i) {
    if (i > 0) text << ' ';
    if (std::isnan(values[i])) text << "nan";
    else text << values[i];
  }
  return text.str();
}

} // namespace

Exact_coord_transformer::Exact_coord_transformer(bool proto) :
  Coord_transformer(proto), m_rotation_refused(false)
{}

Container* Exact_coord_transformer::clone() { return new Exact_coord_transformer(false); }

bool Exact_coord_transformer::prepare_output(std::uint64_t count, const char* who)
{
  if (!m_output) adopt_output(new Exact_coord_array(false));
  if (auto* output = dynamic_cast<Exact_coord_array*>(m_output)) output->clear_exact_points();
  return Coord_transformer::prepare_output(count, who);
}

bool Exact_coord_transformer::is_finite(const Rotation& rotation)
{
  return has_exact_values(rotation.get_axis()) && has_exact_value(rotation.get_angle());
}

std::array<std::int64_t, 4> Exact_coord_transformer::integer_quaternion(const Rotation& rotation)
{
  assert(is_finite(rotation));
  // With assertions off, a non-finite rotation falls back to the quaternion of no turn instead of
  // feeding NaN into the trigonometry.
  if (!is_finite(rotation)) return {s_quaternion_scale, 0, 0, 0};
  const Vector3f& axis = rotation.get_axis();
  const double a[3] = {axis[0], axis[1], axis[2]};
  // In doubles the squares of floats neither overflow nor vanish.
  const double length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  // An axis of length 0 turns nothing.
  if (length == 0) return {s_quaternion_scale, 0, 0, 0};
  const double half = 0.5 * static_cast<double>(rotation.get_angle());
  // Dividing by the axis length normalizes the axis, so (cos, s·axis) is a unit quaternion.
  // Example: axis (0, 0, 2) and angle π give half = π/2, length 2, s = 1/2, unit = (0, 0, 0, 1)
  // and q = (0, 0, 0, 1024).
  const double s = std::sin(half) / length;
  const double unit[4] = {std::cos(half), s * a[0], s * a[1], s * a[2]};
  std::array<std::int64_t, 4> q;
  // Each component rounds to a magnitude of at most the scale, so the products in `turn` stay far
  // below the range of long.
  for (unsigned i = 0; i < 4; ++i) q[i] = std::llround(unit[i] * s_quaternion_scale);
  // A unit quaternion has a component of at least 1/2 in magnitude, so q is never 0.
  return q;
}

std::vector<Exact_point> Exact_coord_transformer::turn(const std::vector<Exact_point>& points,
                                                       const Rotation& rotation,
                                                       const Vector3f& translation)
{
  const std::array<std::int64_t, 4> q = integer_quaternion(rotation);
  const long w = q[0], x = q[1], y = q[2], z = q[3];
  // These are the rotation entries of q scaled by n, so dividing by n below gives a rational
  // orthogonal matrix even though the rounded q is not of unit length. For q = (1024, 0, 0, 0), m
  // is diag(1024²) and r is the identity.
  const long m[3][3] = {
    {w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y)},
    {2 * (x * y + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x)},
    {2 * (x * z - w * y), 2 * (y * z + w * x), w * w - x * x - y * y + z * z}};
  const Number n(w * w + x * x + y * y + z * z);
  Number r[3][3];
  for (unsigned i = 0; i < 3; ++i)
    for (unsigned j = 0; j < 3; ++j) r[i][j] = Number(m[i][j]) / n;
  const Number t[3] = {exact_value(translation[0]), exact_value(translation[1]),
                       exact_value(translation[2])};
  std::vector<Exact_point> result;
  result.reserve(points.size());
  for (const Exact_point& p : points) {
    Number c[3];
    // Row i of r applied to p, then t[i]: the point is turned first, then moved.
    for (unsigned i = 0; i < 3; ++i) c[i] = r[i][0] * p.x() + r[i][1] * p.y() + r[i][2] * p.z() + t[i];
    result.emplace_back(c[0], c[1], c[2]);
  }
  return result;
}

bool Exact_coord_transformer::admit_rotation()
{
  if (is_finite(get_rotation())) {
    // Clearing the flag lets a later non-finite rotation be reported again.
    m_rotation_refused = false;
    return true;
  }
  if (!m_rotation_refused)
    std::cerr << "Exact_coord_transformer::execute(): rotation is not finite ("
              << rotation_text(get_rotation()) << "), the output is kept ("
              << message_text(get_name()) << ")"
              << std::endl;
  m_rotation_refused = true;
  return false;
}

void Exact_coord_transformer::execute(Field_info* info)
{
  Coord_array* input = get_input();
  // When disabled or without input, the output keeps what it held.
  if (!m_enabled || !input) return;
  // A reflection ignores the rotation.
  if (!is_reflection() && !admit_rotation()) return;
  const unsigned count = input->size();
  const Vector3f& move = get_translation();
  const auto* exact_input = dynamic_cast<const Exact_coord_array*>(input);
  // A partial set of exact points counts as float input.
  const bool exact_in = exact_input && exact_input->get_num_exact_points() == count;
  bool unmoved = false;
  if (!is_reflection()) {
    const std::array<std::int64_t, 4> q = integer_quaternion(get_rotation());
    // A small angle can round to no turn. For example, 0.0005 radian gives sin(0.00025) · 1024 ≈
    // 0.26, which rounds to 0.
    unmoved = q[1] == 0 && q[2] == 0 && q[3] == 0 && move[0] == 0 && move[1] == 0 && move[2] == 0;
  }
  if (!exact_in && (is_reflection() || unmoved)) {
    // Float points reflected or left in place are exact as floats (whatever
    // they hold): the maps see the same input as from the scene's own
    // coordinates.
    if (!prepare_output(count, "Exact_coord_transformer::execute")) return;
    for (unsigned i = 0; i < count; ++i) {
      if (is_reflection()) (*m_output)[i].negate((*input)[i]);
      else (*m_output)[i] = (*input)[i];
    }
    announce(COORD_CHANGED, CHANGED);
    return;
  }
  // `first_non_finite` returns count only when every input coordinate is finite.
  if (first_non_finite(input->get_vector(), count) != count || !has_exact_values(move)) {
    // No exact value to start from: the float transformation, and no exact points.
    Coord_transformer::execute(info);
    return;
  }
  std::vector<Exact_point> points;
  if (exact_in) {
    points = exact_input->get_exact_points();
  }
  else {
    points.reserve(count);
    for (unsigned i = 0; i < count; ++i) points.push_back(to_exact_point<Exact_point>((*input)[i]));
  }
  if (!prepare_output(count, "Exact_coord_transformer::execute")) return;
  auto* output = dynamic_cast<Exact_coord_array*>(m_output);
  if (!output) return;
  std::vector<Exact_point>& exact = output->get_exact_points();
  if (is_reflection()) {
    exact.clear();
    exact.reserve(points.size());
    for (const Exact_point& p : points) exact.emplace_back(-p.x(), -p.y(), -p.z());
  }
  else {
    exact = turn(points, get_rotation(), move);
  }
  // If the float points cannot be derived, nothing is announced.
  if (!output->derive_float_points()) return;
  announce(COORD_CHANGED, CHANGED);
}

} // namespace VESK
