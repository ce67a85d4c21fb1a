// Construction of the cubical Gaussian map of a convex polyhedron, checked
// against counts worked out by hand and against CGAL's convex hull.

#include "exact/Cgm_oracle.h"

#include "support/Cerr_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <string>

namespace {

using vesk_test::Cgm;
using vesk_test::Counts;
using vesk_test::FT;
using vesk_test::Point_3;
using vesk_test::Polytope;
using vesk_test::Vector_3;

struct Fixture_case {
  const char* name;
  const char* fixture;
  Counts counts;
};

class CgmConstruction : public testing::TestWithParam<Fixture_case> {};

TEST_P(CgmConstruction, CountsAndHullAgree)
{
  const Polytope polytope = vesk_test::fixture(GetParam().fixture);
  std::unique_ptr<Cgm> cgm = vesk_test::build_cgm(polytope);
  EXPECT_EQ(GetParam().counts, vesk_test::map_counts(*cgm));
  vesk_test::expect_map_of(*cgm, polytope.points);
}

INSTANTIATE_TEST_SUITE_P(
  Fixtures, CgmConstruction,
  testing::Values(Fixture_case{"Cube", "cube", {8, 12, 6}},
                  Fixture_case{"Octahedron", "octahedron", {6, 12, 8}},
                  Fixture_case{"Tetrahedron", "tetrahedron", {4, 6, 4}},
                  Fixture_case{"Prism", "prism", {6, 9, 5}},
                  Fixture_case{"TurnedBox", "turned box", {8, 12, 6}},
                  Fixture_case{"TriangulatedBox", "triangulated box", {8, 12, 6}}),
  [](const testing::TestParamInfo<Fixture_case>& info) { return info.param.name; });

// A polyhedron handed to compute_projections with normals of its own:
// rational, a different multiple on each facet. The multiples' denominators
// (2, 4 and 8) divide some coordinates of an integral normal, such as the
// slanted facet's (6, 3, 2) here, and not others, so numerators alone point
// elsewhere. The map is the one the polyhedron's hull gives.
TEST(CgmConstruction, TakesAnyPositiveMultipleOfTheFacetNormals)
{
  typedef VESK::Exact_polyhedral_cgm_initializer Initializer;
  const Polytope polytope = vesk_test::hull_polytope(
    {Point_3(0, 0, 0), Point_3(1, 0, 0), Point_3(0, 2, 0), Point_3(0, 0, 3), Point_3(2, 3, 5)});
  Initializer::Polyhedron polyhedron;
  Initializer::Build_surface<VESK::Exact_point_iterator> surface(
    polytope.points.begin(), polytope.points.end(), polytope.points.size(),
    polytope.indices.data(), polytope.indices.data() + polytope.indices.size(), 0,
    polytope.points.size(), 0, 0);
  polyhedron.delegate(surface);
  ASSERT_FALSE(surface.error());
  int k = 0;
  for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f, ++k)
    f->plane() = Initializer::Normal_vector()(*f) * FT(2 * k + 1, 2 << (k % 3));
  Cgm cgm;
  Initializer initializer(cgm);
  initializer.compute_projections(polyhedron);
  ASSERT_FALSE(initializer.error());
  vesk_test::expect_map_of(cgm, polytope.points);
}

TEST(CgmConstruction, CubeArcsCrossEdgeMidpoints)
{
  std::unique_ptr<Cgm> cgm = vesk_test::build_cgm(vesk_test::fixture("cube"));
  unsigned real = 0;
  for (unsigned f = 0; f < 6; ++f) {
    const Cgm::Arrangement& arr = cgm->arrangement(f);
    EXPECT_EQ(9u, arr.number_of_vertices());
    EXPECT_EQ(12u, arr.number_of_edges());
    EXPECT_EQ(5u, arr.number_of_faces());
    for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
      if (v->is_real()) {
        ++real;
        EXPECT_EQ(vesk_test::K::Point_2(0, 0), v->point());
      }
      if (v->location() == 2) {
        // Midpoint of a square side.
        EXPECT_TRUE(CGAL::is_zero(v->point().x()) || CGAL::is_zero(v->point().y()));
      }
    }
  }
  EXPECT_EQ(6u, real);
}

