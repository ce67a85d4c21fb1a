#include "interaction/Rotation_interpolator.h"

#include <cmath>

namespace VESK {

const char* Rotation_interpolator::s_tag = "veskOrientationInterpolator";
Container_proto* Rotation_interpolator::s_prototype = nullptr;
const char* const Rotation_interpolator::s_where = "Rotation_interpolator::set_attributes";
const char* const Rotation_interpolator::s_execute = "Rotation_interpolator::execute()";
const char* const Rotation_interpolator::s_flag_name = "veskInterpolateFlag";

namespace {

const double s_pi = 3.14159265358979323846;

} // namespace

Rotation_interpolator::Rotation_interpolator(bool interpolate, bool proto) :
  Interpolator(interpolate, proto)
{}

Container* Rotation_interpolator::clone() { return new Rotation_interpolator(true, false); }

void Rotation_interpolator::read_value(const double* numbers, Rotation& value)
{
  Vector3f axis(static_cast<float>(numbers[0]), static_cast<float>(numbers[1]),
                static_cast<float>(numbers[2]));
  axis.normalize();
  value.set(axis, static_cast<float>(numbers[3]));
}

void Rotation_interpolator::interpolate(Rotation r0, Rotation r1, float t, Rotation& value)
{
  if (r0.get_axis().dot(r1.get_axis()) < 0) {
    // The same rotation, written about the opposite axis.
    Vector3f axis;
    axis.negate(r0.get_axis());
    r0.set(axis, static_cast<float>(2 * s_pi) - r0.get_angle());
  }
  // Whole turns added to the smaller angle until the two are at most half
  // a turn apart, counted at once: a step at a time would never end for an
  // angle so large that a turn is below its precision.
  const double a0 = r0.get_angle();
  const double a1 = r1.get_angle();
  const double gap = std::fabs(a1 - a0);
  if (gap > s_pi && std::isfinite(gap)) {
    const double turns = std::ceil((gap - s_pi) / (2 * s_pi));
    Rotation& smaller = a0 < a1 ? r0 : r1;
    smaller.set_angle(static_cast<float>(smaller.get_angle() + turns * 2 * s_pi));
  }
  value.slerp(t, r0, r1);
}

} // namespace VESK
