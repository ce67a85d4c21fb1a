#ifndef VESK_INTERACTION_VECTOR3F_INTERPOLATOR_H
#define VESK_INTERACTION_VECTOR3F_INTERPOLATOR_H

#include "core/Vector3f.h"
#include "interaction/Interpolator.h"

namespace VESK {

class Container_proto;

/*! @brief Maps a fraction to a 3D vector through a table of keys and key
 *  values, linearly between two keys or, without interpolation, as steps.
 *
 * Key values are three numbers each; the interpolation flag is read from
 * `enbInterpolateFlag`; without keys the value is (0, 0, 0). Not registered
 * with the factory: scene files name the `Position_interpolator`.
 */
class Vector3f_interpolator : public Interpolator<Vector3f_interpolator, Vector3f> {
public:
  enum Field_id { SET_FRACTION = 1, VALUE_CHANGED = 4 };

  static const char* s_tag;
  static Container_proto* s_prototype;
  static const char* const s_where;
  static const char* const s_execute;
  static const char* const s_flag_name;
  static const unsigned s_value_width = 3;

  /*! @param interpolate false: step from key value to key value
   *  @param proto true for the factory's prototype instance */
  Vector3f_interpolator(bool interpolate, bool proto);

  //! A new interpolating instance.
  Container* clone() override;
  const char* get_tag() const override { return s_tag; }

  //! The key value of three \p numbers.
  static void read_value(const double* numbers, Vector3f& value);
  //! (0, 0, 0).
  static Vector3f empty_value() { return Vector3f(0, 0, 0); }
  //! \p from + \p t (\p to - \p from), into \p value.
  static void interpolate(const Vector3f& from, const Vector3f& to, float t, Vector3f& value);
};

} // namespace VESK

#endif
