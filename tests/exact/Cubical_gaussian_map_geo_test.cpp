// The cubical Gaussian map node without drawing: reading, construction and
// sum checked against CGAL's hull of the points, statistics, the text dump,
// marked features and their triggers, bounds and bad input.

#include "core/Element.h"
#include "core/Field.h"
#include "exact/Cgm_geo_map.h"
#include "exact/Cubical_gaussian_map_geo.h"
#include "exact/Exact_coord_array.h"
#include "exact/Exact_kernel.h"
#include "exact/Exgeo_init.h"
#include "nodes/Coord_array.h"
#include "nodes/Array.h"
#include "support/Cerr_capture.h"
#include "support/Program.h"
#include "tests/exact/Cgm_oracle.h"
#include "tests/nodes/Face_set_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using VESK::Cubical_gaussian_map_geo;
using vesk_test::Cerr_capture;
using vesk_test::Counts;
using vesk_test::Loaded_scene;
using vesk_test::Point_3;
using vesk_test::Polytope;
using vesk_test::Stream_capture;

typedef VESK::Cgm_geo_map::Polyhedral Map;

// The node text of a polytope: DEF name, coordinates and facets.
std::string node_text(const std::string& name, const Polytope& p, const std::string& extra = "")
{
  std::ostringstream text;
  text << "DEF " << name << " veskCubicalGaussianMap { " << extra << "\n  coord Coordinate { point [";
  for (const Point_3& q : p.points)
    text << CGAL::to_double(q.x()) << " " << CGAL::to_double(q.y()) << " "
         << CGAL::to_double(q.z()) << ", ";
  text << "] }\n  coordIndex [";
  for (int i : p.indices) text << i << " ";
  text << "] }\n";
  return text.str();
}

std::string shape(const std::string& geometry) { return "Shape { geometry " + geometry + "}\n"; }

// The cube, or the node named name, as the only shape of a scene.
std::string fixture_scene(const std::string& name, const std::string& fixture,
                          const std::string& extra = "")
{
  return shape(node_text(name, vesk_test::fixture(fixture), extra));
}

// What print_stat writes.
std::string stat_of(Cubical_gaussian_map_geo& node)
{
  Stream_capture capture(std::cout);
  node.print_stat();
  return capture.str();
}

// The counts on the "Polyhedron" line of the statistics.
Counts polyhedron_counts(const std::string& stat)
{
  std::smatch m;
  const std::regex line("Polyhedron, no. facets: (\\d+), no. edges: (\\d+), no. vertices: (\\d+)\n");
  EXPECT_TRUE(std::regex_search(stat, m, line)) << stat;
  if (m.empty()) return Counts{0, 0, 0};
  return Counts{unsigned(std::stoul(m[3])), unsigned(std::stoul(m[2])), unsigned(std::stoul(m[1]))};
}

// Every arrangement of the map passes CGAL's validity check.
void expect_valid(const VESK::Cgm_geo_map& cgm)
{
  for (unsigned f = 0; f < 6; ++f) EXPECT_TRUE(cgm.arrangement(f).is_valid()) << f;
}

class Cgm_node : public ::testing::Test {
protected:
  static void SetUpTestSuite() { VESK::exgeo_init(); }
};

// Construction and statistics -----------------------------------------------

TEST_F(Cgm_node, CubeStatisticsLineByLine)
{
  Loaded_scene scene(fixture_scene("GEOM", "cube"));
  auto* geom = scene.get<Cubical_gaussian_map_geo>("GEOM");
  ASSERT_NE(geom, nullptr);
  const std::string stat = stat_of(*geom);
  std::string arrangements;
  for (int i = 0; i < 6; ++i)
    arrangements += "Arrangement " + std::to_string(i) +
                    ", no. vertices: 9,  no. halfedges: 24,  no. faces: 5\n";
  const std::regex expected(
    "Information for GEOM:\n"
    "Construction took [0-9.e+-]+ seconds\\.\n" +
    arrangements +
    "Cubical Gaussian Map, no. vertices: 54, no. halfedges: 144, no. faces: 30\n"
    "Polyhedron, no. facets: 6, no. edges: 12, no. vertices: 8\n");
  EXPECT_TRUE(std::regex_match(stat, expected)) << stat;
  EXPECT_FALSE(geom->is_dirty());
  // Statistics of a clean node do not rebuild it.
  EXPECT_EQ(stat_of(*geom).substr(stat.find("Arrangement")), stat.substr(stat.find("Arrangement")));
}

// A pyramid whose base quad lies in x + y + z = 1 only in exact arithmetic:
// rounded to floats, its corner (1/3, 1/3, 1/3) leaves the plane of the other
// three, so the map is built from the exact points when they are given.
TEST_F(Cgm_node, BuildsFromExactCoordinates)
{
  const std::string indices = "coordIndex [0 1 2 3 -1 1 0 4 -1 2 1 4 -1 3 2 4 -1 0 3 4 -1]";
  Loaded_scene exact(shape("DEF GEOM veskCubicalGaussianMap { coord ExactCoordinate { ratPoint "
                           "\"0 0 1  1/3 0 2/3  1/3 1/3 1/3  0 1/3 2/3  0 0 0\" } " + indices + " }\n"));
  auto* geom = exact.get<Cubical_gaussian_map_geo>("GEOM");
  ASSERT_NE(geom, nullptr);
  EXPECT_EQ(polyhedron_counts(stat_of(*geom)), (Counts{5, 8, 5}));

  // The same corners as floats make a quad that is not planar: refused.
  Cerr_capture errors;
  Loaded_scene rounded(shape("DEF GEOM veskCubicalGaussianMap { coord Coordinate { point "
                             "[0 0 1, 0.33333334 0 0.6666667, 0.33333334 0.33333334 0.33333334, "
                             "0 0.33333334 0.6666667, 0 0 0] } " + indices + " }\n"));
  auto* flat = rounded.get<Cubical_gaussian_map_geo>("GEOM");
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(polyhedron_counts(stat_of(*flat)), (Counts{0, 0, 0}));
  EXPECT_EQ(errors.str(), "Polyhedral_cgm_initializer::compute_projections(): facet 0 is not planar (GEOM)\n");
}