TEST(CgmConstruction, OctahedronCornerNormalsHaveOneRealCopy)
{
  std::unique_ptr<Cgm> cgm = vesk_test::build_cgm(vesk_test::fixture("octahedron"));
  unsigned real_corners = 0;
  for (unsigned f = 0; f < 6; ++f)
    for (unsigned k = 0; k < 4; ++k) {
      Cgm::Vertex_handle v = cgm->corner_vertex(f, k);
      if (!v->is_real()) continue;
      ++real_corners;
      EXPECT_LT(f, static_cast<unsigned>(Cgm::adjacent_vertex(v)->face_id()));
      EXPECT_LT(f, static_cast<unsigned>(Cgm::adjacent_vertex(Cgm::adjacent_vertex(v))->face_id()));
    }
  EXPECT_EQ(8u, real_corners);
  // Every arc runs along a cube edge: all 48 boundary halfedges are real.
  unsigned real_halfedges = 0;
  for (unsigned f = 0; f < 6; ++f)
    for (auto h = cgm->arrangement(f).halfedges_begin(); h != cgm->arrangement(f).halfedges_end(); ++h)
      real_halfedges += h->is_real();
  EXPECT_EQ(48u, real_halfedges);
}

// Around a real vertex, the circulator visits the dual faces of the corners
// of its primal facet, across cube faces.
TEST(CgmCirculator, VisitsTheCornersOfTheFacet)
{
  for (const char* name : {"cube", "octahedron", "prism", "turned box"}) {
    const Polytope polytope = vesk_test::fixture(name);
    std::unique_ptr<Cgm> cgm = vesk_test::build_cgm(polytope);
    for (unsigned f = 0; f < 6; ++f) {
      const Cgm::Arrangement& arr = cgm->arrangement(f);
      for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
        if (!v->is_real()) continue;
        const Point_3 n = vesk_test::point_on_cube(v);
        std::set<Point_3> expected;
        FT best = 0;
        bool first = true;
        for (const Point_3& p : polytope.points) {
          const FT value = n.x() * p.x() + n.y() * p.y() + n.z() * p.z();
          if (first || value > best) expected.clear();
          if (first || value >= best) {
            expected.insert(p);
            best = value;
            first = false;
          }
        }
        Cgm::Halfedge_around_vertex_const_circulator start(v->incident_halfedges());
        start.advance();
        Cgm::Halfedge_around_vertex_const_circulator c = start;
        std::set<Point_3> seen;
        unsigned steps = 0;
        do {
          seen.insert(c->face()->point());
          ++c;
        } while (c != start && ++steps < 100);
        EXPECT_EQ(expected, seen) << name << ", normal " << n;
      }
    }
  }
}

TEST(CgmConstruction, FloatCoordinatesAreConvertedExactly)
{
  // A box with float corners: 0.1f is not 1/10, and the face points keep the
  // exact value of the float.
  std::vector<std::array<float, 3> > coords;
  const float lo = 0.1f, hi = 0.7f;
  for (int i = 0; i < 8; ++i)
    coords.push_back({(i & 4) ? hi : lo, (i & 2) ? hi : lo, (i & 1) ? hi : lo});
  const Polytope cube = vesk_test::fixture("cube");
  std::vector<Point_3> exact;
  for (const auto& c : coords) exact.emplace_back(FT(double(c[0])), FT(double(c[1])), FT(double(c[2])));
  EXPECT_NE(FT(1, 10), FT(double(lo)));
  Cgm cgm;
  VESK::Exact_polyhedral_cgm_initializer initializer(cgm);
  VESK::Exact_polyhedral_cgm_initializer::Build_surface<VESK::Float_point_iterator> surface(
    coords.data(), coords.data() + coords.size(), coords.size(), cube.indices.data(),
    cube.indices.data() + cube.indices.size(), 6, 8, 0, 6);
  ASSERT_TRUE(initializer(surface));
  vesk_test::expect_map_of(cgm, exact);
}

// A float coordinate without a rational value is refused before any
// conversion.
struct Float_case {
  const char* name;
  std::size_t point;
  unsigned axis;
  float value;
};

class CgmNonFinite : public testing::TestWithParam<Float_case> {};

TEST_P(CgmNonFinite, OneLineAndAnEmptyMap)
{
  const Float_case& c = GetParam();
  std::vector<std::array<float, 3> > coords;
  for (int i = 0; i < 8; ++i)
    coords.push_back({(i & 4) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 1) ? 1.0f : -1.0f});
  coords[c.point][c.axis] = c.value;
  const Polytope cube = vesk_test::fixture("cube");
  Cgm cgm;
  VESK::Exact_polyhedral_cgm_initializer initializer(cgm);
  VESK::Exact_polyhedral_cgm_initializer::Build_surface<VESK::Float_point_iterator> surface(
    coords.data(), coords.data() + coords.size(), coords.size(), cube.indices.data(),
    cube.indices.data() + cube.indices.size(), 6, 8, 0, 6);
  vesk_test::Stream_capture capture;
  EXPECT_FALSE(initializer(surface));
  EXPECT_EQ("Build_surface::operator()(): coordinate not finite (" + std::to_string(c.point) + ") ()\n",
            capture.str());
  EXPECT_TRUE(cgm.is_empty());
}

