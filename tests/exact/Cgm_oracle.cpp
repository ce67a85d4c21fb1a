/*
 * Builds cubical Gaussian maps from small polytopes and checks them against what CGAL's convex
 * hull of the same points says they should contain. hull_facts reduces a CGAL hull to its extreme
 * points, its distinct facet directions and its primal counts, merging coplanar triangles by
 * comparing their normals after scaling onto the unit cube. expect_map_of runs expect_well_formed
 * on the six arrangements and their cross-face links, then compares every face's point, the real
 * vertices and the counts with those facts. The point generators and fixture supply the inputs,
 * and fixture's facets are oriented outward by oriented.
 */
#include "exact/Cgm_oracle.h"
#include "tests/exact/Cgal_convex_hull.h"

#include <CGAL/Polyhedron_3.h>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

namespace vesk_test {

std::ostream& operator<<(std::ostream& out, const Counts& c)
{
  return out << "{V " << c.vertices << ", E " << c.edges << ", F " << c.facets << "}";
}

std::unique_ptr<Cgm> build_cgm(const Polytope& polytope)
{
  std::unique_ptr<Cgm> cgm(new Cgm);
  VESK::Exact_polyhedral_cgm_initializer initializer(*cgm);
  VESK::Exact_polyhedral_cgm_initializer::Build_surface<VESK::Exact_point_iterator> surface(
    polytope.points.begin(), polytope.points.end(), polytope.points.size(),
    polytope.indices.data(), polytope.indices.data() + polytope.indices.size(), 0,
    polytope.points.size(), 0, 0);
  initializer(surface);
  return cgm;
}

std::unique_ptr<Cgm> sum_cgm(const Cgm& a, const Cgm& b)
{
  std::unique_ptr<Cgm> cgm(new Cgm);
  cgm->minkowski_sum(a, b);
  return cgm;
}

Counts map_counts(Cgm& cgm)
{
  return Counts{cgm.number_of_vertices(), cgm.number_of_edges(), cgm.number_of_facets()};
}

Polytope hull_polytope(const std::vector<Point_3>& points)
{
  CGAL::Polyhedron_3<K> hull;
  CGAL::convex_hull_3(points.begin(), points.end(), hull);
  Polytope result;
  std::map<Point_3, int> index;
  // Each hull vertex gets its position in result.points, keyed by its exact coordinates, so the
  // facet loop below can turn halfedge vertices back into indices.
  for (auto v = hull.vertices_begin(); v != hull.vertices_end(); ++v) {
    index[v->point()] = static_cast<int>(result.points.size());
    result.points.push_back(v->point());
  }
  // Each facet's boundary is walked once around its halfedge circulator and closed with -1, the
  // terminator the builder expects.
  for (auto f = hull.facets_begin(); f != hull.facets_end(); ++f) {
    auto h = f->facet_begin();
    do {
      result.indices.push_back(index[h->vertex()->point()]);
    } while (++h != f->facet_begin());
    result.indices.push_back(-1);
  }
  return result;
}

std::vector<Point_3> pairwise_sums(const std::vector<Point_3>& a, const std::vector<Point_3>& b)
{
  std::vector<Point_3> sums;
  // q - ORIGIN turns q into a vector so it can be added to p; a list of n points and one of m
  // points give n*m sums, duplicates kept.
  for (const Point_3& p : a)
    for (const Point_3& q : b) sums.push_back(p + (q - CGAL::ORIGIN));
  return sums;
}

std::vector<Point_3> random_sphere_points(unsigned n, unsigned seed)
{
  std::mt19937 random(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<Point_3> points;
  // Normalising three independent standard normal samples gives a direction spread evenly over the
  // sphere. Near-zero samples are redrawn to avoid dividing by almost nothing. The division is
  // done in double, so the exact FT point is only close to radius 1.
  while (points.size() < n) {
    const double x = normal(random), y = normal(random), z = normal(random);
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length < 1e-6) continue;
    points.emplace_back(FT(x / length), FT(y / length), FT(z / length));
  }
  return points;
}

std::vector<Point_3> integer_sphere_points(int r2)
{
  std::vector<Point_3> points;
  // Any coordinate of a solution has |x| <= sqrt(r2) <= r2, so the cube [-r2, r2] holds all of
  // them. For example r2 = 2 gives the 12 permutations of (±1, ±1, 0), r2 = 0 gives only the
  // origin, and a negative r2 gives nothing.
  for (int x = -r2; x <= r2; ++x)
    for (int y = -r2; y <= r2; ++y)
      for (int z = -r2; z <= r2; ++z)
        if (x * x + y * y + z * z == r2) points.emplace_back(x, y, z);
  return points;
}

Point_3 point_on_cube(const Cgm::Vertex_const_handle& v)
{
  return Cgm::to_3d(v->point(), static_cast<unsigned>(v->face_id()));
}

Point_3 onto_cube(const Vector_3& n)
{
  // Dividing by the largest absolute coordinate keeps the direction and sign, so parallel normals
  // of any length become the same exact point. For example (2, -4, 1) becomes (0.5, -1, 0.25).
  FT largest = 0;
  for (int i = 0; i < 3; ++i) largest = std::max(largest, CGAL::abs(n[i]));
  return Point_3(n.x() / largest, n.y() / largest, n.z() / largest);
}

namespace {

// One hull computation gives all three results, so hull_counts and hull_vertices stay consistent
// with expect_map_of.
struct Hull_facts {
  std::set<Point_3> vertices;       // extreme points
  std::set<Point_3> normals;        // facet normals scaled onto the cube
  Counts counts;
};

Hull_facts hull_facts(const std::vector<Point_3>& points)
{
  CGAL::Polyhedron_3<K> hull;
  CGAL::convex_hull_3(points.begin(), points.end(), hull);
  Hull_facts facts;
  // Each facet's scaled normal is kept by the facet's address so that the vertex and edge loops
  // can look it up.
  std::map<const void*, Point_3> facet_normal;
  for (auto f = hull.facets_begin(); f != hull.facets_end(); ++f) {
    auto h = f->halfedge();
    const Point_3& p = h->vertex()->point();
    const Point_3& q = h->next()->vertex()->point();
    const Point_3& r = h->next()->next()->vertex()->point();
    // The three consecutive vertices of the triangular facet give its outward normal, and coplanar
    // triangles of one polytope facet get the same cube point.
    facet_normal[&*f] = onto_cube(CGAL::cross_product(q - p, r - q));
    facts.normals.insert(facet_normal[&*f]);
  }
  // A hull vertex is extreme when at least three distinct facet planes meet
  // at it; points inside a facet or an edge are dropped.
  for (auto v = hull.vertices_begin(); v != hull.vertices_end(); ++v) {
    std::set<Point_3> planes;
    auto h = v->vertex_begin();
    do {
      planes.insert(facet_normal[&*h->facet()]);
    } while (++h != v->vertex_begin());
    // For example, a point in the middle of a cube's square sees one plane, a point on its edge
    // sees two, and a corner sees three.
    if (planes.size() >= 3) facts.vertices.insert(v->point());
  }
  // An edge of the polytope is where two distinct facet planes meet; the
  // triangles' edges inside a facet, and the pieces of an edge cut by a
  // point on it, count once or not at all.
  std::set<std::pair<Point_3, Point_3> > edges;
  for (auto h = hull.halfedges_begin(); h != hull.halfedges_end(); ++h) {
    const Point_3& n1 = facet_normal[&*h->facet()];
    const Point_3& n2 = facet_normal[&*h->opposite()->facet()];
    // Both halfedges of each edge are visited, and minmax makes them one key. Two facets of a
    // convex polytope share at most one edge, so keying by the pair of normals counts each
    // polytope edge once.
    if (n1 != n2) edges.insert(std::minmax(n1, n2));
  }
  facts.counts = Counts{static_cast<unsigned>(facts.vertices.size()),
                        static_cast<unsigned>(edges.size()),
                        static_cast<unsigned>(facts.normals.size())};
  return facts;
}

// Treats both points as vectors from the origin.
FT dot(const Point_3& d, const Point_3& p)
{
  return d.x() * p.x() + d.y() * p.y() + d.z() * p.z();
}

}

Counts hull_counts(const std::vector<Point_3>& points) { return hull_facts(points).counts; }

std::set<Point_3> hull_vertices(const std::vector<Point_3>& points)
{
  return hull_facts(points).vertices;
}

void expect_well_formed(const Cgm& cgm)
{
  // Each of the six cube faces has its own arrangement.
  for (unsigned f = 0; f < 6; ++f) {
    const Cgm::Arrangement& arr = cgm.arrangement(f);
    EXPECT_TRUE(arr.is_valid()) << "face " << f;
    for (auto face = arr.faces_begin(); face != arr.faces_end(); ++face)
      if (!face->is_unbounded()) {
        EXPECT_TRUE(face->is_set()) << "face " << f;
      }
    for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
      EXPECT_EQ(static_cast<int>(f), v->face_id());
      if (v->location() == 3) {
        // The three copies of a cube vertex are one point.
        Cgm::Vertex_const_handle w = Cgm::adjacent_vertex(v);
        Cgm::Vertex_const_handle x = Cgm::adjacent_vertex(w);
        EXPECT_EQ(point_on_cube(v), point_on_cube(w));
        EXPECT_EQ(point_on_cube(v), point_on_cube(x));
        // Applying adjacent_vertex three times must lead back to v, so the copies form a cycle of
        // three on three different faces.
        EXPECT_EQ(&*Cgm::adjacent_vertex(x), &*v);
        EXPECT_NE(v->face_id(), w->face_id());
        EXPECT_NE(w->face_id(), x->face_id());
      }
      else if (v->location() == 2) {
        // A vertex on a cube edge and its copy in the other face.
        Cgm::Vertex_const_handle w = Cgm::adjacent_vertex(v);
        // ASSERT returns from this function before a null handle could be dereferenced.
        ASSERT_TRUE(w != Cgm::Vertex_const_handle());
        EXPECT_EQ(point_on_cube(v), point_on_cube(w));
        EXPECT_NE(v->face_id(), w->face_id());
        EXPECT_EQ(&*Cgm::adjacent_vertex(w), &*v);
        EXPECT_EQ(v->is_real(), w->is_real());
      }
    }
  }
  // Each face's four corners must exist, lie at the fixed corner points and be marked as
  // cube-vertex copies.
  for (unsigned f = 0; f < 6; ++f)
    for (unsigned k = 0; k < 4; ++k) {
      ASSERT_TRUE(cgm.corner_vertex(f, k) != Cgm::Vertex_handle());
      EXPECT_EQ(Cgm::get_corner_point(k), cgm.corner_vertex(f, k)->point());
      EXPECT_EQ(3, cgm.corner_vertex(f, k)->location());
    }
}

