// The Nef Gaussian map node: what it builds from a scene file in both
// modes, how it refuses bad input, and what its primal and dual views draw.

#include "core/Field.h"
#include "exact/Exgeo_init.h"
#include "exact/Nef_gaussian_map_geo.h"
#include "nodes/Shape.h"
#include "support/Cerr_capture.h"
#include "tests/nodes/Context_gl_test.h"
#include "tests/nodes/Face_set_fixture.h"
#include "tests/exact/Cgal_convex_hull.h"

#include <CGAL/Cartesian.h>
#include <CGAL/Gmpq.h>
#include <CGAL/Polyhedron_3.h>

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using VESK::Nef_gaussian_map_geo;
using vesk_test::Cerr_capture;
using vesk_test::Loaded_scene;
using vesk_test::Stream_capture;

//! Registers the exact node types once for the whole binary.
const bool s_registered = (VESK::exgeo_init(), true);

const char* s_cube_quads = "0 3 2 1 -1 4 5 6 7 -1 0 1 5 4 -1 1 2 6 5 -1 2 3 7 6 -1 3 0 4 7 -1";
const char* s_cube_triangles =
  "0 3 2 -1 0 2 1 -1 4 5 6 -1 4 6 7 -1 0 1 5 -1 0 5 4 -1 "
  "1 2 6 -1 1 6 5 -1 2 3 7 -1 2 7 6 -1 3 0 4 -1 3 4 7 -1";

//! The corners of the cube [lo, hi]^3 in the order of the index lists above.
std::string cube_points(float lo, float hi)
{
  std::ostringstream text;
  for (int i = 0; i < 8; ++i) {
    const int x = (i == 1 || i == 2 || i == 5 || i == 6), y = (i == 2 || i == 3 || i == 6 || i == 7);
    const int z = i >= 4;
    text << (x ? hi : lo) << ' ' << (y ? hi : lo) << ' ' << (z ? hi : lo) << ", ";
  }
  return text.str();
}

//! A node named \p name of the cube [lo, hi]^3 with \p index and more attributes.
std::string cube_node(const char* name, float lo, float hi, const char* index = s_cube_quads,
                      const std::string& more = "")
{
  return std::string("DEF ") + name + " veskNefGaussianMap { coord Coordinate { point [ " +
         cube_points(lo, hi) + " ] } coordIndex [ " + index + " ] " + more + " }\n";
}

// Building --------------------------------------------------------------------

TEST(NefGaussianMapGeo, CubeGivesItsMapAndPolyhedron)
{
  Loaded_scene scene(cube_node("N", -1, 1));
  auto* node = scene.get<Nef_gaussian_map_geo>("N");
  ASSERT_NE(node, nullptr);
  Cerr_capture err;
  node->clean();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(node->get_num_vertices(), 8u);
  EXPECT_EQ(node->get_num_edges(), 12u);
  EXPECT_EQ(node->get_num_facets(), 6u);
  EXPECT_EQ(node->get_num_polyhedron_vertices(), 8u);
  EXPECT_EQ(node->get_num_polyhedron_facets(), 6u);
  EXPECT_FALSE(node->is_empty());
  // The bound is the primal's, in either view.
  bool changed = false;
  const VESK::Sphere_bound* bound = node->get_sphere_bound(changed);
  EXPECT_NEAR(bound->get_radius(), std::sqrt(3.0f), 1e-4);
}

TEST(NefGaussianMapGeo, SumOfUnitAndDoubleCubeIsTripleCube)
{
  Loaded_scene scene(cube_node("A", 0, 1) + cube_node("B", 0, 2) +
                     "DEF S veskNefGaussianMap { geometries [ USE A USE B ] }\n");
  auto* sum = scene.get<Nef_gaussian_map_geo>("S");
  ASSERT_NE(sum, nullptr);
  EXPECT_TRUE(sum->is_minkowski_mode());
  Stream_capture out(std::cout);
  sum->print_stat();
  const std::string text = out.str();
  EXPECT_EQ(text.rfind("Information for S:\nConstruction took ", 0), 0u) << text;
  EXPECT_NE(text.find(" seconds to compute\n"), std::string::npos) << text;
  EXPECT_EQ(sum->get_num_polyhedron_vertices(), 8u);
  EXPECT_EQ(sum->get_num_polyhedron_facets(), 6u);
  EXPECT_EQ(sum->get_num_edges(), 12u);
  bool changed = false;
  const VESK::Sphere_bound* bound = sum->get_sphere_bound(changed);
  EXPECT_NEAR(bound->get_radius(), 1.5f * std::sqrt(3.0f), 1e-4);
  EXPECT_NEAR(bound->get_center()[0], 1.5f, 1e-4);
}

