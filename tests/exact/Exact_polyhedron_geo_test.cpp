// The exact convex-hull node: exactness of its hull, its lazy rebuild and
// statistics, its side test and bound, and what it draws.

#include "core/Field.h"
#include "core/Isect_action.h"
#include "core/Sphere_bound.h"
#include "core/Value_holder_specific.h"
#include "core/Vector3f.h"
#include "exact/Double_hull.h"
#include "exact/Exact_conversion.h"
#include "exact/Exact_coord_array.h"
#include "exact/Exact_kernel.h"
#include "exact/Exact_polyhedron_geo.h"
#include "exact/Exgeo_init.h"
#include "nodes/Coord_array.h"
#include "nodes/Coord_minkowski.h"
#include "nodes/Shape.h"
#include "support/Cerr_capture.h"
#include "tests/nodes/Context_gl_test.h"
#include "tests/exact/Cgal_convex_hull.h"
#include "tests/nodes/Face_set_fixture.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using VESK::Exact_polyhedron_geo;
using VESK::Vector3f;
using vesk_test::Loaded_scene;
using vesk_test::Stream_capture;

//! Registers the exact node types once for the whole binary.
const bool s_registered = (VESK::exgeo_init(), true);

const char* s_cube_corners = "0 0 0, 1 0 0, 0 1 0, 1 1 0, 0 0 1, 1 0 1, 0 1 1, 1 1 1";

//! Vertices, edges and facets of \p node, rebuilt first; what it built
//! must pass CGAL's check of a polyhedron with a normalized border.
std::string counts(Exact_polyhedron_geo& node)
{
  Stream_capture out(std::cout);
  node.clean();
  EXPECT_TRUE(node.is_valid());
  std::ostringstream text;
  text << node.get_num_vertices() << " / " << node.get_num_halfedges() / 2 << " / "
       << node.get_num_facets();
  return text.str();
}

struct Hull_case {
  const char* name;
  std::string node;  // the body of a veskExactPolyhedron
  const char* counts;
};

std::ostream& operator<<(std::ostream& out, const Hull_case& c) { return out << c.name; }

class Exact_hull : public ::testing::TestWithParam<Hull_case> {};

TEST_P(Exact_hull, HasTheExactCounts)
{
  const Hull_case& c = GetParam();
  Loaded_scene scene("Shape { geometry DEF H ExactPolyhedron { " + c.node + " } }\n");
  auto* node = scene.get<Exact_polyhedron_geo>("H");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(counts(*node), c.counts);
}

INSTANTIATE_TEST_SUITE_P(
  Cases, Exact_hull,
  ::testing::Values(
    Hull_case{"CubeCorners",
              "convexHull TRUE coord Coordinate { point [" + std::string(s_cube_corners) + "] }",
              "8 / 18 / 12"},
    Hull_case{"InteriorAndDuplicatePointsDropped",
              "convexHull TRUE coord Coordinate { point [" + std::string(s_cube_corners) +
                ", .5 .5 .5, 1 1 1, 0 0 0, .25 .5 .75] }",
              "8 / 18 / 12"},
    // The floats 0.3, 0.3 and 0.4 sum to more than 1: the point is outside.
    Hull_case{"FloatsAreTakenAtTheirExactValue",
              "convexHull TRUE coord Coordinate { point [0 0 0, 1 0 0, 0 1 0, 0 0 1, "
              "0.3 0.3 0.4] }",
              "5 / 9 / 6"},
    Hull_case{"RationalPointOnTheFacet",
              "convexHull TRUE coord ExactCoordinate { ratPoint [\"0 0 0 1 0 0 0 1 0 0 0 1 "
              "3/10 3/10 4/10\"] }",
              "4 / 6 / 4"},
    Hull_case{"TruncatedThousandthsOnTheFacet",
              "convexHull TRUE coord ExactCoordinate { fltPoint [0 0 0, 1 0 0, 0 1 0, 0 0 1, "
              "0.3349 0.3339 0.3333] }",
              "4 / 6 / 4"},
    Hull_case{"NoFlag", "coord Coordinate { point [" + std::string(s_cube_corners) + "] }",
              "0 / 0 / 0"},
    Hull_case{"FlagFalse",
              "convexHull \"false\" coord Coordinate { point [" + std::string(s_cube_corners) + "] }",
              "0 / 0 / 0"},
    // CGAL's polygon: one side, cut into triangles, its border open.
    Hull_case{"Coplanar", "convexHull TRUE coord Coordinate { point [0 0 0, 1 0 0, 0 1 0, 1 1 0] }",
              "4 / 5 / 2"},
    Hull_case{"Collinear", "convexHull TRUE coord Coordinate { point [0 0 0, 1 1 1, 2 2 2, 3 3 3] }",
              "0 / 0 / 0"},
    Hull_case{"OnePoint", "convexHull TRUE coord Coordinate { point [1 2 3, 1 2 3] }", "0 / 0 / 0"},
    Hull_case{"EmptyCoordinates", "convexHull TRUE coord Coordinate { }", "0 / 0 / 0"},
    Hull_case{"NoCoordinates", "convexHull TRUE", "0 / 0 / 0"}),
  [](const ::testing::TestParamInfo<Hull_case>& info) { return info.param.name; });

// Points that have no hull (fewer than three, all equal, on one line) say
// that the polyhedron is left empty, once per rebuild, naming the node; a
// solid, or the polygon of points on one plane, says nothing.
struct Refusal_case {
  const char* name;
  const char* coord;   // the node's coordinate field, if any
  const char* error;   // what std::cerr gets
  const char* counts;  // vertices, edges, facets in the statistics
};

std::ostream& operator<<(std::ostream& out, const Refusal_case& c) { return out << c.name; }

class Exact_hull_refusal : public ::testing::TestWithParam<Refusal_case> {};

TEST_P(Exact_hull_refusal, SaysWhyTheHullIsEmpty)
{
  const Refusal_case& c = GetParam();
  Loaded_scene scene(std::string("DEF MINK_CH ExactPolyhedron { convexHull TRUE ") + c.coord +
                     " }\n");
  auto* node = scene.get<Exact_polyhedron_geo>("MINK_CH");
  ASSERT_NE(node, nullptr);
  Stream_capture err(std::cerr);
  Stream_capture out(std::cout);
  node->print_stat();
  EXPECT_TRUE(node->is_valid());
  EXPECT_EQ(err.str(), c.error);
  EXPECT_NE(out.str().find(std::string("Primal, ") + c.counts + "\n"), std::string::npos)
    << out.str();
}

const char* const s_line_line = "Exact_polyhedron_geo::convex_hull(): the points lie on one "
                                "line, the polyhedron is left empty (MINK_CH)\n";
const char* const s_equal_line = "Exact_polyhedron_geo::convex_hull(): the points are all "
                                 "equal, the polyhedron is left empty (MINK_CH)\n";