void expect_map_of(Cgm& cgm, const std::vector<Point_3>& points)
{
  // An empty map stops the check here, since there is nothing to compare.
  ASSERT_FALSE(cgm.is_empty());
  expect_well_formed(cgm);
  const Hull_facts facts = hull_facts(points);

  std::set<Point_3> face_points, real_directions;
  for (unsigned f = 0; f < 6; ++f) {
    const Cgm::Arrangement& arr = cgm.arrangement(f);
    for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v)
      if (Cgm::is_effectively_real(v)) real_directions.insert(point_on_cube(v));
    for (auto face = arr.faces_begin(); face != arr.faces_end(); ++face) {
      if (face->is_unbounded()) continue;
      face_points.insert(face->point());
      // A direction inside the face: its unique extreme point is the face's.
      FT u = 0, w = 0;
      int n = 0;
      auto h = *face->outer_ccbs_begin();
      auto first = h;
      do {
        u += h->target()->point().x();
        w += h->target()->point().y();
        ++n;
        h = h->next();
      } while (h != first);
      const Point_3 d = Cgm::to_3d(K::Point_2(u / n, w / n), f);
      const Point_3* best = nullptr;
      bool unique = true;
      FT best_value;
      // A larger value resets unique, and a tie with the current best clears it. For example,
      // values 3, 5, 5 end with best 5 and unique false.
      for (const Point_3& p : facts.vertices) {
        const FT value = dot(d, p);
        if (best == nullptr || value > best_value) {
          best = &p;
          best_value = value;
          unique = true;
        }
        else if (value == best_value) unique = false;
      }
      ASSERT_NE(nullptr, best);
      EXPECT_TRUE(unique) << "face " << f;
      EXPECT_EQ(*best, face->point()) << "face " << f << " direction " << d;
    }
  }
  // Every face carries an extreme point and every extreme point owns some face.
  EXPECT_EQ(facts.vertices, face_points);
  EXPECT_EQ(facts.normals, real_directions);

  const Counts counts = map_counts(cgm);
  EXPECT_EQ(facts.counts, counts);
  // The counts are converted to int so that V - E + F cannot wrap when E exceeds V or V + F. For
  // example, a cube gives 8 - 12 + 6 = 2.
  EXPECT_EQ(2, static_cast<int>(counts.vertices) - static_cast<int>(counts.edges) +
                 static_cast<int>(counts.facets));
}

