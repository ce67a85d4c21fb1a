// Exact coordinate arrays (reading fltPoint and ratPoint, derived floats)
// and the exact Minkowski engine.

#include "core/Container_factory.h"
#include "core/Element.h"
#include "core/Vector3f.h"
#include "exact/Cubical_gaussian_map_geo.h"
#include "exact/Exact_coord_array.h"
#include "exact/Exact_coord_minkowski.h"
#include "exact/Exact_kernel.h"
#include "exact/Exact_nef_polyhedron.h"
#include "exact/Exact_polyhedron_geo.h"
#include "exact/Polyhedron_geo.h"
#include "exact/Triangulation_geo.h"
#include "exact/Exgeo_init.h"
#include "exact/Nef_gaussian_map_geo.h"
#include "nodes/Coord_array.h"
#include "nodes/Coord_transformer.h"
#include "support/Cerr_capture.h"
#include "tests/nodes/Face_set_fixture.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using VESK::Exact_coord_array;
using VESK::Exact_coord_minkowski;
using VESK::Exact_point;
using VESK::Vector3f;
using vesk_test::Cerr_capture;
using vesk_test::Loaded_scene;
using vesk_test::Stream_capture;
// The rational type that every expected exact point is compared against; q() parses its text form,
// so tables can write "1/3" instead of a computed quotient.
typedef CGAL::Gmpq Q;

//! \p text as a rational ("1/3", "-2").
Q q(const char* text) { return Q(std::string(text)); }

Exact_point point(const char* x, const char* y, const char* z) { return Exact_point(q(x), q(y), q(z)); }

// A vector rather than a map, so each case fixes the order in which its attributes reach the node;
// LaterListReplacesEarlier and CountMismatchKeepsTheShorter depend on that order.
typedef std::vector<std::pair<std::string, std::string>> Attributes;

//! Reads \p attributes, in order, into \p node; returns what went to std::cerr.
std::string read(Exact_coord_array& node, const Attributes& attributes)
{
  VESK::Element elem;
  // Every pair goes into one element, so set_attributes sees all of a case's attributes in a
  // single call, in table order.
  for (const auto& a : attributes) elem.add_attribute(a.first, a.second);
  // The capture starts before parsing, so every diagnostic the reader writes lands in the returned
  // string; an empty string means the input was accepted without a message.
  Cerr_capture capture;
  node.set_attributes(&elem, nullptr);
  return capture.str();
}

// Copies the float side of any coordinate array by index, so an Exact_coord_array's derived floats
// and a plain Coord_array both compare against a vector of Vector3f.
std::vector<Vector3f> floats_of(const VESK::Coord_array& array)
{
  std::vector<Vector3f> points;
  for (unsigned i = 0; i < array.size(); ++i) points.push_back(array[i]);
  return points;
}

// Reading -----------------------------------------------------------------

struct Read_case {
  const char* name;
  Attributes attributes;
  // The exact points expected after reading; empty when an error rejects the first point.
  std::vector<Exact_point> exact;
  // The float points expected; they differ from the exact ones when a "point" list is given
  // alongside.
  std::vector<Vector3f> floats;
  // The whole expected std::cerr text: each message starts with s_reader and ends in a newline,
  // and an empty string means silence.
  std::string error;
};

// Prints only the case name, so a failure names its row instead of dumping points.
std::ostream& operator<<(std::ostream& out, const Read_case& c) { return out << c.name; }

class Exact_coord_reading : public ::testing::TestWithParam<Read_case> {};

TEST_P(Exact_coord_reading, GivesExactAndFloatPoints)
{
  const Read_case& c = GetParam();
  Exact_coord_array node;
  // Reading happens first, and the captured error text is compared whole before the points are
  // checked.
  EXPECT_EQ(read(node, c.attributes), c.error);
  EXPECT_EQ(node.get_exact_points(), c.exact);
  EXPECT_EQ(floats_of(node), c.floats);
}

const std::string s_reader = "Exact_coord_array::set_attributes(): ";