// Each fixture, and the sum of each pair in both orders, against the counts
// of CGAL's hull of the (pairwise summed) points.
struct Sum_case {
  const char* name;
  const char* a;
  const char* b; // empty: the map of a alone
};

void PrintTo(const Sum_case& c, std::ostream* os) { *os << c.name; }

class Cgm_node_counts : public ::testing::TestWithParam<Sum_case> {
protected:
  static void SetUpTestSuite() { VESK::exgeo_init(); }
};

TEST_P(Cgm_node_counts, AgreeWithTheHull)
{
  const Sum_case& c = GetParam();
  const Polytope a = vesk_test::fixture(c.a);
  std::string text = shape(node_text("A", a));
  std::vector<Point_3> points = a.points;
  std::string target = "A";
  if (*c.b) {
    const Polytope b = vesk_test::fixture(c.b);
    text += shape(node_text("B", b));
    text += shape("DEF MINK veskCubicalGaussianMap { geometries [USE A, USE B] }");
    points = vesk_test::pairwise_sums(a.points, b.points);
    target = "MINK";
  }
  Loaded_scene scene(text);
  auto* node = scene.get<Cubical_gaussian_map_geo>(target);
  ASSERT_NE(node, nullptr);
  Cerr_capture errors;
  const std::string stat = stat_of(*node);
  EXPECT_EQ(errors.str(), "");
  EXPECT_EQ(polyhedron_counts(stat), vesk_test::hull_counts(points)) << stat;
  EXPECT_NE(stat.find(*c.b ? "Minkowski sum took " : "Construction took "), std::string::npos);
  expect_valid(node->get_cgm());
}

INSTANTIATE_TEST_SUITE_P(
  Fixtures, Cgm_node_counts,
  ::testing::Values(Sum_case{"Cube", "cube", ""}, Sum_case{"Octahedron", "octahedron", ""},
                    Sum_case{"Tetrahedron", "tetrahedron", ""}, Sum_case{"Prism", "prism", ""},
                    Sum_case{"TurnedBox", "turned box", ""},
                    Sum_case{"CubeOctahedron", "cube", "octahedron"},
                    Sum_case{"OctahedronCube", "octahedron", "cube"},
                    Sum_case{"TetrahedronPrism", "tetrahedron", "prism"},
                    Sum_case{"PrismTetrahedron", "prism", "tetrahedron"},
                    Sum_case{"TurnedBoxCube", "turned box", "cube"},
                    Sum_case{"CubeTurnedBox", "cube", "turned box"},
                    Sum_case{"OctahedronTetrahedron", "octahedron", "tetrahedron"},
                    Sum_case{"TetrahedronOctahedron", "tetrahedron", "octahedron"}),
  [](const ::testing::TestParamInfo<Sum_case>& info) { return std::string(info.param.name); });

// Attributes ------------------------------------------------------------------

TEST_F(Cgm_node, DefaultsAsDocumented)
{
  Cubical_gaussian_map_geo node;
  EXPECT_FALSE(node.is_draw_dual());
  EXPECT_TRUE(node.is_draw_primal());
  EXPECT_FALSE(node.is_draw_dual_unfolded());
  EXPECT_FALSE(node.is_minkowski_mode());
  EXPECT_EQ(node.get_dual_scale(), 1.0f);
  EXPECT_TRUE(node.is_empty());
  EXPECT_TRUE(node.is_dirty());
  // Field ids as the scene files' routes know them.
  const std::vector<std::pair<unsigned, const char*>> fields = {
    {18, "drawDual"}, {19, "drawDualOpaque"}, {20, "drawDualHaloed"}, {21, "drawDualUnfolded"},
    {22, "drawDualCube"}, {23, "dualLineWidth"}, {25, "dualLineColor1"}, {26, "dualLineColor2"},
    {28, "translated"}, {29, "rotated"}, {30, "trueDrawPrimal"}, {31, "trueDrawDual"},
    {32, "trueDrawDualUnfolded"}, {33, "export"}, {34, "increaseVertexIndex"},
    {35, "increaseEdgeIndex"}, {36, "increaseFacetIndex"}};
  for (const auto& f : fields)
    EXPECT_EQ(node.get_field_info(f.first), node.get_field_info(f.second)) << f.second;
  EXPECT_EQ(node.get_field_info(24u), nullptr);
  EXPECT_EQ(node.get_field_info(27u), nullptr);
}