namespace {

// Orients every facet outwards (away from the centroid of the points).
Polytope oriented(std::vector<Point_3> points, const std::vector<std::vector<int> >& facets)
{
  // The centroid of a convex polytope's vertices lies inside it, so it serves as the reference
  // point for "outward".
  FT gx = 0, gy = 0, gz = 0;
  for (const Point_3& p : points) {
    gx += p.x();
    gy += p.y();
    gz += p.z();
  }
  const FT n = static_cast<int>(points.size());
  const Point_3 g(gx / n, gy / n, gz / n);
  Polytope result;
  result.points = points;
  // The facet is taken by value, so reversing it leaves the caller's list untouched.
  for (std::vector<int> facet : facets) {
    const Point_3& p = points[facet[0]];
    // The first three indices must not be collinear. For cube facet {0,1,3,2}, the normal is
    // (-4,0,0) and p - g is (-1,-1,-1), so the dot product is 4 and the order is kept.
    const Vector_3 normal = CGAL::cross_product(points[facet[1]] - p, points[facet[2]] - p);
    if (normal * (p - g) < 0) std::reverse(facet.begin(), facet.end());
    result.indices.insert(result.indices.end(), facet.begin(), facet.end());
    result.indices.push_back(-1);
  }
  return result;
}

std::vector<Point_3> box_corners()
{
  std::vector<Point_3> points;
  for (int i = 0; i < 8; ++i)
    points.emplace_back((i & 4) ? 1 : -1, (i & 2) ? 1 : -1, (i & 1) ? 1 : -1);
  return points;
}

std::vector<Point_3> prism_points(const std::vector<std::pair<int, int> >& base)
{
  std::vector<Point_3> points;
  // Base points come first at z = -1 (indices 0..n-1) and then again at z = 1 (indices n..2n-1).
  for (int z : {-1, 1})
    for (const auto& xy : base) points.emplace_back(xy.first, xy.second, z);
  return points;
}

std::vector<std::vector<int> > prism_facets(int n)
{
  // Facets 0 and 1 are the bottom and top caps, and side i joins i, i+1 mod n and their top
  // copies. For n = 3 and i = 2 this gives {2, 0, 3, 5}.
  std::vector<std::vector<int> > facets(2);
  for (int i = 0; i < n; ++i) {
    facets[0].push_back(i);
    facets[1].push_back(n + i);
    facets.push_back({i, (i + 1) % n, n + (i + 1) % n, n + i});
  }
  return facets;
}

}