const char* const s_too_few_line = "Exact_polyhedron_geo::convex_hull(): fewer than three "
                                   "points, the polyhedron is left empty (MINK_CH)\n";
const char* const s_empty_counts = "no. vertices: 0,  no. edges: 0,  no. facets: 0";

INSTANTIATE_TEST_SUITE_P(
  Cases, Exact_hull_refusal,
  ::testing::Values(
    Refusal_case{"Solid", "coord Coordinate { point [0 0 0, 1 0 0, 0 1 0, 0 0 1] }", "",
                 "no. vertices: 4,  no. edges: 6,  no. facets: 4"},
    // A unit square and its centre: CGAL's polygon of two triangles.
    Refusal_case{"Coplanar", "coord Coordinate { point [0 0 0, 1 0 0, 0 1 0, 1 1 0, .5 .5 0] }",
                 "", "no. vertices: 4,  no. edges: 5,  no. facets: 2"},
    Refusal_case{"CoplanarExact",
                 "coord ExactCoordinate { ratPoint [\"0 0 0 1 0 0 0 1/3 0 1/7 1/3 0\"] }",
                 "",
                 "no. vertices: 4,  no. edges: 5,  no. facets: 2"},
    Refusal_case{"ThreePoints", "coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] }", "",
                 "no. vertices: 3,  no. edges: 3,  no. facets: 1"},
    Refusal_case{"Collinear", "coord Coordinate { point [0 0 0, 1 1 1, 2 2 2, 3 3 3] }",
                 s_line_line, s_empty_counts},
    Refusal_case{"ThreeCollinear", "coord Coordinate { point [0 0 0, 1 1 1, 3 3 3] }",
                 s_line_line, s_empty_counts},
    Refusal_case{"CollinearExact", "coord ExactCoordinate { ratPoint [\"0 0 0 1/3 1/3 1/3 "
                                   "2/3 2/3 2/3 1/7 1/7 1/7\"] }",
                 s_line_line, s_empty_counts},
    Refusal_case{"Equal", "coord Coordinate { point [1 2 3, 1 2 3, 1 2 3, 1 2 3, 1 2 3] }",
                 s_equal_line, s_empty_counts},
    Refusal_case{"EqualExact", "coord ExactCoordinate { ratPoint [\"1/3 2 3 1/3 2 3 1/3 2 3\"] }",
                 s_equal_line, s_empty_counts},
    Refusal_case{"TwoEqualPoints", "coord Coordinate { point [1 2 3, 1 2 3] }", s_too_few_line,
                 s_empty_counts},
    Refusal_case{"TwoPoints", "coord Coordinate { point [0 0 0, 1 0 0] }", s_too_few_line,
                 s_empty_counts},
    Refusal_case{"NoPoints", "coord Coordinate { }",
                 "Exact_polyhedron_geo::convex_hull(): no coordinates to build from (MINK_CH)\n",
                 s_empty_counts},
    Refusal_case{"NoCoordinates", "",
                 "Exact_polyhedron_geo::convex_hull(): no coordinates to build from (MINK_CH)\n",
                 s_empty_counts}),
  [](const ::testing::TestParamInfo<Refusal_case>& info) { return info.param.name; });

// Against an independent hull: CGAL's over its exact-constructions kernel
// into a surface mesh, on random float points (several seeds and sizes).
TEST(ExactPolyhedron, AgreesWithAnIndependentHull)
{
  typedef CGAL::Exact_predicates_exact_constructions_kernel K;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-1, 1);
    const unsigned n = 20 + 60 * seed;
    VESK::Coord_array coord;
    coord.resize(n);
    std::vector<K::Point_3> points;
    for (unsigned i = 0; i < n; ++i) {
      Vector3f p(coordinate(random), coordinate(random), coordinate(random));
      // Some points on a shared plane, so that coplanar facets occur.
      if (i % 5 == 0) p[2] = 1;
      coord[i] = p;
      points.emplace_back(p[0], p[1], p[2]);
    }
    CGAL::Surface_mesh<K::Point_3> oracle;
    CGAL::convex_hull_3(points.begin(), points.end(), oracle);

    Exact_polyhedron_geo node;
    node.set_convex_hull(true);
    node.set_coord_array(&coord);
    Stream_capture out(std::cout);
    node.clean();
    EXPECT_TRUE(node.is_valid()) << seed;
    EXPECT_EQ(node.get_num_vertices(), oracle.number_of_vertices()) << seed;
    EXPECT_EQ(node.get_num_halfedges() / 2, oracle.number_of_edges()) << seed;
    EXPECT_EQ(node.get_num_facets(), oracle.number_of_faces()) << seed;
    // Each oracle vertex is on the node's boundary; their centroid inside.
    K::Vector_3 sum(0, 0, 0);
    for (const K::Point_3& p : oracle.points()) {
      const VESK::Exact_point q(CGAL::to_double(p.x()), CGAL::to_double(p.y()),
                                CGAL::to_double(p.z()));
      EXPECT_EQ(node.oriented_side(q), 0) << seed;
      sum = sum + (p - CGAL::ORIGIN);
    }
    const double count = double(oracle.number_of_vertices());
    EXPECT_EQ(node.oriented_side(VESK::Exact_point(CGAL::to_double(sum.x()) / count,
                                                   CGAL::to_double(sum.y()) / count,
                                                   CGAL::to_double(sum.z()) / count)),
              -1);
  }
}

