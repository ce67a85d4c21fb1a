// Cubical Gaussian maps of convex polytopes with small integer coordinates,
// and of the sums of pairs of them, checked against CGAL's exact hull. Such
// polytopes have many facet normals on cube edges and at cube corners; the
// random ones are made to have some by construction.

#include "exact/Cgm_oracle.h"

#include "support/Cerr_capture.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

using vesk_test::Cgm;
using vesk_test::Counts;
using vesk_test::FT;
using vesk_test::Point_3;
using vesk_test::Polytope;
using vesk_test::Vector_3;

std::vector<Point_3> parse_points(const std::string& text)
{
  // "x y z | x y z | ..."
  std::vector<Point_3> points;
  std::istringstream in(text);
  int x, y, z;
  std::string bar;
  while (in >> x >> y >> z) {
    points.emplace_back(x, y, z);
    in >> bar;
  }
  return points;
}

std::string describe(const std::vector<Point_3>& points)
{
  std::ostringstream out;
  for (const Point_3& p : points) out << p << " | ";
  return out.str();
}

// Vertex sets whose maps once crashed or came out wrong; the counts are
// those of the exact hull.
struct Reproducer_case {
  const char* name;
  const char* points;
  Counts counts;
};

class CgmReproducer : public testing::TestWithParam<Reproducer_case> {};

TEST_P(CgmReproducer, GivesTheCountsOfTheHull)
{
  const std::vector<Point_3> points = parse_points(GetParam().points);
  const Polytope polytope = vesk_test::hull_polytope(points);
  std::unique_ptr<Cgm> cgm;
  {
    vesk_test::Stream_capture capture;
    cgm = vesk_test::build_cgm(polytope);
    EXPECT_EQ("", capture.str());
  }
  EXPECT_EQ(GetParam().counts, vesk_test::map_counts(*cgm));
  vesk_test::expect_map_of(*cgm, points);
  // And as an operand, with a cube and with itself.
  const Polytope cube = vesk_test::fixture("cube");
  std::unique_ptr<Cgm> cube_map = vesk_test::build_cgm(cube);
  std::unique_ptr<Cgm> sum = vesk_test::sum_cgm(*cgm, *cube_map);
  vesk_test::expect_map_of(*sum, vesk_test::pairwise_sums(points, cube.points));
  std::unique_ptr<Cgm> twice = vesk_test::sum_cgm(*cgm, *cgm);
  vesk_test::expect_map_of(*twice, vesk_test::pairwise_sums(points, points));
}

INSTANTIATE_TEST_SUITE_P(
  Reproducers, CgmReproducer,
  testing::Values(
    Reproducer_case{"Tetrahedron", "1 -1 -2 | 2 -1 -3 | -2 3 3 | -3 3 3", {4, 6, 4}},
    Reproducer_case{"FiveVertices", "-1 -1 -3 | 1 -1 3 | 1 1 3 | 1 1 -3 | 1 3 -1", {5, 8, 5}},
    Reproducer_case{"EightVertices",
                    "-1 0 1 | 2 0 -2 | 0 -2 -2 | -3 0 -1 | 2 1 -3 | 2 0 1 | 2 3 0 | -3 2 1",
                    {8, 17, 11}},
    Reproducer_case{"SevenVertices", "1 -3 3 | 0 -3 0 | 1 1 -3 | 1 -3 -1 | -3 1 -1 | 3 0 3 | -3 -1 1",
                    {7, 14, 9}}),
  [](const testing::TestParamInfo<Reproducer_case>& info) { return info.param.name; });

// The facet normals of a polytope that lie on a cube edge (two largest
// absolute coordinates equal) and at a cube corner (all three equal).
struct Normal_kinds {
  bool on_edge = false;
  bool at_corner = false;
};

Normal_kinds normal_kinds(const Polytope& polytope)
{
  Normal_kinds kinds;
  const std::vector<int>& indices = polytope.indices;
  for (std::size_t i = 0; i + 3 < indices.size() + 1; ) {
    const Point_3& p = polytope.points[indices[i]];
    const Point_3& q = polytope.points[indices[i + 1]];
    const Point_3& r = polytope.points[indices[i + 2]];
    const Point_3 n = vesk_test::onto_cube(CGAL::cross_product(q - p, r - q));
    int extreme = 0;
    for (int j = 0; j < 3; ++j) extreme += (CGAL::abs(n[j]) == FT(1));
    if (extreme == 2) kinds.on_edge = true;
    if (extreme == 3) kinds.at_corner = true;
    while (indices[i] != -1) ++i;
    ++i;
  }
  return kinds;
}