TEST_F(Cgm_node, ReadsItsAttributesAndConsumesThem)
{
  Cubical_gaussian_map_geo node;
  VESK::Element elem;
  const std::vector<std::pair<std::string, std::string>> attributes = {
    {"drawDual", "TRUE"}, {"drawDualUnfolded", "TRUE"}, {"dualScale", "2.5"},
    {"markedVertexIndex", "3"}, {"markedEdgeIndex", "4"}, {"markedFacetIndex", "5"},
    {"dualLineWidth", "2"}, {"dualLineWidthScale", "4"}, {"dualLineColor", "0 1 0"},
    {"dualLineColor2", "1 0 0"}, {"dualCubeColor", "0.1 0.2 0.3"}, {"markedFaceColor", "1 1 0"},
    {"drawMarkedVertex", "TRUE"}, {"drawMarkedEdge", "TRUE"}, {"drawMarkedFacet", "TRUE"},
    {"vertexRadiusScale", "0.1"}, {"edgeRadiusScale", "0.2"}, {"drawDualOpaque", "TRUE"},
    {"drawDualHaloed", "FALSE"}, {"drawDualCube", "FALSE"}, {"markedVertexColor", "1 0 0"},
    {"markedEdgeColor", "0 1 0"}};
  for (const auto& a : attributes) elem.add_attribute(a.first, a.second);
  node.set_attributes(&elem, nullptr);
  EXPECT_TRUE(elem.empty());
  EXPECT_TRUE(node.is_draw_dual());
  EXPECT_FALSE(node.is_draw_primal());
  EXPECT_TRUE(node.is_draw_dual_unfolded());
  EXPECT_EQ(node.get_dual_scale(), 2.5f);
  EXPECT_EQ(node.get_marked_vertex_index(), 3u);
  EXPECT_EQ(node.get_marked_edge_index(), 4u);
  EXPECT_EQ(node.get_marked_facet_index(), 5u);
  EXPECT_FALSE(node.is_minkowski_mode());
}

// One valid and one invalid child: one message, the valid child kept.
TEST_F(Cgm_node, GeometriesSkipsWhatIsNotAMap)
{
  Cerr_capture errors;
  Loaded_scene scene(fixture_scene("A", "cube") +
                     shape("DEF MINK veskCubicalGaussianMap { geometries [USE A, Box { }] }"));
  auto* mink = scene.get<Cubical_gaussian_map_geo>("MINK");
  ASSERT_NE(mink, nullptr);
  EXPECT_EQ(errors.str(), "Invalid veskCubicalGaussianMap geometry nodes!\n");
  EXPECT_TRUE(mink->is_minkowski_mode());
  ASSERT_EQ(mink->get_children().size(), 1u);
  EXPECT_EQ(mink->get_children()[0], scene.get<Cubical_gaussian_map_geo>("A"));
  // With one operand the sum is empty, and the problem is not told again.
  mink->clean();
  EXPECT_TRUE(mink->is_empty());
  EXPECT_EQ(errors.str(), "Invalid veskCubicalGaussianMap geometry nodes!\n");
}

// Bad input: one line, an empty map, and nothing more on later rebuilds.
struct Bad_case {
  const char* name;
  const char* scene;
  const char* node;
  const char* message;
};

void PrintTo(const Bad_case& c, std::ostream* os) { *os << c.name; }

class Cgm_node_bad : public ::testing::TestWithParam<Bad_case> {
protected:
  static void SetUpTestSuite() { VESK::exgeo_init(); }
};

TEST_P(Cgm_node_bad, SaysSoOnceAndStaysEmpty)
{
  const Bad_case& c = GetParam();
  Loaded_scene scene(c.scene);
  auto* node = scene.get<Cubical_gaussian_map_geo>(c.node);
  ASSERT_NE(node, nullptr);
  Cerr_capture errors;
  const std::string stat = stat_of(*node);
  EXPECT_TRUE(node->is_empty());
  EXPECT_FALSE(node->is_dirty());
  EXPECT_EQ(polyhedron_counts(stat), (Counts{0, 0, 0}));
  bool changed;
  node->get_sphere_bound(changed);
  node->clear();
  node->clean();
  EXPECT_TRUE(node->is_empty());
  EXPECT_EQ(errors.str(), c.message);
}

INSTANTIATE_TEST_SUITE_P(
  Table, Cgm_node_bad,
  ::testing::Values(
    Bad_case{"NoOperand", "Shape { geometry DEF M veskCubicalGaussianMap { geometries [] } }", "M",
             "Invalid veskCubicalGaussianMap geometry nodes!\n"},
    Bad_case{"NoCoordinates", "Shape { geometry DEF G veskCubicalGaussianMap { } }", "G",
             "Cubical_gaussian_map_geo::clean(): no coordinates to build from (G)\n"},
    // Their one face of fewer than 3 vertices is dropped when the list is read.
    Bad_case{"Segment",
             "Shape { geometry DEF S veskCubicalGaussianMap { coord Coordinate { point [0 0 0, "
             "1 0 0] } coordIndex [0 1 -1] } }",
             "S", "Cubical_gaussian_map_geo::clean(): has coordinates but no facets (S)\n"},
    Bad_case{"Point",
             "Shape { geometry DEF P veskCubicalGaussianMap { coord Coordinate { point [1 2 3] } "
             "coordIndex [0 -1] } }",
             "P", "Cubical_gaussian_map_geo::clean(): has coordinates but no facets (P)\n"},
    // The tetrahedron without its last facet.
    Bad_case{"Open",
             "Shape { geometry DEF T veskCubicalGaussianMap { coord Coordinate { point [0 0 0, "
             "1 0 0, 0 1 0, 0 0 1] } coordIndex [0 2 1 -1 0 1 3 -1 0 3 2 -1] } }",
             "T",
             "Polyhedral_cgm_initializer::operator()(): polyhedron is not closed (3 border edges) "
             "(T)\n"},
    // The tetrahedron with its slanted facet pushed in towards the origin.
    Bad_case{"Dented",
             "Shape { geometry DEF T veskCubicalGaussianMap { coord Coordinate { point [0 0 0, "
             "1 0 0, 0 1 0, 0 0 1, .1 .1 .1] } coordIndex [0 2 1 -1 0 1 3 -1 0 3 2 -1 1 2 4 -1 "
             "2 3 4 -1 3 1 4 -1] } }",
             "T",
             "Polyhedral_cgm_initializer::compute_projections(): polyhedron is not convex (facet 3) "
             "(T)\n"},
    Bad_case{"IndexOutOfRange",
             "Shape { geometry DEF T veskCubicalGaussianMap { coord Coordinate { point [0 0 0, "
             "1 0 0, 0 1 0, 0 0 1] } coordIndex [0 2 1 -1 0 1 3 -1 0 3 2 -1 1 2 7 -1] } }",
             "T", "Build_surface::operator()(): index out of range (7) (T)\n"}),
  [](const ::testing::TestParamInfo<Bad_case>& info) { return std::string(info.param.name); });