struct Bad_case {
  const char* name;
  std::string scene;
  const char* line;  // the one line on std::cerr, without its end
};

std::ostream& operator<<(std::ostream& out, const Bad_case& c) { return out << c.name; }

class NefGaussianMapGeoBad : public ::testing::TestWithParam<Bad_case> {};

TEST_P(NefGaussianMapGeoBad, GivesOneLineAndAnEmptyNode)
{
  const Bad_case& c = GetParam();
  Loaded_scene scene(c.scene);
  auto* node = scene.get<Nef_gaussian_map_geo>("N");
  ASSERT_NE(node, nullptr);
  Cerr_capture err;
  node->clean();
  node->clear();
  node->clean();
  EXPECT_EQ(err.str().substr(0, err.str().find('\n')), c.line);
  EXPECT_EQ(node->get_num_vertices(), 0u);
  EXPECT_EQ(node->get_num_polyhedron_facets(), 0u);
  // Stepping a marked index on the empty map counts up.
  node->increase_edge_index();
  node->increase_edge_index();
  EXPECT_EQ(node->get_marked_edge_index(), 2);
}

INSTANTIATE_TEST_SUITE_P(
  Inputs, NefGaussianMapGeoBad,
  ::testing::Values(
    Bad_case{"CoplanarTriangles", cube_node("N", -1, 1, s_cube_triangles),
             "Nef_gaussian_map_geo::clean_polyhedron(): polyhedron not strictly convex, the "
             "polyhedron is left empty (N)"},
    Bad_case{"NotConvex",
             "DEF N veskNefGaussianMap { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 0 0 1, "
             ".1 .1 .1 ] } coordIndex [ 0 2 1 -1 0 1 3 -1 0 3 2 -1 1 2 4 -1 2 3 4 -1 3 1 4 -1 ] }\n",
             "Nef_gaussian_map_geo::clean_polyhedron(): polyhedron not strictly convex, the "
             "polyhedron is left empty (N)"},
    Bad_case{"BentSquare",
             "DEF N veskNefGaussianMap { coord Coordinate { point [ -1 -1 -1, 1 -1 -1, 1 1 -1, "
             "-1 1 -1, -1 -1 1, 1 -1 1, .5 .5 .5, -1 1 1 ] } coordIndex [ " +
               std::string(s_cube_quads) + " ] }\n",
             "Nef_gaussian_map_geo::clean_polyhedron(): facet 1 is not planar, the polyhedron is "
             "left empty (N)"},
    Bad_case{"OneChild", cube_node("A", 0, 1) + "DEF N veskNefGaussianMap { geometries [ USE A ] }\n",
             "Nef_gaussian_map_geo::clean(): a Minkowski sum needs two Nef Gaussian maps, 1 "
             "given (N)"},
    Bad_case{"NoChild", "DEF N veskNefGaussianMap { geometries [ ] }\n",
             "Nef_gaussian_map_geo::clean(): a Minkowski sum needs two Nef Gaussian maps, 0 "
             "given (N)"}),
  [](const ::testing::TestParamInfo<Bad_case>& info) { return std::string(info.param.name); });

TEST(NefGaussianMapGeo, OpenSurfaceIsRefusedByTheBuilder)
{
  // The cube without its last square.
  Loaded_scene scene(cube_node("N", -1, 1, "0 3 2 1 -1 4 5 6 7 -1 0 1 5 4 -1 1 2 6 5 -1 2 3 7 6 -1"));
  auto* node = scene.get<Nef_gaussian_map_geo>("N");
  Cerr_capture err;
  node->clean();
  const std::string text = err.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_EQ(text.rfind("Nef_gaussian_map_geo::clean_polyhedron(): ", 0), 0u) << text;
  EXPECT_EQ(node->get_num_vertices(), 0u);
}