INSTANTIATE_TEST_SUITE_P(
  Cases, Exact_coord_reading,
  ::testing::Values(
    Read_case{"FloatsToThousandths", {{"fltPoint", "0.5 -0.25 2"}},
              {point("1/2", "-1/4", "2")}, {Vector3f(0.5f, -0.25f, 2)}, ""},
    // The float 0.7 lies below 0.7: truncated, not rounded; so is -0.0019.
    Read_case{"FloatsTruncatedTowardZero", {{"fltPoint", "0.7 1.0005 -0.0019"}},
              {point("699/1000", "1", "-1/1000")}, {Vector3f(0.699f, 1, -0.001f)}, ""},
    Read_case{"SeventhFloatIgnored", {{"fltPoint", "1 2 3 4 5 6 7"}},
              {point("1", "2", "3"), point("4", "5", "6")},
              {Vector3f(1, 2, 3), Vector3f(4, 5, 6)}, ""},
    Read_case{"Rationals", {{"ratPoint", "\"1/2 1/3 1/4\""}},
              {point("1/2", "1/3", "1/4")}, {Vector3f(0.5f, 1 / 3.0f, 0.25f)}, ""},
    // A bracketed list of strings arrives joined, quotes and all.
    Read_case{"JoinedStrings", {{"ratPoint", "\"1/3 0 0\"\"-2/4 1 1\""}},
              {point("1/3", "0", "0"), point("-1/2", "1", "1")},
              {Vector3f(1 / 3.0f, 0, 0), Vector3f(-0.5f, 1, 1)}, ""},
    Read_case{"DecimalsAreExact", {{"ratPoint", "0.1 -2.5e-3 1E2"}},
              {point("1/10", "-1/400", "100")}, {Vector3f(0.1f, -0.0025f, 100)}, ""},
    Read_case{"SeventhRationalCountsNoPoint", {{"ratPoint", "1 2 3 4 5 6 7"}},
              {point("1", "2", "3"), point("4", "5", "6")},
              {Vector3f(1, 2, 3), Vector3f(4, 5, 6)}, ""},
    Read_case{"FloatPointsKeptBesideExactOnes",
              {{"point", "0.1 0.2 0.3"}, {"ratPoint", "1 2 3"}},
              {point("1", "2", "3")}, {Vector3f(0.1f, 0.2f, 0.3f)}, ""},
    Read_case{"LaterListReplacesEarlier", {{"fltPoint", "1 1 1"}, {"ratPoint", "2 2 2"}},
              {point("2", "2", "2")}, {Vector3f(2, 2, 2)}, ""},
    Read_case{"CountMismatchKeepsTheShorter",
              {{"point", "0 0 0, 1 1 1, 2 2 2"}, {"ratPoint", "5 5 5, 6 6 6"}},
              {point("5", "5", "5"), point("6", "6", "6")},
              {Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
              s_reader + "3 points but 2 exact points; the first 2 are kept\n"},
    Read_case{"NotARational", {{"ratPoint", "1 2 3 1 2 x 4 5 6"}},
              {point("1", "2", "3")}, {Vector3f(1, 2, 3)},
              s_reader + "not a rational in ratPoint (x)\n"},
    Read_case{"ZeroDenominator", {{"ratPoint", "1/0 2 3"}}, {}, {},
              s_reader + "zero denominator in ratPoint (1/0)\n"},
    Read_case{"HugeExponent", {{"ratPoint", "1 1 1 1e999999999999"}},
              {point("1", "1", "1")}, {Vector3f(1, 1, 1)},
              s_reader + "exponent out of range in ratPoint (1e999999999999)\n"},
    Read_case{"InfinityIsNoRational", {{"ratPoint", "inf 0 0"}}, {}, {},
              s_reader + "not a rational in ratPoint (inf)\n"},
    Read_case{"HalfFraction", {{"ratPoint", "1/ 2 3"}}, {}, {},
              s_reader + "not a rational in ratPoint (1/)\n"},
    Read_case{"FloatNaN", {{"fltPoint", "1 2 3 nan 0 0"}}, {point("1", "2", "3")},
              {Vector3f(1, 2, 3)}, s_reader + "not a number in fltPoint (nan)\n"},
    Read_case{"FloatOverflow", {{"fltPoint", "1e39 0 0"}}, {}, {},
              s_reader + "not a number in fltPoint (1e39)\n"},
    Read_case{"FloatFraction", {{"fltPoint", "1/2 0 0"}}, {}, {},
              s_reader + "not a number in fltPoint (1/2)\n"}),
  [](const ::testing::TestParamInfo<Read_case>& info) { return info.param.name; });

// The largest float is truncated exactly, without a conversion to an
// integer type that could overflow.
TEST(ExactCoordinate, TruncatesTheLargestFloatExactly)
{
  Exact_coord_array node;
  // 3.4028234663852886e38 is the largest float; -1e-30 truncates toward zero at thousandths, so z
  // must come out exactly 0.
  EXPECT_EQ(read(node, {{"fltPoint", "3.4028234663852886e38 0 -1e-30"}}), "");
  ASSERT_EQ(node.get_num_exact_points(), 1u);
  // The literal is that float's value written out in full, which the double-to-rational
  // constructor takes exactly, so the whole 39-digit integer is compared.
  EXPECT_EQ(node.get_exact_points()[0].x(), Q(340282346638528859811704183484516925440.0));
  EXPECT_EQ(node.get_exact_points()[0].z(), Q(0));
}

TEST(ExactCoordinate, ReadFromASceneFile)
{
  // A's bracketed list of quoted strings gives two points; B's seven numbers give two points,
  // because the seventh is dropped. B is checked through its derived floats.
  Loaded_scene scene(
    "DEF A ExactCoordinate { ratPoint [\"1/3 0 0\" \"0 1/3 0\"] }\n"
    "DEF B ExactCoordinate { ratPoint [1 2 3 4 5 6 7] }\n");
  auto* a = scene.get<Exact_coord_array>("A");
  auto* b = scene.get<Exact_coord_array>("B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->get_exact_points(), (std::vector<Exact_point>{point("1/3", "0", "0"),
                                                              point("0", "1/3", "0")}));
  EXPECT_EQ(floats_of(*b), (std::vector<Vector3f>{Vector3f(1, 2, 3), Vector3f(4, 5, 6)}));
}

