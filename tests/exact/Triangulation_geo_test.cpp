// The triangulation node: what it builds from its points, its statistics
// and bound, and its coloured and haloed lines.

#include "core/Sphere_bound.h"
#include "exact/Exgeo_init.h"
#include "exact/Triangulation_geo.h"
#include "nodes/Coord_array.h"
#include "nodes/Shape.h"
#include "support/Cerr_capture.h"
#include "tests/nodes/Context_gl_test.h"
#include "tests/nodes/Face_set_fixture.h"

#include <CGAL/Cartesian.h>
#include <CGAL/Gmpq.h>
#include <CGAL/Triangulation_3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>
#include <iostream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>

namespace {

using VESK::Triangulation_geo;
using vesk_test::Loaded_scene;
using vesk_test::Stream_capture;

//! Registers the exact node types once for the whole binary.
const bool s_registered = (VESK::exgeo_init(), true);

struct Count_case {
  const char* name;
  const char* points;
  const char* counts;  // vertices / finite edges / tetrahedra
};

std::ostream& operator<<(std::ostream& out, const Count_case& c) { return out << c.name; }

class TriangulationCounts : public ::testing::TestWithParam<Count_case> {};

TEST_P(TriangulationCounts, InsertsEveryPoint)
{
  const Count_case& c = GetParam();
  Loaded_scene scene(std::string("DEF T veskTriangulation { coord Coordinate { point [ ") +
                     c.points + " ] } }\n");
  auto* node = scene.get<Triangulation_geo>("T");
  ASSERT_NE(node, nullptr);
  node->clean();
  std::ostringstream counts;
  counts << node->get_num_vertices() << " / " << node->get_num_finite_edges() << " / "
         << node->get_num_tetrahedra();
  EXPECT_EQ(counts.str(), c.counts);
}

INSTANTIATE_TEST_SUITE_P(
  Cases, TriangulationCounts,
  ::testing::Values(Count_case{"Tetrahedron", "0 0 0, 1 0 0, 0 1 0, 0 0 1", "4 / 6 / 1"},
                    Count_case{"Duplicate", "0 0 0, 1 0 0, 0 1 0, 1 0 0, 0 0 1", "4 / 6 / 1"},
                    Count_case{"PlaneSquare", "0 0 0, 1 0 0, 1 1 0, 0 1 0", "4 / 5 / 0"},
                    Count_case{"Collinear", "0 0 0, 1 0 0, 2 0 0", "3 / 2 / 0"},
                    Count_case{"OnePoint", "1 2 3", "1 / 0 / 0"},
                    Count_case{"NoPoint", "", "0 / 0 / 0"}),
  [](const ::testing::TestParamInfo<Count_case>& info) { return std::string(info.param.name); });

TEST(TriangulationGeo, ReadsItsAttributesAndKeepsOnlyArraysOfTheirType)
{
  Loaded_scene scene(
    "DEF T veskTriangulation { lineWidth 2.5 drawHaloed FALSE coord Color { color [ 1 0 0 ] } "
    "color Coordinate { point [ 0 0 0 ] } }\n"
    "DEF D veskTriangulation { }\n");
  auto* t = scene.get<Triangulation_geo>("T");
  auto* d = scene.get<Triangulation_geo>("D");
  ASSERT_TRUE(t && d);
  EXPECT_FLOAT_EQ(t->get_line_width(), 2.5f);
  EXPECT_FALSE(t->is_draw_haloed());
  EXPECT_EQ(t->get_coord_array(), nullptr);
  EXPECT_EQ(t->get_color_array(), nullptr);
  EXPECT_FALSE(t->has_color());
  EXPECT_FLOAT_EQ(d->get_line_width(), 1);
  EXPECT_TRUE(d->is_draw_haloed());
}

TEST(TriangulationGeo, PrintsTetrahedraAfterRebuilding)
{
  Loaded_scene scene("DEF T veskTriangulation { coord Coordinate { point [ "
                     "0 0 0, 1 0 0, 0 1 0, 0 0 1, 1 1 1 ] } }\n");
  auto* node = scene.get<Triangulation_geo>("T");
  ASSERT_NE(node, nullptr);
  Stream_capture out(std::cout);
  node->print_stat();
  EXPECT_TRUE(std::regex_match(out.str(), std::regex("no\\. tetrahedrons: 2\n"
                                                     "Construction took [0-9.e+-]+ seconds to "
                                                     "compute\n")))
    << out.str();
  EXPECT_FALSE(node->is_dirty());
  // A new coordinate array only clears the node.
  node->coord_changed();
  EXPECT_TRUE(node->is_dirty());
  EXPECT_EQ(node->get_num_vertices(), 0u);
}

TEST(TriangulationGeo, BoundIsTheVerticesEvenWhenPreset)
{
  Loaded_scene scene("DEF T veskTriangulation { bboxCenter 5 5 5 bboxSize 1 1 1 "
                     "coord Coordinate { point [ -1 0 0, 1 0 0, 0 .5 0 ] } }\n");
  auto* node = scene.get<Triangulation_geo>("T");
  ASSERT_NE(node, nullptr);
  bool changed = false;
  const VESK::Sphere_bound* bound = node->get_sphere_bound(changed);
  EXPECT_TRUE(changed);
  EXPECT_NEAR(bound->get_center()[0], 0, 1e-6f);
  EXPECT_NEAR(bound->get_center()[1], 0, 1e-6f);
  EXPECT_NEAR(bound->get_radius(), 1, 1e-6f);
}

typedef std::pair<VESK::Vector3f, VESK::Vector3f> Edge;

//! The points as tuples, for ordering.
std::tuple<float, float, float> key(const VESK::Vector3f& p) { return {p[0], p[1], p[2]}; }

//! \p edges as a sorted list of edges, each from its smaller end.
std::vector<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>>
edge_set(const std::vector<Edge>& edges)
{
  std::vector<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>> set;
  for (const Edge& e : edges)
    set.emplace_back(std::min(key(e.first), key(e.second)), std::max(key(e.first), key(e.second)));
  std::sort(set.begin(), set.end());
  return set;
}

// The triangulation is the one CGAL builds over plain GMP rationals from the
// same points in the same order, edge for edge, on points full of ties:
// lattice points (many coplanar and collinear quadruples and triples),
// repeated, shuffled, with floats that are not short decimals, at the scale
// of subnormal floats, of 1 and of floats near their largest.
TEST(TriangulationGeo, IsTheRationalTriangulationOfTheSamePoints)
{
  typedef CGAL::Cartesian<CGAL::Gmpq> K;
  for (int exponent : {-140, 0, 120}) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(::testing::Message() << "scale 2^" << exponent << ", seed " << seed);
      std::mt19937 random(seed);
      std::vector<VESK::Vector3f> points;
      const float step = std::ldexp(seed % 2 ? 0.1f : 1.0f / 3, exponent);
      const int side = 2 + int(seed % 4);
      for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
          for (int k = 0; k < side; ++k) points.emplace_back(i * step, j * step, k * step);
      // Duplicates, and points on the lattice's lines and planes.
      const std::size_t n = points.size();
      for (std::size_t i = 0; i < n / 2; ++i) points.push_back(points[random() % n]);
      for (int i = 0; i < 6; ++i) points.emplace_back(step / 2 * i, 0, 0);
      for (int i = 0; i < 6; ++i) points.emplace_back(step * 0.25f * i, step * 0.75f, step);
      std::shuffle(points.begin(), points.end(), random);
      if (seed == 8) points.resize(3);  // a flat start

      VESK::Coord_array coord(false);
      coord.resize(unsigned(points.size()));
      CGAL::Triangulation_3<K> oracle;
      for (unsigned i = 0; i < points.size(); ++i) {
        coord[i] = points[i];
        oracle.insert(K::Point_3(double(points[i][0]), double(points[i][1]), double(points[i][2])));
      }
      std::vector<Edge> expected;
      for (auto e = oracle.finite_edges_begin(); e != oracle.finite_edges_end(); ++e) {
        auto end = [&](int i) {
          const K::Point_3& p = e->first->vertex(i)->point();
          return VESK::Vector3f(float(CGAL::to_double(p.x())), float(CGAL::to_double(p.y())),
                                float(CGAL::to_double(p.z())));
        };
        expected.emplace_back(end(e->second), end(e->third));
      }

      Triangulation_geo node(false);
      node.set_coord_array(&coord);
      node.clean();
      EXPECT_EQ(node.get_num_vertices(), oracle.number_of_vertices()) << seed;
      EXPECT_EQ(node.get_num_tetrahedra(), oracle.number_of_finite_cells()) << seed;
      EXPECT_EQ(edge_set(node.get_finite_edges()), edge_set(expected)) << seed;
    }
  }
}

