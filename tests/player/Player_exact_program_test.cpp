// The player on scenes of the exact-geometry node types, as a user runs it:
// the bundled scene of every exact tag draws and the player ends with 0;
// surfaces the polyhedron nodes cannot build are reported one line each
// while the rest of the scene is drawn.

#include "support/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

using vesk_test::Image_rgb;
using vesk_test::Program;
using vesk_test::Run_options;
using vesk_test::Run_result;

namespace {

std::string player() { return vesk_test::built("apps/player/player"); }

//! Pixels of the image that are not the black background.
int lit_pixels(const Image_rgb& image)
{
  int n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const auto c = image.at(x, y);
      if (c[0] + c[1] + c[2] > 60) ++n;
    }
  return n;
}

/*! Runs the player on the file \p name of \p cwd in a 400 by 200 window until
 *  a steady frame shows at least \p min_lit lit pixels, then quits with
 *  Escape. \return what it printed and its status */
Run_result show(const std::string& cwd, const std::string& name, int min_lit)
{
  Run_options options;
  options.cwd = cwd;
  Program program({player(), "-W", "400", "-H", "200", "-X", "20", "-Y", "20", name}, options);
  const std::string window = program.find_window(name);
  EXPECT_FALSE(window.empty()) << "no window titled " << name;
  if (window.empty()) return program.wait();
  const Image_rgb frame = program.wait_for_frame(
    window, [min_lit](const Image_rgb& image) { return lit_pixels(image) >= min_lit; });
  EXPECT_GE(lit_pixels(frame), min_lit) << "no frame drawn";
  program.key(window, "Escape");
  return program.wait();
}

TEST(PlayerExact, DrawsTheSceneOfEveryExactTagAndEndsWithZero)
{
  const Run_result result = show(vesk_test::source("data/vrml"), "exact_geometry.wrl", 2000);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> out = vesk_test::lines(result.out);
  ASSERT_GE(out.size(), 2u) << result.out;
  EXPECT_EQ(out[0], "./exact_geometry.wrl");
  // The hull node announces its rebuild when the scene's bound is first asked for.
  EXPECT_NE(std::find(out.begin(), out.end(), "0"), out.end()) << result.out;
  EXPECT_NE(std::find(out.begin(), out.end(), "Exact_polyhedron_geo::convex_hull"), out.end());
}

TEST(PlayerExact, BadSurfacesGiveOneLineEachAndTheRestIsDrawn)
{
  const char* cube = "point [ -1 -1 -1, 1 -1 -1, 1 1 -1, -1 1 -1, -1 -1 1, 1 -1 1, 1 1 1, -1 1 1 ]";
  const std::string text =
    std::string("#VRML V2.0 utf8\nViewpoint { position 0 0 12 }\n") +
    "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } }\n"
    "  geometry Box { size 3 3 3 } }\n"
    "Shape { geometry veskPolyhedron { coord Coordinate { " + cube + " }\n"
    "  coordIndex [ 0 1 9 -1 ] } }\n"
    "Shape { geometry veskExactNefPolyhedron { coord Coordinate { " + cube + " }\n"
    "  coordIndex [ 0 3 2 1 -1, 0 1 5 4 -1, 1 2 6 5 -1, 2 3 7 6 -1, 3 0 4 7 -1 ] } }\n"
    "Shape { geometry veskExactNefPolyhedron { coord Coordinate { " + cube + " }\n"
    "  coordIndex [ 0 1 2 -1, 0 1 3 -1 ] } }\n";
  const std::string cwd = vesk_test::temp_dir();
  const std::string name = "bad-surfaces-" + std::to_string(getpid()) + ".wrl";
  vesk_test::write_file(cwd + "/" + name, text);
  const Run_result result = show(cwd, name, 500);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "Polyhedron_geo::clean(): coordIndex refers to coordinate 9 of 8 (facet 0), the "
            "polyhedron is left empty ()\n"
            "Exact_nef_polyhedron::clean_polyhedron(): the surface is not closed, the "
            "polyhedron is left empty ()\n"
            "Exact_nef_polyhedron::clean_polyhedron(): coordIndex does not describe an oriented "
            "2-manifold (facet 1), the polyhedron is left empty ()\n");
  const std::vector<std::string> out = vesk_test::lines(result.out);
  ASSERT_GE(out.size(), 2u) << result.out;
  EXPECT_EQ(out[1], "0");
}

TEST(PlayerExact, NonFiniteCoordinatesGiveOneLinePerNodeAndTheRestIsDrawn)
{
  // 1e39 is read as infinity; each exact node refuses it and draws nothing.
  const std::string cube =
    "coord Coordinate { point [ -1 -1 -1, 1 -1 -1, 1 1 -1, -1 1 -1, -1 -1 1, 1 -1 1, 1 1 1, "
    "-1 1 1e39 ] }";
  const std::string quads =
    " coordIndex [ 0 3 2 1 -1, 4 5 6 7 -1, 0 1 5 4 -1, 1 2 6 5 -1, 2 3 7 6 -1, 3 0 4 7 -1 ]";
  const std::string text =
    std::string("#VRML V2.0 utf8\nViewpoint { position 0 0 12 }\n") +
    "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } }\n"
    "  geometry Box { size 3 3 3 } }\n"
    "Shape { geometry DEF FLOAT veskPolyhedron { " + cube + quads + " } }\n"
    "Shape { geometry DEF HULL veskExactPolyhedron { convexHull TRUE " + cube + " } }\n"
    "Shape { geometry DEF NEF veskExactNefPolyhedron { " + cube + quads + " } }\n"
    "Shape { geometry DEF SPHERE veskNefGaussianMap { " + cube + quads + " } }\n"
    "Shape { geometry DEF CUBE veskCubicalGaussianMap { " + cube + quads + " } }\n"
    "Shape { geometry DEF TETRA veskTriangulation { " + cube + " } }\n";
  const std::string cwd = vesk_test::temp_dir();
  const std::string name = "non-finite-" + std::to_string(getpid()) + ".wrl";
  vesk_test::write_file(cwd + "/" + name, text);
  const Run_result result = show(cwd, name, 500);
  EXPECT_EQ(result.status, 0);
  std::vector<std::string> err = vesk_test::lines(result.err);
  std::sort(err.begin(), err.end());
  const std::string tail = "point 7 is not finite (-1 1 inf), the ";
  EXPECT_EQ(err, (std::vector<std::string>{
                   "Cubical_gaussian_map_geo::clean(): " + tail + "map is left empty (CUBE)",
                   "Exact_nef_polyhedron::clean_polyhedron(): " + tail + "polyhedron is left empty (NEF)",
                   "Exact_polyhedron_geo::convex_hull(): " + tail + "polyhedron is left empty (HULL)",
                   "Nef_gaussian_map_geo::clean_polyhedron(): " + tail +
                     "polyhedron is left empty (SPHERE)",
                   "Polyhedron_geo::clean(): " + tail + "polyhedron is left empty (FLOAT)",
                   "Triangulation_geo::clean(): " + tail + "triangulation is left empty (TETRA)"}))
    << result.err;
}

} // namespace
