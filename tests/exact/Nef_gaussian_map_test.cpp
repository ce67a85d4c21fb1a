// The Gaussian map on the sphere: its structure for small polyhedra, the
// polyhedron it converts back to, the Minkowski sum by overlay (checked
// against CGAL's convex hull of the pairwise vertex sums, against the
// cubical Gaussian map sum and against CGAL's Nef Minkowski sum), and the
// checks on the polyhedra maps are built from.
//
// Every case runs on the library's instantiation (the filtered exact
// kernel) and on one made here over CGAL::Cartesian<CGAL::Gmpq>, compiled
// with CGAL's assertions on, so that the sphere-map checks of the overlay
// and of the decorator run on every map built here.

#ifdef NDEBUG
#undef NDEBUG
#endif

#include "exact/Nef_gaussian_map_impl.h"

#include "exact/Cgm_oracle.h"
#ifdef VESK_NEF_ORACLE
#include "exact/Nef_minkowski_oracle.h"
#endif

#include <CGAL/Cartesian.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace CGAL {
// Explicitly instantiating the whole template over Cartesian<Gmpq> compiles every member for that
// kernel, which Checked_map below then uses.
template class Nef_gaussian_map<Cartesian<Gmpq> >;
}

namespace {

using vesk_test::Counts;
using vesk_test::FT;
using vesk_test::Point_3;
using vesk_test::Polytope;

// The same map on two kernels: every structural and sum check runs once on each, and their results
// must agree.
typedef VESK::Nef_gaussian_map Library_map;
typedef CGAL::Nef_gaussian_map<CGAL::Cartesian<CGAL::Gmpq> > Checked_map;

// The polytope with every facet wound the other way.
Polytope reversed(const Polytope& p)
{
  Polytope r = p;
  r.indices.clear();
  std::vector<int> facet;
  // Indices list facets, each closed by -1. A facet's indices are buffered and written back
  // reversed when its -1 arrives, so {0, 1, 2, -1} becomes {2, 1, 0, -1}. Only facets closed by -1
  // are copied.
  for (int i : p.indices) {
    if (i >= 0) {
      facet.push_back(i);
      continue;
    }
    r.indices.insert(r.indices.end(), facet.rbegin(), facet.rend());
    r.indices.push_back(-1);
    facet.clear();
  }
  return r;
}

// The polytope p * scale + shift, still wound outwards.
Polytope moved(const Polytope& p, const FT& scale, const FT& shift)
{
  // A negative scale mirrors the points through the origin, which turns every facet inside out, so
  // the winding is reversed first. For example, moved(tetrahedron, -1, 0) gives the point
  // reflection of the tetrahedron, still wound outwards.
  Polytope result = scale < 0 ? reversed(p) : p;
  for (Point_3& q : result.points) q = Point_3(q.x() * scale + shift, q.y() * scale + shift, q.z() * scale + shift);
  return result;
}

template <class Map>
typename Map::Polyhedron make_polyhedron(const Polytope& polytope)
{
  std::vector<typename Map::Point_3> points;
  for (const Point_3& p : polytope.points) points.emplace_back(p.x(), p.y(), p.z());
  // Starting with one empty polygon, each -1 opens the next one. The -1 that closes the last facet
  // therefore leaves an empty polygon at the end, which pop_back removes. For example, {0, 1, 2,
  // -1, 0, 2, 3, -1} gives {{0, 1, 2}, {0, 2, 3}}. Empty indices give no polygons at all.
  std::vector<std::vector<std::size_t> > polygons(1);
  for (int i : polytope.indices) {
    if (i < 0) polygons.emplace_back();
    else polygons.back().push_back(static_cast<std::size_t>(i));
  }
  polygons.pop_back();
  typename Map::Polyhedron P;
  CGAL::Polygon_mesh_processing::polygon_soup_to_polygon_mesh(points, polygons, P);
  // The map is built from these planes, so they are set before the polyhedron is returned.
  Map::set_facet_planes(P);
  return P;
}

// Converts a point of either kernel to the test's Point_3, so that marks and vertices from both
// maps compare against the same sets.
template <class Q>
Point_3 exact(const Q& q)
{
  return Point_3(q.x(), q.y(), q.z());
}

struct Map_counts {
  std::size_t svertices, sedge_pairs, sfaces;
  bool operator==(const Map_counts& o) const
  { return svertices == o.svertices && sedge_pairs == o.sedge_pairs && sfaces == o.sfaces; }
};

std::ostream& operator<<(std::ostream& out, const Map_counts& c)
{
  return out << "{SV " << c.svertices << ", SE pairs " << c.sedge_pairs << ", SF " << c.sfaces << "}";
}

template <class Map>
Map_counts counts_of(const Map& map)
{
  const typename Map::Map& M = map.sphere_map();
  // Each sedge is stored as two twin shalfedges, so halving gives edges. These match the
  // polyhedron's facets, edges and vertices respectively.
  return Map_counts{M.number_of_svertices(), M.number_of_shalfedges() / 2, M.number_of_sfaces()};
}

// Each sface carries a point as its mark. The set drops duplicates and ignores order.
template <class Map>
std::set<Point_3> sface_marks(const Map& map)
{
  std::set<Point_3> marks;
  const typename Map::Map& M = map.sphere_map();
  for (auto f = M.sfaces_begin(); f != M.sfaces_end(); ++f) marks.insert(exact(f->mark()));
  return marks;
}

// The invariants of a simplified map: Euler's formula on the sphere, no
// sedge between regions of equal marks, no isolated svertex and none where
// only two pairs meet. A map built from a polyhedron also has its svertices
// and sedges marked with the origin (in an overlay they carry the sums of
// the marks they lie on).
template <class Map>
void expect_simplified(const Map& map, bool built = false)
{
  const typename Map::Map& M = map.sphere_map();
  const Map_counts c = counts_of(map);
  // V - E + F on the sphere. The counts are cast to signed first, so the subtraction cannot wrap
  // around. For example, a cube's map gives 6 - 12 + 8 = 2.
  EXPECT_EQ(2, static_cast<long>(c.svertices) - static_cast<long>(c.sedge_pairs) + static_cast<long>(c.sfaces));
  const Point_3 origin(0, 0, 0);
  for (auto e = M.shalfedges_begin(); e != M.shalfedges_end(); ++e) {
    EXPECT_NE(e->incident_sface()->mark(), e->twin()->incident_sface()->mark());
    if (built) {
      EXPECT_EQ(origin, exact(e->mark()));
    }
  }
  for (auto v = M.svertices_begin(); v != M.svertices_end(); ++v) {
    if (built) {
      EXPECT_EQ(origin, exact(v->mark()));
    }
    // An ASSERT ends the function, so the walk below never starts from a null out_sedge.
    ASSERT_TRUE(v->out_sedge() != typename Map::SHalfedge_const_handle()) << "isolated svertex";
    int degree = 0;
    auto e = v->out_sedge();
    do {
      ++degree;
      // Stepping to the previous shalfedge's twin moves to the next shalfedge leaving v, so the
      // loop counts the sedges around v. A count of two would mean the svertex only splits one
      // arc.
      e = e->sprev()->twin();
    } while (e != v->out_sedge());
    EXPECT_GE(degree, 3);
  }
}

template <class Map>
std::set<Point_3> vertex_set(const typename Map::Polyhedron& P)
{
  std::set<Point_3> points;
  for (auto v = P.vertices_begin(); v != P.vertices_end(); ++v) points.insert(exact(v->point()));
  return points;
}

// ------------------------------------------------------------------------
// Structure of the map of one polyhedron, and the way back.

struct Structure_case {
  const char* name;
  const char* fixture;
  // The counts are in map order: facets, edges and vertices of the polyhedron. For example, a cube
  // gives {6, 12, 8}.
  Map_counts counts;
};

class NefGaussianMapStructure : public testing::TestWithParam<Structure_case> {};

template <class Map>
void check_structure(const Structure_case& c)
{
  const Polytope polytope = vesk_test::fixture(c.fixture);
  const typename Map::Polyhedron P = make_polyhedron<Map>(polytope);
  // polyhedron_fault returns the empty string for an accepted polyhedron. The ASSERT stops here
  // before a map is built from a faulty one.
  ASSERT_EQ("", Map::polyhedron_fault(P));
  const Map map(P);
  EXPECT_EQ(c.counts, counts_of(map));
  const std::set<Point_3> corners(polytope.points.begin(), polytope.points.end());
  // Each sface stands for one corner of the polyhedron, so the marks are exactly the corners.
  EXPECT_EQ(corners, sface_marks(map));
  // Each svertex is the outward normal of a facet: every corner off that
  // facet lies strictly behind it.
  for (auto v = map.sphere_map().svertices_begin(); v != map.sphere_map().svertices_end(); ++v) {
    const vesk_test::Vector_3 n = exact(v->point()) - CGAL::ORIGIN;
    FT top = n * (exact(*corners.begin()) - CGAL::ORIGIN);
    // top is the largest value of n·q over the corners. on_top then counts the corners that reach
    // it. A facet normal is reached by at least three corners, while a direction normal to an edge
    // or corner alone would be reached by two or one.
    for (const Point_3& q : corners) top = std::max(top, FT(n * (q - CGAL::ORIGIN)));
    int on_top = 0;
    for (const Point_3& q : corners) on_top += FT(n * (q - CGAL::ORIGIN)) == top;
    EXPECT_GE(on_top, 3);
  }
  expect_simplified(map, true);

  typename Map::Polyhedron back;
  ASSERT_TRUE(map.to_polyhedron(back));
  EXPECT_TRUE(back.is_valid());
  EXPECT_TRUE(back.is_closed());
  EXPECT_EQ(corners, vertex_set<Map>(back));
  // Going back gives one facet per svertex.
  EXPECT_EQ(c.counts.svertices, back.size_of_facets());
  EXPECT_EQ("", Map::polyhedron_fault(back)) << "not closed, convex and outward";
}

TEST_P(NefGaussianMapStructure, CountsMarksAndWayBack)
{
  check_structure<Library_map>(GetParam());
  check_structure<Checked_map>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
  Polyhedra, NefGaussianMapStructure,
  testing::Values(Structure_case{"Tetrahedron", "tetrahedron", {4, 6, 4}},
                  Structure_case{"Cube", "cube", {6, 12, 8}},
                  Structure_case{"Octahedron", "octahedron", {8, 12, 6}},
                  Structure_case{"Prism", "prism", {5, 9, 6}},
                  Structure_case{"TurnedBox", "turned box", {6, 12, 8}}),
  [](const testing::TestParamInfo<Structure_case>& info) { return std::string(info.param.name); });

TEST(NefGaussianMap, CubeNormalsAreTheSixAxisDirections)
{
  const Library_map map(make_polyhedron<Library_map>(vesk_test::fixture("cube")));
  std::set<Point_3> directions;
  for (auto v = map.sphere_map().svertices_begin(); v != map.sphere_map().svertices_end(); ++v)
    directions.insert(vesk_test::onto_cube(v->point() - CGAL::ORIGIN));
  const std::set<Point_3> axes{Point_3(1, 0, 0), Point_3(-1, 0, 0), Point_3(0, 1, 0),
                               Point_3(0, -1, 0), Point_3(0, 0, 1), Point_3(0, 0, -1)};
  EXPECT_EQ(axes, directions);
}

// ------------------------------------------------------------------------
// Minkowski sums.

struct Sum_case {
  const char* name;
  Polytope first;
  Polytope second;
};

// gtest prints the parameter as its name instead of dumping both polytopes.
void PrintTo(const Sum_case& c, std::ostream* out) { *out << c.name; }

class NefGaussianMapSum : public testing::TestWithParam<Sum_case> {};

template <class Map>
void check_sum(const Sum_case& c, std::set<Point_3>* vertices, Map_counts* counts)
{
  const typename Map::Polyhedron pa = make_polyhedron<Map>(c.first), pb = make_polyhedron<Map>(c.second);
  ASSERT_EQ("", Map::polyhedron_fault(pa));
  ASSERT_EQ("", Map::polyhedron_fault(pb));
  const Map a(pa), b(pb);
  // Both orders of the operands must pass the same checks. The outputs are overwritten each time,
  // so the caller gets the result of (b, a).
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order);
    Map sum;
    if (order) sum.minkowski_sum(b, a);
    else sum.minkowski_sum(a, b);
    expect_simplified(sum);
    typename Map::Polyhedron P;
    ASSERT_TRUE(sum.to_polyhedron(P));
    EXPECT_EQ("", Map::polyhedron_fault(P)) << "not closed, convex and outward";
    *vertices = vertex_set<Map>(P);
    *counts = counts_of(sum);
    // The sum's sfaces must be marked with exactly the vertices of the polyhedron it converts to.
    EXPECT_EQ(*vertices, sface_marks(sum));
  }
}