// Registration ------------------------------------------------------------

TEST(ExactGeometryRegistration, TagsResolveOnceEach)
{
  VESK::exgeo_init();
  // The second call must leave registration as the first left it: each tag below still creates a
  // node whose tag matches its prototype's.
  VESK::exgeo_init();
  VESK::Container_factory* factory = VESK::Container_factory::get_instance();
  for (const char* tag : {"veskCubicalGaussianMap", "veskPolyhedron", "veskExactPolyhedron",
                          "veskTriangulation", "ExactCoordinate", "ExactCoordinateMinkowski",
                          "veskExactNefPolyhedron", "veskNefGaussianMap", "ExactPolyhedron"}) {
    // The test owns each created node through unique_ptr, which frees it every iteration.
    std::unique_ptr<VESK::Container> made(factory->create(tag));
    ASSERT_NE(made, nullptr) << tag;
    // The node's own tag must look up a prototype that reports the same tag, so the lookup
    // round-trips.
    EXPECT_EQ(made->get_tag(), factory->get_prototype(made->get_tag())->get_tag()) << tag;
  }
  //! Whether the factory makes a \p T for \p tag.
  auto makes = [factory](const char* tag, auto* type) {
    std::unique_ptr<VESK::Container> made(factory->create(tag));
    // The pointer argument only carries a type: decltype(type) picks the class to cast to, and a
    // null cast means the factory made some other class.
    return dynamic_cast<decltype(type)>(made.get()) != nullptr;
  };
  EXPECT_TRUE(makes("veskCubicalGaussianMap", (VESK::Cubical_gaussian_map_geo*) nullptr));
  EXPECT_TRUE(makes("veskPolyhedron", (VESK::Polyhedron_geo*) nullptr));
  EXPECT_TRUE(makes("veskTriangulation", (VESK::Triangulation_geo*) nullptr));
  EXPECT_TRUE(makes("ExactCoordinate", (Exact_coord_array*) nullptr));
  EXPECT_TRUE(makes("ExactCoordinateMinkowski", (Exact_coord_minkowski*) nullptr));
  EXPECT_TRUE(makes("veskExactNefPolyhedron", (VESK::Exact_nef_polyhedron*) nullptr));
  // This tag and "Polyhedron" below appear only here, not in the loop above.
  EXPECT_TRUE(makes("NefGaussianMap", (VESK::Nef_gaussian_map_geo*) nullptr));
  EXPECT_TRUE(makes("ExactPolyhedron", (VESK::Exact_polyhedron_geo*) nullptr));
  EXPECT_TRUE(makes("Polyhedron", (VESK::Polyhedron_geo*) nullptr));
}