TEST(NefGaussianMapGeo, DeltaAngleOutOfRangeIsRefused)
{
  struct Case {
    const char* text;
    float expected;
    bool reported;
  };
  for (const Case& c : {Case{"0.25", 0.25f, false}, Case{"0", 0.1f, true}, Case{"-1", 0.1f, true},
                        Case{"1e-4", 0.1f, true}, Case{"1e40", 0.1f, true}}) {
    Cerr_capture err;
    Loaded_scene scene(cube_node("N", -1, 1, s_cube_quads, std::string("deltaAngle ") + c.text));
    auto* node = scene.get<Nef_gaussian_map_geo>("N");
    ASSERT_NE(node, nullptr) << c.text;
    EXPECT_EQ(node->get_delta_angle(), c.expected) << c.text;
    const std::string text = err.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.reported ? 1 : 0) << c.text << ": " << text;
  }
}

TEST(NefGaussianMapGeo, IncreaseEdgeIndexWrapsAtTheEdgeCount)
{
  Loaded_scene scene(cube_node("N", -1, 1, s_cube_quads, "markedEdgeIndex 40 markedVertexIndex 7"));
  auto* node = scene.get<Nef_gaussian_map_geo>("N");
  node->clean();
  VESK::Field* edge = node->add_field(Nef_gaussian_map_geo::INCREASE_EDGE_INDEX);
  ASSERT_NE(edge, nullptr);
  edge->cascade();  // beyond the count: back to 0
  EXPECT_EQ(node->get_marked_edge_index(), 0);
  for (int i = 1; i < 12; ++i) edge->cascade();
  EXPECT_EQ(node->get_marked_edge_index(), 11);
  edge->cascade();
  EXPECT_EQ(node->get_marked_edge_index(), 0);
  node->increase_vertex_index();
  EXPECT_EQ(node->get_marked_vertex_index(), 0);
}

TEST(NefGaussianMapGeo, DrawDualFiresTheOutputOfTheViewNowOn)
{
  // P and Q send true and false to N's drawDual; N's outputs step C's indices.
  Loaded_scene scene(cube_node("P", -1, 1, s_cube_quads, "drawDual TRUE") + cube_node("Q", -1, 1) +
                     cube_node("N", -1, 1) + cube_node("C", -1, 1) +
                     "ROUTE P.drawDual TO N.drawDual\nROUTE Q.drawDual TO N.drawDual\n"
                     "ROUTE N.trueDrawDual TO C.increaseEdgeIndex\n"
                     "ROUTE N.trueDrawPrimal TO C.increaseFacetIndex\n");
  auto* n = scene.get<Nef_gaussian_map_geo>("N");
  auto* c = scene.get<Nef_gaussian_map_geo>("C");
  auto* p = scene.get<Nef_gaussian_map_geo>("P");
  auto* q = scene.get<Nef_gaussian_map_geo>("Q");
  ASSERT_TRUE(n && c && p && q);
  p->add_field(Nef_gaussian_map_geo::DRAW_DUAL)->cascade();
  EXPECT_TRUE(n->is_draw_dual());
  EXPECT_FALSE(n->is_draw_primal());
  EXPECT_EQ(c->get_marked_edge_index(), 1);
  EXPECT_EQ(c->get_marked_facet_index(), 0);
  q->add_field(Nef_gaussian_map_geo::DRAW_DUAL)->cascade();
  EXPECT_FALSE(n->is_draw_dual());
  EXPECT_TRUE(n->is_draw_primal());
  EXPECT_EQ(c->get_marked_edge_index(), 1);
  EXPECT_EQ(c->get_marked_facet_index(), 1);
}

// Drawing ---------------------------------------------------------------------

/*! The view [-half, half]^2, lighting off, one shape drawn per frame. */
class NefGaussianMapGl : public vesk_test::Context_gl_test {
protected:
  NefGaussianMapGl() : Context_gl_test(1.25, 8) {}

  void draw(const Loaded_scene& scene, const char* name)
  {
    clear(0, 0, 0);
    m_action.reset_pass_no();
    auto* shape = scene.get<VESK::Shape>(name);
    ASSERT_NE(shape, nullptr) << name;
    shape->draw(&m_action);
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }

  //! The window pixel of the scene point \p p under the current matrices.
  std::array<int, 2> pixel_of(const VESK::Vector3f& p) const
  {
    GLdouble model[16], projection[16], x, y, z;
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    gluProject(p[0], p[1], p[2], model, projection, viewport, &x, &y, &z);
    return {int(x), int(y)};
  }

  //! Whether a pixel within one of \p p has a channel \p c above half.
  bool lit_near(const VESK::Vector3f& p, int c) const
  {
    const std::array<int, 2> at = pixel_of(p);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = at[0] + dx, y = at[1] + dy;
        if (x < 0 || y < 0 || x >= width() || y >= height()) continue;
        if (read_pixel(x, y)[c] > 127) return true;
      }
    return false;
  }
};