// Drawing ---------------------------------------------------------------------

/*! The view [-1, 1]^2, depth [-2, 2]; a triangulation T in shape S. */
class TriangulationGl : public vesk_test::Context_gl_test {
protected:
  TriangulationGl() : Context_gl_test(1, 2) {}

  void draw(const Loaded_scene& scene)
  {
    auto* shape = scene.get<VESK::Shape>("S");
    ASSERT_NE(shape, nullptr);
    clear(0, 0, 0);
    m_action.reset_pass_no();
    shape->draw(&m_action);
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }

  //! The pixel showing the scene point (x, y).
  std::array<std::uint8_t, 4> at(float x, float y) const
  {
    return read_pixel(int((x + 1) / 2 * width()), int((y + 1) / 2 * height()));
  }
};

//! A lit grey material: coloured lines show their own colours only if lighting is off.
const char* s_grey =
  "appearance Appearance { material Material { diffuseColor .2 .2 .2 ambientIntensity 0 "
  "specularColor 0 0 0 emissiveColor 0 0 0 } }\n";

struct Color_case {
  const char* name;
  const char* points;
  const char* colors;
  float x, y;     // where to look
  int r, g, b;    // what to see there, within 16
};

std::ostream& operator<<(std::ostream& out, const Color_case& c) { return out << c.name; }

