#ifndef VESK_TEST_CGM_ORACLE_H
#define VESK_TEST_CGM_ORACLE_H

// Test helpers for the cubical Gaussian maps: building maps from small
// polytopes, and checking a map against CGAL's convex hull of the points it
// should be the map of.

#include "exact/Exact_polyhedral_cgm.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vesk_test {

typedef VESK::Exact_kernel K;
typedef K::FT FT;
typedef K::Point_3 Point_3;
typedef K::Vector_3 Vector_3;
typedef VESK::Exact_polyhedral_cgm Cgm;

/// A polytope given as the builder takes it: coordinates and a -1-terminated
/// index list of outward-oriented facets.
struct Polytope {
  std::vector<Point_3> points;
  std::vector<int> indices;
};

/// Primal counts of a map or of a hull.
struct Counts {
  unsigned vertices;
  unsigned edges;
  unsigned facets;
  bool operator==(const Counts& o) const
  { return vertices == o.vertices && edges == o.edges && facets == o.facets; }
};
std::ostream& operator<<(std::ostream& out, const Counts& c);

/// Builds the map of a polytope; an empty map when the input is rejected.
std::unique_ptr<Cgm> build_cgm(const Polytope& polytope);
/// The Minkowski sum of two maps.
std::unique_ptr<Cgm> sum_cgm(const Cgm& a, const Cgm& b);
/// The primal counts of a map.
Counts map_counts(Cgm& cgm);

/// The primal counts of the convex hull of points (CGAL), coplanar facets
/// merged and points inside facets or edges dropped.
Counts hull_counts(const std::vector<Point_3>& points);
/// The extreme points of the convex hull of points (CGAL): points inside
/// its facets or edges dropped.
std::set<Point_3> hull_vertices(const std::vector<Point_3>& points);
/// The convex hull of points (CGAL), its facets triangulated.
Polytope hull_polytope(const std::vector<Point_3>& points);
/// The points a + b for every pair.
std::vector<Point_3> pairwise_sums(const std::vector<Point_3>& a, const std::vector<Point_3>& b);
/// Random points on a sphere of radius 1 with double coordinates.
std::vector<Point_3> random_sphere_points(unsigned n, unsigned seed);
/// The integer points on the sphere of squared radius r2.
std::vector<Point_3> integer_sphere_points(int r2);

/// The 3D point of a map vertex on its cube face.
Point_3 point_on_cube(const Cgm::Vertex_const_handle& v);
/// A direction scaled so that its largest absolute coordinate is 1.
Point_3 onto_cube(const Vector_3& n);

/// Checks a map against CGAL's convex hull of \p points: counts, vertex
/// set, facet normals, the point of every face, Euler's formula and the
/// links between the cube faces.
void expect_map_of(Cgm& cgm, const std::vector<Point_3>& points);
/// Checks the links between cube faces, the validity of the six
/// arrangements and that every face has its point.
void expect_well_formed(const Cgm& cgm);

}

#endif

namespace vesk_test {

/// The small polytopes of the tests, by name: "cube", "octahedron",
/// "tetrahedron", "prism" (a triangular prism whose side normals are off the
/// face centres, one on a cube edge), "turned box" (a box turned 45 degrees
/// about z), "triangulated box" (the cube, each square cut in two).
Polytope fixture(const std::string& name);

}