//! A shape S of the dual of the cube [-1, 1]^3 with arcs only (no sphere, no halo).
std::string dual_cube(const std::string& more)
{
  return "DEF S Shape { geometry " +
         cube_node("N", -1, 1, s_cube_quads,
                   "drawDual TRUE drawDualSphere FALSE drawDualHaloed FALSE dualLineWidth 2 " + more) +
         "}\n";
}

TEST_F(NefGaussianMapGl, ArcsFollowGreatCircles)
{
  Loaded_scene scene(dual_cube("dualLineColor 1 1 1"));
  draw(scene, "S");
  // The arc from +x to +y, seen down -z, is the quarter of the unit circle:
  // its middle is at radius 1 (0.707, 0.707), where a chord's would be at
  // radius 0.707 (0.5, 0.5).
  EXPECT_TRUE(lit_near(VESK::Vector3f(0.7071f, 0.7071f, 0), 0));
  EXPECT_TRUE(lit_near(VESK::Vector3f(0.9239f, 0.3827f, 0), 0));
  EXPECT_FALSE(lit_near(VESK::Vector3f(0.5f, 0.5f, 0), 0));
  EXPECT_FALSE(lit_near(VESK::Vector3f(0.3f, 0.3f, 0), 0));
}

TEST_F(NefGaussianMapGl, OnlyTheMarkedEdgeTakesItsColour)
{
  // A tilted view, so that no two of the twelve arcs overlap at their middles.
  glRotatef(20, 1, 0, 0);
  glRotatef(-30, 0, 1, 0);
  const std::vector<std::pair<VESK::Vector3f, VESK::Vector3f>> arcs = [] {
    const VESK::Vector3f axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<std::pair<VESK::Vector3f, VESK::Vector3f>> list;
    for (int i = 0; i < 6; ++i)
      for (int j = i + 1; j < 6; ++j)
        if (j != (i ^ 1)) list.emplace_back(axes[i], axes[j]);
    return list;
  }();
  ASSERT_EQ(arcs.size(), 12u);
  for (int marked : {0, 5, 11, 12}) {
    Loaded_scene scene(dual_cube("dualLineColor 1 0 0 markedEdgeColor 0 1 0 drawMarkedEdge TRUE "
                                 "drawMarkedVertex TRUE drawMarkedFacet TRUE markedEdgeIndex " +
                                 std::to_string(marked)));
    draw(scene, "S");
    int green = 0, red = 0;
    for (const auto& arc : arcs) {
      VESK::Vector3f middle = arc.first;
      middle.add(arc.second);
      middle.normalize();
      green += lit_near(middle, 1);
      red += lit_near(middle, 0);
    }
    // Index 12 is the edge count: nothing is marked. Every other arc shows
    // the line colour (near the marked one a neighbour's red may show too).
    EXPECT_EQ(green, marked < 12 ? 1 : 0) << marked;
    EXPECT_GE(red, 11) << marked;
    if (marked == 12) {
      EXPECT_EQ(red, 12);
    }
  }
}

TEST_F(NefGaussianMapGl, SumCoversTheSamePixelsAsTheTripleCube)
{
  const char* white = "appearance Appearance { material Material { diffuseColor 0 0 0 "
                      "emissiveColor 1 1 1 } }\n";
  Loaded_scene scene(std::string("DEF Sum Shape { ") + white +
                     " geometry veskNefGaussianMap { geometries [ " + cube_node("A", 0, 1) +
                     cube_node("B", 0, 2) + " ] } }\n" + "DEF Faces Shape { " + white +
                     " geometry IndexedFaceSet { coord Coordinate { point [ " + cube_points(0, 3) +
                     " ] } coordIndex [ " + s_cube_quads + " ] } }\n");
  glScalef(0.3f, 0.3f, 0.3f);
  glRotatef(25, 1, 0, 0);
  glRotatef(-35, 0, 1, 0);
  glTranslatef(-1.5f, -1.5f, -1.5f);
  draw(scene, "Faces");
  const std::string faces = coverage();
  draw(scene, "Sum");
  const std::string sum = coverage();
  EXPECT_GT(std::count(faces.begin(), faces.end(), '#'), 100);
  EXPECT_EQ(sum, faces);
}