TEST_P(NefGaussianMapSum, AgreesWithHullCubicalMapAndNefSum)
{
  const Sum_case& c = GetParam();
  const std::vector<Point_3> sums = vesk_test::pairwise_sums(c.first.points, c.second.points);
  const std::set<Point_3> hull = vesk_test::hull_vertices(sums);
  const Counts hull_counts = vesk_test::hull_counts(sums);

  std::set<Point_3> library_vertices, checked_vertices;
  Map_counts library_counts{0, 0, 0}, checked_counts{0, 0, 0};
  check_sum<Library_map>(c, &library_vertices, &library_counts);
  check_sum<Checked_map>(c, &checked_vertices, &checked_counts);
  EXPECT_EQ(hull, library_vertices);
  EXPECT_EQ(hull, checked_vertices);
  // The hull counts are mapped into map order: hull facets become svertices, hull edges become
  // sedge pairs, and hull vertices become sfaces.
  const Map_counts expected{hull_counts.facets, hull_counts.edges, hull_counts.vertices};
  EXPECT_EQ(expected, library_counts);
  EXPECT_EQ(expected, checked_counts);

  // The cubical Gaussian map sum of the same pair.
  std::unique_ptr<vesk_test::Cgm> ca = vesk_test::build_cgm(c.first), cb = vesk_test::build_cgm(c.second);
  std::unique_ptr<vesk_test::Cgm> cgm_sum = vesk_test::sum_cgm(*ca, *cb);
  EXPECT_EQ(hull_counts, vesk_test::map_counts(*cgm_sum));
  std::set<Point_3> cgm_vertices;
  // The cubical map keeps six arrangements, one per cube face. Every bounded face carries a vertex
  // of the sum. The set merges a vertex that appears on several cube faces.
  for (unsigned f = 0; f < 6; ++f) {
    const vesk_test::Cgm::Arrangement& arr = cgm_sum->arrangement(f);
    for (auto face = arr.faces_begin(); face != arr.faces_end(); ++face)
      if (!face->is_unbounded()) cgm_vertices.insert(face->point());
  }
  EXPECT_EQ(library_vertices, cgm_vertices);

#ifdef VESK_NEF_ORACLE
  // CGAL's Minkowski sum of the two as Nef polyhedra.
  EXPECT_EQ(library_vertices, vesk_test::nef_minkowski_vertices(c.first.points, c.second.points));
#endif
}