//! Checks \p node, rebuilt, against CGAL's hull of \p points over its
//! exact-constructions kernel: a valid polyhedron with a normalized border,
//! the counts, the oracle's vertices (or a regular sample of 256 or more of
//! them) on the node's boundary, the centroid of those vertices inside a
//! solid and on a polygon, and points off the polygon's plane on either
//! side or on it beyond a vertex outside it.
template <class Point>
void expect_oracle_hull(Exact_polyhedron_geo& node, const std::vector<Point>& points,
                        const std::string& what)
{
  CGAL::Surface_mesh<Point> oracle;
  CGAL::convex_hull_3(points.begin(), points.end(), oracle);
  {
    Stream_capture out(std::cout);
    node.clear();
    node.clean();
  }
  EXPECT_TRUE(node.is_valid()) << what;
  EXPECT_EQ(node.get_num_vertices(), oracle.number_of_vertices()) << what;
  EXPECT_EQ(node.get_num_halfedges() / 2, oracle.number_of_edges()) << what;
  EXPECT_EQ(node.get_num_facets(), oracle.number_of_faces()) << what;
  typedef typename CGAL::Kernel_traits<Point>::Kernel::FT FT;
  FT sum[3] = {0, 0, 0};
  auto exact = [](const FT& x) { return VESK::Exact_number_type(CGAL::exact(x).get_mpq_t()); };
  // The side test walks every facet: on hulls with many vertices, a
  // regular sample of them is checked, and their centroid taken.
  std::size_t off = 0, i = 0, sampled = 0;
  const std::size_t stride = std::max<std::size_t>(1, oracle.number_of_vertices() / 256);
  for (const Point& p : oracle.points()) {
    if (i++ % stride != 0) continue;
    const VESK::Exact_point q(exact(p.x()), exact(p.y()), exact(p.z()));
    if (node.oriented_side(q) != 0) ++off;
    for (int k = 0; k < 3; ++k) sum[k] += p[k];
    ++sampled;
  }
  EXPECT_EQ(off, 0u) << what;
  const FT count{double(sampled)};
  const VESK::Exact_point centroid(exact(sum[0] / count), exact(sum[1] / count),
                                   exact(sum[2] / count));
  if (CGAL::is_closed(oracle)) {
    EXPECT_EQ(node.oriented_side(centroid), -1) << what;
    return;
  }
  EXPECT_EQ(node.oriented_side(centroid), 0) << what;
  const auto h = oracle.halfedge(*oracle.faces().begin());
  const auto normal = CGAL::normal(oracle.point(oracle.source(h)), oracle.point(oracle.target(h)),
                                   oracle.point(oracle.target(oracle.next(h))));
  for (int side : {-1, 1}) {
    const VESK::Exact_point off(exact(sum[0] / count + FT(side) * normal.x()),
                                exact(sum[1] / count + FT(side) * normal.y()),
                                exact(sum[2] / count + FT(side) * normal.z()));
    EXPECT_EQ(node.oriented_side(off), 1) << what << ", side " << side;
  }
  // On the plane, beyond a vertex: outside the polygon.
  const Point& corner = *oracle.points().begin();
  const VESK::Exact_point beyond(exact(2 * corner.x() - sum[0] / count),
                                 exact(2 * corner.y() - sum[1] / count),
                                 exact(2 * corner.z() - sum[2] / count));
  EXPECT_EQ(node.oriented_side(beyond), 1) << what;
}

// Large inputs, which the node thins before the hull, against the oracle:
// pairwise float sums of points on two spheres (as zonix forms them), a
// lattice with duplicates (ties, coplanar and collinear points everywhere),
// a box with crowded faces, shapes with nearly every point on the boundary,
// and exact points that are not doubles (thirds) or of which one is not.
TEST(ExactPolyhedron, LargeInputsAgreeWithAnIndependentHull)
{
  typedef CGAL::Exact_predicates_exact_constructions_kernel K;
  std::mt19937 random(11);
  std::normal_distribution<float> normal(0, 1);
  auto on_sphere = [&](float radius) {
    Vector3f p(normal(random), normal(random), normal(random));
    p.scale(radius / p.length());
    return p;
  };
  std::vector<std::pair<std::string, std::vector<Vector3f>>> inputs;
  {
    std::vector<Vector3f> a, b, sums;
    for (int i = 0; i < 200; ++i) a.push_back(on_sphere(1));
    for (int i = 0; i < 150; ++i) b.push_back(on_sphere(0.7f));
    for (const Vector3f& p : a)
      for (const Vector3f& q : b) sums.emplace_back(-p[0] + q[0], -p[1] + q[1], -p[2] + q[2]);
    inputs.emplace_back("Sums", sums);
  }
  {
    std::vector<Vector3f> lattice;
    for (int i = 0; i < 30; ++i)
      for (int j = 0; j < 30; ++j)
        for (int k = 0; k < 25; ++k) lattice.emplace_back(i * 0.1f, j * 0.1f, k * 0.1f);
    for (int i = 0; i < 5000; ++i) lattice.push_back(lattice[random() % lattice.size()]);
    std::shuffle(lattice.begin(), lattice.end(), random);
    inputs.emplace_back("Lattice", lattice);
  }
  {
    std::uniform_real_distribution<float> coordinate(-1, 1);
    std::vector<Vector3f> box;
    for (int i = 0; i < 30000; ++i) {
      Vector3f p(coordinate(random), 2 * coordinate(random), 0.5f * coordinate(random));
      if (i % 3 == 0) p[i % 2] = i % 4 ? 1.0f : -1.0f;  // on a face of the box
      box.push_back(p);
    }
    inputs.emplace_back("CrowdedBox", box);
  }
  // Shapes whose points are nearly all on the boundary, which the node
  // takes whole: a sphere, a very flat paraboloid over a disc, the surfaces
  // of a cube.
  {
    std::vector<Vector3f> sphere, cap, cube;
    for (int i = 0; i < 25000; ++i) sphere.push_back(on_sphere(1));
    std::uniform_real_distribution<double> coordinate(-1, 1);
    while (cap.size() < 20100) {
      const double x = coordinate(random), y = coordinate(random);
      if (x * x + y * y <= 1) cap.emplace_back(float(x), float(y), float(1e-4 * (x * x + y * y)));
    }
    for (int i = 0; i < 30000; ++i) {
      Vector3f p(float(coordinate(random)), float(coordinate(random)), float(coordinate(random)));
      p[i % 3] = (i / 3) % 2 ? 1.0f : -1.0f;
      cube.push_back(p);
    }
    inputs.emplace_back("Sphere", sphere);
    inputs.emplace_back("FlatCap", cap);
    inputs.emplace_back("CubeSurfaces", cube);
  }
  for (const auto& input : inputs) {
    VESK::Coord_array coord;
    coord.resize(unsigned(input.second.size()));
    std::vector<K::Point_3> points;
    for (unsigned i = 0; i < coord.size(); ++i) {
      coord[i] = input.second[i];
      points.emplace_back(input.second[i][0], input.second[i][1], input.second[i][2]);
    }
    Exact_polyhedron_geo node;
    node.set_convex_hull(true);
    node.set_coord_array(&coord);
    expect_oracle_hull(node, points, input.first);
  }

  // Exact points: the lattice in thirds (no double holds a third), and the
  // sums with one point moved by a third of a unit in the last place.
  for (const char* name : {"Thirds", "OneNotADouble"}) {
    const std::vector<Vector3f>& floats = inputs[name[0] == 'T' ? 1 : 0].second;
    VESK::Exact_coord_array coord;
    std::vector<VESK::Exact_point> exact;
    std::vector<K::Point_3> points;
    for (const Vector3f& p : floats) {
      VESK::Exact_number_type c[3];
      for (int i = 0; i < 3; ++i) {
        c[i] = VESK::Exact_number_type(double(p[i]));
        if (name[0] == 'T') c[i] = c[i] * 10 / 3;
      }
      exact.emplace_back(c[0], c[1], c[2]);
    }
    if (name[0] == 'O') {
      const VESK::Exact_point& p = exact.front();
      exact.front() = VESK::Exact_point(p.x() + VESK::Exact_number_type(1, 3 << 30), p.y(), p.z());
    }
    for (const VESK::Exact_point& p : exact)
      points.emplace_back(K::FT(mpq_class(p.x().mpq())), K::FT(mpq_class(p.y().mpq())),
                          K::FT(mpq_class(p.z().mpq())));
    coord.resize(unsigned(exact.size()));
    coord.get_exact_points() = exact;
    Exact_polyhedron_geo node;
    node.set_convex_hull(true);
    node.set_coord_array(&coord);
    expect_oracle_hull(node, points, name);
  }
}

