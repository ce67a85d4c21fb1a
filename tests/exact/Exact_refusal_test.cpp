// Float coordinates that have no rational value (NaN, infinity) meeting the
// exact-geometry nodes, from a scene file and through a route: each node
// writes one line that names it and builds nothing, and builds again once
// its coordinates are finite. Also the one message of a bad episode of the
// cubical Gaussian map node, which a later episode must repeat, and the
// facet that floats have bent out of its plane.

#include "core/Vector3f.h"
#include "exact/Cubical_gaussian_map_geo.h"
#include "exact/Exact_conversion.h"
#include "exact/Exact_nef_polyhedron.h"
#include "exact/Exact_polyhedron_geo.h"
#include "exact/Exgeo_init.h"
#include "exact/Nef_gaussian_map_geo.h"
#include "exact/Polyhedron_geo.h"
#include "exact/Triangulation_geo.h"
#include "nodes/Coord_array.h"
#include "nodes/Coord_transformer.h"
#include "support/Cerr_capture.h"
#include "tests/nodes/Face_set_fixture.h"

#include <gtest/gtest.h>

#include <CGAL/Cartesian.h>
#include <CGAL/Gmpq.h>

#include <cstdio>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using VESK::Container;
using VESK::Vector3f;
using vesk_test::Cerr_capture;
using vesk_test::Loaded_scene;

const bool s_registered = (VESK::exgeo_init(), true);

// A cube whose last corner comes last, and its six squares, outward.
const char* const s_cube_front = "-1 -1 -1, 1 -1 -1, 1 1 -1, -1 1 -1, -1 -1 1, 1 -1 1, 1 1 1, ";
const char* const s_cube_quads =
  "0 3 2 1 -1, 4 5 6 7 -1, 0 1 5 4 -1, 1 2 6 5 -1, 2 3 7 6 -1, 3 0 4 7 -1";

//! Cleans the node and returns what it built (vertices, or points of a triangulation).
typedef std::function<std::size_t(Container*)> Build;

template <class Node>
Build build_of(std::function<std::size_t(const Node&)> count)
{
  return [count](Container* container) -> std::size_t {
    Node* node = dynamic_cast<Node*>(container);
    EXPECT_NE(node, nullptr);
    if (!node) return 0;
    node->clear();
    node->clean();
    return count(*node);
  };
}

struct Node_kind {
  const char* name;
  const char* tag;          // with the attributes it needs before coord
  bool indexed;             // whether it reads coordIndex
  const char* owner;        // "Class::function()" of its line
  const char* result;       // what it leaves empty
  Build build;
  std::size_t built;        // what the finite cube gives
};

const std::vector<Node_kind>& kinds()
{
  static const std::vector<Node_kind> all = {
    {"FloatPolyhedron", "veskPolyhedron", true, "Polyhedron_geo::clean()", "polyhedron",
     build_of<VESK::Polyhedron_geo>([](const VESK::Polyhedron_geo& n) { return n.get_num_vertices(); }),
     8},
    {"ExactHull", "veskExactPolyhedron { convexHull TRUE", false,
     "Exact_polyhedron_geo::convex_hull()", "polyhedron",
     build_of<VESK::Exact_polyhedron_geo>(
       [](const VESK::Exact_polyhedron_geo& n) { return n.get_num_vertices(); }),
     8},
    {"NefPolyhedron", "veskExactNefPolyhedron", true, "Exact_nef_polyhedron::clean_polyhedron()",
     "polyhedron",
     build_of<VESK::Exact_nef_polyhedron>(
       [](const VESK::Exact_nef_polyhedron& n) { return n.get_num_vertices(); }),
     8},
    {"NefGaussianMap", "veskNefGaussianMap", true, "Nef_gaussian_map_geo::clean_polyhedron()",
     "polyhedron",
     build_of<VESK::Nef_gaussian_map_geo>(
       [](const VESK::Nef_gaussian_map_geo& n) { return n.get_num_polyhedron_vertices(); }),
     8},
    {"CubicalGaussianMap", "veskCubicalGaussianMap", true, "Cubical_gaussian_map_geo::clean()", "map",
     build_of<VESK::Cubical_gaussian_map_geo>(
       [](const VESK::Cubical_gaussian_map_geo& n) { return std::size_t(n.get_num_vertices()); }),
     8},
    {"Triangulation", "veskTriangulation", false, "Triangulation_geo::clean()", "triangulation",
     build_of<VESK::Triangulation_geo>(
       [](const VESK::Triangulation_geo& n) { return n.get_num_vertices(); }),
     8},
  };
  return all;
}

