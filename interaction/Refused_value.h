#ifndef VESK_INTERACTION_REFUSED_VALUE_H
#define VESK_INTERACTION_REFUSED_VALUE_H

#include <string>

namespace VESK {

/// \name Values refused by sensors and interpolators
/*! A value read from a scene file or routed into a sensor or an interpolator
 *  that it cannot use (not finite, out of range) is refused on one line that
 *  names the value and what is kept instead, and the node goes on with that. */
/// @{

/*! Writes "\p where: \p name \p requirement (\p value); keeping \p kept" on
 *  std::cerr; \p where names the function, "Class::function()". */
void report_refused(const char* where, const std::string& name, const char* requirement,
                    const std::string& value, double kept);

/*! A routed value: when \p value is finite it becomes \p accepted; else it is
 *  reported and replaced by \p accepted. \return whether it was finite */
bool accept_finite(const char* where, const char* name, double& value, double& accepted);
//! As above, for a float.
bool accept_finite(const char* where, const char* name, float& value, float& accepted);
/// @}

} // namespace VESK

#endif
