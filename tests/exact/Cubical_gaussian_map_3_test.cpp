// The cube-level structure of a cubical Gaussian map: projection of normals,
// face frames, seeding, the static tables checked against the cube's
// geometry, and the plane completion.

#include "exact/Cgm_oracle.h"

#include <gtest/gtest.h>

namespace {

using vesk_test::Cgm;
using vesk_test::FT;
using vesk_test::Point_3;
using vesk_test::Vector_3;
typedef vesk_test::K::Point_2 Point_2;

struct Projection_case {
  const char* name;
  Vector_3 normal;
  Point_3 point;
  std::vector<unsigned> faces;
};

class CgmProjection : public testing::TestWithParam<Projection_case> {};

TEST_P(CgmProjection, ProjectsOntoTheCube)
{
  const Projection_case& c = GetParam();
  Cgm::Projected_normal pn;
  // Each expected point is the normal divided by its largest absolute component: (-4, 1, 2)
  // becomes (-1, 1/4, 1/2), which touches only face 0 (x = -1).
  pn.compute_projection(c.normal);
  EXPECT_EQ(c.point, pn.point());
  unsigned mask = 0;
  // One bit per face, so {3, 4} gives mask 24. The order in which a case lists its faces is never
  // checked; only the mask and the count are compared.
  for (unsigned f : c.faces) mask |= 1u << f;
  EXPECT_EQ(mask, pn.faces_mask());
  EXPECT_EQ(c.faces.size(), pn.num_faces());
}

INSTANTIATE_TEST_SUITE_P(
  Normals, CgmProjection,
  testing::Values(
    Projection_case{"FaceCentre", Vector_3(0, 0, 5), Point_3(0, 0, 1), {5}},
    Projection_case{"NegativeAxis", Vector_3(0, -3, 0), Point_3(0, -1, 0), {1}},
    Projection_case{"Inside", Vector_3(-4, 1, 2), Point_3(-1, FT(1, 4), FT(1, 2)), {0}},
    Projection_case{"CubeEdge", Vector_3(1, 1, 0), Point_3(1, 1, 0), {3, 4}},
    Projection_case{"CubeCorner", Vector_3(1, 1, 1), Point_3(1, 1, 1), {3, 4, 5}},
    Projection_case{"NegativeCorner", Vector_3(-2, 2, -2), Point_3(-1, 1, -1), {0, 4, 2}},
    Projection_case{"TieTakesX", Vector_3(2, -2, 1), Point_3(1, -1, FT(1, 2)), {3, 1}},
    Projection_case{"TieTakesYBeforeZ", Vector_3(1, -3, 3), Point_3(FT(1, 3), -1, 1), {1, 5}},
    Projection_case{"LargestIsZ", Vector_3(1, 2, -4), Point_3(FT(1, 4), FT(1, 2), -1), {2}}),
  [](const testing::TestParamInfo<Projection_case>& info) { return info.param.name; });

TEST(CgmFrames, RoundTripThroughEveryFace)
{
  const Point_2 p(FT(1, 3), FT(-1, 2));
  for (unsigned f = 0; f < 6; ++f) {
    const Point_3 q = Cgm::to_3d(p, f);
    // Faces 0, 1, 2 lie at -1 on x, y, z and faces 3, 4, 5 at +1, so coordinate f % 3 of any
    // mapped point is fixed by f.
    EXPECT_EQ(f < 3 ? FT(-1) : FT(1), q[f % 3]) << "face " << f;
    EXPECT_EQ(p, Cgm::to_2d(q, f)) << "face " << f;
  }
  // Two faces spot-checked against the frame table.
  EXPECT_EQ(Point_3(-1, FT(-1, 2), FT(1, 3)), Cgm::to_3d(p, 0));
  // Face 0 maps (u, v) to (-1, v, u) and face 4 maps (u, v) to (v, 1, u).
  EXPECT_EQ(Point_3(FT(-1, 2), 1, FT(1, 3)), Cgm::to_3d(p, 4));
}

TEST(CgmSeeding, SquaresWithLinkedCorners)
{
  Cgm cgm;
  // Without any polyhedron, seeding leaves each face a bare square: 4 corners, 4 edges as 8
  // halfedges, and the inner and unbounded faces.
  cgm.init_arrangements();
  cgm.process_edges();
  for (unsigned f = 0; f < 6; ++f) {
    const Cgm::Arrangement& arr = cgm.arrangement(f);
    EXPECT_EQ(4u, arr.number_of_vertices());
    EXPECT_EQ(8u, arr.number_of_halfedges());
    EXPECT_EQ(2u, arr.number_of_faces());
    for (auto h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h) EXPECT_FALSE(h->is_real());
    for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
      EXPECT_FALSE(v->is_real());
      Cgm::Vertex_const_handle w = v;
      // A cube corner is shared by three faces, so three steps through the linked copies of a
      // corner lead back to the start.
      for (int i = 0; i < 3; ++i) w = Cgm::adjacent_vertex(w);
      EXPECT_EQ(&*w, &*v);
    }
  }
  EXPECT_EQ(0u, cgm.number_of_edges());
  EXPECT_EQ(0u, cgm.number_of_facets());
}

