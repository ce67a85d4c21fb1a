// The exact coordinate transformer: rotations whose axis has length 0 turn
// nothing, and rotations that are not finite are refused with one line while
// the output keeps what it held.

#include "core/Rotation.h"
#include "core/Vector3f.h"
#include "exact/Exact_coord_array.h"
#include "exact/Exact_coord_transformer.h"
#include "exact/Exact_kernel.h"
#include "nodes/Coord_array.h"
#include "support/Cerr_capture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using VESK::Exact_coord_array;
using VESK::Exact_coord_transformer;
using VESK::Exact_point;
using VESK::Rotation;
using VESK::Vector3f;
using vesk_test::Cerr_capture;

typedef VESK::Exact_number_type Number;

const float s_nan = std::numeric_limits<float>::quiet_NaN();
const float s_inf = std::numeric_limits<float>::infinity();

// A prism's corners, as floats that are not dyadic rationals of few bits.
const Vector3f s_points[] = {{0, 0, 0}, {1.6f, 0, 0}, {0.5f, 1.4f, 0},
                             {0, 0, 1.2f}, {1.6f, 0, 1.2f}, {0.5f, 1.4f, 1.2f}};
const unsigned s_count = sizeof s_points / sizeof s_points[0];

//! A coordinate array of the prism; with @p exact, with exact points too.
std::unique_ptr<VESK::Coord_array> prism(bool exact)
{
  std::unique_ptr<VESK::Coord_array> array;
  if (exact) {
    auto* exact_array = new Exact_coord_array(false);
    for (const Vector3f& p : s_points)
      exact_array->get_exact_points().emplace_back(Number(p[0]), Number(p[1]), Number(p[2]));
    array.reset(exact_array);
  }
  else {
    array.reset(new VESK::Coord_array(false));
  }
  array->resize(s_count);
  for (unsigned i = 0; i < s_count; ++i) (*array)[i] = s_points[i];
  return array;
}

//! The exact points of @p array, or its floats made exact when it has none.
std::vector<Exact_point> exact_points_of(const VESK::Coord_array& array)
{
  const auto* exact = dynamic_cast<const Exact_coord_array*>(&array);
  if (exact && exact->get_num_exact_points() > 0) return exact->get_exact_points();
  std::vector<Exact_point> points;
  for (unsigned i = 0; i < array.size(); ++i)
    points.emplace_back(Number(array[i][0]), Number(array[i][1]), Number(array[i][2]));
  return points;
}

// An axis of length 0 turns nothing, whatever the angle: the output is the
// input moved by the translation, exactly.
struct Zero_axis_case {
  const char* name;
  float angle;
  Vector3f translation;
  bool exact_input;
};

void PrintTo(const Zero_axis_case& c, std::ostream* os) { *os << c.name; }

class ExactCoordTransformerZeroAxis : public testing::TestWithParam<Zero_axis_case> {};