//! \p p as a point of CGAL's exact-constructions kernel.
CGAL::Exact_predicates_exact_constructions_kernel::Point_3 epeck_point(const VESK::Exact_point& p)
{
  typedef CGAL::Exact_predicates_exact_constructions_kernel::FT FT;
  return {FT(mpq_class(p.x().mpq())), FT(mpq_class(p.y().mpq())), FT(mpq_class(p.z().mpq()))};
}

struct Planar_case {
  std::string name;
  std::vector<VESK::Exact_point> points;
  bool floats;  // given as float coordinates, else as exact ones
};

std::ostream& operator<<(std::ostream& out, const Planar_case& c) { return out << c.name; }

//! Flat inputs on every path of the hull: floats, few and many (the many
//! reach the size at which the hull thins its input); exact dyadic
//! rationals, decided on doubles; exact thirds, decided on rationals.
std::vector<Planar_case> planar_cases()
{
  typedef VESK::Exact_number_type Q;
  std::vector<Planar_case> cases;
  auto from_floats = [](const std::vector<Vector3f>& floats) {
    std::vector<VESK::Exact_point> points;
    for (const Vector3f& p : floats) points.emplace_back(double(p[0]), double(p[1]), double(p[2]));
    return points;
  };
  // A square with its centre and the middles of its sides.
  cases.push_back({"Square",
                   from_floats({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0),
                                Vector3f(0, 1, 0), Vector3f(.5f, .5f, 0), Vector3f(.5f, 0, 0),
                                Vector3f(1, .5f, 0), Vector3f(.5f, 1, 0), Vector3f(0, .5f, 0)}),
                   true});
  std::vector<Vector3f> polygon;
  for (int i = 0; i < 1000; ++i)
    polygon.emplace_back(float(std::cos(i * 2 * M_PI / 1000)), float(std::sin(i * 2 * M_PI / 1000)),
                         0.5f);
  cases.push_back({"RegularPolygon", from_floats(polygon), true});
  std::mt19937 random(5);
  std::uniform_real_distribution<float> coordinate(-1, 1);
  std::vector<Vector3f> disc;
  while (disc.size() < 30000) {
    const Vector3f p(coordinate(random), coordinate(random), -2);
    if (p[0] * p[0] + p[1] * p[1] <= 1) disc.push_back(p);
  }
  cases.push_back({"Disc", from_floats(disc), true});
  // The disc in the tilted plane z = (x + 2y) / 4, its coordinates doubles.
  std::vector<VESK::Exact_point> tilted;
  for (const Vector3f& p : disc) {
    const double x = std::ldexp(std::round(std::ldexp(double(p[0]), 20)), -20);
    const double y = std::ldexp(std::round(std::ldexp(double(p[1]), 20)), -20);
    tilted.emplace_back(x, y, (x + 2 * y) / 4);
  }
  cases.push_back({"TiltedDyadicDisc", tilted, false});
  // Thirds in the plane x + y + z = 1, around a disc.
  std::vector<VESK::Exact_point> thirds;
  for (int i = -40; i <= 40; ++i)
    for (int j = -40; j <= 40; ++j)
      if (i * i + j * j <= 1600) thirds.emplace_back(Q(i, 3), Q(j, 3), Q(1) - Q(i, 3) - Q(j, 3));
  std::shuffle(thirds.begin(), thirds.end(), random);
  cases.push_back({"ThirdsInATiltedPlane", thirds, false});
  return cases;
}

class Planar_hull : public ::testing::TestWithParam<Planar_case> {};

// Points on one plane give CGAL's polygon: its counts, its vertices on the
// node's boundary, the node's own points on it and points off its plane
// outside; nothing goes to std::cerr.
TEST_P(Planar_hull, IsThePolygonCgalBuilds)
{
  const Planar_case& c = GetParam();
  std::unique_ptr<VESK::Coord_array> coord;
  if (c.floats) {
    coord.reset(new VESK::Coord_array);
    coord->resize(unsigned(c.points.size()));
    for (unsigned i = 0; i < coord->size(); ++i)
      (*coord)[i].set(float(CGAL::to_double(c.points[i].x())), float(CGAL::to_double(c.points[i].y())),
                      float(CGAL::to_double(c.points[i].z())));
  }
  else {
    auto* exact = new VESK::Exact_coord_array;
    exact->get_exact_points() = c.points;
    exact->resize(unsigned(c.points.size()));
    coord.reset(exact);
  }
  std::vector<CGAL::Exact_predicates_exact_constructions_kernel::Point_3> points;
  for (const VESK::Exact_point& p : c.points) points.push_back(epeck_point(p));
  Exact_polyhedron_geo node;
  node.set_name("P");
  node.set_convex_hull(true);
  node.set_coord_array(coord.get());
  Stream_capture err(std::cerr);
  expect_oracle_hull(node, points, c.name);
  EXPECT_EQ(err.str(), "");  // a polygon is a hull: nothing to say
  EXPECT_FALSE(node.is_empty());
  for (std::size_t i = 0; i < c.points.size(); i += 97) EXPECT_EQ(node.oriented_side(c.points[i]), 0) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, Planar_hull, ::testing::ValuesIn(planar_cases()),
                         [](const ::testing::TestParamInfo<Planar_case>& info) {
                           return info.param.name;
                         });

// The configuration-space hull of zonix: the pairwise float sums of two flat
// point sets in parallel planes, routed from the sum engine, are a polygon.
TEST(ExactPolyhedron, FlatPairwiseSumsMakeCgalsPolygon)
{
  std::ostringstream a, b;
  for (int i = 0; i < 150; ++i) {
    const double t = i * 2 * M_PI / 150;
    a << std::cos(t) << " " << 0.5 * std::sin(t) << " 0.5, ";
    b << 0.3 * std::cos(3 * t) << " " << 0.2 * std::sin(5 * t) << " -0.25, ";
  }
  Loaded_scene scene("DEF A Coordinate { point [" + a.str() + "] }\n"
                     "DEF B Coordinate { point [" + b.str() + "] }\n"
                     "DEF M CoordinateMinkowski { coord1 USE A coord2 USE B }\n"
                     "Shape { geometry DEF MINK_CH ExactPolyhedron { convexHull TRUE } }\n"
                     "ROUTE M.coord_changed TO MINK_CH.coord\n");
  auto* engine = scene.get<VESK::Coord_minkowski>("M");
  auto* node = scene.get<Exact_polyhedron_geo>("MINK_CH");
  ASSERT_TRUE(engine && node);
  engine->execute();
  const VESK::Coord_array* sums = engine->get_output();
  ASSERT_TRUE(sums != nullptr && node->get_coord_array() == sums);
  ASSERT_EQ(sums->size(), 22500u);
  std::vector<CGAL::Exact_predicates_exact_constructions_kernel::Point_3> points;
  for (unsigned i = 0; i < sums->size(); ++i) {
    const Vector3f& p = (*sums)[i];
    points.emplace_back(p[0], p[1], p[2]);
  }
  Stream_capture err(std::cerr);
  expect_oracle_hull(*node, points, "sums");
  EXPECT_EQ(err.str(), "");  // a polygon is a hull: nothing to say
}