Polytope fixture(const std::string& name)
{
  if (name == "cube")
    return oriented(box_corners(), {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6},
                                    {0, 2, 6, 4}, {1, 3, 7, 5}});
  if (name == "triangulated box")
    return oriented(box_corners(), {{0, 1, 3}, {0, 3, 2}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5},
                                    {0, 5, 4}, {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4},
                                    {1, 3, 7}, {1, 7, 5}});
  if (name == "octahedron")
    return oriented({Point_3(1, 0, 0), Point_3(-1, 0, 0), Point_3(0, 1, 0), Point_3(0, -1, 0),
                     Point_3(0, 0, 1), Point_3(0, 0, -1)},
                    {{0, 2, 4}, {0, 2, 5}, {0, 3, 4}, {0, 3, 5}, {1, 2, 4}, {1, 2, 5}, {1, 3, 4},
                     {1, 3, 5}});
  if (name == "tetrahedron")
    return oriented({Point_3(1, 1, 1), Point_3(1, -1, -1), Point_3(-1, 1, -1), Point_3(-1, -1, 1)},
                    {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}});
  if (name == "prism")
    return oriented(prism_points({{0, 0}, {3, 1}, {1, 3}}), prism_facets(3));
  if (name == "turned box")
    return oriented(prism_points({{1, 0}, {0, 1}, {-1, 0}, {0, -1}}), prism_facets(4));
  // An unknown name records a non-fatal failure and returns an empty polytope.
  ADD_FAILURE() << "no fixture " << name;
  return Polytope();
}

}