INSTANTIATE_TEST_SUITE_P(
  Floats, CgmNonFinite,
  testing::Values(Float_case{"NaN", 3, 1, std::numeric_limits<float>::quiet_NaN()},
                  Float_case{"PlusInfinity", 5, 0, std::numeric_limits<float>::infinity()},
                  Float_case{"MinusInfinity", 0, 2, -std::numeric_limits<float>::infinity()}),
  [](const testing::TestParamInfo<Float_case>& info) { return info.param.name; });

TEST(CgmConstruction, RandomPolytopesAgreeWithTheHull)
{
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const Polytope polytope = vesk_test::hull_polytope(vesk_test::random_sphere_points(40, seed));
    std::unique_ptr<Cgm> cgm = vesk_test::build_cgm(polytope);
    SCOPED_TRACE(seed);
    vesk_test::expect_map_of(*cgm, polytope.points);
  }
}

TEST(CgmConstruction, CosphericalIntegerPointsWithCoplanarTriangles)
{
  // Integer points on spheres: many coplanar, cube-edge and corner normals.
  for (int r2 : {3, 9, 11, 14, 27}) {
    const Polytope polytope = vesk_test::hull_polytope(vesk_test::integer_sphere_points(r2));
    std::unique_ptr<Cgm> cgm = vesk_test::build_cgm(polytope);
    SCOPED_TRACE(r2);
    vesk_test::expect_map_of(*cgm, polytope.points);
  }
}

// An arc cut into pieces by the cube edges it crosses: the pieces chain
// from one normal to the other, each lies in the arc's plane and in its
// face, and each runs the way the arc runs. The starts on cube edges and
// corners that face away from the end are the cases that once lost their
// way.
struct Route_case {
  const char* name;
  Vector_3 from;
  Vector_3 to;
  unsigned pieces;
};

class CgmRoute : public testing::TestWithParam<Route_case> {};

TEST_P(CgmRoute, PiecesChainThroughTheFacesTheArcCrosses)
{
  typedef VESK::Exact_polyhedral_cgm_initializer Initializer;
  typedef Cgm::Projected_normal Projected_normal;
  const Route_case& c = GetParam();
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order);
    Projected_normal pn1, pn2;
    pn1.compute_projection(order ? c.to : c.from);
    pn2.compute_projection(order ? c.from : c.to);
    const Vector_3 normal = CGAL::cross_product(pn1.point() - CGAL::ORIGIN, pn2.point() - CGAL::ORIGIN);
    const Initializer::Plane plane(normal.x(), normal.y(), normal.z());
    Cgm cgm;
    Initializer initializer(cgm);
    std::vector<Initializer::Piece> pieces;
    std::deque<Projected_normal> crossings;
    ASSERT_TRUE(initializer.route(pn1, pn2, plane, pieces, crossings));
    ASSERT_EQ(c.pieces, pieces.size());
    EXPECT_EQ(&pn1, pieces.front().from);
    EXPECT_EQ(&pn2, pieces.back().to);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Initializer::Piece& piece = pieces[i];
      if (i > 0) {
        EXPECT_EQ(pieces[i - 1].to, piece.from);
      }
      EXPECT_TRUE(piece.from->is_on_face(piece.face)) << i;
      EXPECT_TRUE(piece.to->is_on_face(piece.face)) << i;
      const Point_3& p = piece.from->point();
      const Point_3& q = piece.to->point();
      EXPECT_EQ(FT(0), normal * (p - CGAL::ORIGIN)) << i;
      EXPECT_EQ(FT(0), normal * (q - CGAL::ORIGIN)) << i;
      EXPECT_TRUE(CGAL::is_positive(CGAL::cross_product(p - CGAL::ORIGIN, q - CGAL::ORIGIN) * normal)) << i;
      for (unsigned axis = 0; axis < 3; ++axis) {
        EXPECT_LE(CGAL::abs(p[axis]), FT(1));
        EXPECT_LE(CGAL::abs(q[axis]), FT(1));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
  Arcs, CgmRoute,
  testing::Values(
    // {+x, -y} to the corner {-x, +y, -z}: down the cube edge to the
    // corner (1, -1, -1), then across -z.
    Route_case{"EdgeToCornerAcross", Vector_3(1, -1, 0), Vector_3(-1, 1, -1), 2},
    // {+x, -y} to {-x, +y}: down one cube edge, across -z, up the
    // opposite edge.
    Route_case{"EdgeToEdgeAcross", Vector_3(2, -2, -1), Vector_3(-2, 2, -1), 3},
    // Corner to corner over a diagonal of +z.
    Route_case{"CornerToCorner", Vector_3(1, 1, 1), Vector_3(-1, -1, 1), 1},
    // From the centre of +z over the edge into +x.
    Route_case{"CentreToNeighbour", Vector_3(0, 0, 1), Vector_3(3, 0, -2), 2},
    // Along a cube edge from its midpoint to a corner.
    Route_case{"AlongAnEdge", Vector_3(1, 1, 0), Vector_3(1, 1, 1), 1},
    // From +x over +z into -x.
    Route_case{"ThreeFaces", Vector_3(10, 2, 5), Vector_3(-10, 1, 6), 3}),
  [](const testing::TestParamInfo<Route_case>& info) { return info.param.name; });