//! How the bad coordinate reaches the node.
struct Source {
  const char* name;
  const char* last_corner;  // the cube's last corner as written in the file
  const char* transform;    // of the transformer routed into the node; null: no route
  const char* shown;        // the bad point as the line shows it
};

const Source s_sources[] = {
  {"ReadInfinite", "-1 1 1e39", nullptr, "-1 1 inf"},
  {"ReadNegativeInfinite", "-1e39 1 1", nullptr, "-inf 1 1"},
  // 3e38 + 3e38 overflows a float; every other sum stays finite.
  {"RoutedOverflow", "-1 1 3e38", "translation 0 0 3e38", "-1 1 inf"},
  // Turned about z, the infinite x meets a zero of the matrix: z is NaN.
  {"RoutedNan", "1e39 1 1", "rotation 0 0 1 1.5707963", "inf inf nan"},
};

struct Refusal_case {
  const Node_kind* kind;
  const Source* source;
};

std::ostream& operator<<(std::ostream& out, const Refusal_case& c)
{ return out << c.kind->name << c.source->name; }

std::vector<Refusal_case> refusal_cases()
{
  std::vector<Refusal_case> cases;
  for (const Node_kind& kind : kinds())
    for (const Source& source : s_sources) cases.push_back({&kind, &source});
  return cases;
}

//! The scene: coordinates C, the node N over them, and, for a route, T routed into N.
std::string refusal_scene(const Node_kind& kind, const Source& source)
{
  std::string text = std::string("DEF C Coordinate { point [ ") + s_cube_front +
                     (source.transform ? "-1 1 1" : source.last_corner) + " ] }\n";
  if (source.transform) {
    text += std::string("DEF B Coordinate { point [ ") + s_cube_front + source.last_corner +
            " ] }\n" + "DEF T CoordinateTransformer { enabled TRUE " + source.transform +
            " coord USE B }\n";
  }
  const std::string tag = kind.tag;
  const bool open = tag.find('{') == std::string::npos;
  text += "DEF N " + tag + (open ? " {" : "") + " coord USE C";
  if (kind.indexed) text += std::string(" coordIndex [ ") + s_cube_quads + " ]";
  text += " }\n";
  if (source.transform) text += "ROUTE T.coord_changed TO N.coord\n";
  return text;
}

class ExactRefusal : public ::testing::TestWithParam<Refusal_case> {};

