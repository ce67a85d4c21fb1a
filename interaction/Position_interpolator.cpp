/*
 * Gives the vector interpolator its own scene-file tag. Its clones always interpolate and are
 * never prototypes.
 */
#include "interaction/Position_interpolator.h"

namespace VESK {

const char* Position_interpolator::s_tag = "veskPositionInterpolator";

Position_interpolator::Position_interpolator(bool interpolate, bool proto) :
  Vector3f_interpolator(interpolate, proto)
{}

Container* Position_interpolator::clone() { return new Position_interpolator(true, false); }

} // namespace VESK