// Marked features and their triggers ---------------------------------------

// The number of marked records of each kind: real vertices (facets), bounded
// faces (vertices) and halfedges (edges, both directions).
struct Marks {
  unsigned facets = 0, vertices = 0, halfedges = 0;
};

Marks marks_of(VESK::Cgm_geo_map& cgm)
{
  Marks marks;
  for (unsigned f = 0; f < 6; ++f) {
    const Map::Arrangement& arr = cgm.arrangement(f);
    for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v)
      if (v->is_real() && v->marked()) ++marks.facets;
    for (auto face = arr.faces_begin(); face != arr.faces_end(); ++face)
      if (!face->is_unbounded() && face->marked()) ++marks.vertices;
    for (auto h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h)
      if (h->marked()) ++marks.halfedges;
  }
  return marks;
}

TEST_F(Cgm_node, MarksOneFeatureOfEachKind)
{
  Loaded_scene scene(fixture_scene("G", "cube",
                                   "markedVertexIndex 2 markedEdgeIndex 5 markedFacetIndex 1"));
  auto* geom = scene.get<Cubical_gaussian_map_geo>("G");
  geom->clean();
  const Marks marks = marks_of(geom->get_cgm());
  EXPECT_EQ(marks.facets, 1u);    // a cube facet's normal lies inside one cube face
  EXPECT_EQ(marks.vertices, 3u);  // a cube vertex's dual face spans three cube faces
  EXPECT_GE(marks.halfedges, 2u); // an arc, in pieces on the faces it crosses
}

// Every edge index marks one arc: the pieces of one great-circle arc.
TEST_F(Cgm_node, EveryEdgeIndexMarksAnArc)
{
  for (unsigned edge = 0; edge < 12; ++edge) {
    Loaded_scene scene(fixture_scene("G", "cube", "markedEdgeIndex " + std::to_string(edge)));
    auto* geom = scene.get<Cubical_gaussian_map_geo>("G");
    geom->clean();
    const Marks marks = marks_of(geom->get_cgm());
    EXPECT_GE(marks.halfedges, 2u) << edge;
    EXPECT_LE(marks.halfedges, 8u) << edge;
  }
}

// Indices at or beyond the counts mark nothing and are clamped; the
// triggers wrap at the counts, so the mark cycles through every facet.
TEST_F(Cgm_node, IndicesClampAndTriggersWrap)
{
  Loaded_scene scene(fixture_scene("G", "cube",
                                   "markedVertexIndex 99 markedEdgeIndex 99 markedFacetIndex 99"));
  auto* geom = scene.get<Cubical_gaussian_map_geo>("G");
  geom->clean();
  EXPECT_EQ(geom->get_marked_vertex_index(), 8u);
  EXPECT_EQ(geom->get_marked_edge_index(), 12u);
  EXPECT_EQ(geom->get_marked_facet_index(), 6u);
  const Marks none = marks_of(geom->get_cgm());
  EXPECT_EQ(none.facets + none.vertices + none.halfedges, 0u);

  const std::vector<std::pair<unsigned, unsigned (Cubical_gaussian_map_geo::*)() const>> triggers = {
    {Cubical_gaussian_map_geo::INCREASE_FACET_INDEX, &Cubical_gaussian_map_geo::get_marked_facet_index},
    {Cubical_gaussian_map_geo::INCREASE_EDGE_INDEX, &Cubical_gaussian_map_geo::get_marked_edge_index},
    {Cubical_gaussian_map_geo::INCREASE_VERTEX_INDEX, &Cubical_gaussian_map_geo::get_marked_vertex_index}};
  const unsigned counts[] = {6, 12, 8};
  for (unsigned t = 0; t < triggers.size(); ++t) {
    VESK::Field* trigger = geom->add_field(triggers[t].first);
    ASSERT_NE(trigger, nullptr);
    trigger->cascade();
    EXPECT_EQ((geom->*triggers[t].second)(), 0u) << t;  // from the count itself
    EXPECT_TRUE(geom->is_dirty());
    for (unsigned i = 1; i < counts[t]; ++i) trigger->cascade();
    EXPECT_EQ((geom->*triggers[t].second)(), counts[t] - 1) << t;
    trigger->cascade();
    EXPECT_EQ((geom->*triggers[t].second)(), 0u) << t;  // count - 1 wraps to 0
  }
  geom->clean();
  const Marks marks = marks_of(geom->get_cgm());
  EXPECT_EQ(marks.facets, 1u);
  EXPECT_EQ(marks.vertices, 3u);
}

// A route from another node's output steps the mark to another facet.
TEST_F(Cgm_node, RoutedTriggerMovesTheMark)
{
  Loaded_scene scene(fixture_scene("G", "cube", "drawMarkedFacet TRUE") +
                     fixture_scene("S", "tetrahedron") +
                     "ROUTE S.trueDrawDual TO G.increaseFacetIndex\n");
  auto* geom = scene.get<Cubical_gaussian_map_geo>("G");
  auto* source = scene.get<Cubical_gaussian_map_geo>("S");
  geom->clean();
  Point_3 before, after;
  auto marked_normal = [&](Point_3& out) {
    for (unsigned f = 0; f < 6; ++f) {
      const Map::Arrangement& arr = geom->get_cgm().arrangement(f);
      for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v)
        if (v->is_real() && v->marked()) out = Map::to_3d(v->point(), f);
    }
  };
  marked_normal(before);
  source->set_draw_dual(true);
  EXPECT_EQ(geom->get_marked_facet_index(), 1u);
  EXPECT_TRUE(geom->is_dirty());
  geom->clean();
  marked_normal(after);
  EXPECT_NE(before, after);
}