std::vector<Sum_case> sum_cases()
{
  using vesk_test::fixture;
  // The cube fixture is [-1,1]^3, so halving it and shifting it by 1/2 gives [0,1]^3.
  const Polytope unit = moved(fixture("cube"), FT(1, 2), FT(1, 2));  // [0,1]^3
  const Polytope twice = moved(fixture("cube"), FT(1), FT(1));       // [0,2]^3
  return {
    {"UnitCubeAndDoubleCube", unit, twice},
    {"CubeAndShiftedCube", fixture("cube"), moved(fixture("cube"), FT(1), FT(5, 3))},
    {"CubeAndOctahedron", fixture("cube"), fixture("octahedron")},
    {"TetrahedronAndReflectedTetrahedron", fixture("tetrahedron"), moved(fixture("tetrahedron"), FT(-1), FT(0))},
    {"TetrahedronAndPrism", fixture("tetrahedron"), fixture("prism")},
    {"TurnedBoxAndCube", fixture("turned box"), fixture("cube")},
    {"PrismAndOctahedron", fixture("prism"), moved(fixture("octahedron"), FT(3, 7), FT(1, 3))},
    {"RandomHulls", vesk_test::hull_polytope(vesk_test::random_sphere_points(12, 7)),
     vesk_test::hull_polytope(vesk_test::random_sphere_points(10, 8))},
  };
}

