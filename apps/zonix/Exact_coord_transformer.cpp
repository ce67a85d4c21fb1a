/*
 * Turns float or exact input points into exact output points through a rational rotation. It falls
 * back to copying the floats when exactness is not needed, and to the float transformer when it is
 * impossible. execute picks the path, integer_quaternion and turn do the exact arithmetic, and
 * prepare_output makes sure any path writes into an exact array emptied of old exact points.
 */
#include "apps/zonix/Exact_coord_transformer.h"

#include "core/Rotation.h"
#include "core/Vector3f.h"
#include "exact/Exact_coord_array.h"
#include "exact/Exact_kernel.h"

#include <cmath>

using VESK::Exact_point;

namespace {

typedef VESK::Exact_number_type Number;

//! Whether every coordinate of @p points is finite.
bool all_finite(const VESK::Coord_array& points)
{
  // A NaN or an infinity fails, since it has no rational value.
  for (unsigned i = 0; i < points.size(); ++i)
    for (unsigned k = 0; k < 3; ++k)
      if (!std::isfinite(points[i][k])) return false;
  return true;
}

} // namespace

Exact_coord_transformer::Exact_coord_transformer(bool proto) : VESK::Coord_transformer(proto) {}

VESK::Container* Exact_coord_transformer::clone() { return new Exact_coord_transformer(false); }

bool Exact_coord_transformer::prepare_output(std::uint64_t count, const char* who)
{
  if (!m_output) adopt_output(new VESK::Exact_coord_array(false));
  // Clearing first means a path that writes only floats leaves no exact points from an earlier run
  // behind.
  if (auto* output = dynamic_cast<VESK::Exact_coord_array*>(m_output)) output->clear_exact_points();
  return VESK::Coord_transformer::prepare_output(count, who);
}

std::array<std::int64_t, 4> Exact_coord_transformer::integer_quaternion(
  const VESK::Rotation& rotation)
{
  VESK::Vector3f axis = rotation.get_axis();
  axis.normalize();
  const double half = 0.5 * static_cast<double>(rotation.get_angle());
  const double s = std::sin(half);
  const double unit[4] = {std::cos(half), s * axis[0], s * axis[1], s * axis[2]};
  std::array<std::int64_t, 4> q;
  // For a quarter turn about z, half = π/4 and unit = (0.7071, 0, 0, 0.7071), so q = (724, 0, 0,
  // 724).
  for (unsigned i = 0; i < 4; ++i) q[i] = std::llround(unit[i] * s_quaternion_scale);
  // A unit quaternion has a component of at least 1/2, so q is never 0.
  return q;
}

std::vector<Exact_point> Exact_coord_transformer::turn(const std::vector<Exact_point>& points,
                                                       const VESK::Rotation& rotation,
                                                       const VESK::Vector3f& translation)
{
  const std::array<std::int64_t, 4> q = integer_quaternion(rotation);
  const std::int64_t w = q[0], x = q[1], y = q[2], z = q[3];
  // This is the quaternion rotation matrix scaled by n; divided by n it is orthogonal for any
  // integer q, so the turn is rigid. For q = (724, 0, 0, 724), n = 1048352 and the first row is
  // (0, -1048352, 0), which is (0, -1, 0) after dividing.
  const std::int64_t m[3][3] = {
    {w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y)},
    {2 * (x * y + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x)},
    {2 * (x * z - w * y), 2 * (y * z + w * x), w * w - x * x - y * y + z * z}};
  // With a scale of 1024, n and every entry stay near a million, so converting them through double
  // loses nothing.
  const Number n(static_cast<double>(w * w + x * x + y * y + z * z));
  Number r[3][3];
  for (unsigned i = 0; i < 3; ++i)
    for (unsigned j = 0; j < 3; ++j) r[i][j] = Number(static_cast<double>(m[i][j])) / n;
  const Number t[3] = {Number(static_cast<double>(translation[0])),
                       Number(static_cast<double>(translation[1])),
                       Number(static_cast<double>(translation[2]))};
  std::vector<Exact_point> result;
  result.reserve(points.size());
  for (const Exact_point& p : points) {
    Number c[3];
    for (unsigned i = 0; i < 3; ++i) c[i] = r[i][0] * p.x() + r[i][1] * p.y() + r[i][2] * p.z() + t[i];
    result.emplace_back(c[0], c[1], c[2]);
  }
  return result;
}

void Exact_coord_transformer::execute(VESK::Field_info* info)
{
  VESK::Coord_array* input = get_input();
  if (!m_enabled || !input) return;
  const unsigned count = input->size();
  const VESK::Vector3f& move = get_translation();
  const auto* exact_input = dynamic_cast<const VESK::Exact_coord_array*>(input);
  // Exact points are used only when there is one for each float point; otherwise the floats are
  // the source.
  const bool exact_in = exact_input && exact_input->get_num_exact_points() == count;
  const std::array<std::int64_t, 4> q = integer_quaternion(get_rotation());
  // A rotation whose vector part rounds to 0 counts as no turn. For a turn of 0.0005 radian about
  // z, for example, s·1024 ≈ 0.256 rounds to 0.
  const bool unmoved =
    q[1] == 0 && q[2] == 0 && q[3] == 0 && move[0] == 0 && move[1] == 0 && move[2] == 0;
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
  if (!all_finite(*input) || !std::isfinite(move[0]) || !std::isfinite(move[1]) ||
      !std::isfinite(move[2])) {
    // No exact value to start from: the float transformation, and no exact points.
    VESK::Coord_transformer::execute(info);
    return;
  }
  std::vector<Exact_point> points;
  // Exact input points are copied as they are, so the exactness carried in by the input is kept.
  if (exact_in) {
    points = exact_input->get_exact_points();
  }
  else {
    points.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
      const VESK::Vector3f& p = (*input)[i];
      points.emplace_back(Number(static_cast<double>(p[0])), Number(static_cast<double>(p[1])),
                          Number(static_cast<double>(p[2])));
    }
  }
  // If preparing fails, nothing is written and nothing is announced.
  if (!prepare_output(count, "Exact_coord_transformer::execute")) return;
  auto* output = dynamic_cast<VESK::Exact_coord_array*>(m_output);
  // An output that is not an exact array cannot take exact points; the run then stops without
  // announcing.
  if (!output) return;
  std::vector<Exact_point>& exact = output->get_exact_points();
  if (is_reflection()) {
    exact.clear();
    exact.reserve(points.size());
    // A reflection negates every coordinate exactly; this path applies neither rotation nor
    // translation.
    for (const Exact_point& p : points) exact.emplace_back(-p.x(), -p.y(), -p.z());
  }
  else {
    exact = turn(points, get_rotation(), move);
  }
  // Listeners hear of the change only when the float points were derived from the exact ones.
  if (!output->derive_float_points()) return;
  announce(COORD_CHANGED, CHANGED);
}
