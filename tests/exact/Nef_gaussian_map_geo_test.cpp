// The Nef Gaussian map node: what it builds from a scene file in both
// modes, how it refuses bad input, and what its primal and dual views draw.

#include "core/Field.h"
#include "exact/Exgeo_init.h"
#include "exact/Nef_gaussian_map_geo.h"
#include "nodes/Shape.h"
#include "support/Cerr_capture.h"
#include "tests/nodes/Context_gl_test.h"
#include "tests/nodes/Face_set_fixture.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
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

} // namespace