INSTANTIATE_TEST_SUITE_P(
  Pairs, NefGaussianMapSum, testing::ValuesIn(sum_cases()),
  [](const testing::TestParamInfo<Sum_case>& info) { return std::string(info.param.name); });

// [0,1]^3 + [0,2]^3 = [0,3]^3. The sum keeps a cube's map and yields six quadrilaterals, with no
// coplanar pieces left over from the overlay.
TEST(NefGaussianMap, UnitCubePlusDoubleCubeIsTripleCube)
{
  const Polytope unit = moved(vesk_test::fixture("cube"), FT(1, 2), FT(1, 2));
  const Polytope twice = moved(vesk_test::fixture("cube"), FT(1), FT(1));
  const Library_map a(make_polyhedron<Library_map>(unit)), b(make_polyhedron<Library_map>(twice));
  Library_map sum;
  sum.minkowski_sum(a, b);
  EXPECT_EQ((Map_counts{6, 12, 8}), counts_of(sum));
  Library_map::Polyhedron P;
  ASSERT_TRUE(sum.to_polyhedron(P));
  std::set<Point_3> corners;
  // Bits 4, 2 and 1 of i choose 0 or 3 for x, y and z. For example, i = 5 gives (3, 0, 3).
  for (int i = 0; i < 8; ++i) corners.insert(Point_3((i & 4) ? 3 : 0, (i & 2) ? 3 : 0, (i & 1) ? 3 : 0));
  EXPECT_EQ(corners, vertex_set<Library_map>(P));
  EXPECT_EQ(6u, P.size_of_facets());
  for (auto f = P.facets_begin(); f != P.facets_end(); ++f) EXPECT_EQ(4u, f->facet_degree());
}

