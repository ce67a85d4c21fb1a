#ifndef VESK_INTERACTION_POSITION_INTERPOLATOR_H
#define VESK_INTERACTION_POSITION_INTERPOLATOR_H

#include "interaction/Vector3f_interpolator.h"

namespace VESK {

/*! @brief The vector interpolator under the tag scene files use for
 *  positions; it shares the vector interpolator's fields.
 */
class Position_interpolator : public Vector3f_interpolator {
public:
  static const char* s_tag;

  /*! @param interpolate false: step from key value to key value
   *  @param proto true for the factory's prototype instance */
  Position_interpolator(bool interpolate, bool proto);

  //! A new interpolating instance.
  Container* clone() override;
  const char* get_tag() const override { return s_tag; }
};

} // namespace VESK

#endif