struct Bad_input_case {
  const char* name;
  std::vector<Point_3> points;
  std::vector<int> indices;
  std::string message;  // empty: the input is accepted
};

std::vector<Point_3> tetrahedron_points()
{ return vesk_test::fixture("tetrahedron").points; }
std::vector<int> tetrahedron_indices()
{ return vesk_test::fixture("tetrahedron").indices; }

std::vector<int> without_last(std::vector<int> v, size_t n)
{
  v.resize(v.size() - n);
  return v;
}

std::vector<Point_3> with_extra_point()
{
  std::vector<Point_3> points = tetrahedron_points();
  points.emplace_back(0, 0, 0);
  return points;
}

std::vector<int> with_index(int index)
{
  std::vector<int> v = tetrahedron_indices();
  v[5] = index;
  return v;
}

std::vector<int> with_short_facet()
{
  std::vector<int> v = tetrahedron_indices();
  v.insert(v.begin() + 4, {0, 1, -1});
  return v;
}

std::vector<int> with_reversed_facet()
{
  std::vector<int> v = tetrahedron_indices();
  std::swap(v[0], v[1]);
  return v;
}

std::vector<int> reversed_facets(std::vector<int> v)
{
  auto begin = v.begin();
  for (auto it = v.begin(); it != v.end(); ++it)
    if (*it == -1) {
      std::reverse(begin, it);
      begin = it + 1;
    }
  return v;
}

// The cube with one corner pulled out of its three facets' planes.
std::vector<Point_3> cube_with_corner_pulled()
{
  std::vector<Point_3> points = vesk_test::fixture("cube").points;
  points[7] = Point_3(2, 2, 2);
  return points;
}

// A tetrahedron with a dent: its far facet replaced by three facets that
// meet at a point inside it. Listed first, the facet (t, 1, 2) starts with
// the edge from the dent t, which folds in.
std::vector<Point_3> dented_points()
{
  return {Point_3(0, 0, 0), Point_3(4, 0, 0), Point_3(0, 4, 0), Point_3(0, 0, 4),
          Point_3(FT(6, 5), FT(6, 5), FT(6, 5))};
}
std::vector<int> dented_indices()
{ return {4, 1, 2, -1, 4, 2, 3, -1, 4, 3, 1, -1, 0, 2, 1, -1, 0, 1, 3, -1, 0, 3, 2, -1}; }

// A double pyramid over a pentagram: apexes 0 and 1 above and below the
// pentagon 2, 5, 3, 6, 4, whose every second corner the facets join. Every
// facet faces away from the point (1/2, 3/2, 0) and every edge folds out,
// but the facets around each apex go round it twice.
std::vector<Point_3> pentagram_points()
{
  return {Point_3(0, 0, 10), Point_3(0, 0, -10), Point_3(10, 0, 0),  Point_3(-8, 6, 0),
          Point_3(3, -10, 0), Point_3(3, 10, 0), Point_3(-8, -6, 0)};
}
std::vector<int> pentagram_indices()
{
  return {2, 3, 0, -1, 3, 2, 1, -1, 5, 6, 0, -1, 6, 5, 1, -1, 3, 4, 0, -1,
          4, 3, 1, -1, 6, 2, 0, -1, 2, 6, 1, -1, 4, 5, 0, -1, 5, 4, 1, -1};
}