TEST_P(ExactCoordTransformerZeroAxis, TurnsNothing)
{
  const Zero_axis_case& c = GetParam();
  std::unique_ptr<VESK::Coord_array> input = prism(c.exact_input);
  Exact_coord_transformer transformer(false);
  transformer.set_input(input.get());
  Cerr_capture err;
  transformer.set_translation(c.translation);
  transformer.set_rotation(Rotation(0, 0, 0, c.angle));
  ASSERT_NE(transformer.get_output(), nullptr);
  const std::vector<Exact_point> output = exact_points_of(*transformer.get_output());
  ASSERT_EQ(output.size(), s_count);
  for (unsigned i = 0; i < s_count; ++i) {
    const Exact_point expected(Number(s_points[i][0]) + Number(c.translation[0]),
                               Number(s_points[i][1]) + Number(c.translation[1]),
                               Number(s_points[i][2]) + Number(c.translation[2]));
    EXPECT_EQ(output[i], expected) << "point " << i;
  }
  EXPECT_EQ(err.str(), "");
  const std::array<std::int64_t, 4> q = Exact_coord_transformer::integer_quaternion(
    Rotation(0, 0, 0, c.angle));
  EXPECT_EQ(q, (std::array<std::int64_t, 4>{Exact_coord_transformer::s_quaternion_scale, 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
  Table, ExactCoordTransformerZeroAxis,
  testing::Values(Zero_axis_case{"HalfTurnMoved", 3.14159f, {0.5f, 0, 0}, false},
                  Zero_axis_case{"HalfTurnMovedExactInput", 3.14159f, {0.5f, -0.25f, 0.1f}, true},
                  Zero_axis_case{"ExactHalfTurnMoved", float(M_PI), {0, 0.3f, 0}, false},
                  Zero_axis_case{"QuarterTurnInPlace", 1.5707964f, {0, 0, 0}, false}),
  [](const testing::TestParamInfo<Zero_axis_case>& info) { return std::string(info.param.name); });

// A rotation that is not finite is refused on one line, once until a finite
// one comes; the output keeps what it held, through moves made meanwhile.
struct Non_finite_case {
  const char* name;
  float rotation[4];
  const char* shown;  // the rotation as the line shows it, after the axis is normalised
};

void PrintTo(const Non_finite_case& c, std::ostream* os) { *os << c.name; }

class ExactCoordTransformerNonFinite : public testing::TestWithParam<Non_finite_case> {};

TEST_P(ExactCoordTransformerNonFinite, RefusedOnceAndOutputKept)
{
  const Non_finite_case& c = GetParam();
  const Rotation bad(c.rotation[0], c.rotation[1], c.rotation[2], c.rotation[3]);
  const std::string line = std::string("Exact_coord_transformer::execute(): rotation is not finite (") +
                           c.shown + "), the output is kept (T)\n";
  for (bool exact_input : {false, true}) {
    std::unique_ptr<VESK::Coord_array> input = prism(exact_input);
    Exact_coord_transformer transformer(false);
    transformer.set_name("T");
    transformer.set_input(input.get());
    transformer.set_rotation(Rotation(0, 0, 1, 0.5f));
    VESK::Coord_array* output = transformer.get_output();
    ASSERT_NE(output, nullptr);
    const std::vector<Exact_point> turned = exact_points_of(*output);

    Cerr_capture err;
    transformer.set_rotation(bad);
    transformer.set_translation(1, 2, 3);
    transformer.execute();
    EXPECT_EQ(transformer.get_output(), output);
    EXPECT_EQ(exact_points_of(*output), turned) << "exact input " << exact_input;
    EXPECT_EQ(err.str(), line) << "exact input " << exact_input;

    // A finite rotation ends the episode: the next bad one is reported again.
    transformer.set_rotation(Rotation(0, 0, 1, 0.5f));
    EXPECT_NE(exact_points_of(*output), turned);  // moved by (1, 2, 3)
    transformer.set_rotation(bad);
    EXPECT_EQ(err.str(), line + line) << "exact input " << exact_input;
  }
}

INSTANTIATE_TEST_SUITE_P(
  Table, ExactCoordTransformerNonFinite,
  testing::Values(Non_finite_case{"NanAngle", {0, 0, 1, s_nan}, "0 0 1 nan"},
                  Non_finite_case{"InfiniteAngle", {0, 1, 0, s_inf}, "0 1 0 inf"},
                  Non_finite_case{"NegativeInfiniteAngle", {1, 0, 0, -s_inf}, "1 0 0 -inf"},
                  Non_finite_case{"NanAxis", {s_nan, 0, 1, 0.5f}, "nan nan nan 0.5"},
                  Non_finite_case{"InfiniteAxis", {s_inf, 0, 0, 0.5f}, "nan 0 0 0.5"}),
  [](const testing::TestParamInfo<Non_finite_case>& info) { return std::string(info.param.name); });

// A reflection ignores the rotation, so a rotation that is not finite does
// not stop it.
TEST(ExactCoordTransformer, ReflectionIgnoresANonFiniteRotation)
{
  std::unique_ptr<VESK::Coord_array> input = prism(false);
  Exact_coord_transformer transformer(false);
  transformer.set_input(input.get());
  transformer.set_reflection(true);
  Cerr_capture err;
  transformer.set_rotation(Rotation(0, 0, 1, s_nan));
  ASSERT_NE(transformer.get_output(), nullptr);
  const std::vector<Exact_point> output = exact_points_of(*transformer.get_output());
  ASSERT_EQ(output.size(), s_count);
  for (unsigned i = 0; i < s_count; ++i)
    EXPECT_EQ(output[i], Exact_point(-Number(s_points[i][0]), -Number(s_points[i][1]),
                                     -Number(s_points[i][2])));
  EXPECT_EQ(err.str(), "");
}

} // namespace