// Dual views whose directions lie far outside a float --------------------------

typedef CGAL::Cartesian<CGAL::Gmpq> Oracle_kernel;
typedef Oracle_kernel::Point_3 Oracle_point;
typedef Oracle_kernel::Vector_3 Oracle_vector;
typedef CGAL::Polyhedron_3<Oracle_kernel> Oracle_polyhedron;
typedef std::array<double, 3> Unit;
typedef std::pair<Unit, Unit> Arc;

//! \p v divided exactly by its largest coordinate, then made a unit vector in doubles.
Unit unit_of(const Oracle_vector& v)
{
  CGAL::Gmpq largest = 0;
  for (int k = 0; k < 3; ++k) largest = std::max(largest, CGAL::abs(v[k]));
  Unit u;
  double length = 0;
  for (int k = 0; k < 3; ++k) {
    u[k] = CGAL::to_double(v[k] / largest);
    length += u[k] * u[k];
  }
  for (double& c : u) c /= std::sqrt(length);
  return u;
}

//! The outward normal of the hull facet \p f, from three of its vertices.
Oracle_vector normal_of(Oracle_polyhedron::Facet_const_handle f)
{
  const auto h = f->halfedge();
  return CGAL::cross_product(h->next()->vertex()->point() - h->vertex()->point(),
                             h->next()->next()->vertex()->point() - h->next()->vertex()->point());
}

/*! The arcs of the Gaussian map of the hull of \p points: one per edge
 *  between two facets that are not in one plane, between their normals. */
std::vector<Arc> hull_arcs(const std::vector<Oracle_point>& points)
{
  Oracle_polyhedron hull;
  CGAL::convex_hull_3(points.begin(), points.end(), hull);
  std::vector<Arc> arcs;
  for (auto e = hull.edges_begin(); e != hull.edges_end(); ++e) {
    const Oracle_vector m = normal_of(e->facet()), n = normal_of(e->opposite()->facet());
    if (CGAL::cross_product(m, n) == CGAL::NULL_VECTOR) continue;  // one facet, triangulated
    arcs.emplace_back(unit_of(m), unit_of(n));
  }
  return arcs;
}

/*! A node named \p name over the hull of \p points, its facets outward, and
 *  those points as exact points of their float values. */
std::string hull_node(const char* name, const std::vector<VESK::Vector3f>& points,
                      std::vector<Oracle_point>& exact)
{
  std::map<Oracle_point, int> index_of;
  std::ostringstream text;
  text.precision(9);
  text << "DEF " << name << " veskNefGaussianMap { coord Coordinate { point [ ";
  for (const VESK::Vector3f& p : points) {
    const Oracle_point q{double(p[0]), double(p[1]), double(p[2])};
    index_of[q] = static_cast<int>(exact.size());
    exact.push_back(q);
    text << p[0] << ' ' << p[1] << ' ' << p[2] << ", ";
  }
  Oracle_polyhedron hull;
  CGAL::convex_hull_3(exact.begin(), exact.end(), hull);
  text << "] } coordIndex [ ";
  for (auto f = hull.facets_begin(); f != hull.facets_end(); ++f) {
    auto h = f->facet_begin();
    do text << index_of[h->vertex()->point()] << ' ';
    while (++h != f->facet_begin());
    text << "-1 ";
  }
  text << "] }\n";
  return text.str();
}

//! \p count points in general position, in [-1, 1]^3 with three decimals.
std::vector<VESK::Vector3f> generic_points(unsigned seed, int count)
{
  std::mt19937 random(seed);
  auto coordinate = [&random]() { return static_cast<float>(int(random() % 2001) - 1000) / 1000; };
  std::vector<VESK::Vector3f> points;
  for (int i = 0; i < count; ++i) {
    const float x = coordinate(), y = coordinate(), z = coordinate();
    points.emplace_back(x, y, z);
  }
  return points;
}

class NefGaussianMapDualGl : public NefGaussianMapGl {
protected:
  void SetUp() override
  {
    NefGaussianMapGl::SetUp();
    // Tilted, so that arcs on the front and the back are told apart.
    glRotatef(20, 1, 0, 0);
    glRotatef(-30, 0, 1, 0);
  }