// The same polyhedron moved by an affine map whose coefficients are not
// dyadic, so that no coordinate has an exact double: the convexity tests
// then go through their interval stage and, where it cannot tell (coplanar
// points, equal directions), their exact one, and must decide as before.
std::vector<Point_3> in_thirds(std::vector<Point_3> points)
{
  for (Point_3& p : points)
    p = Point_3(p.x() / 3 + FT(1, 7), p.y() / 3 - FT(2, 7), p.z() / 3 + FT(3, 7));
  return points;
}

class CgmBadInput : public testing::TestWithParam<Bad_input_case> {};

TEST_P(CgmBadInput, OneLineAndAnEmptyMap)
{
  const Bad_input_case& c = GetParam();
  vesk_test::Stream_capture capture;
  std::unique_ptr<Cgm> cgm = vesk_test::build_cgm(Polytope{c.points, c.indices});
  if (c.message.empty()) {
    EXPECT_EQ("", capture.str());
    EXPECT_EQ((Counts{4, 6, 4}), vesk_test::map_counts(*cgm));
  }
  else {
    EXPECT_EQ(c.message + "\n", capture.str());
    EXPECT_TRUE(cgm->is_empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
  Inputs, CgmBadInput,
  testing::Values(
    Bad_input_case{"LastFacetUnclosed", tetrahedron_points(), without_last(tetrahedron_indices(), 1), ""},
    Bad_input_case{"IndexOutOfRange", tetrahedron_points(), with_index(7),
                   "Build_surface::operator()(): index out of range (7) ()"},
    Bad_input_case{"NegativeIndex", tetrahedron_points(), with_index(-2),
                   "Build_surface::operator()(): index out of range (-2) ()"},
    Bad_input_case{"UnusedCoordinate", with_extra_point(), tetrahedron_indices(),
                   "Build_surface::operator()(): unused coordinate (4) ()"},
    Bad_input_case{"ShortFacet", tetrahedron_points(), with_short_facet(),
                   "Build_surface::operator()(): facet with fewer than three vertices (1) ()"},
    Bad_input_case{"NotClosed", tetrahedron_points(), without_last(tetrahedron_indices(), 4),
                   "Polyhedral_cgm_initializer::operator()(): polyhedron is not closed (3 border edges) ()"},
    Bad_input_case{"InconsistentOrientation", tetrahedron_points(), with_reversed_facet(),
                   "Build_surface::operator()(): facets do not form an oriented manifold (4 facets) ()"},
    Bad_input_case{"NoFacets", tetrahedron_points(), {},
                   "Build_surface::operator()(): unused coordinate (0) ()"},
    Bad_input_case{"InwardWinding", tetrahedron_points(), reversed_facets(tetrahedron_indices()),
                   "Polyhedral_cgm_initializer::compute_projections(): facets wind inward (4 facets) ()"},
    Bad_input_case{"NonPlanarFacet", cube_with_corner_pulled(), vesk_test::fixture("cube").indices,
                   "Polyhedral_cgm_initializer::compute_projections(): facet 1 is not planar ()"},
    Bad_input_case{"EdgeFoldsIn", dented_points(), dented_indices(),
                   "Polyhedral_cgm_initializer::compute_projections(): polyhedron is not convex (edge 0) ()"},
    Bad_input_case{"WrapsTwiceAroundAVertex", pentagram_points(), pentagram_indices(),
                   "Polyhedral_cgm_initializer::compute_projections(): polyhedron is not convex (vertex 0) ()"},
    Bad_input_case{"TetrahedronInThirds", in_thirds(tetrahedron_points()), tetrahedron_indices(), ""},
    Bad_input_case{"InwardWindingInThirds", in_thirds(tetrahedron_points()),
                   reversed_facets(tetrahedron_indices()),
                   "Polyhedral_cgm_initializer::compute_projections(): facets wind inward (4 facets) ()"},
    Bad_input_case{"NonPlanarFacetInThirds", in_thirds(cube_with_corner_pulled()),
                   vesk_test::fixture("cube").indices,
                   "Polyhedral_cgm_initializer::compute_projections(): facet 1 is not planar ()"},
    Bad_input_case{"EdgeFoldsInInThirds", in_thirds(dented_points()), dented_indices(),
                   "Polyhedral_cgm_initializer::compute_projections(): polyhedron is not convex (edge 0) ()"},
    Bad_input_case{"WrapsTwiceAroundAVertexInThirds", in_thirds(pentagram_points()),
                   pentagram_indices(),
                   "Polyhedral_cgm_initializer::compute_projections(): polyhedron is not convex (vertex 0) ()"}),
  [](const testing::TestParamInfo<Bad_input_case>& info) { return info.param.name; });

}
