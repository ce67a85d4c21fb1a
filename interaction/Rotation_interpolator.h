#ifndef VESK_INTERACTION_ROTATION_INTERPOLATOR_H
#define VESK_INTERACTION_ROTATION_INTERPOLATOR_H

#include "core/Rotation.h"
#include "interaction/Interpolator.h"

namespace VESK {

class Container_proto;

/*! @brief Maps a fraction to a rotation through a table of keys and key
 *  values, by spherical interpolation between two keys or, without
 *  interpolation, as steps.
 *
 * Key values are an axis and an angle in radians, four numbers each, the
 * axes normalised; the interpolation flag is read from
 * `veskInterpolateFlag`. Between two key values the interpolation turns the
 * short way: a second value whose axis points away from the first is
 * compared with the first written about the opposite axis, and angles more
 * than half a turn apart are brought together by whole turns.
 */
class Rotation_interpolator : public Interpolator<Rotation_interpolator, Rotation> {
public:
  enum Field_id { SET_FRACTION = 1, VALUE_CHANGED = 2 };

  static const char* s_tag;
  static Container_proto* s_prototype;
  static const char* const s_where;
  static const char* const s_execute;
  static const char* const s_flag_name;
  static const unsigned s_value_width = 4;

  /*! @param interpolate false: step from key value to key value
   *  @param proto true for the factory's prototype instance */
  Rotation_interpolator(bool interpolate, bool proto);

  //! A new interpolating instance.
  Container* clone() override;
  const char* get_tag() const override { return s_tag; }

  //! The key value of an axis (normalised here) and an angle, four \p numbers.
  static void read_value(const double* numbers, Rotation& value);
  //! The identity rotation.
  static Rotation empty_value() { return Rotation(); }
  //! The slerp from \p from to \p to at \p t, the short way, into \p value.
  static void interpolate(Rotation from, Rotation to, float t, Rotation& value);
};

} // namespace VESK

#endif
