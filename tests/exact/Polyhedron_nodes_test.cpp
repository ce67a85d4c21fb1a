// The float polyhedron and the Nef polyhedron nodes: what they build from
// a scene file, how they refuse bad surfaces, and what they draw.

#include "core/Sphere_bound.h"
#include "core/Vector3f.h"
#include "exact/Exact_nef_polyhedron.h"
#include "exact/Exgeo_init.h"
#include "exact/Polyhedron_geo.h"
#include "nodes/Shape.h"
#include "support/Cerr_capture.h"
#include "tests/nodes/Context_gl_test.h"
#include "tests/nodes/Face_set_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using VESK::Exact_nef_polyhedron;
using VESK::Polyhedron_geo;
using VESK::Vector3f;
using vesk_test::Cerr_capture;
using vesk_test::Loaded_scene;
using vesk_test::Stream_capture;

//! Registers the exact node types once for the whole binary.
const bool s_registered = (VESK::exgeo_init(), true);

// The unit cube [0, 1]^3 and its six squares, counter-clockwise seen from outside.
const char* s_cube_points = "0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 1, 1 0 1, 1 1 1, 0 1 1";
const char* s_cube_quads =
  "0 3 2 1 -1 4 5 6 7 -1 0 1 5 4 -1 1 2 6 5 -1 2 3 7 6 -1 3 0 4 7 -1";
const char* s_cube_quads_cw =
  "1 2 3 0 -1 7 6 5 4 -1 4 5 1 0 -1 5 6 2 1 -1 6 7 3 2 -1 7 4 0 3 -1";
// Each square as two triangles.
const char* s_cube_triangles =
  "0 3 2 -1 0 2 1 -1 4 5 6 -1 4 6 7 -1 0 1 5 -1 0 5 4 -1 "
  "1 2 6 -1 1 6 5 -1 2 3 7 -1 2 7 6 -1 3 0 4 -1 3 4 7 -1";

//! A scene with a node named N of \p tag over \p points and \p index.
std::string node_scene(const char* tag, const std::string& points, const std::string& index)
{
  return std::string("DEF N ") + tag + " { coord Coordinate { point [ " + points +
         " ] } coordIndex [ " + index + " ] }\n";
}

// The float polyhedron -----------------------------------------------------

struct Float_case {
  const char* name;
  std::string points;
  std::string index;
  const char* counts;   // vertices / halfedges / facets
  float outwards;       // +1: every normal is an outward unit axis; -1: inward; 0: unchecked
};

std::ostream& operator<<(std::ostream& out, const Float_case& c) { return out << c.name; }

class PolyhedronGeo : public ::testing::TestWithParam<Float_case> {};

