#ifndef VESK_APPS_ZONIX_EXACT_COORD_TRANSFORMER_H
#define VESK_APPS_ZONIX_EXACT_COORD_TRANSFORMER_H

#include "exact/Exact_kernel_fwd.h"
#include "nodes/Coord_transformer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace VESK {
class Rotation;
class Vector3f;
}

/*! @brief The coordinate transformer that zonix moves its operands with: it
 *  turns and moves the points exactly, so that a turned convex polytope is
 *  the same polytope (every facet stays planar).
 *
 * The rotation is made rational: the unit quaternion of the wanted rotation
 * is scaled by `s_quaternion_scale` and rounded to integers (w, x, y, z);
 * that integer quaternion gives a rotation matrix whose entries are
 * integers over n = w² + x² + y² + z². The translation and the input points
 * (the input's exact points when it has them, else its floats) enter as the
 * rationals of exactly their values; a reflection negates them. The output
 * is an exact coordinate array whose float points are the exact ones
 * rounded. A non-finite input coordinate has no exact value: the float
 * transformation then runs and the output holds no exact points.
 */
class Exact_coord_transformer : public VESK::Coord_transformer {
public:
  //! The integer quaternion's scale: a turn is exact to about 1/1000 radian.
  static const int s_quaternion_scale = 1024;

  explicit Exact_coord_transformer(bool proto = false);
  VESK::Container* clone() override;

  //! As the float transformer's, with the exact points and rational rotation above.
  void execute(VESK::Field_info* info = nullptr) override;

  //! The integer quaternion (w, x, y, z) standing for @p rotation.
  static std::array<std::int64_t, 4> integer_quaternion(const VESK::Rotation& rotation);
  /*! @p points turned by @p rotation (through its integer quaternion) and
   *  moved by @p translation, exactly. */
  static std::vector<VESK::Exact_point> turn(const std::vector<VESK::Exact_point>& points,
                                             const VESK::Rotation& rotation,
                                             const VESK::Vector3f& translation);

protected:
  //! Makes the output an exact coordinate array without exact points.
  bool prepare_output(std::uint64_t count, const char* who) override;
};

#endif