  //! Draws \p arcs as great-circle arcs in white, as the node does (width 1).
  std::string coverage_of(const std::vector<Arc>& arcs)
  {
    clear(0, 0, 0);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 1, 1);
    glLineWidth(1);
    for (const Arc& arc : arcs) {
      const Unit& s = arc.first;
      const Unit& t = arc.second;
      const double dot = s[0] * t[0] + s[1] * t[1] + s[2] * t[2];
      const double angle = std::acos(std::max(-1.0, std::min(1.0, dot)));
      const int steps = std::max(1, int(angle / 0.01));
      glBegin(GL_LINE_STRIP);
      for (int i = 0; i <= steps; ++i) {
        // Spherical interpolation between s and t.
        const double a = angle * i / steps;
        const double ws = std::sin(angle - a) / std::sin(angle), wt = std::sin(a) / std::sin(angle);
        glVertex3d(ws * s[0] + wt * t[0], ws * s[1] + wt * t[1], ws * s[2] + wt * t[2]);
      }
      glEnd();
    }
    glPopAttrib();
    glFinish();
    return coverage();
  }

  //! Draws the shape S of \p scene and compares it with \p arcs drawn by coverage_of.
  void expect_arcs(const Loaded_scene& scene, const std::vector<Arc>& arcs)
  {
    const std::string expected = coverage_of(arcs);
    draw(scene, "S");
    const std::string drawn = coverage();
    int lit = 0, differ = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      lit += expected[i] == '#';
      differ += expected[i] != drawn[i];
    }
    // Rasterised alike but for a few pixels along the lines.
    EXPECT_GT(lit, 50);
    EXPECT_LE(differ, lit / 10) << "expected\n" << expected << "\ndrawn\n" << drawn;
    // The middle of every arc is drawn.
    int missing = 0;
    for (const Arc& arc : arcs) {
      VESK::Vector3f middle(float(arc.first[0] + arc.second[0]), float(arc.first[1] + arc.second[1]),
                            float(arc.first[2] + arc.second[2]));
      middle.normalize();
      missing += !lit_near(middle, 0);
    }
    EXPECT_EQ(missing, 0) << "of " << arcs.size() << " arcs";
  }
};

const char* const s_arcs_only =
  "drawDual TRUE drawDualSphere FALSE drawDualHaloed FALSE dualLineColor 1 1 1 deltaAngle 0.01";

TEST_F(NefGaussianMapDualGl, SumOfGenericPolytopesDrawsEveryArc)
{
  std::vector<Oracle_point> a, b;
  const std::string operands =
    hull_node("A", generic_points(7, 9), a) + hull_node("B", generic_points(11, 9), b);
  std::vector<Oracle_point> sums;
  for (const Oracle_point& p : a)
    for (const Oracle_point& q : b) sums.push_back(p + (q - CGAL::ORIGIN));
  Loaded_scene scene(std::string("DEF S Shape { geometry veskNefGaussianMap { ") + s_arcs_only +
                     " geometries [ " + operands + " ] } }\n");
  expect_arcs(scene, hull_arcs(sums));
}

TEST_F(NefGaussianMapDualGl, TurnedCubeDrawsEveryArc)
{
  // A cube turned 45 degrees about z, as rounding leaves it: its corners lie
  // on the axes but for a tiny 4.33e-17 (a float with a full mantissa).
  const float r = 1.41421354f, t = 4.33e-17f;
  const float square[4][2] = {{r, -t}, {t, r}, {-r, t}, {-t, -r}};  // counter-clockwise
  std::vector<VESK::Vector3f> corners;
  for (int z : {-1, 1})
    for (const auto& xy : square) corners.emplace_back(xy[0], xy[1], float(z));
  std::ostringstream text;
  text.precision(9);
  text << "DEF S Shape { geometry DEF N veskNefGaussianMap { " << s_arcs_only
       << " coord Coordinate { point [ ";
  std::vector<Oracle_point> exact;
  for (const VESK::Vector3f& p : corners) {
    text << p[0] << ' ' << p[1] << ' ' << p[2] << ", ";
    exact.push_back(Oracle_point{double(p[0]), double(p[1]), double(p[2])});
  }
  // Bottom, top, then the four sides, each wound outward.
  text << "] } coordIndex [ 3 2 1 0 -1 4 5 6 7 -1 0 1 5 4 -1 1 2 6 5 -1 2 3 7 6 -1 3 0 4 7 -1 ] } }\n";
  Loaded_scene scene(text.str());
  const std::vector<Arc> arcs = hull_arcs(exact);
  ASSERT_EQ(arcs.size(), 12u);
  expect_arcs(scene, arcs);
}

} // namespace
