#ifndef VESK_EXACT_COORD_TRANSFORMER_H
#define VESK_EXACT_COORD_TRANSFORMER_H

#include "exact/Exact_kernel_fwd.h"
#include "nodes/Coord_transformer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace VESK {

class Rotation;
class Vector3f;

/*! @brief A coordinate transformer that turns and moves its points exactly,
 *  so that a turned convex polytope is the same polytope (every facet stays
 *  planar). Its tag is the float transformer's: a program that registers
 *  its prototype with the factory reads every "CoordinateTransformer" of a
 *  scene file as this node.
 *
 * The rotation is made rational: the unit quaternion of the wanted rotation
 * is scaled by `s_quaternion_scale` and rounded to integers (w, x, y, z);
 * that integer quaternion gives a rotation matrix whose entries are
 * integers over n = w² + x² + y² + z². An axis of length 0 turns nothing,
 * whatever the angle. The translation and the input points (the input's
 * exact points when it has them, else its floats) enter as the rationals of
 * exactly their values; a reflection negates them. The output is an exact
 * coordinate array whose float points are the exact ones rounded.
 *
 * A rotation with a coordinate or an angle that is NaN or infinite turns
 * nothing to anything: it is refused with one line on std::cerr (once, until
 * a finite rotation comes) and the output keeps what it held. A non-finite
 * input coordinate or translation has no exact value: the float
 * transformation then runs and the output holds no exact points.
 */
class Exact_coord_transformer : public Coord_transformer {
public:
  //! The integer quaternion's scale: a turn is exact to about 1/1000 radian.
  static const int s_quaternion_scale = 1024;

  explicit Exact_coord_transformer(bool proto = false);
  Container* clone() override;

  //! As the float transformer's, with the exact points and rational rotation above.
  void execute(Field_info* info = nullptr) override;

  //! Whether every coordinate of @p rotation's axis and its angle are finite.
  static bool is_finite(const Rotation& rotation);
  /*! The integer quaternion (w, x, y, z) standing for @p rotation; (scale,
   *  0, 0, 0), no turn, for an axis of length 0. Never all zero.
   *  \pre `is_finite(rotation)` */
  static std::array<std::int64_t, 4> integer_quaternion(const Rotation& rotation);
  /*! @p points turned by @p rotation (through its integer quaternion) and
   *  moved by @p translation, exactly.
   *  \pre `is_finite(rotation)`, and every coordinate of @p translation is finite */
  static std::vector<Exact_point> turn(const std::vector<Exact_point>& points,
                                       const Rotation& rotation, const Vector3f& translation);

protected:
  //! Makes the output an exact coordinate array without exact points.
  bool prepare_output(std::uint64_t count, const char* who) override;

private:
  /*! Whether the rotation can turn the points; otherwise reports it (once
   *  until it can again) and the output stays as it is. */
  bool admit_rotation();

  bool m_rotation_refused;  // the refusal of the current non-finite rotation was reported
};

} // namespace VESK

#endif
