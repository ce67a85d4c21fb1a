/*
 * Supplies the 3D-vector parts of the generic interpolator: turning three parsed numbers into a
 * key value, and blending two key values linearly.
 */
#include "interaction/Vector3f_interpolator.h"

namespace VESK {

const char* Vector3f_interpolator::s_tag = "veskVector3fInterpolator";
Container_proto* Vector3f_interpolator::s_prototype = nullptr;
const char* const Vector3f_interpolator::s_where = "Vector3f_interpolator::set_attributes";
const char* const Vector3f_interpolator::s_execute = "Vector3f_interpolator::execute()";
const char* const Vector3f_interpolator::s_flag_name = "enbInterpolateFlag";

Vector3f_interpolator::Vector3f_interpolator(bool interpolate, bool proto) :
  Interpolator(interpolate, proto)
{}

Container* Vector3f_interpolator::clone() { return new Vector3f_interpolator(true, false); }

void Vector3f_interpolator::read_value(const double* numbers, Vector3f& value)
{
  // Reads exactly three numbers and narrows each to float.
  for (unsigned c = 0; c < 3; ++c) value[c] = static_cast<float>(numbers[c]);
}

void Vector3f_interpolator::interpolate(const Vector3f& from, const Vector3f& to, float t,
                                        Vector3f& value)
{
  Vector3f step;
  // Blends from `from` toward `to`: with from (0, 0, 0), to (2, 4, 6) and t 0.5, step is (2, 4, 6)
  // and the value (1, 2, 3).
  step.sub(to, from);
  value.add_scaled(from, t, step);
}

} // namespace VESK