TEST_P(ExactRefusal, OneLineNamesTheNodeWhichStaysEmptyAndBuildsAgainWhenFinite)
{
  const Node_kind& kind = *GetParam().kind;
  const Source& source = *GetParam().source;
  Loaded_scene scene(refusal_scene(kind, source));
  Container* node = scene.graph()->get_container("N");
  ASSERT_NE(node, nullptr);
  VESK::Coord_array* finite = scene.get<VESK::Coord_array>("C");
  ASSERT_NE(finite, nullptr);
  if (source.transform) {
    {
      // Built from the finite coordinates first, so the refusal must empty it.
      Cerr_capture err;
      EXPECT_EQ(kind.build(node), kind.built);
      EXPECT_EQ(err.str(), "");
    }
    auto* transformer = scene.get<VESK::Coord_transformer>("T");
    ASSERT_NE(transformer, nullptr);
    transformer->execute();  // its output reaches the node's coord through the route
  }
  {
    Cerr_capture err;
    EXPECT_EQ(kind.build(node), 0u);
    EXPECT_EQ(err.str(), std::string(kind.owner) + ": point 7 is not finite (" + source.shown +
                           "), the " + kind.result + " is left empty (N)\n");
  }
  if (!source.transform) {
    // The same array mended in place.
    (*finite)[7] = Vector3f(-1, 1, 1);
  }
  else {
    // Back to the finite coordinates.
    auto* geo = dynamic_cast<VESK::Geo_set*>(node);
    if (geo) geo->set_coord_array(finite);
    else dynamic_cast<VESK::Triangulation_geo*>(node)->set_coord_array(finite);
  }
  Cerr_capture err;
  EXPECT_EQ(kind.build(node), kind.built);
  EXPECT_EQ(err.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Nodes, ExactRefusal, ::testing::ValuesIn(refusal_cases()),
                         [](const ::testing::TestParamInfo<Refusal_case>& info) {
                           return std::string(info.param.kind->name) + info.param.source->name;
                         });

// The door itself ------------------------------------------------------------

TEST(ExactConversion, FloatsBecomeTheirExactValueAndNonFiniteOnesAreFound)
{
  EXPECT_EQ(VESK::exact_value(0.1f), CGAL::Gmpq(13421773, 134217728));
  EXPECT_EQ(VESK::exact_value(-3e38f), CGAL::Gmpq(static_cast<double>(-3e38f)));
  const float inf = std::numeric_limits<float>::infinity();
  const Vector3f points[] = {Vector3f(0, 0, 0), Vector3f(1, 2, 3), Vector3f(1, inf, 3),
                             Vector3f(std::nanf(""), 0, 0)};
  EXPECT_EQ(VESK::first_non_finite(points, 2), 2u);
  EXPECT_EQ(VESK::first_non_finite(points, 4), 2u);
  EXPECT_EQ(VESK::first_non_finite(points + 3, 1), 0u);
}

struct Direction_case {
  const char* name;
  CGAL::Gmpq x, y, z;
  Vector3f expected;
};

std::ostream& operator<<(std::ostream& out, const Direction_case& c) { return out << c.name; }

CGAL::Gmpq power_of_ten(int e)
{
  CGAL::Gmpq p(1);
  for (int i = 0; i < (e < 0 ? -e : e); ++i) p *= CGAL::Gmpq(10);
  return e < 0 ? CGAL::Gmpq(1) / p : p;
}

class UnitDirection : public ::testing::TestWithParam<Direction_case> {};

TEST_P(UnitDirection, KeepsTheDirectionOfAnySize)
{
  const Direction_case& c = GetParam();
  const Vector3f u = VESK::unit_direction(c.x, c.y, c.z);
  for (unsigned k = 0; k < 3; ++k) EXPECT_NEAR(u[k], c.expected[k], 1e-6f) << k;
}

const float s_half_root = std::sqrt(0.5f);

INSTANTIATE_TEST_SUITE_P(
  Sizes, UnitDirection,
  ::testing::Values(
    Direction_case{"Axis", 0, 0, 5, Vector3f(0, 0, 1)},
    Direction_case{"Zero", 0, 0, 0, Vector3f(0, 0, 0)},
    // Far beyond a float (and a double): 1e94 and 1e400.
    Direction_case{"Huge", power_of_ten(94), -power_of_ten(94), 0,
                   Vector3f(s_half_root, -s_half_root, 0)},
    Direction_case{"BeyondDouble", 0, power_of_ten(400), power_of_ten(400),
                   Vector3f(0, s_half_root, s_half_root)},
    // Tiny, and tiny beside large: 1e-60 is nothing next to 1.
    Direction_case{"Tiny", power_of_ten(-60), 0, power_of_ten(-60),
                   Vector3f(s_half_root, 0, s_half_root)},
    Direction_case{"TinyBesideOne", power_of_ten(-60), 1, 0, Vector3f(0, 1, 0)},
    Direction_case{"Fractions", CGAL::Gmpq(-1, 3), CGAL::Gmpq(2, 3), CGAL::Gmpq(2, 3),
                   Vector3f(-1.0f / 3, 2.0f / 3, 2.0f / 3)}),
  [](const ::testing::TestParamInfo<Direction_case>& info) { return std::string(info.param.name); });

// One message per bad episode -------------------------------------------------

TEST(CubicalGaussianMapGeo, ReportsEachEpisodeOfMissingCoordinatesOnce)
{
  Loaded_scene scene(std::string("DEF C Coordinate { point [ ") + s_cube_front +
                     "-1 1 1 ] }\nDEF N veskCubicalGaussianMap { coord USE C coordIndex [ " +
                     s_cube_quads + " ] }\n");
  auto* node = scene.get<VESK::Cubical_gaussian_map_geo>("N");
  auto* coords = scene.get<VESK::Coord_array>("C");
  ASSERT_TRUE(node && coords);
  const std::string line = "Cubical_gaussian_map_geo::clean(): no coordinates to build from (N)\n";
  Cerr_capture err;
  for (int episode = 0; episode < 2; ++episode) {
    node->set_coord_array(nullptr);
    node->clean();
    node->clear();
    node->clean();  // the same episode: no second line
    EXPECT_EQ(node->get_num_vertices(), 0u);
    node->set_coord_array(coords);
    node->clean();
    EXPECT_EQ(node->get_num_vertices(), 8u);
  }
  EXPECT_EQ(err.str(), line + line);
}

// A facet bent by rounding ----------------------------------------------------

TEST(CubicalGaussianMapGeo, CallsAFacetBentByRoundingNotPlanar)
{
  // The cube [-1, 1]^3 turned about (1, 2, 3) by 0.7 radians, in floats:
  // rounding moves each corner off the planes of its squares.
  typedef CGAL::Cartesian<CGAL::Gmpq>::Point_3 Point;
  const double axis[3] = {1 / std::sqrt(14.0), 2 / std::sqrt(14.0), 3 / std::sqrt(14.0)};
  const double c = std::cos(0.7), s = std::sin(0.7);
  std::vector<Vector3f> corners;
  std::string text;
  for (int i = 0; i < 8; ++i) {
    const double p[3] = {i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0};
    const double dot = axis[0] * p[0] + axis[1] * p[1] + axis[2] * p[2];
    const double cross[3] = {axis[1] * p[2] - axis[2] * p[1], axis[2] * p[0] - axis[0] * p[2],
                             axis[0] * p[1] - axis[1] * p[0]};
    float q[3];
    for (int k = 0; k < 3; ++k)
      q[k] = static_cast<float>(p[k] * c + cross[k] * s + axis[k] * dot * (1 - c));
    corners.emplace_back(q[0], q[1], q[2]);
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%.9g %.9g %.9g, ", q[0], q[1], q[2]);
    text += buffer;
  }
  // Corner i has bit 0 for x, 1 for y, 2 for z; the squares wind outward.
  const int squares[6][4] = {{4, 6, 2, 0}, {3, 7, 5, 1}, {1, 5, 4, 0},
                             {6, 7, 3, 2}, {2, 3, 1, 0}, {5, 7, 6, 4}};
  std::string index;
  int first_bent = -1;
  for (int f = 0; f < 6; ++f) {
    Point p[4];
    for (int k = 0; k < 4; ++k) {
      const Vector3f& v = corners[squares[f][k]];
      p[k] = Point(CGAL::Gmpq(double(v[0])), CGAL::Gmpq(double(v[1])), CGAL::Gmpq(double(v[2])));
      index += std::to_string(squares[f][k]) + " ";
    }
    index += "-1 ";
    if (first_bent < 0 && !CGAL::coplanar(p[0], p[1], p[2], p[3])) first_bent = f;
  }
  ASSERT_GE(first_bent, 0) << "every square stayed in its plane";
  Loaded_scene scene("DEF N veskCubicalGaussianMap { coord Coordinate { point [ " + text +
                     " ] } coordIndex [ " + index + "] }\n");
  auto* node = scene.get<VESK::Cubical_gaussian_map_geo>("N");
  ASSERT_NE(node, nullptr);
  Cerr_capture err;
  node->clean();
  EXPECT_EQ(err.str(), "Polyhedral_cgm_initializer::compute_projections(): facet " +
                         std::to_string(first_bent) + " is not planar (N)\n");
  EXPECT_TRUE(node->is_empty());
}

} // namespace