typedef std::array<double, 3> Double_point;

/*! A cube of side 2^(k+1), turned about a skew axis: its corners, inner
 *  points and, outside the centre of each face, a dome of 7 x 7 points at
 *  most \p bump times the half side above the face; 20,480 points in all,
 *  enough to be thinned before the hull. The domes sit at odd positions,
 *  where a sample of every other point does not see them: only the bounds
 *  of the thinning keep them. */
std::vector<Double_point> turned_cube(int k, double bump)
{
  const double axis[3] = {1 / std::sqrt(14.0), 2 / std::sqrt(14.0), 3 / std::sqrt(14.0)};
  const double c = std::cos(0.7), s = std::sin(0.7), t = 1 - c;
  double turn[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) turn[i][j] = t * axis[i] * axis[j] + (i == j ? c : 0);
  turn[0][1] -= s * axis[2]; turn[1][0] += s * axis[2];
  turn[0][2] += s * axis[1]; turn[2][0] -= s * axis[1];
  turn[1][2] -= s * axis[0]; turn[2][1] += s * axis[0];

  std::vector<Double_point> seen, domes;
  for (int i = 0; i < 8; ++i) seen.push_back({i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0});
  for (int face = 0; face < 6; ++face)
    for (int u = -3; u <= 3; ++u)
      for (int v = -3; v <= 3; ++v) {
        const double a = u * 0.05, b = v * 0.05;
        Double_point p;
        p[face / 2] = (face % 2 ? -1 : 1) * (1 + bump * (1 - (a * a + b * b) / 0.08));
        p[(face / 2 + 1) % 3] = a;
        p[(face / 2 + 2) % 3] = b;
        domes.push_back(p);
      }
  std::mt19937 random(unsigned(k + 2000));
  std::uniform_real_distribution<double> coordinate(-1, 1);
  std::vector<Double_point> local;
  for (std::size_t i = 0; local.size() < 20480; ++i) {
    local.push_back(i < seen.size() ? seen[i] : Double_point{coordinate(random), coordinate(random), coordinate(random)});
    local.push_back(i < domes.size() ? domes[i] : Double_point{coordinate(random), coordinate(random), coordinate(random)});
  }

  std::vector<Double_point> points;
  for (const Double_point& p : local) {
    Double_point q;
    for (int i = 0; i < 3; ++i)
      q[i] = std::ldexp(turn[i][0] * p[0] + turn[i][1] * p[1] + turn[i][2] * p[2], k);
    points.push_back(q);
  }
  return points;
}

/*! The vertices of CGAL's hull of \p points over its exact-constructions
 *  kernel. The hull is taken of the points scaled by 2^-k, which is exact
 *  for the points of `turned_cube(k, ...)` (checked) and keeps the oracle's
 *  own filters fast at the ends of the double range. */
std::set<Double_point> oracle_vertices(const std::vector<Double_point>& points, int k)
{
  typedef CGAL::Exact_predicates_exact_constructions_kernel K;
  std::vector<K::Point_3> exact;
  for (const Double_point& p : points) {
    Double_point q;
    for (int i = 0; i < 3; ++i) {
      q[i] = std::ldexp(p[i], -k);
      EXPECT_EQ(std::ldexp(q[i], k), p[i]);
    }
    exact.emplace_back(q[0], q[1], q[2]);
  }
  CGAL::Surface_mesh<K::Point_3> oracle;
  CGAL::convex_hull_3(exact.begin(), exact.end(), oracle);
  std::set<Double_point> vertices;
  for (const K::Point_3& p : oracle.points())
    vertices.insert({std::ldexp(CGAL::to_double(p.x()), k), std::ldexp(CGAL::to_double(p.y()), k),
                     std::ldexp(CGAL::to_double(p.z()), k)});
  return vertices;
}

struct Scale_case {
  const char* name;
  int k;        // the cube's half side is 2^k
  double bump;  // the domes' height, relative to the half side
};

std::ostream& operator<<(std::ostream& out, const Scale_case& c) { return out << c.name; }

class Thinned_hull : public ::testing::TestWithParam<Scale_case> {};

// The thinning that drops points proved inside before the hull, over the
// whole range of double exponents (subnormal coordinates at the low end,
// coordinates near the largest double at the high end, squared facet
// normals that fall into the subnormals or overflow between) and domes from
// clearly to barely out of the faces: the hull has exactly the independent
// hull's vertices.
TEST_P(Thinned_hull, KeepsEveryVertex)
{
  const Scale_case& c = GetParam();
  const std::vector<Double_point> points = turned_cube(c.k, c.bump);
  VESK::Double_hull hull;
  EXPECT_EQ(hull.build(points.front().data(), points.size()), VESK::Double_hull::SOLID);
  const std::set<Double_point> vertices(hull.vertices().begin(), hull.vertices().end());
  const std::set<Double_point> expected = oracle_vertices(points, c.k);
  EXPECT_EQ(vertices.size(), hull.vertices().size());
  EXPECT_EQ(vertices.size(), expected.size());
  EXPECT_TRUE(vertices == expected);
  EXPECT_EQ(hull.triangles().size(), 2 * expected.size() - 4);
}

INSTANTIATE_TEST_SUITE_P(
  Scales, Thinned_hull,
  ::testing::Values(Scale_case{"Subnormal", -1060, 1e-3},
                    Scale_case{"Tiny", -540, 1e-3},
                    Scale_case{"Small", -300, 1e-3},
                    Scale_case{"SquaresJustSubnormal", -269, 1e-3},
                    Scale_case{"SquaresJustSubnormalBarelyOut", -269, 1e-9},
                    Scale_case{"SquaresNearSubnormal", -268, 1e-3},
                    Scale_case{"SquaresNearSubnormal2", -267, 1e-3},
                    Scale_case{"Lower", -100, 1e-3},
                    Scale_case{"Unit", 0, 1e-3},
                    Scale_case{"UnitBarelyOut", 0, 1e-9},
                    Scale_case{"Higher", 100, 1e-3},
                    Scale_case{"SquaresOverflow", 260, 1e-3},
                    Scale_case{"Large", 300, 1e-3},
                    Scale_case{"Huge", 540, 1e-3},
                    Scale_case{"NearTheLargest", 1022, 1e-3}),
  [](const ::testing::TestParamInfo<Scale_case>& info) { return info.param.name; });