// The exact engine ---------------------------------------------------------

//! An exact array of \p points, floats derived.
void fill(Exact_coord_array& array, const std::vector<Exact_point>& points)
{
  array.get_exact_points() = points;
  // Assigning the exact points directly does not touch the floats, so derive_float_points must
  // follow; the engine tests read both sides.
  array.derive_float_points();
}

TEST(ExactCoordMinkowski, SumsEveryPairExactlyAndKeepsItsOutput)
{
  Exact_coord_array a, b;
  fill(a, {point("1/3", "0", "0"), point("0", "1/3", "0"), point("0", "0", "1/3"),
           point("1", "1", "1")});
  fill(b, {point("1/7", "0", "0"), point("0", "2", "0"), point("-1/3", "0", "0")});
  Exact_coord_minkowski engine;
  engine.set_coord1(&a);
  engine.set_coord2(&b);

  // execute prints one "transform" line per run to std::cout, which is captured and checked at the
  // end.
  Stream_capture out(std::cout);
  engine.execute();
  auto* output = dynamic_cast<Exact_coord_array*>(engine.get_output());
  ASSERT_NE(output, nullptr);
  const auto& sums = output->get_exact_points();
  // Four points times three points gives twelve sums, one for each pair.
  ASSERT_EQ(sums.size(), 12u);
  for (unsigned i = 0; i < 4; ++i) {
    for (unsigned j = 0; j < 3; ++j) {
      const Exact_point& p = a.get_exact_points()[i];
      const Exact_point& r = b.get_exact_points()[j];
      // The sum of a's i-th and b's j-th point sits at i * 3 + j, so a's points form the outer
      // loop; for example, i = 0 and j = 2 gives index 2.
      EXPECT_EQ(sums[i * 3 + j], Exact_point(p.x() + r.x(), p.y() + r.y(), p.z() + r.z()));
    }
  }
  // The float points follow the exact sums: 1/3 + -1/3 is exactly 0.
  ASSERT_EQ(output->size(), 12u);
  EXPECT_EQ((*output)[2], Vector3f(0, 0, 0));
  // Index 11 is (1,1,1) + (-1/3,0,0) = (2/3,1,1); its x is 2/3 converted once to float.
  EXPECT_EQ((*output)[11], Vector3f(float(2 / 3.0), 1, 1));

  engine.execute();
  // A second run reuses the same output array and replaces its contents, leaving 12 points, not
  // 24.
  EXPECT_EQ(engine.get_output(), output);
  EXPECT_EQ(output->get_num_exact_points(), 12u);
  EXPECT_EQ(output->size(), 12u);
  // One line per run; the 1 marks an enabled run, against the 0 printed in the disabled test
  // below.
  EXPECT_EQ(out.str(), "Exact_coord_minkowski::transform 1\n"
                       "Exact_coord_minkowski::transform 1\n");
}

TEST(ExactCoordMinkowski, DisabledPrintsZeroAndChangesNothing)
{
  Exact_coord_array a;
  fill(a, {point("1", "2", "3")});
  Exact_coord_minkowski engine;
  engine.set_coord1(&a);
  engine.set_coord2(&a);
  // While disabled, execute still prints its line, with 0, but creates no output and leaves
  // is_changed false.
  engine.set_enabled(false);
  Stream_capture out(std::cout);
  engine.execute();
  EXPECT_EQ(out.str(), "Exact_coord_minkowski::transform 0\n");
  EXPECT_EQ(engine.get_output(), nullptr);
  EXPECT_FALSE(engine.is_changed());
}