// ------------------------------------------------------------------------
// Polyhedra that no map is built from.

struct Fault_case {
  const char* name;
  Polytope polytope;
  const char* fault;
};

void PrintTo(const Fault_case& c, std::ostream* out) { *out << c.name; }

class NefGaussianMapFault : public testing::TestWithParam<Fault_case> {};

TEST_P(NefGaussianMapFault, IsNamed)
{
  const Fault_case& c = GetParam();
  const Library_map::Polyhedron P = make_polyhedron<Library_map>(c.polytope);
  // The exact fault text is part of the expectation, not just whether a fault is reported.
  EXPECT_EQ(c.fault, Library_map::polyhedron_fault(P));
}

Polytope dented_cube()
{
  Polytope p = vesk_test::fixture("cube");
  for (Point_3& q : p.points)
    if (q == Point_3(1, 1, 1)) q = Point_3(FT(1, 2), FT(1, 2), FT(1, 2));
  return p;
}

Polytope open_cube()
{
  Polytope p = vesk_test::fixture("cube");
  // Drop the last facet.
  p.indices.resize(p.indices.size() - 5);
  return p;
}

Polytope collinear_tetrahedron()
{
  // Points 0, 1 and 2 lie on the x-axis, so the facet (0, 2, 1) has collinear vertices while the
  // other three facets do not.
  return Polytope{{Point_3(0, 0, 0), Point_3(1, 0, 0), Point_3(2, 0, 0), Point_3(0, 1, 1)},
                  {0, 2, 1, -1, 0, 1, 3, -1, 1, 2, 3, -1, 2, 0, 3, -1}};
}

Polytope inward_cube()
{
  // With every facet wound inward, the check reports the polyhedron as not strictly convex, just
  // like the one with coplanar neighbours.
  return reversed(vesk_test::fixture("cube"));
}

INSTANTIATE_TEST_SUITE_P(
  Polyhedra, NefGaussianMapFault,
  testing::Values(Fault_case{"CoplanarNeighbours", vesk_test::fixture("triangulated box"), "polyhedron not strictly convex"},
                  Fault_case{"Dented", dented_cube(), "facet 1 is not planar"},
                  Fault_case{"Open", open_cube(), "polyhedron not closed"},
                  Fault_case{"Collinear", collinear_tetrahedron(), "facet with collinear vertices"},
                  Fault_case{"Inward", inward_cube(), "polyhedron not strictly convex"},
                  Fault_case{"Empty", Polytope(), "empty polyhedron"}),
  [](const testing::TestParamInfo<Fault_case>& info) { return std::string(info.param.name); });

}