// The same through the node, the points given as exact dyadic rationals.
TEST(ExactPolyhedron, ExactDyadicHullKeepsEveryVertexAtEveryScale)
{
  typedef CGAL::Exact_predicates_exact_constructions_kernel K;
  for (int k : {-269, -268, -267, 0})
    for (double bump : {1e-3, 1e-9}) {
      const std::vector<Double_point> points = turned_cube(k, bump);
      VESK::Exact_coord_array coord;
      std::vector<K::Point_3> oracle;
      for (const Double_point& p : points) {
        coord.get_exact_points().emplace_back(VESK::exact_value(p[0]), VESK::exact_value(p[1]),
                                              VESK::exact_value(p[2]));
        oracle.emplace_back(p[0], p[1], p[2]);
      }
      coord.resize(unsigned(points.size()));
      Exact_polyhedron_geo node;
      node.set_convex_hull(true);
      node.set_coord_array(&coord);
      std::ostringstream what;
      what << "2^" << k << ", dome " << bump;
      expect_oracle_hull(node, oracle, what.str());
    }
}

struct Spread_case {
  const char* name;
  int k;       // the points lie on the sphere of radius 2^k
  int spread;  // the tip coordinates' exponents lie this far below k
};

std::ostream& operator<<(std::ostream& out, const Spread_case& c) { return out << c.name; }

class Spread_hull : public ::testing::TestWithParam<Spread_case> {};

// Exact doubles whose exponents lie far apart: points on a sphere of radius
// 2^k, and six tips out along the axes whose other coordinates are tiny
// (2^(k - spread)), so that the hull's facets pass through coordinates of
// very different sizes. The hull, its facets' planes and sides agree with
// the independent hull.
TEST_P(Spread_hull, AgreesWithAnIndependentHull)
{
  const Spread_case& c = GetParam();
  typedef CGAL::Exact_predicates_exact_constructions_kernel K;
  std::mt19937 random(unsigned(c.k + 4000));
  std::normal_distribution<double> normal(0, 1);
  VESK::Exact_coord_array coord;
  std::vector<VESK::Exact_point>& exact = coord.get_exact_points();
  auto add = [&](double x, double y, double z) {
    exact.emplace_back(VESK::exact_value(x), VESK::exact_value(y), VESK::exact_value(z));
  };
  for (int i = 0; i < 300; ++i) {
    const double x = normal(random), y = normal(random), z = normal(random);
    const double l = std::sqrt(x * x + y * y + z * z);
    add(std::ldexp(x / l, c.k), std::ldexp(y / l, c.k), std::ldexp(z / l, c.k));
  }
  const double tip = std::ldexp(1.5, c.k), tiny = std::ldexp(1.0, c.k - c.spread);
  for (int axis = 0; axis < 3; ++axis)
    for (double sign : {-1.0, 1.0}) {
      double p[3] = {tiny, -tiny, tiny};
      p[axis] = sign * tip;
      add(p[0], p[1], p[2]);
    }
  coord.resize(unsigned(exact.size()));
  std::vector<K::Point_3> points;
  for (const VESK::Exact_point& p : exact) points.push_back(epeck_point(p));
  Exact_polyhedron_geo node;
  node.set_convex_hull(true);
  node.set_coord_array(&coord);
  expect_oracle_hull(node, points, c.name);
}

INSTANTIATE_TEST_SUITE_P(
  Cases, Spread_hull,
  ::testing::Values(Spread_case{"Unit", 0, 40}, Spread_case{"UnitWide", 0, 1000},
                    Spread_case{"SubnormalTips", -60, 1010}, Spread_case{"Tiny", -900, 100},
                    Spread_case{"HugeWide", 960, 1900}),
  [](const ::testing::TestParamInfo<Spread_case>& info) { return info.param.name; });

struct Wide_case {
  const char* name;
  double big;   // the corners' coordinates, in units of 2^low
  int low;      // the smallest coordinate of a vertex is 2^low
  bool floats;  // given as float coordinates, else as exact ones
};

std::ostream& operator<<(std::ostream& out, const Wide_case& c) { return out << c.name; }

class Wide_hull : public ::testing::TestWithParam<Wide_case> {};

