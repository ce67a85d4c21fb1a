// The player showing a cubical Gaussian map named GEOM, as a user runs it:
// the statistics it prints, the primal on the left and the dual on the
// right, read back from screenshots.

#include "support/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

using vesk_test::Image_rgb;
using vesk_test::Program;
using vesk_test::Run_result;

namespace {

std::string player() { return vesk_test::built("apps/player/player"); }

// Outward facets of the cube [-1, 1]^3; facet 5 faces the viewer (+z).
const char* const s_cube_points =
  "point [-1 -1 -1, -1 -1 1, -1 1 -1, -1 1 1, 1 -1 -1, 1 -1 1, 1 1 -1, 1 1 1]";
const char* const s_cube_indices =
  "coordIndex [0 1 3 2 -1, 4 6 7 5 -1, 0 4 5 1 -1, 2 3 7 6 -1, 0 2 6 4 -1, 1 5 7 3 -1]";
const char* const s_octahedron =
  "coord Coordinate { point [1 0 0, -1 0 0, 0 1 0, 0 -1 0, 0 0 1, 0 0 -1] }\n"
  "coordIndex [0 2 4 -1, 0 5 2 -1, 0 4 3 -1, 0 3 5 -1, 1 4 2 -1, 1 2 5 -1, 1 3 4 -1, 1 5 3 -1]";

std::string cube_node(const std::string& def, const std::string& extra = "")
{
  return "DEF " + def + " veskCubicalGaussianMap { " + extra + "\n  coord Coordinate { " +
         s_cube_points + " }\n  " + s_cube_indices + " }\n";
}

std::string octahedron_node(const std::string& def)
{
  return "DEF " + def + " veskCubicalGaussianMap { " + s_octahedron + " }\n";
}

// A scene of one shape whose geometry is given, white and lit, seen from a
// fixed viewpoint.
std::string scene(const std::string& geometry, const std::string& more = "")
{
  return "#VRML V2.0 utf8\n"
         "Viewpoint { position 0 0 7 }\n"
         "Shape {\n"
         "  appearance Appearance { material Material { diffuseColor 1 1 1 } }\n"
         "  geometry " + geometry + "}\n" + more;
}

// The sum of a cube and an octahedron named GEOM, in either order.
std::string sum_scene(bool cube_first, const std::string& extra = "")
{
  const std::string a = cube_first ? cube_node("A") : octahedron_node("A");
  const std::string b = cube_first ? octahedron_node("B") : cube_node("B");
  return "#VRML V2.0 utf8\n"
         "Viewpoint { position 0 0 12 }\n"
         "Shape {\n"
         "  appearance Appearance { material Material { diffuseColor 1 1 1 } }\n"
         "  geometry DEF GEOM veskCubicalGaussianMap { " + extra +
         " geometries [" + a + ", " + b + "] } }\n";
}

// Pixels of the columns [x0, x1) for which the predicate holds.
int count(const Image_rgb& image, int x0, int x1,
          const std::function<bool(int, int, int)>& holds)
{
  int n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = x0; x < x1; ++x) {
      const auto c = image.at(x, y);
      if (holds(c[0], c[1], c[2])) ++n;
    }
  return n;
}

bool lit(int r, int g, int b) { return std::max({r, g, b}) >= 40; }

// The player on scene text in a 400 by 200 window; the screenshot is taken
// once both halves show something (polled, not a fixed wait) and two
// screenshots in a row agree.
struct Shown {
  Image_rgb image;
  Run_result result;
};

Shown show(const std::string& text, const std::vector<std::string>& extra = {})
{
  std::vector<std::string> args{player(), "-W", "400", "-H", "200", "-X", "20", "-Y", "20"};
  args.insert(args.end(), extra.begin(), extra.end());
  Shown shown;
  vesk_test::Scene_options options;
  options.stem = "cgm";
  options.while_shown = [&shown](Program& program, const std::string& window) {
    Image_rgb last;
    for (int i = 0; i < 100; ++i) {
      Image_rgb image = program.screenshot(window);
      const bool drawn = image.width == 400 && count(image, 0, 200, lit) > 0 &&
                         count(image, 200, 400, lit) > 0;
      if (drawn && image.rgb == last.rgb) {
        shown.image = image;
        break;
      }
      last = image;
      usleep(150 * 1000);
    }
  };
  const vesk_test::Scene_run result = vesk_test::run_scene(text, args, options);
  if (!result.shown) return shown;
  EXPECT_EQ(shown.image.width, 400) << "no steady frame";
  shown.result = result;
  EXPECT_EQ(shown.result.status, 0);
  return shown;
}