TEST_P(PolyhedronGeo, BuildsVerticesFacetsAndNormals)
{
  const Float_case& c = GetParam();
  Loaded_scene scene(node_scene("veskPolyhedron", c.points, c.index));
  auto* node = scene.get<Polyhedron_geo>("N");
  ASSERT_NE(node, nullptr);
  Cerr_capture err;
  node->clean();
  // A second build replaces the first.
  node->clean();
  EXPECT_EQ(err.str(), "");
  std::ostringstream counts;
  counts << node->get_num_vertices() << " / " << node->get_num_halfedges() << " / "
         << node->get_num_facets();
  EXPECT_EQ(counts.str(), c.counts);
  if (c.outwards == 0) return;
  // Facet i of the cube lies on the side its normal points to, seen from the centre.
  const Vector3f centre(0.5f, 0.5f, 0.5f);
  const std::vector<Vector3f> face_centres = {
    Vector3f(.5f, .5f, 0), Vector3f(.5f, .5f, 1), Vector3f(.5f, 0, .5),
    Vector3f(1, .5f, .5), Vector3f(.5f, 1, .5), Vector3f(0, .5f, .5)};
  for (std::size_t i = 0; i < node->get_num_facets(); ++i) {
    Vector3f expected = face_centres[i];
    expected.sub(centre);
    expected.scale(2 * c.outwards);
    const Vector3f n = node->get_facet_normal(i);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(n[k], expected[k]) << "facet " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
  Cases, PolyhedronGeo,
  ::testing::Values(
    Float_case{"CubeCounterClockwise", s_cube_points, s_cube_quads, "8 / 24 / 6", 1},
    Float_case{"CubeClockwise", s_cube_points, s_cube_quads_cw, "8 / 24 / 6", -1},
    Float_case{"UnusedCoordinateStays", std::string(s_cube_points) + ", 5 5 5", s_cube_quads,
               "9 / 24 / 6", 1},
    Float_case{"OpenBoxHasABorder", s_cube_points,
               "0 3 2 1 -1 0 1 5 4 -1 1 2 6 5 -1 2 3 7 6 -1 3 0 4 7 -1", "8 / 24 / 5", 0},
    Float_case{"CollinearStart", "0 0 0, .5 0 0, 1 0 0, 1 1 0, 0 1 0", "0 1 2 3 4 -1",
               "5 / 10 / 1", 0}),
  [](const ::testing::TestParamInfo<Float_case>& info) { return std::string(info.param.name); });

TEST(PolyhedronGeoCollinear, NormalOfASquareStartingOnALine)
{
  Loaded_scene scene(node_scene("veskPolyhedron", "0 0 0, .5 0 0, 1 0 0, 1 1 0, 0 1 0",
                                "0 1 2 3 4 -1"));
  auto* node = scene.get<Polyhedron_geo>("N");
  ASSERT_NE(node, nullptr);
  node->clean();
  const Vector3f n = node->get_facet_normal(0);
  EXPECT_FLOAT_EQ(n[0], 0);
  EXPECT_FLOAT_EQ(n[1], 0);
  EXPECT_FLOAT_EQ(n[2], 1);
}

TEST(PolyhedronGeoEmpty, WithoutIndicesOrCoordinatesNothingIsDrawn)
{
  Loaded_scene scene("DEF A veskPolyhedron { coord Coordinate { point [ " +
                     std::string(s_cube_points) + " ] } }\nDEF B veskPolyhedron { }\n");
  auto* a = scene.get<Polyhedron_geo>("A");
  auto* b = scene.get<Polyhedron_geo>("B");
  ASSERT_TRUE(a && b);
  a->clean();
  b->clean();
  EXPECT_EQ(a->get_num_vertices(), 8u);
  EXPECT_TRUE(a->is_empty());
  EXPECT_TRUE(b->is_empty());
}

// The Nef polyhedron -------------------------------------------------------

struct Nef_case {
  const char* name;
  std::string points;
  std::string index;
  std::size_t outer_facets;
  std::size_t vertices;
};

std::ostream& operator<<(std::ostream& out, const Nef_case& c) { return out << c.name; }

class NefPolyhedron : public ::testing::TestWithParam<Nef_case> {};

TEST_P(NefPolyhedron, MergesCoplanarFacets)
{
  const Nef_case& c = GetParam();
  Loaded_scene scene(node_scene("veskExactNefPolyhedron", c.points, c.index));
  auto* node = scene.get<Exact_nef_polyhedron>("N");
  ASSERT_NE(node, nullptr);
  Cerr_capture err;
  node->clean();
  EXPECT_EQ(err.str(), "");
  EXPECT_FALSE(node->is_empty());
  EXPECT_EQ(node->get_num_outer_facets(), c.outer_facets);
  EXPECT_EQ(node->get_num_vertices(), c.vertices);
  bool changed = false;
  const VESK::Sphere_bound* bound = node->get_sphere_bound(changed);
  EXPECT_TRUE(changed);
  // The bound is the sphere through the eight corners.
  EXPECT_NEAR(bound->get_center()[0], 0.5f, 1e-5f);
  EXPECT_NEAR(bound->get_center()[1], 0.5f, 1e-5f);
  EXPECT_NEAR(bound->get_center()[2], 0.5f, 1e-5f);
  EXPECT_NEAR(bound->get_radius(), std::sqrt(3.0f) / 2, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
  Cases, NefPolyhedron,
  ::testing::Values(
    Nef_case{"Quads", s_cube_points, s_cube_quads, 6, 8},
    Nef_case{"Triangles", s_cube_points, s_cube_triangles, 6, 8},
    // The bottom square as four triangles around its centre, vertex 8.
    Nef_case{"CentreVertex", std::string(s_cube_points) + ", .5 .5 0",
             "0 3 8 -1 3 2 8 -1 2 1 8 -1 1 0 8 -1 4 5 6 7 -1 0 1 5 4 -1 1 2 6 5 -1 "
             "2 3 7 6 -1 3 0 4 7 -1",
             6, 8}),
  [](const ::testing::TestParamInfo<Nef_case>& info) { return std::string(info.param.name); });

struct Bad_case {
  const char* name;
  const char* tag;
  std::string points;
  std::string index;
  const char* error;
};

std::ostream& operator<<(std::ostream& out, const Bad_case& c) { return out << c.name; }

class BadSurface : public ::testing::TestWithParam<Bad_case> {};

TEST_P(BadSurface, GivesOneLineAndAnEmptyNode)
{
  const Bad_case& c = GetParam();
  Loaded_scene scene("DEF S Shape { geometry " + node_scene(c.tag, c.points, c.index) + " }\n");
  auto* mesh = scene.get<VESK::Mesh_set>("N");
  ASSERT_NE(mesh, nullptr);
  Cerr_capture err;
  mesh->clean();
  EXPECT_EQ(err.str(), c.error);
  EXPECT_TRUE(mesh->is_empty());
  EXPECT_FALSE(mesh->is_dirty());
}

const std::string s_open_box = "0 3 2 1 -1 0 1 5 4 -1 1 2 6 5 -1 2 3 7 6 -1 3 0 4 7 -1";

INSTANTIATE_TEST_SUITE_P(
  Cases, BadSurface,
  ::testing::Values(
    Bad_case{"FloatIndexOutOfRange", "veskPolyhedron", s_cube_points, "0 1 9 -1",
             "Polyhedron_geo::clean(): coordIndex refers to coordinate 9 of 8 (facet 0), the "
             "polyhedron is left empty (N)\n"},
    Bad_case{"FloatNonManifold", "veskPolyhedron", s_cube_points, "0 1 2 -1 0 1 3 -1",
             "Polyhedron_geo::clean(): coordIndex does not describe an oriented 2-manifold "
             "(facet 1), the polyhedron is left empty (N)\n"},
    Bad_case{"NefIndexOutOfRange", "veskExactNefPolyhedron", s_cube_points, "0 1 8 -1",
             "Exact_nef_polyhedron::clean_polyhedron(): coordIndex refers to coordinate 8 of 8 "
             "(facet 0), the polyhedron is left empty (N)\n"},
    Bad_case{"NefOpenSurface", "veskExactNefPolyhedron", s_cube_points, s_open_box,
             "Exact_nef_polyhedron::clean_polyhedron(): the surface is not closed, the "
             "polyhedron is left empty (N)\n"},
    Bad_case{"NefRepeatedVertex", "veskExactNefPolyhedron", s_cube_points, "0 1 2 1 -1",
             "Exact_nef_polyhedron::clean_polyhedron(): coordIndex has a facet that repeats a "
             "vertex (facet 0), the polyhedron is left empty (N)\n"},
    // A closed tetrahedron whose first facet lies on one line.
    Bad_case{"NefCollinearFacet", "veskExactNefPolyhedron", "0 0 0, 1 0 0, 2 0 0, 0 0 1",
             "0 1 2 -1 0 3 1 -1 1 3 2 -1 2 3 0 -1",
             "Exact_nef_polyhedron::clean_polyhedron(): facet 0 has all its vertices on one "
             "line, the polyhedron is left empty (N)\n"},
    // The cube with its corner 6 pulled out of the planes of its squares.
    Bad_case{"NefFacetNotPlane", "veskExactNefPolyhedron",
             "0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 1, 1 0 1, 1.5 1.5 1.5, 0 1 1", s_cube_quads,
             "Exact_nef_polyhedron::clean_polyhedron(): facet 1 is not planar, the polyhedron is "
             "left empty (N)\n"},
    // Two closed cubes in one list, the second overlapping the first: the
    // Nef polyhedron would keep one of them only.
    Bad_case{"NefOverlappingCubes", "veskExactNefPolyhedron",
             std::string(s_cube_points) + ", .5 .5 .5, 1.5 .5 .5, 1.5 1.5 .5, .5 1.5 .5, "
             ".5 .5 1.5, 1.5 .5 1.5, 1.5 1.5 1.5, .5 1.5 1.5",
             std::string(s_cube_quads) + " 8 11 10 9 -1 12 13 14 15 -1 8 9 13 12 -1 "
             "9 10 14 13 -1 10 11 15 14 -1 11 8 12 15 -1",
             "Exact_nef_polyhedron::clean_polyhedron(): the surface intersects itself, the "
             "polyhedron is left empty (N)\n"},
    // A closed surface whose one corner is pushed through the opposite square.
    Bad_case{"NefCornerThroughASquare", "veskExactNefPolyhedron",
             "0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 1, 1 0 1, 1 1 1, .5 .5 -1", s_cube_triangles,
             "Exact_nef_polyhedron::clean_polyhedron(): the surface intersects itself, the "
             "polyhedron is left empty (N)\n"}),
  [](const ::testing::TestParamInfo<Bad_case>& info) { return std::string(info.param.name); });

TEST(NefPolyhedron, KeepsTwoClosedSurfacesApart)
{
  // Two cubes in one list that do not meet: both are kept.
  Loaded_scene scene(node_scene(
    "veskExactNefPolyhedron",
    std::string(s_cube_points) + ", 2 0 0, 3 0 0, 3 1 0, 2 1 0, 2 0 1, 3 0 1, 3 1 1, 2 1 1",
    std::string(s_cube_quads) +
      " 8 11 10 9 -1 12 13 14 15 -1 8 9 13 12 -1 9 10 14 13 -1 10 11 15 14 -1 11 8 12 15 -1"));
  auto* node = scene.get<Exact_nef_polyhedron>("N");
  ASSERT_NE(node, nullptr);
  Cerr_capture err;
  node->clean();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(node->get_num_outer_facets(), 12u);
  EXPECT_EQ(node->get_num_vertices(), 16u);
}

TEST(NefPolyhedronStat, RebuildsBeforePrinting)
{
  Loaded_scene scene(node_scene("veskExactNefPolyhedron", s_cube_points, s_cube_quads));
  auto* node = scene.get<Exact_nef_polyhedron>("N");
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(node->is_dirty());
  Stream_capture out(std::cout);
  node->print_stat();
  EXPECT_EQ(out.str(), "No statistics available!\n");
  EXPECT_FALSE(node->is_dirty());
  EXPECT_FALSE(node->is_empty());
}

TEST(NefPolyhedronEmpty, EmptyCoordinatesGiveTheEmptyNefPolyhedron)
{
  Loaded_scene scene("DEF N veskExactNefPolyhedron { coord Coordinate { point [ ] } }\n"
                     "DEF M veskExactNefPolyhedron { }\n");
  for (const char* name : {"N", "M"}) {
    auto* node = scene.get<Exact_nef_polyhedron>(name);
    ASSERT_NE(node, nullptr);
    node->clean();
    EXPECT_TRUE(node->is_empty()) << name;
  }
}

TEST(NefPolyhedronRebuild, ClearEmptiesAndTheNextCleanRebuilds)
{
  Loaded_scene scene(node_scene("veskExactNefPolyhedron", s_cube_points, s_cube_triangles));
  auto* node = scene.get<Exact_nef_polyhedron>("N");
  ASSERT_NE(node, nullptr);
  node->clean();
  node->clear();
  EXPECT_TRUE(node->is_empty());
  EXPECT_TRUE(node->is_dirty());
  node->clean();
  EXPECT_EQ(node->get_num_outer_facets(), 6u);
}

// Drawing ---------------------------------------------------------------------

/*! The view [-1, 1]^2, depth [-2, 2], lit by a white light down -z. */
class PolyhedronGl : public vesk_test::Context_gl_test {
protected:
  PolyhedronGl() : Context_gl_test(1, 2) {}

  void SetUp() override
  {
    Context_gl_test::SetUp();
    light_down_z();
  }

  //! Draws the shapes of \p scene named in \p names, in order, under the current modelview.
  void draw(const Loaded_scene& scene, const std::vector<const char*>& names)
  {
    clear(0, 0, 0);
    m_action.reset_pass_no();
    for (const char* name : names) {
      auto* shape = scene.get<VESK::Shape>(name);
      ASSERT_NE(shape, nullptr) << name;
      shape->draw(&m_action);
    }
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }

  //! The pixel showing the scene point (x, y).
  std::array<std::uint8_t, 4> at(float x, float y) const
  {
    return read_pixel(int((x + 1) / 2 * width()), int((y + 1) / 2 * height()));
  }
};

const char* s_diffuse =
  "appearance Appearance { material Material {\n"
  " diffuseColor 1 1 1 ambientIntensity 0 specularColor 0 0 0 emissiveColor 0 0 0 } }\n";

//! The cube [-0.5, 0.5]^3 as the node of \p tag with \p index, in shape S.
std::string centred_cube(const char* tag, const char* appearance, const char* index)
{
  return std::string("DEF S Shape { ") + appearance + " geometry " + tag +
         " { coord Coordinate { point [ -.5 -.5 -.5, .5 -.5 -.5, .5 .5 -.5, -.5 .5 -.5, "
         "-.5 -.5 .5, .5 -.5 .5, .5 .5 .5, -.5 .5 .5 ] } coordIndex [ " + index + " ] } }\n";
}

TEST_F(PolyhedronGl, CubeShowsThreeFlatShades)
{
  Loaded_scene scene(centred_cube("veskPolyhedron", s_diffuse, s_cube_quads));
  glRotatef(25, 1, 0, 0);
  glRotatef(-35, 0, 1, 0);
  draw(scene, {"S"});
  // Every lit pixel has one of three greys, each over a sizeable area.
  std::map<int, int> greys;
  const std::vector<std::uint8_t> rgba = read_pixels(0, 0, width(), height());
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    if (rgba[i] > 8) ++greys[rgba[i]];
  std::vector<int> shades;  // greys merged within 1
  for (const auto& grey : greys) {
    if (!shades.empty() && grey.first - shades.back() <= 1) continue;
    shades.push_back(grey.first);
  }
  ASSERT_EQ(shades.size(), 3u) << ::testing::PrintToString(greys);
  for (int shade : shades) {
    const int count = greys[shade] + (greys.count(shade + 1) ? greys[shade + 1] : 0);
    EXPECT_GT(count, 100) << shade;
  }
}

TEST_F(PolyhedronGl, ClockwiseCubeShowsItsInside)
{
  // A red square at z = 0, inside the cube: hidden by the near face of a
  // cube wound counter-clockwise, in front of the far face of one wound
  // clockwise, whose near faces are culled as back faces.
  const std::string marker =
    "DEF M Shape { appearance Appearance { material Material { diffuseColor 0 0 0 "
    "emissiveColor 1 0 0 } } geometry IndexedFaceSet { coord Coordinate { point [ "
    "-.2 -.2 0, .2 -.2 0, .2 .2 0, -.2 .2 0 ] } coordIndex [ 0 1 2 3 -1 ] } }\n";
  struct Case {
    const char* tag;
    const char* index;
    bool inside;
  };
  for (const Case& c : {Case{"veskPolyhedron", s_cube_quads, false},
                        Case{"veskPolyhedron", s_cube_quads_cw, true},
                        Case{"veskExactNefPolyhedron", s_cube_quads, false},
                        Case{"veskExactNefPolyhedron", s_cube_triangles, false}}) {
    Loaded_scene scene(centred_cube(c.tag, s_diffuse, c.index) + marker);
    draw(scene, {"S", "M"});
    const std::array<std::uint8_t, 4> centre = at(0.05f, 0.05f);
    const std::array<std::uint8_t, 4> face = at(0.4f, 0.4f);
    const std::string name = std::string(c.tag) + (c.inside ? " inside" : " outside");
    if (c.inside) {
      EXPECT_EQ(centre[0], 255) << name;
      EXPECT_EQ(centre[1], 0) << name;
    }
    else {
      EXPECT_EQ(centre[0], centre[1]) << name;
      EXPECT_GT(centre[1], 200) << name;
    }
    // The visible face, near or far, faces the light with its normal: fully lit.
    EXPECT_GT(face[1], 250) << name;
  }
}

TEST_F(PolyhedronGl, NefCubeOfTrianglesInLineModeHasNoDiagonals)
{
  const char* white_lines =
    "appearance Appearance { veskPolyFillMode \"line\" material Material { diffuseColor 0 0 0 "
    "emissiveColor 1 1 1 } }\n";
  for (const char* tag : {"veskExactNefPolyhedron", "veskPolyhedron"}) {
    Loaded_scene scene(centred_cube(tag, white_lines, s_cube_triangles));
    draw(scene, {"S"});
    // The outline of the front square is drawn; inside it, a face
    // diagonal would light pixels on x = y or x = -y.
    int outline = 0, inside = 0;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) {
        const float sx = (x + 0.5f) / width() * 2 - 1, sy = (y + 0.5f) / height() * 2 - 1;
        const bool lit = read_pixel(x, y)[0] > 127;
        const float m = std::max(std::fabs(sx), std::fabs(sy));
        if (m > 0.45f && m < 0.55f) outline += lit;
        else if (m < 0.4f) inside += lit;
      }
    EXPECT_GT(outline, 60) << tag;
    const bool nef = std::string(tag) == "veskExactNefPolyhedron";
    // The float polyhedron keeps the triangles: its diagonals show.
    if (nef) EXPECT_EQ(inside, 0) << tag;
    else EXPECT_GT(inside, 10) << tag;
  }
}

} // namespace