// Planes through vertices whose integer coordinates, at the scale of their
// smallest one, lie at the edge of 64-bit arithmetic: a cube with corners at
// +-big 2^low, two opposite corners cut off through points whose other
// coordinate is 2^low or -3 2^low, so that the scale is 2^low and the
// corners' integers are +-big. The hull, the side of each facet's centre
// and of points just off it on either side agree with the independent
// hull's.
TEST_P(Wide_hull, SidesAgreeWithAnIndependentHull)
{
  const Wide_case& c = GetParam();
  typedef CGAL::Exact_predicates_exact_constructions_kernel K;
  const double m = std::ldexp(c.big, c.low), unit = std::ldexp(1.0, c.low);
  std::vector<Double_point> input;
  for (int corner = 0; corner < 8; ++corner) {
    const Double_point p = {corner & 1 ? m : -m, corner & 2 ? m : -m, corner & 4 ? m : -m};
    if (corner == 0 || corner == 7) {
      const double cut = corner == 7 ? unit : -3 * unit;
      for (int axis = 0; axis < 3; ++axis) {
        Double_point q = p;
        q[axis] = cut;
        input.push_back(q);
      }
    }
    else
      input.push_back(p);
  }
  input.push_back({0, 0, 0});
  input.push_back({unit, -unit, 2 * unit});

  std::unique_ptr<VESK::Coord_array> coord;
  if (c.floats) {
    coord.reset(new VESK::Coord_array);
    coord->resize(unsigned(input.size()));
    for (unsigned i = 0; i < input.size(); ++i) {
      for (int k = 0; k < 3; ++k) ASSERT_EQ(double(float(input[i][k])), input[i][k]);
      (*coord)[i].set(float(input[i][0]), float(input[i][1]), float(input[i][2]));
    }
  }
  else {
    auto* exact = new VESK::Exact_coord_array;
    for (const Double_point& p : input)
      exact->get_exact_points().emplace_back(VESK::exact_value(p[0]), VESK::exact_value(p[1]),
                                             VESK::exact_value(p[2]));
    exact->resize(unsigned(input.size()));
    coord.reset(exact);
  }
  std::vector<K::Point_3> points;
  for (const Double_point& p : input) points.emplace_back(p[0], p[1], p[2]);
  Exact_polyhedron_geo node;
  node.set_convex_hull(true);
  node.set_coord_array(coord.get());
  expect_oracle_hull(node, points, c.name);

  CGAL::Surface_mesh<K::Point_3> oracle;
  CGAL::convex_hull_3(points.begin(), points.end(), oracle);
  ASSERT_TRUE(CGAL::is_closed(oracle));
  // +1 outside some facet of the oracle, else 0 on one, else -1.
  auto oracle_side = [&oracle](const K::Point_3& p) {
    int side = -1;
    for (auto f : oracle.faces()) {
      const auto h = oracle.halfedge(f);
      const CGAL::Orientation o =
        CGAL::orientation(oracle.point(oracle.source(h)), oracle.point(oracle.target(h)),
                          oracle.point(oracle.target(oracle.next(h))), p);
      if (o == CGAL::POSITIVE) return 1;
      if (o == CGAL::COPLANAR) side = 0;
    }
    return side;
  };
  auto exact = [](const K::FT& x) { return VESK::Exact_number_type(CGAL::exact(x).get_mpq_t()); };
  const K::FT step(unit);
  for (auto f : oracle.faces()) {
    const auto h = oracle.halfedge(f);
    const K::Point_3& a = oracle.point(oracle.source(h));
    const K::Point_3& b = oracle.point(oracle.target(h));
    const K::Point_3& d = oracle.point(oracle.target(oracle.next(h)));
    const K::Point_3 centre = CGAL::centroid(a, b, d);
    // A step of 2^low along the normal's largest coordinate.
    const K::Vector_3 n = CGAL::normal(a, b, d);
    K::FT largest = CGAL::abs(n.x());
    for (const K::FT& x : {CGAL::abs(n.y()), CGAL::abs(n.z())})
      if (largest < x) largest = x;
    const K::Vector_3 off = n * (step / largest);
    for (const K::Point_3& p : {centre, centre + off, centre - off}) {
      const int expected = oracle_side(p);
      EXPECT_EQ(node.oriented_side(VESK::Exact_point(exact(p.x()), exact(p.y()), exact(p.z()))),
                expected)
        << c.name << ": " << CGAL::to_double(p.x()) << " " << CGAL::to_double(p.y()) << " "
        << CGAL::to_double(p.z());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
  Edges, Wide_hull,
  ::testing::Values(
    // The largest double below 2^61 (61 bits, the most that the 128-bit
    // planes take), then 2^61, 2^62, the largest double below 2^63, and 2^63.
    Wide_case{"Below2To61", std::ldexp(double((std::int64_t(1) << 53) - 1), 8), 0, false},
    Wide_case{"Below2To61Scaled", std::ldexp(double((std::int64_t(1) << 53) - 1), 8), -20, false},
    Wide_case{"At2To61", std::ldexp(1.0, 61), -4, false},
    Wide_case{"At2To62", std::ldexp(1.0, 62), 0, false},
    Wide_case{"At2To62Scaled", std::ldexp(1.0, 62), -100, false},
    Wide_case{"Below2To63", std::ldexp(double((std::int64_t(1) << 53) - 1), 10), -3, false},
    Wide_case{"At2To63", std::ldexp(1.0, 63), -1, false},
    Wide_case{"FloatsAt2To62", std::ldexp(1.0, 62), 0, true},
    Wide_case{"FloatsBelow2To63", std::ldexp(double((1 << 24) - 1), 39), -2, true}),
  [](const ::testing::TestParamInfo<Wide_case>& info) { return info.param.name; });

TEST(ExactPolyhedron, OrientedSideOfCentroidVertexAndFarPoint)
{
  Loaded_scene scene("DEF H ExactPolyhedron { convexHull TRUE coord Coordinate { point [" +
                     std::string(s_cube_corners) + "] } }\n");
  auto* node = scene.get<Exact_polyhedron_geo>("H");
  ASSERT_NE(node, nullptr);
  typedef VESK::Exact_point P;
  EXPECT_EQ(node->oriented_side(P(0, 0, 0)), 1);  // no facet yet: not built
  counts(*node);
  EXPECT_EQ(node->oriented_side(P(0.5, 0.5, 0.5)), -1);
  EXPECT_EQ(node->oriented_side(P(1, 1, 1)), 0);
  EXPECT_EQ(node->oriented_side(P(1, 0.5, 0.25)), 0);
  EXPECT_EQ(node->oriented_side(P(5, 0.5, 0.5)), 1);
  EXPECT_EQ(node->oriented_side(P(0.5, 0.5, -1e-9)), 1);
}

// One hull line per rebuild, printed after the name line; later statistics
// of a clean node rebuild nothing.
TEST(ExactPolyhedron, PrintStatRebuildsOnlyWhenDirty)
{
  Loaded_scene scene(
    "DEF MINK_CH ExactPolyhedron { convexHull TRUE coord Coordinate { point [" +
    std::string(s_cube_corners) + "] } }\n"
    "DEF OTHER Coordinate { point [0 0 0, 2 0 0, 0 2 0, 0 0 2] }\n"
    "DEF E ExactPolyhedron { }\n");
  auto* node = scene.get<Exact_polyhedron_geo>("MINK_CH");
  ASSERT_NE(node, nullptr);
  const std::string rebuilt =
    "Information for MINK_CH:\n"
    "Exact_polyhedron_geo::convex_hull\n"
    "Primal, no. vertices: 8,  no. edges: 18,  no. facets: 12\n";
  const std::string clean =
    "Information for MINK_CH:\n"
    "Primal, no. vertices: 8,  no. edges: 18,  no. facets: 12\n";
  auto stat = [](Exact_polyhedron_geo& n) {
    Stream_capture out(std::cout);
    n.print_stat();
    std::string text = out.str();
    // The time line ends the text; its number is the processor's.
    const std::size_t time = text.rfind("Convex hull took ");
    EXPECT_NE(time, std::string::npos);
    if (time == std::string::npos) return text;
    const std::string tail = text.substr(time);
    EXPECT_EQ(tail.substr(tail.size() - 20), " seconds to compute\n") << tail;
    return text.substr(0, time);
  };
  EXPECT_EQ(stat(*node), rebuilt);
  EXPECT_EQ(stat(*node), clean);

  // A routed coordinate array clears the node; the next statistics rebuild.
  VESK::Field* coord = node->add_field("coord");
  ASSERT_NE(coord, nullptr);
  VESK::Value_holder_specific<VESK::Coord_array*> other;
  *other.get_value() = scene.get<VESK::Coord_array>("OTHER");
  ASSERT_TRUE(coord->get_value_holder()->set(&other));
  coord->cascade();
  EXPECT_TRUE(node->is_dirty());
  EXPECT_EQ(stat(*node), "Information for MINK_CH:\n"
                         "Exact_polyhedron_geo::convex_hull\n"
                         "Primal, no. vertices: 4,  no. edges: 6,  no. facets: 4\n");

  auto* unnamed = scene.get<Exact_polyhedron_geo>("E");
  ASSERT_NE(unnamed, nullptr);
  unnamed->set_name("");
  EXPECT_EQ(stat(*unnamed), "Information for :\n"
                            "Primal, no. vertices: 0,  no. edges: 0,  no. facets: 0\n");
}

TEST(ExactPolyhedron, BoundEnclosesTheHullOrKeepsThePresetOne)
{
  Loaded_scene scene(
    "DEF H ExactPolyhedron { convexHull TRUE coord Coordinate { point [" +
    std::string(s_cube_corners) + ", .5 .5 .5] } }\n"
    "DEF P ExactPolyhedron { convexHull TRUE bboxCenter 1 2 3 bboxSize 0 3 4\n"
    "  coord Coordinate { point [" + std::string(s_cube_corners) + "] } }\n");
  auto* h = scene.get<Exact_polyhedron_geo>("H");
  auto* p = scene.get<Exact_polyhedron_geo>("P");
  ASSERT_TRUE(h && p);
  Stream_capture out(std::cout);
  bool changed = false;
  VESK::Sphere_bound* bound = h->get_sphere_bound(changed);
  EXPECT_TRUE(changed);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(bound->get_center()[i], 0.5f, 1e-5f);
  EXPECT_NEAR(bound->get_radius(), std::sqrt(3.0f) / 2, 1e-5f);
  h->get_sphere_bound(changed);
  EXPECT_FALSE(changed);

  for (int round = 0; round < 2; ++round) {
    bound = p->get_sphere_bound(changed);
    EXPECT_TRUE(changed) << round;
    EXPECT_EQ(bound->get_center(), Vector3f(1, 2, 3));
    EXPECT_FLOAT_EQ(bound->get_radius(), 5);
  }
  EXPECT_EQ(out.str(), "Exact_polyhedron_geo::convex_hull\n"
                       "Exact_polyhedron_geo::convex_hull\n");
}

// Drawing: the hull of a cube, seen along -z under an orthographic view,
// covers the square it projects to; without the flag nothing is drawn.
class ExactPolyhedronGl : public vesk_test::Context_gl_test {
protected:
  ExactPolyhedronGl() : Context_gl_test(1, 2) {}

  //! Draws the shape S of a scene whose hull node has \p flag.
  std::string draw(const char* flag)
  {
    Loaded_scene scene(
      "DEF S Shape { appearance Appearance { material Material { diffuseColor 0 0 0 "
      "emissiveColor 1 1 1 } }\n"
      "  geometry ExactPolyhedron { " + std::string(flag) + " coord Coordinate { point [\n"
      "  -.5 -.5 -.5, .5 -.5 -.5, -.5 .5 -.5, .5 .5 -.5, -.5 -.5 .5, .5 -.5 .5, -.5 .5 .5,"
      " .5 .5 .5, 0 0 0] } } }\n");
    auto* shape = scene.get<VESK::Shape>("S");
    EXPECT_NE(shape, nullptr);
    if (!shape) return std::string();
    clear(0, 0, 0);
    Stream_capture out(std::cout);
    m_action.reset_pass_no();
    shape->draw(&m_action);
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return coverage();
  }
};

TEST_F(ExactPolyhedronGl, DrawsTheHullOnlyWithTheFlag)
{
  EXPECT_EQ(draw("convexHull TRUE"), square());
  EXPECT_EQ(draw("convexHull FALSE"), std::string(std::size_t(width() * height()), '.'));
}

// A flat hull, the square [-0.5, 0.5]^2 at z = 0 given with its centre and a
// point on a side, seen along -z: it covers the square, lit by the light
// that shines down -z (every facet's normal faces the viewer); picking
// draws the same square; its bound is the square's circle.
TEST_F(ExactPolyhedronGl, FlatHullIsDrawnPickedAndBounded)
{
  Loaded_scene scene(
    "DEF S Shape { appearance Appearance { material Material { diffuseColor 1 1 1 "
    "ambientIntensity 0 specularColor 0 0 0 emissiveColor 0 0 0 } }\n"
    "  geometry DEF H ExactPolyhedron { convexHull TRUE coord Coordinate { point [\n"
    "  -.5 -.5 0, .5 -.5 0, .5 .5 0, -.5 .5 0, 0 0 0, .25 -.5 0] } } }\n");
  auto* shape = scene.get<VESK::Shape>("S");
  auto* node = scene.get<Exact_polyhedron_geo>("H");
  ASSERT_TRUE(shape && node);
  Stream_capture out(std::cout);
  Stream_capture err(std::cerr);
  light_down_z();
  clear(0, 0, 0);
  m_action.reset_pass_no();
  shape->draw(&m_action);
  glFinish();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(coverage(), square());
  EXPECT_TRUE(node->is_valid());

  clear(0, 0, 0);
  VESK::Isect_action pick;
  pick.set_context(m_context.get());
  m_context->draw_light_enable(false);
  glColor3f(1, 1, 1);
  node->isect(&pick);
  glFinish();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(coverage(), square());

  bool changed = false;
  const VESK::Sphere_bound* bound = node->get_sphere_bound(changed);
  EXPECT_TRUE(changed);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(bound->get_center()[i], 0, 1e-6f);
  EXPECT_NEAR(bound->get_radius(), std::sqrt(0.5f), 1e-6f);
  EXPECT_EQ(err.str(), "");  // a polygon is a hull: nothing to say
}

// Facet normals of hulls whose plane coefficients lie outside the range of a
// float (about 1e40 for corners near 1e20, 1e-60 for corners near 1e-30):
// the normal sent last is still one of the corner tetrahedron's four unit
// normals.
TEST_F(ExactPolyhedronGl, FacetNormalsStayUnitFarOutsideTheFloatRange)
{
  struct Row {
    const char* name;
    const char* points;
  };
  const Row rows[] = {
    {"HugeFloats", "0 0 0, 1e20 0 0, 0 1e20 0, 0 0 1e20"},
    {"TinyFloats", "0 0 0, 1e-30 0 0, 0 1e-30 0, 0 0 1e-30"},
    {"HugeRationals", "ratPoint [\"0 0 0 10000000000000000000000000000000000000000000000000 0 0 "
                      "0 10000000000000000000000000000000000000000000000000 0 "
                      "0 0 10000000000000000000000000000000000000000000000000\"]"}};
  const float third = 1 / std::sqrt(3.0f);
  const Vector3f expected[] = {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1),
                               Vector3f(third, third, third)};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string points(row.points);
    const std::string coord = points.compare(0, 8, "ratPoint") == 0
                                ? "ExactCoordinate { " + points + " }"
                                : "Coordinate { point [" + points + "] }";
    Loaded_scene scene("DEF S Shape { geometry ExactPolyhedron { convexHull TRUE coord " + coord +
                       " } }\n");
    auto* shape = scene.get<VESK::Shape>("S");
    ASSERT_NE(shape, nullptr);
    Stream_capture out(std::cout);
    m_action.reset_pass_no();
    glNormal3f(0, 0, 0);
    shape->draw(&m_action);
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    Vector3f normal;
    glGetFloatv(GL_CURRENT_NORMAL, normal.data());
    EXPECT_NEAR(normal.length(), 1, 1e-5) << normal[0] << " " << normal[1] << " " << normal[2];
    bool found = false;
    for (const Vector3f& e : expected) {
      Vector3f d(normal[0] - e[0], normal[1] - e[1], normal[2] - e[2]);
      if (d.length() < 1e-5f) found = true;
    }
    EXPECT_TRUE(found) << normal[0] << " " << normal[1] << " " << normal[2];
  }
}

} // namespace