// draw_changed -----------------------------------------------------------------

TEST_F(Cgm_node, DrawDualCascadesTheOutputs)
{
  // Each output is routed into a probe's drawDual.
  Loaded_scene scene(fixture_scene("G", "cube") + fixture_scene("P", "cube") +
                     fixture_scene("U", "cube") + fixture_scene("Q", "cube") +
                     "ROUTE G.trueDrawPrimal TO P.drawDual\n"
                     "ROUTE G.trueDrawDual TO Q.drawDual\n"
                     "ROUTE G.trueDrawDualUnfolded TO U.drawDual\n");
  auto* geom = scene.get<Cubical_gaussian_map_geo>("G");
  auto* p = scene.get<Cubical_gaussian_map_geo>("P");
  auto* q = scene.get<Cubical_gaussian_map_geo>("Q");
  auto* u = scene.get<Cubical_gaussian_map_geo>("U");
  geom->set_draw_dual(true);
  EXPECT_TRUE(q->is_draw_dual());
  EXPECT_FALSE(u->is_draw_dual());  // not unfolded
  EXPECT_FALSE(p->is_draw_dual());
  geom->set_draw_dual(false);
  EXPECT_TRUE(p->is_draw_dual());   // trueDrawPrimal carried true
  geom->set_draw_dual_unfolded(true);
  geom->set_draw_dual(true);
  EXPECT_TRUE(u->is_draw_dual());
}

// Bounds ------------------------------------------------------------------------

struct Bound_case {
  const char* name;
  const char* extra;
  float x, y, radius;
};

void PrintTo(const Bound_case& c, std::ostream* os) { *os << c.name; }

class Cgm_node_bound : public ::testing::TestWithParam<Bound_case> {
protected:
  static void SetUpTestSuite() { VESK::exgeo_init(); }
};