// Statistics ----------------------------------------------------------------

TEST(PlayerCgm, PrintsTheStatisticsOfGeomThenZero)
{
  const Shown shown = show(scene(cube_node("GEOM")), {"-v", "1"});
  std::string arrangements;
  for (int i = 0; i < 6; ++i)
    arrangements += "Arrangement " + std::to_string(i) +
                    ", no. vertices: 9,  no. halfedges: 24,  no. faces: 5\n";
  const std::regex expected(
    "\\./cgm-[0-9-]+\\.wrl\n"
    "Information for GEOM:\n"
    "Construction took [0-9.e+-]+ seconds\\.\n" +
    arrangements +
    "Cubical Gaussian Map, no. vertices: 54, no. halfedges: 144, no. faces: 30\n"
    "Polyhedron, no. facets: 6, no. edges: 12, no. vertices: 8\n"
    "0\n");
  EXPECT_TRUE(std::regex_match(shown.result.out, expected)) << shown.result.out;
  EXPECT_EQ(shown.result.err, "");
}

TEST(PlayerCgm, PrintsTheSumAsMinkAndStaysQuietWithoutVerbose)
{
  std::string text = sum_scene(true);
  text.replace(text.find("DEF GEOM"), 8, "DEF MINK");
  const Shown verbose = show(text, {"-v", "1"});
  EXPECT_NE(verbose.result.out.find("Information for MINK:\nMinkowski sum took "), std::string::npos)
    << verbose.result.out;
  // The operands are not among the names reported.
  EXPECT_EQ(verbose.result.out.find("Information for A:"), std::string::npos);
  const Shown quiet = show(text);
  EXPECT_EQ(quiet.result.out.find("Information"), std::string::npos) << quiet.result.out;
}

// The two views -----------------------------------------------------------------

TEST(PlayerCgm, PrimalLeftDualRight)
{
  const Shown shown = show(scene(cube_node("GEOM", "dualLineColor1 0 1 0")));
  const Image_rgb& image = shown.image;
  // The lit primal: a large grey-white square, no line colour.
  auto white = [](int r, int g, int b) { return r > 60 && r == g && g == b; };
  auto green = [](int r, int g, int b) { return r == 0 && g == 255 && b == 0; };
  EXPECT_GT(count(image, 0, 200, white), 2000);
  EXPECT_EQ(count(image, 0, 200, green), 0);
  // The dual: arcs in exactly the line colour.
  EXPECT_GT(count(image, 200, 400, green), 50);
}

TEST(PlayerCgm, DualCubeFacesShowOnlyWhenAskedFor)
{
  // Grey: the translucent cube faces, neither background nor line colour.
  auto grey = [](int r, int g, int b) { return r > 10 && r < 200 && r == g && g == b; };
  const Shown with = show(scene(cube_node("GEOM", "dualLineColor1 0 1 0 drawDualCube TRUE")));
  const Shown without = show(scene(cube_node("GEOM", "dualLineColor1 0 1 0 drawDualCube FALSE")));
  EXPECT_GT(count(with.image, 200, 400, grey), 2000);
  EXPECT_EQ(count(without.image, 200, 400, grey), 0);
  auto green = [](int r, int g, int b) { return r == 0 && g == 255 && b == 0; };
  EXPECT_GT(count(without.image, 200, 400, green), 50);
}

// The primal of cube + octahedron seen along z is an octagon: its extent
// along the diagonal is 3 / sqrt(2) against 2 across, not the square's sqrt(2).
TEST(PlayerCgm, SumOfCubeAndOctahedronHasAnOctagonalSilhouette)
{
  const Shown shown = show(sum_scene(true));
  const Image_rgb& image = shown.image;
  int min_x = 1 << 20, max_x = -1;
  double min_d = 1e9, max_d = -1e9;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < 200; ++x) {
      const auto c = image.at(x, y);
      if (!lit(c[0], c[1], c[2])) continue;
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      const double d = (x + y) / std::sqrt(2.0);
      min_d = std::min(min_d, d);
      max_d = std::max(max_d, d);
    }
  ASSERT_GT(max_x, min_x);
  const double ratio = (max_d - min_d) / (max_x - min_x);
  EXPECT_NEAR(ratio, 1.06, 0.05);
}

