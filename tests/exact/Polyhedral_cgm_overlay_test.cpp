// The Minkowski sum of two cubical Gaussian maps by per-face overlay,
// checked against counts worked out by hand and against CGAL's convex hull
// of the pairwise vertex sums, in both operand orders.

#include "exact/Cgm_oracle.h"

#include "support/Cerr_capture.h"

#include <gtest/gtest.h>

namespace {

using vesk_test::Cgm;
using vesk_test::Counts;
using vesk_test::Point_3;
using vesk_test::Polytope;

struct Sum_case {
  const char* name;
  const char* first;
  const char* second;
  // Each triple passes Euler's check for a convex polytope, first minus second plus third equals
  // 2; for example, 24 − 48 + 26 = 2 for cube plus octahedron and 14 − 21 + 9 = 2 for cube plus
  // prism.
  Counts counts;
};

// Each instance takes one Sum_case, and the test name comes from its name field through the name
// generator below.
class CgmSum : public testing::TestWithParam<Sum_case> {};

TEST_P(CgmSum, CountsAndHullAgreeInBothOrders)
{
  const Sum_case& c = GetParam();
  // The fixture polytopes are kept beside their maps because the hull check needs their raw points
  // and not only the maps.
  const Polytope a = vesk_test::fixture(c.first), b = vesk_test::fixture(c.second);
  std::unique_ptr<Cgm> ma = vesk_test::build_cgm(a), mb = vesk_test::build_cgm(b);
  // Order 0 sums first plus second and order 1 sums second plus first. Both orders are checked
  // against the same counts and the same point set, because the Minkowski sum does not depend on
  // operand order.
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order);
    // Each pass builds a new result from the same two operand maps, so the second order also tests
    // that the first sum left its operands unchanged.
    std::unique_ptr<Cgm> sum = order ? vesk_test::sum_cgm(*mb, *ma) : vesk_test::sum_cgm(*ma, *mb);
    EXPECT_EQ(c.counts, vesk_test::map_counts(*sum));
    // This checks the map against the convex hull of every sum of a point of a with a point of b.
    vesk_test::expect_map_of(*sum, vesk_test::pairwise_sums(a.points, b.points));
  }
}

// Counts of the sums: a box; the cuboctahedral sum of cube and octahedron;
// prisms over the sums of their polygons (octagon, heptagon, hexagon where a
// prism normal coincides with a turned-box normal on a cube edge); the cube
// and the tetrahedron, whose arcs pass through the cube's normals.
INSTANTIATE_TEST_SUITE_P(
  Fixtures, CgmSum,
  testing::Values(Sum_case{"CubeCube", "cube", "cube", {8, 12, 6}},
                  Sum_case{"CubeOctahedron", "cube", "octahedron", {24, 48, 26}},
                  Sum_case{"OctahedronOctahedron", "octahedron", "octahedron", {6, 12, 8}},
                  Sum_case{"TetrahedronTetrahedron", "tetrahedron", "tetrahedron", {4, 6, 4}},
                  Sum_case{"CubeTetrahedron", "cube", "tetrahedron", {16, 24, 10}},
                  Sum_case{"CubeTurnedBox", "cube", "turned box", {16, 24, 10}},
                  Sum_case{"CubePrism", "cube", "prism", {14, 21, 9}},
                  Sum_case{"PrismTurnedBox", "prism", "turned box", {12, 18, 8}},
                  Sum_case{"TurnedBoxTurnedBox", "turned box", "turned box", {8, 12, 6}},
                  Sum_case{"PrismPrism", "prism", "prism", {6, 9, 5}}),
  [](const testing::TestParamInfo<Sum_case>& info) { return info.param.name; });

TEST(CgmSum, EveryFixturePairAgreesWithTheHull)
{
  // Six names give 36 ordered pairs, self pairs included, so every pair is summed once in each
  // order. Only this test uses the triangulated box.
  const char* names[] = {"cube", "octahedron", "tetrahedron", "prism", "turned box",
                         "triangulated box"};
  for (const char* first : names)
    for (const char* second : names) {
      SCOPED_TRACE(std::string(first) + " + " + second);
      const Polytope a = vesk_test::fixture(first), b = vesk_test::fixture(second);
      std::unique_ptr<Cgm> ma = vesk_test::build_cgm(a), mb = vesk_test::build_cgm(b);
      std::unique_ptr<Cgm> sum = vesk_test::sum_cgm(*ma, *mb);
      vesk_test::expect_map_of(*sum, vesk_test::pairwise_sums(a.points, b.points));
    }
}