// For every side of every square, the next copy of the corner at which the
// outer walk ends that side lies in the face across that side.
TEST(CgmTables, NextCornerLiesAcrossTheSideTheOuterWalkEnds)
{
  Cgm cgm;
  cgm.init_arrangements();
  for (unsigned f = 0; f < 6; ++f) {
    // The walk starts at corner 0's outer halfedge and follows next() around the square's
    // boundary.
    Cgm::Halfedge_handle first = Cgm::outer_halfedge(cgm.corner_vertex(f, 0));
    Cgm::Halfedge_handle h = first;
    int sides = 0;
    do {
      const Point_3 a = Cgm::to_3d(h->source()->point(), f);
      const Point_3 b = Cgm::to_3d(h->target()->point(), f);
      unsigned k = 0;
      while (cgm.corner_vertex(f, k) != h->target()) ++k;
      const Cgm::Corner_id next = Cgm::get_next_corner_id(f, k);
      // Both ends of the side must lie on the plane of the neighbouring face, and that face's copy
      // of the corner must map back to the same 3D point b.
      const FT side = next.first < 3 ? FT(-1) : FT(1);
      EXPECT_EQ(side, a[next.first % 3]) << "face " << f << " corner " << k;
      EXPECT_EQ(side, b[next.first % 3]) << "face " << f << " corner " << k;
      EXPECT_EQ(b, Cgm::to_3d(Cgm::get_corner_point(next.second), next.first));
      h = h->next();
      ++sides;
    } while (h != first);
    EXPECT_EQ(4, sides);
  }
}

TEST(CgmTables, EdgeWalksStartAtOppositeEndsOfOneEdge)
{
  std::set<std::pair<unsigned, unsigned> > edges;
  for (unsigned e = 0; e < 12; ++e) {
    const Cgm::Corner_id s0 = Cgm::get_incident_corner_id(e, 0);
    const Cgm::Corner_id s1 = Cgm::get_incident_corner_id(e, 1);
    const Point_3 p0 = Cgm::to_3d(Cgm::get_corner_point(s0.second), s0.first);
    const Point_3 p1 = Cgm::to_3d(Cgm::get_corner_point(s1.second), s1.first);
    EXPECT_NE(p0, p1) << "edge " << e;
    // Both ends lie on both faces, so the segment is the faces' common edge.
    for (const Point_3& p : {p0, p1})
      for (unsigned f : {s0.first, s1.first})
        EXPECT_EQ(f < 3 ? FT(-1) : FT(1), p[f % 3]) << "edge " << e;
    // Storing the face pairs as a min/max pair makes a set of 12 prove that no two edges join the
    // same pair of faces.
    edges.insert(std::minmax(s0.first, s1.first));
  }
  EXPECT_EQ(12u, edges.size());
}

TEST(CgmPlane, CompletesAPointOfThePlane)
{
  const CGAL::Cgm_plane_3<vesk_test::K> plane(1, -1, 2);
  // Both expected points satisfy x - y + 2z = 0. The last argument names the coordinate that is
  // solved for. For index 0, the 2D point supplies y = 1/2 and z = 3, so x = 1/2 - 6 = -11/2.
  EXPECT_EQ(Point_3(1, 1, 0), plane.to_3d(Point_2(1, 1), 2));
  const Point_3 q = plane.to_3d(Point_2(FT(1, 2), 3), 0);
  EXPECT_EQ(Point_3(FT(-11, 2), FT(1, 2), 3), q);
  EXPECT_EQ(CGAL::ON_ORIENTED_BOUNDARY, plane.oriented_side(q));
}

}