// Edges of the first operand in colour 1, of the second in colour 2:
// swapping the operands swaps which colour dominates the dual.
TEST(PlayerCgm, SwappedOperandsSwapTheDualLineColours)
{
  const std::string colours = "dualLineColor1 1 0 0 dualLineColor2 0 0 1";
  auto red = [](int r, int g, int b) { return r > 100 && r > g + 60 && r > b + 60; };
  auto blue = [](int r, int g, int b) { return b > 100 && b > g + 60 && b > r + 60; };
  const Image_rgb first = show(sum_scene(true, colours)).image;
  const Image_rgb second = show(sum_scene(false, colours)).image;
  const int red1 = count(first, 200, 400, red), blue1 = count(first, 200, 400, blue);
  const int red2 = count(second, 200, 400, red), blue2 = count(second, 200, 400, blue);
  ASSERT_GT(red1 + blue1, 50);
  EXPECT_NE(red1 > blue1, red2 > blue2) << red1 << " " << blue1 << " / " << red2 << " " << blue2;
  EXPECT_NEAR(red1, blue2, 0.2 * (red1 + blue2) / 2);
  EXPECT_NEAR(blue1, red2, 0.2 * (blue1 + red2) / 2);
}

// A plain box drawn after GEOM keeps its colour in both views: the dual
// drawing leaves the render state as it found it.
TEST(PlayerCgm, BoxBesideGeomKeepsItsColourInBothViews)
{
  const std::string box =
    "Transform { translation 0 -2.5 0 children Shape {\n"
    "  appearance Appearance { material Material { diffuseColor 0 0 1 } }\n"
    "  geometry Box { size 6 1 1 } } }\n";
  const Image_rgb image = show(scene(cube_node("GEOM", "dualLineColor1 0 1 0"), box)).image;
  auto mean_blue = [&](int x0, int x1, double* share) {
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = x0; x < x1; ++x) {
        const auto c = image.at(x, y);
        if (c[2] < 40 || c[2] < c[0] + 30) continue;
        for (int i = 0; i < 3; ++i) sum[i] += c[i];
        ++n;
      }
    for (int i = 0; i < 3; ++i) share[i] = n ? sum[i] / n : 0;
    return n;
  };
  double left[3], right[3];
  ASSERT_GT(mean_blue(0, 200, left), 200);
  ASSERT_GT(mean_blue(200, 400, right), 200);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(left[i], right[i], 3.0) << i;
}

// Marked features -----------------------------------------------------------

struct Mark_case {
  const char* name;
  const char* attributes;
  bool shows;
};

void PrintTo(const Mark_case& c, std::ostream* os) { *os << c.name; }

class Player_cgm_marks : public ::testing::TestWithParam<Mark_case> {};

// In red, on the dual (drawn over the cube, whatever its side) and, for the
// facet facing the viewer, on the primal.
TEST_P(Player_cgm_marks, ShowInTheirColour)
{
  const Mark_case& c = GetParam();
  const Shown shown = show(scene(cube_node("GEOM", std::string("dualLineColor1 0 1 0 ") + c.attributes)));
  auto red = [](int r, int g, int b) { return r > 60 && r > g + 40 && r > b + 40; };
  const int dual = count(shown.image, 200, 400, red);
  if (c.shows) EXPECT_GT(dual, 20);
  else EXPECT_EQ(dual, 0);
  EXPECT_EQ(shown.result.err, "");
}

INSTANTIATE_TEST_SUITE_P(
  Table, Player_cgm_marks,
  ::testing::Values(
    Mark_case{"Facet",
              "drawMarkedFacet TRUE markedFaceColor 1 0 0 markedFacetIndex 5 vertexRadiusScale 0.25",
              true},
    Mark_case{"Vertex", "drawMarkedVertex TRUE markedVertexColor 1 0 0 markedVertexIndex 7", true},
    // Edge 1 joins the facets facing +z and -x: its arc crosses the front face.
    Mark_case{"Edge", "drawMarkedEdge TRUE markedEdgeColor 1 0 0 markedEdgeIndex 1 edgeRadiusScale 0.1",
              true},
    Mark_case{"FacetIndexBeyondTheCount",
              "drawMarkedFacet TRUE markedFaceColor 1 0 0 markedFacetIndex 99 vertexRadiusScale 0.25",
              false},
    Mark_case{"VertexIndexBeyondTheCount",
              "drawMarkedVertex TRUE markedVertexColor 1 0 0 markedVertexIndex 99", false},
    Mark_case{"EdgeIndexBeyondTheCount",
              "drawMarkedEdge TRUE markedEdgeColor 1 0 0 markedEdgeIndex 99 edgeRadiusScale 0.1", false}),
  [](const ::testing::TestParamInfo<Mark_case>& info) { return std::string(info.param.name); });