TEST(CgmSum, RandomPolytopesAgreeWithTheHullInBothOrders)
{
  // Seeds 1 to 3 for a and 101 to 103 for b make the two random operands differ in each pass, with
  // 14 and 11 points before the hull.
  for (unsigned seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(seed);
    const Polytope a = vesk_test::hull_polytope(vesk_test::random_sphere_points(14, seed));
    const Polytope b = vesk_test::hull_polytope(vesk_test::random_sphere_points(11, 100 + seed));
    std::unique_ptr<Cgm> ma = vesk_test::build_cgm(a), mb = vesk_test::build_cgm(b);
    const std::vector<Point_3> sums = vesk_test::pairwise_sums(a.points, b.points);
    std::unique_ptr<Cgm> ab = vesk_test::sum_cgm(*ma, *mb);
    vesk_test::expect_map_of(*ab, sums);
    std::unique_ptr<Cgm> ba = vesk_test::sum_cgm(*mb, *ma);
    vesk_test::expect_map_of(*ba, sums);
  }
}

TEST(CgmSum, IntegerSpherePolytopes)
{
  // Operands of 9 and 11 integer points.
  const Polytope a = vesk_test::hull_polytope(vesk_test::integer_sphere_points(9));
  const Polytope b = vesk_test::hull_polytope(vesk_test::integer_sphere_points(11));
  std::unique_ptr<Cgm> ma = vesk_test::build_cgm(a), mb = vesk_test::build_cgm(b);
  std::unique_ptr<Cgm> sum = vesk_test::sum_cgm(*ma, *mb);
  vesk_test::expect_map_of(*sum, vesk_test::pairwise_sums(a.points, b.points));
}

TEST(CgmSum, SumOfTwoSumsAgreesWithTheHull)
{
  const Polytope a = vesk_test::fixture("prism"), b = vesk_test::fixture("octahedron");
  const Polytope c = vesk_test::fixture("turned box");
  std::unique_ptr<Cgm> ma = vesk_test::build_cgm(a), mb = vesk_test::build_cgm(b);
  std::unique_ptr<Cgm> mc = vesk_test::build_cgm(c);
  std::unique_ptr<Cgm> ab = vesk_test::sum_cgm(*ma, *mb);
  // A computed sum serves as an operand, so the result map must hold everything sum_cgm reads from
  // a built map.
  std::unique_ptr<Cgm> abc = vesk_test::sum_cgm(*ab, *mc);
  // The reference is the nested pairwise sum: every point of a plus b, plus every point of c.
  vesk_test::expect_map_of(
    *abc, vesk_test::pairwise_sums(vesk_test::pairwise_sums(a.points, b.points), c.points));
}

TEST(CgmSum, SelfSumDoublesPointsAndMarksBothOperands)
{
  for (const char* name : {"prism", "octahedron", "turned box"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<Cgm> m = vesk_test::build_cgm(vesk_test::fixture(name));
    std::unique_ptr<Cgm> copy = vesk_test::build_cgm(vesk_test::fixture(name));
    // The same map as both operands, and a second map with the same data.
    std::unique_ptr<Cgm> twice = vesk_test::sum_cgm(*m, *m);
    // Passing one map as both operands must give the same counts as passing two separate maps with
    // equal data.
    std::unique_ptr<Cgm> twice_again = vesk_test::sum_cgm(*m, *copy);
    EXPECT_EQ(vesk_test::map_counts(*twice), vesk_test::map_counts(*twice_again));
    // Each of the six cube-face arrangements is compared with its counterpart in the self sum.
    for (unsigned f = 0; f < 6; ++f) {
      const Cgm::Arrangement& arr = m->arrangement(f);
      const Cgm::Arrangement& sum = twice->arrangement(f);
      // Adding a map to itself brings in no new arcs, so vertex and edge counts stay as they were.
      EXPECT_EQ(arr.number_of_vertices(), sum.number_of_vertices());
      EXPECT_EQ(arr.number_of_edges(), sum.number_of_edges());
      // Mask 3 sets both operand bits; every halfedge comes from both copies.
      for (auto h = sum.halfedges_begin(); h != sum.halfedges_end(); ++h)
        EXPECT_EQ(3, h->operand_mask());
      // Multisets keep one entry per bounded face, so a repeated point is counted as often as it
      // occurs. Each source point p is expected as 2p: with p = (1, 0, 0), the self sum should
      // show (2, 0, 0).
      std::multiset<Point_3> doubled, points;
      for (auto face = arr.faces_begin(); face != arr.faces_end(); ++face)
        if (!face->is_unbounded())
          doubled.insert(CGAL::ORIGIN + 2 * (face->point() - CGAL::ORIGIN));
      for (auto face = sum.faces_begin(); face != sum.faces_end(); ++face)
        if (!face->is_unbounded()) points.insert(face->point());
      EXPECT_EQ(doubled, points);
      // Real vertices sit at the same places on the cube, since the self sum adds no new arcs.
      std::set<Point_3> real, real_sum;
      for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v)
        if (v->is_real()) real.insert(vesk_test::point_on_cube(v));
      for (auto v = sum.vertices_begin(); v != sum.vertices_end(); ++v)
        if (v->is_real()) real_sum.insert(vesk_test::point_on_cube(v));
      EXPECT_EQ(real, real_sum);
    }
  }
}