// Float operands run the float engine, into the same exact output array,
// whose exact sums of an earlier run are dropped.
TEST(ExactCoordMinkowski, FloatFallbackDropsOldExactSums)
{
  Exact_coord_array a;
  fill(a, {point("1", "0", "0")});
  Exact_coord_minkowski engine;
  engine.set_coord1(&a);
  engine.set_coord2(&a);
  Stream_capture out(std::cout);
  engine.execute();
  VESK::Coord_array* output = engine.get_output();
  // The first run, with exact operands on both sides, holds one exact sum, (2,0,0).
  ASSERT_EQ(dynamic_cast<Exact_coord_array*>(output)->get_num_exact_points(), 1u);

  VESK::Coord_array floats;
  floats.resize(2);
  floats[0] = Vector3f(0, 1, 0);
  floats[1] = Vector3f(0, 2, 0);
  // A plain Coord_array as the second operand sends the next run down the float path.
  engine.set_coord2(&floats);
  engine.execute();
  EXPECT_EQ(engine.get_output(), output);
  // The float run leaves no exact points, so the earlier exact sum cannot pass for current; the
  // floats are (1,0,0) plus each of the two float points.
  EXPECT_EQ(dynamic_cast<Exact_coord_array*>(output)->get_num_exact_points(), 0u);
  EXPECT_EQ(floats_of(*output), (std::vector<Vector3f>{Vector3f(1, 1, 0), Vector3f(1, 2, 0)}));

  // A float run from the start also makes an exact output array.
  Exact_coord_minkowski fresh;
  fresh.set_coord1(&floats);
  fresh.set_coord2(&floats);
  // Calling the base class execute directly runs the float engine on an engine that never ran
  // before; its output is still an Exact_coord_array.
  fresh.Coord_minkowski::execute();
  EXPECT_NE(dynamic_cast<Exact_coord_array*>(fresh.get_output()), nullptr);
  // Two points summed pairwise with themselves: 2 x 2 = 4.
  EXPECT_EQ(fresh.get_output()->size(), 4u);
}

// A transformer's "changed" routed to "exactExecute" runs the exact engine
// once per move; routed to "execute", the float engine, which prints nothing.
TEST(ExactCoordMinkowski, RoutedExecuteInputsChooseTheEngine)
{
  // T's changed event goes to M's exactExecute and to F's execute. B's single quoted string holds
  // six numbers, which make two points.
  Loaded_scene scene(
    "DEF A ExactCoordinate { ratPoint [\"1/2 0 0\"] }\n"
    "DEF B ExactCoordinate { ratPoint [\"0 1/3 0, 0 0 1\"] }\n"
    "DEF T CoordinateTransformer { coord Coordinate { point [0 0 0] } }\n"
    "DEF M ExactCoordinateMinkowski { coord1 USE A coord2 USE B }\n"
    "DEF F ExactCoordinateMinkowski { coord1 USE A coord2 USE B }\n"
    "ROUTE T.changed TO M.exactExecute\n"
    "ROUTE T.changed TO F.execute\n");
  auto* t = scene.get<VESK::Coord_transformer>("T");
  auto* m = scene.get<Exact_coord_minkowski>("M");
  auto* f = scene.get<Exact_coord_minkowski>("F");
  ASSERT_TRUE(t && m && f);
  Stream_capture out(std::cout);
  // One translation makes one changed event; only the exact engine M prints, so exactly one
  // transform line appears.
  t->set_translation(1, 0, 0);
  EXPECT_EQ(out.str(), "Exact_coord_minkowski::transform 1\n");
  auto* exact = dynamic_cast<Exact_coord_array*>(m->get_output());
  ASSERT_NE(exact, nullptr);
  // A's point (1/2,0,0) plus each of B's two points; T's translation does not enter, because T is
  // not an operand of M.
  EXPECT_EQ(exact->get_exact_points(),
            (std::vector<Exact_point>{point("1/2", "1/3", "0"), point("1/2", "0", "1")}));
  ASSERT_NE(f->get_output(), nullptr);
  // F ran the float engine, so its output holds two float sums but no exact points.
  EXPECT_EQ(dynamic_cast<Exact_coord_array*>(f->get_output())->get_num_exact_points(), 0u);
  EXPECT_EQ(f->get_output()->size(), 2u);
}

} // namespace