// The marked facet facing the viewer takes the marked colour in the primal.
TEST(PlayerCgm, MarkedFacetColoursThePrimal)
{
  auto red = [](int r, int g, int b) { return r > 60 && r > g + 40 && r > b + 40; };
  const Shown front =
    show(scene(cube_node("GEOM", "drawMarkedFacet TRUE markedFaceColor 1 0 0 markedFacetIndex 5")));
  const Shown back =
    show(scene(cube_node("GEOM", "drawMarkedFacet TRUE markedFaceColor 1 0 0 markedFacetIndex 4")));
  EXPECT_GT(count(front.image, 0, 200, red), 2000);
  EXPECT_EQ(count(back.image, 0, 200, red), 0);
}

// Routed from a simulation node ---------------------------------------------

// Started with the simulation, the increase moves the mark from the back
// facet (4) to the one facing the viewer (5).
TEST(PlayerCgm, SimulationStartIncreasesTheMarkedFacetIndex)
{
  auto red = [](int r, int g, int b) { return r > 60 && r > g + 40 && r > b + 40; };
  const Shown shown =
    show(scene(cube_node("GEOM", "drawMarkedFacet TRUE markedFaceColor 1 0 0 markedFacetIndex 4"),
               "DEF SIM Simulation { }\nROUTE SIM.start TO GEOM.increaseFacetIndex\n"));
  EXPECT_GT(count(shown.image, 0, 200, red), 2000);
  EXPECT_EQ(shown.result.err, "");
}

// The vertex counts of the "# Arrangement i" blocks of an export, which
// must come in order.
std::vector<unsigned> exported_vertex_counts(const std::string& text)
{
  std::vector<unsigned> counts;
  const std::vector<std::string> out = vesk_test::lines(text);
  int block = -1;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i].rfind("# Arrangement ", 0) == 0) {
      EXPECT_EQ(out[i], "# Arrangement " + std::to_string(++block));
    }
    else if (out[i] == "# number_of_vertices" && i + 1 < out.size()) {
      counts.push_back(unsigned(std::stoul(out[i + 1])));
    }
  }
  return counts;
}

// Exported at start, once: six blocks of the cube's map, each face of the
// cube holding nine vertices.
TEST(PlayerCgm, SimulationStartExportsTheArrangements)
{
  const Shown shown =
    show(scene(cube_node("GEOM"), "DEF SIM Simulation { }\nROUTE SIM.start TO GEOM.export\n"));
  EXPECT_EQ(exported_vertex_counts(shown.result.out), std::vector<unsigned>(6, 9u))
    << shown.result.out;
  EXPECT_EQ(shown.result.err, "");
}

// Routed into exactExecute, the start runs the exact engine exactly once,
// before the player's "0".
TEST(PlayerExactCoord, SimulationStartRunsTheExactEngineOnce)
{
  const std::string text =
    "#VRML V2.0 utf8\n"
    "DEF A ExactCoordinate { ratPoint \"0 0 0, 1 0 0\" }\n"
    "DEF B ExactCoordinate { ratPoint \"0 0 0, 0 1/2 0, 0 0 1/3\" }\n"
    "DEF M ExactCoordinateMinkowski { coord1 USE A coord2 USE B }\n"
    "DEF SIM Simulation { }\n"
    "ROUTE SIM.start TO M.exactExecute\n" +
    scene("Box { }").substr(std::string("#VRML V2.0 utf8\n").size());
  const Shown shown = show(text);
  const std::vector<std::string> out = vesk_test::lines(shown.result.out);
  ASSERT_EQ(out.size(), 3u) << shown.result.out;
  EXPECT_EQ(out[1], "Exact_coord_minkowski::transform 1");
  EXPECT_EQ(out[2], "0");
  EXPECT_EQ(shown.result.err, "");
}

// Bad input --------------------------------------------------------------------

TEST(PlayerCgm, BadGeometriesSayOnceAndKeepRunning)
{
  const std::string text =
    "#VRML V2.0 utf8\n"
    "Shape { geometry Box { } }\n"
    "Shape { geometry DEF GEOM veskCubicalGaussianMap { geometries [Box { }] } }\n";
  const Shown shown = show(text, {"-v", "1"});
  EXPECT_EQ(shown.result.err, "Invalid veskCubicalGaussianMap geometry nodes!\n");
  EXPECT_NE(shown.result.out.find("Polyhedron, no. facets: 0, no. edges: 0, no. vertices: 0\n0\n"),
            std::string::npos)
    << shown.result.out;
}

} // namespace