class TriangulationColors : public TriangulationGl,
                            public ::testing::WithParamInterface<Color_case> {};

TEST_P(TriangulationColors, BlendsVertexColours)
{
  const Color_case& c = GetParam();
  Loaded_scene scene(std::string("DEF S Shape { ") + s_grey +
                     " geometry DEF T veskTriangulation { lineWidth 3 drawHaloed FALSE "
                     "coord Coordinate { point [ " + c.points + " ] } color Color { color [ " +
                     c.colors + " ] } } }\n");
  draw(scene);
  const std::array<std::uint8_t, 4> seen = at(c.x, c.y);
  EXPECT_NEAR(seen[0], c.r, 16);
  EXPECT_NEAR(seen[1], c.g, 16);
  EXPECT_NEAR(seen[2], c.b, 16);
  // After drawing: white, alpha 1, line width 1.
  GLfloat color[4], width;
  glGetFloatv(GL_CURRENT_COLOR, color);
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(color[0] + color[1] + color[2] + color[3], 4.0f);
  EXPECT_EQ(width, 1.0f);
}

// Red, green and blue corners of a triangle, the apex of the tetrahedron above its middle.
const char* s_corners = "-.8 -.8 0, .8 -.8 0, 0 .8 0, 0 0 .5";

INSTANTIATE_TEST_SUITE_P(
  Cases, TriangulationColors,
  ::testing::Values(
    Color_case{"RedGreenMidpoint", s_corners, "1 0 0, 0 1 0, 0 0 1, 1 1 1", 0, -.8f, 128, 128, 0},
    Color_case{"GreenBlueMidpoint", s_corners, "1 0 0, 0 1 0, 0 0 1, 1 1 1", .4f, 0, 0, 128, 128},
    // Point 3 repeats point 1: of equal points the last index gives the colour.
    Color_case{"EqualPointsTakeTheLastColour", "-.8 -.8 0, .8 -.8 0, 0 .8 0, .8 -.8 0",
               "1 0 0, 0 1 0, 0 0 1, 1 1 0", 0, -.8f, 255, 128, 0},
    // Two colours for three points: the third vertex is white.
    Color_case{"ShortColourArrayGivesWhite", "-.8 -.8 0, .8 -.8 0, 0 .8 0", "1 0 0, 0 1 0",
               .4f, 0, 128, 255, 128}),
  [](const ::testing::TestParamInfo<Color_case>& info) { return std::string(info.param.name); });

TEST_F(TriangulationGl, HaloLeavesAGapWhereALinePassesBehind)
{
  // A line at z = .5 along x crosses in front of a line at z = -.5 along y;
  // the halo, 16 pixels wide, hides the back line within 8 pixels (.25) of it;
  // the tetrahedron's other four edges form a diamond around them.
  const char* white =
    "appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 1 1 } }\n";
  for (bool haloed : {true, false}) {
    Loaded_scene scene(std::string("DEF S Shape { ") + white +
                       " geometry veskTriangulation { lineWidth 2 drawHaloed " +
                       (haloed ? "TRUE" : "FALSE") +
                       " coord Coordinate { point [ -.9 0 .5, .9 0 .5, 0 -.9 -.5, 0 .9 -.5 ] } } }\n");
    draw(scene);
    //! Whether any pixel of the back line's columns is lit between heights y0 and y1.
    auto back_line_lit = [this](float y0, float y1) {
      for (int y = int((y0 + 1) / 2 * height()); y <= int((y1 + 1) / 2 * height()); ++y)
        for (int x = width() / 2 - 1; x <= width() / 2; ++x)
          if (read_pixel(x, y)[0] > 127) return true;
      return false;
    };
    EXPECT_EQ(back_line_lit(.08f, .18f), !haloed) << haloed;
    EXPECT_EQ(back_line_lit(-.18f, -.08f), !haloed) << haloed;
    EXPECT_TRUE(back_line_lit(.7f, .8f)) << haloed;
    // The front line is drawn across the gap.
    EXPECT_GT(at(0, 0)[0], 127) << haloed;
    EXPECT_GT(at(.3f, 0)[0], 127) << haloed;
  }
}

} // namespace