// A random polytope with coordinates in -3..3. Every other one has a facet
// in a plane whose normal is a cube-edge or cube-corner direction: three
// lattice points of that plane and the other points behind it.
class Lattice_polytopes {
public:
  explicit Lattice_polytopes(unsigned seed) : m_random(seed) {}

  std::vector<Point_3> next(bool planted)
  {
    for (;;) {
      std::vector<Point_3> points;
      if (planted) plant(points);
      const int extra = coordinate(1, 6);
      const Vector_3 n = m_normal;
      while (static_cast<int>(points.size()) < (planted ? 3 : 0) + extra) {
        const Point_3 p(coordinate(-3, 3), coordinate(-3, 3), coordinate(-3, 3));
        if (!planted || n * (p - CGAL::ORIGIN) < m_offset) points.push_back(p);
      }
      if (spans_space(points)) return points;
    }
  }

private:
  int coordinate(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

  void plant(std::vector<Point_3>& points)
  {
    for (;;) {
      // An edge direction (one zero) or a corner direction, random signs.
      int n[3];
      for (int& c : n) c = coordinate(0, 1) ? 1 : -1;
      if (coordinate(0, 1)) n[coordinate(0, 2)] = 0;
      m_normal = Vector_3(n[0], n[1], n[2]);
      const Point_3 anchor(coordinate(-3, 3), coordinate(-3, 3), coordinate(-3, 3));
      m_offset = m_normal * (anchor - CGAL::ORIGIN);
      std::vector<Point_3> plane;
      for (int x = -3; x <= 3; ++x)
        for (int y = -3; y <= 3; ++y)
          for (int z = -3; z <= 3; ++z)
            if (n[0] * x + n[1] * y + n[2] * z == m_offset) plane.emplace_back(x, y, z);
      if (plane.size() < 3) continue;
      for (int tries = 0; tries < 20; ++tries) {
        const Point_3& a = plane[coordinate(0, static_cast<int>(plane.size()) - 1)];
        const Point_3& b = plane[coordinate(0, static_cast<int>(plane.size()) - 1)];
        const Point_3& c = plane[coordinate(0, static_cast<int>(plane.size()) - 1)];
        if (a != b && !CGAL::collinear(a, b, c)) {
          points.assign({a, b, c});
          return;
        }
      }
    }
  }

  static bool spans_space(const std::vector<Point_3>& points)
  {
    for (std::size_t i = 1; i < points.size(); ++i)
      for (std::size_t j = i + 1; j < points.size(); ++j)
        for (std::size_t k = j + 1; k < points.size(); ++k)
          if (!CGAL::coplanar(points[0], points[i], points[j], points[k])) return true;
    return false;
  }

  std::mt19937 m_random;
  Vector_3 m_normal;
  FT m_offset;
};

TEST(CgmLattice, RandomPolytopesAndTheirSumsAgreeWithTheHull)
{
  // Pairs of polytopes (one of each pair planted), each checked, and the
  // sum of every pair. The sanitized build checks the first 40 of them
  // (the same cases), which keeps it within seconds.
#ifdef VESK_SANITIZED_BUILD
  const unsigned pairs = 40;
#else
  const unsigned pairs = 1000;
#endif
  Lattice_polytopes random(20261214);
  unsigned on_edge = 0, at_corner = 0;
  for (unsigned i = 0; i < pairs && !HasFailure(); ++i) {
    std::vector<Point_3> points[2];
    std::unique_ptr<Cgm> maps[2];
    for (unsigned j = 0; j < 2; ++j) {
      points[j] = random.next(j == 0);
      const Polytope polytope = vesk_test::hull_polytope(points[j]);
      const Normal_kinds kinds = normal_kinds(polytope);
      on_edge += kinds.on_edge;
      at_corner += kinds.at_corner;
      SCOPED_TRACE("polytope " + describe(points[j]));
      vesk_test::Stream_capture capture;
      maps[j] = vesk_test::build_cgm(polytope);
      EXPECT_EQ("", capture.str());
      vesk_test::expect_map_of(*maps[j], points[j]);
    }
    SCOPED_TRACE("sum of " + describe(points[0]) + " and " + describe(points[1]));
    std::unique_ptr<Cgm> sum = vesk_test::sum_cgm(*maps[0], *maps[1]);
    vesk_test::expect_map_of(*sum, vesk_test::pairwise_sums(points[0], points[1]));
  }
  // The planted facets alone give about pairs / 2 of each kind.
  EXPECT_GE(on_edge, pairs / 3);
  EXPECT_GE(at_corner, pairs / 3);
}

}