TEST_P(Cgm_node_bound, EnclosesWhatIsDrawn)
{
  const Bound_case& c = GetParam();
  Loaded_scene scene(fixture_scene("G", "cube", c.extra));
  auto* geom = scene.get<Cubical_gaussian_map_geo>("G");
  bool changed;
  const VESK::Sphere_bound* bound = geom->get_sphere_bound(changed);
  EXPECT_NEAR(bound->get_center()[0], c.x, 1e-5);
  EXPECT_NEAR(bound->get_center()[1], c.y, 1e-5);
  EXPECT_NEAR(bound->get_center()[2], 0, 1e-5);
  EXPECT_NEAR(bound->get_radius(), c.radius, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
  Table, Cgm_node_bound,
  ::testing::Values(Bound_case{"Primal", "", 0, 0, std::sqrt(3.0f)},
                    Bound_case{"Dual", "drawDual TRUE", 0, 0, std::sqrt(3.0f)},
                    Bound_case{"DualScaled", "drawDual TRUE dualScale 2", 0, 0, 2 * std::sqrt(3.0f)},
                    // The cross spans [0, 8] x [0, 6].
                    Bound_case{"Unfolded", "drawDual TRUE drawDualUnfolded TRUE", 4, 3, std::sqrt(17.0f)},
                    Bound_case{"UnfoldedScaled", "drawDual TRUE drawDualUnfolded TRUE dualScale 0.5",
                               2, 1.5f, 0.5f * std::sqrt(17.0f)}),
  [](const ::testing::TestParamInfo<Bound_case>& info) { return std::string(info.param.name); });

// Reversed coordinate indices ---------------------------------------------------

struct Reverse_case {
  const char* name;
  std::vector<long> before;  // the node's list
  std::vector<long> given;
  std::vector<long> after;
};

void PrintTo(const Reverse_case& c, std::ostream* os) { *os << c.name; }

class Cgm_node_reverse : public ::testing::TestWithParam<Reverse_case> {};

VESK::Array<unsigned>* make_list(const std::vector<long>& entries)
{
  auto* list = new VESK::Array<unsigned>;
  list->resize(static_cast<unsigned>(entries.size()));
  for (unsigned i = 0; i < entries.size(); ++i)
    (*list)[i] = entries[i] < 0 ? VESK::Geo_set::s_terminator : unsigned(entries[i]);
  return list;
}

TEST_P(Cgm_node_reverse, ReversesFacetsAndTheirOrder)
{
  const Reverse_case& c = GetParam();
  Loaded_scene scene(fixture_scene("G", "cube"));
  auto* geom = scene.get<Cubical_gaussian_map_geo>("G");
  if (!c.before.empty()) {
    std::unique_ptr<VESK::Array<unsigned>> before(make_list(c.before));
    // Reversing a reversed list gives the list itself.
    std::vector<long> reversed(c.before.rbegin() + 1, c.before.rend());
    reversed.push_back(-1);
    std::unique_ptr<VESK::Array<unsigned>> rev(make_list(reversed));
    geom->set_reverse_coord_indices(*rev);
  }
  std::unique_ptr<VESK::Array<unsigned>> given(make_list(c.given));
  geom->set_reverse_coord_indices(*given);
  std::vector<long> result;
  for (unsigned i : geom->get_coord_indices())
    result.push_back(i == VESK::Geo_set::s_terminator ? -1 : long(i));
  EXPECT_EQ(result, c.after);
  long facets = 0;
  for (long i : c.after) facets += i < 0;
  EXPECT_EQ(geom->get_num_primitives(), unsigned(facets));
}

INSTANTIATE_TEST_SUITE_P(
  Table, Cgm_node_reverse,
  ::testing::Values(
    Reverse_case{"TwoTriangles", {}, {0, 1, 2, -1, 3, 4, 5, -1}, {5, 4, 3, -1, 2, 1, 0, -1}},
    Reverse_case{"WithoutLastTerminator", {}, {0, 1, 2, -1, 3, 4, 5}, {5, 4, 3, -1, 2, 1, 0, -1}},
    Reverse_case{"EmptyChangesNothing", {0, 1, 2, -1}, {}, {0, 1, 2, -1}}),
  [](const ::testing::TestParamInfo<Reverse_case>& info) { return std::string(info.param.name); });

// Sums and their operands ---------------------------------------------------

// An operand rebuilt after the sum was made leaves the sum intact (the sum
// holds its own records), and an invalidated sum follows the new operand.
TEST_F(Cgm_node, SumSurvivesItsOperandsRebuilding)
{
  Loaded_scene scene(fixture_scene("A", "cube") + fixture_scene("B", "octahedron") +
                     shape("DEF MINK veskCubicalGaussianMap { geometries [USE A, USE B] }"));
  auto* a = scene.get<Cubical_gaussian_map_geo>("A");
  auto* mink = scene.get<Cubical_gaussian_map_geo>("MINK");
  const std::string first = stat_of(*mink);
  a->clear();
  a->clean();
  a->clear();  // left empty
  EXPECT_EQ(stat_of(*mink).substr(first.find("Arrangement")), first.substr(first.find("Arrangement")));
  expect_valid(mink->get_cgm());
  VESK::Field* invalidate = mink->add_field("invalidate");
  ASSERT_NE(invalidate, nullptr);
  invalidate->cascade();
  EXPECT_TRUE(mink->is_dirty());
  const std::string again = stat_of(*mink);  // cleans the operand first
  EXPECT_FALSE(a->is_dirty());
  EXPECT_EQ(polyhedron_counts(again), polyhedron_counts(first));
}

// A refused operand dragged on: each new input is refused again, but the
// operand and the sum say so once an episode, until the operand builds again.
TEST_F(Cgm_node, ReportsARefusalOnceUntilItBuildsAgain)
{
  Loaded_scene scene(fixture_scene("A", "cube") + fixture_scene("B", "octahedron") +
                     shape("DEF MINK veskCubicalGaussianMap { geometries [USE A, USE B] }"));
  auto* a = scene.get<Cubical_gaussian_map_geo>("A");
  auto* mink = scene.get<Cubical_gaussian_map_geo>("MINK");
  VESK::Coord_array& points = *a->get_coord_array();
  VESK::Vector3f centre(0, 0, 0);
  for (unsigned i = 0; i < points.size(); ++i) centre.add(points[i]);
  centre.scale(1.0f / points.size());
  const VESK::Vector3f corner = points[0];
  // Corner 0 pulled towards the centre by t: a dent for t < 1, the cube for t = 1.
  auto rebuild = [&](float t) {
    VESK::Vector3f moved;
    moved.sub(corner, centre);
    moved.scale(t);
    points[0].add(centre, moved);
    a->clear();
    mink->clear();
    mink->clean();  // cleans the operand first
    return a->get_num_vertices();
  };
  Cerr_capture err;
  for (int episode = 0; episode < 2; ++episode) {
    for (float t : {0.5f, 0.45f, 0.4f, 0.35f}) EXPECT_EQ(rebuild(t), 0u) << t;
    EXPECT_TRUE(mink->is_empty());
    EXPECT_EQ(rebuild(1), 8u);
    EXPECT_FALSE(mink->is_empty());
  }
  const std::vector<std::string> lines = vesk_test::lines(err.str());
  ASSERT_EQ(lines.size(), 4u) << err.str();
  EXPECT_EQ(lines[0].substr(lines[0].size() - 4), " (A)") << lines[0];
  EXPECT_EQ(lines[1], "Polyhedral_cgm::minkowski_sum(): empty operand (first)");
  EXPECT_EQ(lines[2], lines[0]);
  EXPECT_EQ(lines[3], lines[1]);
}

// Rebuilding only what changed ----------------------------------------------

// A change made to a loaded cube before it is cleared and cleaned again.
struct Rebuild_case {
  const char* name;
  void (*change)(Cubical_gaussian_map_geo& node);
  bool rebuilt;
  float radius;  // of the primal bound afterwards
  void (*change_after_clear)(Cubical_gaussian_map_geo& node) = nullptr;
};

void PrintTo(const Rebuild_case& c, std::ostream* os) { *os << c.name; }

class Cgm_node_rebuild : public ::testing::TestWithParam<Rebuild_case> {
protected:
  static void SetUpTestSuite() { VESK::exgeo_init(); }
};

// A cleared node whose inputs did not change takes its last build back; any
// change of the coordinate values (in place too), the index list or a marked
// index builds again, and the new map follows the new input. A change made
// after clear() counts as well, and one undone after clear() still leaves a
// built map (clear() frees the map of inputs that changed already).
TEST_P(Cgm_node_rebuild, OnlyWhenTheInputChanged)
{
  const Rebuild_case& c = GetParam();
  Loaded_scene scene(fixture_scene("G", "cube"));
  auto* geom = scene.get<Cubical_gaussian_map_geo>("G");
  ASSERT_NE(geom, nullptr);
  const std::string first = stat_of(*geom);
  const unsigned long serial = geom->get_build_serial();
  EXPECT_NE(serial, 0u);
  c.change(*geom);
  geom->clear();
  EXPECT_TRUE(geom->is_empty());
  if (c.change_after_clear) c.change_after_clear(*geom);
  geom->clean();
  EXPECT_FALSE(geom->is_empty());
  EXPECT_EQ(geom->get_build_serial() != serial, c.rebuilt);
  expect_valid(geom->get_cgm());
  EXPECT_EQ(polyhedron_counts(stat_of(*geom)), (Counts{8, 12, 6}));
  bool changed;
  EXPECT_NEAR(geom->get_sphere_bound(changed)->get_radius(), c.radius, 1e-5);
}

void scale_in_place(Cubical_gaussian_map_geo& node, float factor)
{
  VESK::Coord_array& coords = *node.get_coord_array();
  for (unsigned i = 0; i < coords.size(); ++i) coords[i].scale(factor);
}

INSTANTIATE_TEST_SUITE_P(
  Table, Cgm_node_rebuild,
  ::testing::Values(
    Rebuild_case{"Nothing", [](Cubical_gaussian_map_geo&) {}, false, std::sqrt(3.0f)},
    // Written through the non-const accessor (counted as a change), same values.
    Rebuild_case{"SameValuesWritten", [](Cubical_gaussian_map_geo& n) { scale_in_place(n, 1); },
                 false, std::sqrt(3.0f)},
    Rebuild_case{"CoordinatesScaledInPlace",
                 [](Cubical_gaussian_map_geo& n) { scale_in_place(n, 2); }, true,
                 2 * std::sqrt(3.0f)},
    Rebuild_case{"CoordinatesScaledAfterClear", [](Cubical_gaussian_map_geo&) {}, true,
                 2 * std::sqrt(3.0f), [](Cubical_gaussian_map_geo& n) { scale_in_place(n, 2); }},
    Rebuild_case{"CoordinatesScaledAndRestoredAfterClear",
                 [](Cubical_gaussian_map_geo& n) { scale_in_place(n, 2); }, true, std::sqrt(3.0f),
                 [](Cubical_gaussian_map_geo& n) { scale_in_place(n, 0.5f); }},
    Rebuild_case{"MarkedFacetIndex",
                 [](Cubical_gaussian_map_geo& n) { n.set_marked_facet_index(3); }, true,
                 std::sqrt(3.0f)},
    // The same facets, each started at its second corner.
    Rebuild_case{"IndexListRotated",
                 [](Cubical_gaussian_map_geo& n) {
                   const VESK::Array<unsigned>& old = n.get_coord_indices();
                   VESK::Array<unsigned> turned;
                   turned.resize(old.size());
                   unsigned begin = 0;
                   for (unsigned i = 0; i < old.size(); ++i) {
                     if (old[i] != Cubical_gaussian_map_geo::s_terminator) continue;
                     for (unsigned k = begin; k < i; ++k) turned[k] = old[k + 1 < i ? k + 1 : begin];
                     turned[i] = old[i];
                     begin = i + 1;
                   }
                   // Reversed twice: the rotated list itself.
                   n.set_reverse_coord_indices(turned);
                   VESK::Array<unsigned> reversed;
                   reversed.resize(turned.size());
                   for (unsigned i = 0; i < turned.size(); ++i) reversed[i] = n.get_coord_indices()[i];
                   n.set_reverse_coord_indices(reversed);
                 },
                 true, std::sqrt(3.0f)}),
  [](const ::testing::TestParamInfo<Rebuild_case>& info) { return std::string(info.param.name); });

// Cleaning a clean node, or one cleared twice, builds nothing; exact points
// changed in place are a change.
TEST_F(Cgm_node, ExactPointsChangedInPlaceRebuild)
{
  Loaded_scene scene(shape("DEF G veskCubicalGaussianMap { coord ExactCoordinate { ratPoint "
                           "\"0 0 0  1 0 0  0 1 0  0 0 1\" } coordIndex [0 2 1 -1 0 1 3 -1 "
                           "0 3 2 -1 1 2 3 -1] }\n"));
  auto* geom = scene.get<Cubical_gaussian_map_geo>("G");
  ASSERT_NE(geom, nullptr);
  EXPECT_EQ(polyhedron_counts(stat_of(*geom)), (Counts{4, 6, 4}));
  const unsigned long serial = geom->get_build_serial();
  geom->clean();
  geom->clear();
  geom->clear();
  geom->clean();
  EXPECT_EQ(geom->get_build_serial(), serial);

  auto* coords = dynamic_cast<VESK::Exact_coord_array*>(geom->get_coord_array());
  ASSERT_NE(coords, nullptr);
  std::vector<VESK::Exact_point>& exact = coords->get_exact_points();
  exact[3] = VESK::Exact_point(0, 0, 3);  // the float points stay as they were
  geom->clear();
  geom->clean();
  EXPECT_NE(geom->get_build_serial(), serial);
  bool found = false;
  for (unsigned f = 0; f < 6; ++f)
    for (auto face = geom->get_cgm().arrangement(f).faces_begin();
         face != geom->get_cgm().arrangement(f).faces_end(); ++face)
      if (!face->is_unbounded() && face->point() == exact[3]) found = true;
  EXPECT_TRUE(found);
}

// A sum builds again only when an operand did: an operand cleared but
// unchanged keeps its build, and so does the invalidated sum; one changed
// after the sum was cleared is a change too.
TEST_F(Cgm_node, SumRebuildsOnlyAfterAnOperandDid)
{
  Loaded_scene scene(fixture_scene("A", "cube") + fixture_scene("B", "octahedron") +
                     shape("DEF MINK veskCubicalGaussianMap { geometries [USE A, USE B] }"));
  auto* a = scene.get<Cubical_gaussian_map_geo>("A");
  auto* mink = scene.get<Cubical_gaussian_map_geo>("MINK");
  ASSERT_NE(mink, nullptr);
  const Counts counts = polyhedron_counts(stat_of(*mink));
  const unsigned long serial = mink->get_build_serial();
  bool changed;
  const float radius = mink->get_sphere_bound(changed)->get_radius();

  a->clear();
  mink->clear();
  mink->clean();
  EXPECT_EQ(mink->get_build_serial(), serial);
  EXPECT_FALSE(a->is_dirty());

  scale_in_place(*a, 2);
  a->clear();
  mink->clear();
  EXPECT_EQ(polyhedron_counts(stat_of(*mink)), counts);
  EXPECT_NE(mink->get_build_serial(), serial);
  expect_valid(mink->get_cgm());
  // Cube [-2, 2]^3 plus the octahedron: the corners (2, 2, 2) + a vertex.
  EXPECT_GT(mink->get_sphere_bound(changed)->get_radius(), radius + 1.5f);

  // The sum cleared while its operand was still unchanged, the operand
  // changed afterwards: the sum follows it all the same.
  mink->clear();
  a->clear();
  scale_in_place(*a, 0.5f);
  EXPECT_EQ(polyhedron_counts(stat_of(*mink)), counts);
  expect_valid(mink->get_cgm());
  EXPECT_NEAR(mink->get_sphere_bound(changed)->get_radius(), radius, 1e-5);
}

// The maps of rebuilt nodes are emptied and built into again, by whichever
// node is cleared next (a sum's old map may serve an operand): every
// rebuild still gives the map of its own input, checked against the hull
// of the operands' current points.
TEST_F(Cgm_node, RebuildsFollowTheirInputsWhileMapsAreReused)
{
  const Polytope prism = vesk_test::fixture("prism");
  const Polytope octahedron = vesk_test::fixture("octahedron");
  Loaded_scene scene(shape(node_text("A", prism)) + shape(node_text("B", octahedron)) +
                     shape("DEF MINK veskCubicalGaussianMap { geometries [USE A, USE B] }"));
  auto* a = scene.get<Cubical_gaussian_map_geo>("A");
  auto* b = scene.get<Cubical_gaussian_map_geo>("B");
  auto* mink = scene.get<Cubical_gaussian_map_geo>("MINK");
  ASSERT_NE(mink, nullptr);
  bool changed;
  const float radius = a->get_sphere_bound(changed)->get_radius();
  // Powers of two: the scaled floats are exact.
  const float factors[] = {2.0f, 0.25f, 4.0f, 0.5f};
  float scale = 1.0f;
  for (float factor : factors) {
    scale *= factor;
    scale_in_place(*a, factor);
    a->clear();
    b->clear();
    mink->clear();
    std::vector<Point_3> points;
    for (const Point_3& p : prism.points)
      points.push_back(Point_3(scale * p.x(), scale * p.y(), scale * p.z()));
    EXPECT_EQ(polyhedron_counts(stat_of(*mink)),
              vesk_test::hull_counts(vesk_test::pairwise_sums(points, octahedron.points)))
      << "scale " << scale;
    expect_valid(mink->get_cgm());
    EXPECT_EQ(polyhedron_counts(stat_of(*a)), vesk_test::hull_counts(points)) << "scale " << scale;
    expect_valid(a->get_cgm());
    EXPECT_NEAR(a->get_sphere_bound(changed)->get_radius(), scale * radius, 1e-5f * scale);
    EXPECT_EQ(polyhedron_counts(stat_of(*b)), vesk_test::hull_counts(octahedron.points));
  }
}

// Export ------------------------------------------------------------------------

// The vertex counts of the six "# Arrangement i" blocks.
std::vector<unsigned> exported_vertex_counts(const std::string& text)
{
  std::vector<unsigned> counts;
  std::istringstream in(text);
  std::string line;
  int block = -1;
  bool next_is_count = false;
  while (std::getline(in, line)) {
    if (line.rfind("# Arrangement ", 0) == 0) {
      EXPECT_EQ(line, "# Arrangement " + std::to_string(++block));
      continue;
    }
    if (next_is_count) {
      counts.push_back(unsigned(std::stoul(line)));
      next_is_count = false;
    }
    else if (line == "# number_of_vertices") next_is_count = true;
  }
  EXPECT_EQ(block, 5);
  return counts;
}

TEST_F(Cgm_node, ExportWritesTheSixArrangements)
{
  Loaded_scene scene(fixture_scene("G", "octahedron"));
  auto* geom = scene.get<Cubical_gaussian_map_geo>("G");
  VESK::Field* trigger = geom->add_field(Cubical_gaussian_map_geo::EXPORT);
  {
    // Not cleaned first: a dirty node writes what it has, six empty arrangements.
    Stream_capture out(std::cout);
    trigger->cascade();
    EXPECT_EQ(exported_vertex_counts(out.str()), std::vector<unsigned>(6, 0u)) << out.str();
    EXPECT_TRUE(geom->is_dirty());
  }
  const std::string stat = stat_of(*geom);
  Stream_capture out(std::cout);
  trigger->cascade();
  const std::vector<unsigned> counts = exported_vertex_counts(out.str());
  ASSERT_EQ(counts.size(), 6u);
  for (unsigned i = 0; i < 6; ++i)
    EXPECT_NE(stat.find("Arrangement " + std::to_string(i) + ", no. vertices: " +
                        std::to_string(counts[i]) + ","),
              std::string::npos)
      << i << "\n" << stat;
  EXPECT_EQ(out.str().compare(0, 16, "# Arrangement 0\n"), 0);
}

} // namespace