TEST(CgmSum, OperandMasksTellTheContributors)
{
  // In cube + octahedron no arc is shared, so every real piece belongs to
  // exactly one operand and square sides to both.
  std::unique_ptr<Cgm> a = vesk_test::build_cgm(vesk_test::fixture("cube"));
  // The second operand is the tetrahedron, so the sum is cube plus tetrahedron.
  std::unique_ptr<Cgm> b = vesk_test::build_cgm(vesk_test::fixture("tetrahedron"));
  std::unique_ptr<Cgm> sum = vesk_test::sum_cgm(*a, *b);
  // Halfedges are counted by operand mask; the assert below keeps the index within 0 to 3.
  unsigned by_mask[4] = {0, 0, 0, 0};
  for (unsigned f = 0; f < 6; ++f)
    for (auto h = sum->arrangement(f).halfedges_begin(); h != sum->arrangement(f).halfedges_end(); ++h) {
      ASSERT_LT(h->operand_mask(), 4);
      ++by_mask[h->operand_mask()];
      // A halfedge next to the unbounded face lies on the border of the cube-face square.
      const bool side = h->face()->is_unbounded() || h->twin()->face()->is_unbounded();
      if (side) EXPECT_EQ(3, h->operand_mask());
      else EXPECT_NE(3, h->operand_mask());
    }
  // No halfedge is without an owner, and each operand owns at least one interior piece of its own.
  EXPECT_EQ(0u, by_mask[0]);
  EXPECT_GT(by_mask[1], 0u);
  EXPECT_GT(by_mask[2], 0u);
}

TEST(CgmSum, EmptyOperandGivesAnEmptyMap)
{
  std::unique_ptr<Cgm> cube = vesk_test::build_cgm(vesk_test::fixture("cube"));
  // A default-built Cgm is the empty operand.
  Cgm empty;
  for (int order = 0; order < 2; ++order) {
    Cgm sum;
    // Filling the result first shows that a refused sum clears an earlier result and does not keep
    // it.
    ASSERT_TRUE(sum.minkowski_sum(*cube, *cube));  // a previous result to discard
    vesk_test::Stream_capture capture;
    // The message names the empty slot: second in order 0, first in order 1.
    EXPECT_FALSE(order ? sum.minkowski_sum(empty, *cube) : sum.minkowski_sum(*cube, empty));
    EXPECT_EQ(std::string("Polyhedral_cgm::minkowski_sum(): empty operand (") +
                (order ? "first" : "second") + ")\n",
              capture.str());
    EXPECT_TRUE(sum.is_empty());
    // After the clear, even corner 0 of face 0 is the default, null handle.
    EXPECT_TRUE(sum.corner_vertex(0, 0) == Cgm::Vertex_handle());
  }
}

TEST(CgmSum, SumIntoAnOperandIsRefusedAndLeavesItWhole)
{
  std::unique_ptr<Cgm> a = vesk_test::build_cgm(vesk_test::fixture("cube"));
  std::unique_ptr<Cgm> b = vesk_test::build_cgm(vesk_test::fixture("octahedron"));
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order);
    vesk_test::Stream_capture capture;
    // In order 0, a is both the result and the first operand; in order 1, b is both the result and
    // the second operand.
    EXPECT_FALSE(order ? b->minkowski_sum(*a, *b) : a->minkowski_sum(*a, *b));
    EXPECT_EQ(std::string("Polyhedral_cgm::minkowski_sum(): result is an operand (") +
                (order ? "second" : "first") + ")\n",
              capture.str());
  }
  // A refused sum leaves each operand mapping its own fixture points.
  vesk_test::expect_map_of(*a, vesk_test::fixture("cube").points);
  vesk_test::expect_map_of(*b, vesk_test::fixture("octahedron").points);
}

TEST(CgmSum, RepeatedSumIntoOneMapResetsIt)
{
  std::unique_ptr<Cgm> a = vesk_test::build_cgm(vesk_test::fixture("cube"));
  std::unique_ptr<Cgm> b = vesk_test::build_cgm(vesk_test::fixture("octahedron"));
  Cgm sum;
  ASSERT_TRUE(sum.minkowski_sum(*a, *a));
  // Starting at −1 makes the check below prove that minkowski_sum wrote a time.
  float seconds = -1.0f;
  ASSERT_TRUE(sum.minkowski_sum(*a, *b, &seconds));
  EXPECT_GE(seconds, 0.0f);
  // Only the second sum's points may remain, so the earlier cube plus cube result must have been
  // reset.
  vesk_test::expect_map_of(sum, vesk_test::pairwise_sums(vesk_test::fixture("cube").points,
                                                         vesk_test::fixture("octahedron").points));
}

}
