// Drawing indexed face sets for real: coverage, lighting, orientation,
// colours and untrusted indices in the direct, display-list and
// vertex-array modes, read back from the test window.

#include "core/Configuration.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Isect_action.h"
#include "nodes/Coord_array.h"
#include "nodes/Indexed_face_set.h"
#include "nodes/Shape.h"
#include "support/Cerr_capture.h"
#include "support/Gl_test.h"
#include "tests/nodes/Context_gl_test.h"
#include "tests/nodes/Face_set_fixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <set>
#include <tuple>
#include <vector>

namespace {

using VESK::Configuration;
using VESK::Context;
using VESK::Gfx;
using VESK::Indexed_face_set;
using VESK::Shape;
using vesk_test::Loaded_scene;

typedef Configuration::Geometry_drawing_mode Mode;
const Mode s_modes[] = {Configuration::GDM_DIRECT, Configuration::GDM_DISPLAY_LIST,
                        Configuration::GDM_VERTEX_ARRAY};

// The mode's enum value indexes the name table directly, so each value in s_modes must be a valid
// index into s_geometry_drawing_mode_names.
std::string mode_name(Mode mode) { return Configuration::s_geometry_drawing_mode_names[mode]; }

//! The test name of a case drawn in a mode: the case's name, then the mode's.
template <class Case>
std::string case_and_mode(const testing::TestParamInfo<std::tuple<Case, Mode>>& info)
{
  // The names are joined with no separator, e.g. "Quad" followed by the mode's name; gtest accepts
  // only letters, digits and underscores in parameterised test names, so both parts must keep to
  // those characters.
  return std::string(std::get<0>(info.param).name) + mode_name(std::get<1>(info.param));
}

// A material that shows white whatever the lights.
const char* s_white =
  "appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 1 1 } }\n";
// A material lit by the test light alone: white diffuse, nothing else.
const char* s_diffuse =
  "appearance Appearance { material Material {\n"
  " diffuseColor 1 1 1 ambientIntensity 0 specularColor 0 0 0 emissiveColor 0 0 0 } }\n";

// The same lit at half strength, to tell a lit face from an unlit one.
const char* s_grey =
  "appearance Appearance { material Material {\n"
  " diffuseColor .5 .5 .5 ambientIntensity 0 specularColor 0 0 0 emissiveColor 0 0 0 } }\n";

/*! The face-set tests' view, [-1, 1] x [-1, 1] with depth [-2, 2], lit by
 *  one white directional light shining down -z. */
class FaceSetGl : public vesk_test::Context_gl_test {
protected:
  FaceSetGl() : Context_gl_test(1, 2) {}

  void SetUp() override
  {
    Context_gl_test::SetUp();
    // The light goes in after the base set-up, so every test in the suites below starts with this
    // one light shining down -z and nothing else.
    light_down_z();
  }

  /*! Loads \p body, sets the drawing mode of the face set F to \p mode and
   *  draws the shape S; returns the scene. */
  std::unique_ptr<Loaded_scene> draw(const std::string& body, Mode mode)
  {
    // The scene is returned rather than dropped, because the face set and shape belong to it and
    // must outlive the pixel reads the caller makes afterwards.
    std::unique_ptr<Loaded_scene> scene(new Loaded_scene(body));
    Indexed_face_set* set = scene->get<Indexed_face_set>("F");
    Shape* shape = scene->get<Shape>("S");
    EXPECT_TRUE(set && shape);
    // A missing S or F is recorded as a failure, but the scene is still returned, so the test goes
    // on to fail on its pixels instead of dereferencing null.
    if (!set || !shape) return scene;
    // The mode is set before the first draw, so the first build of the set already uses it.
    set->set_drawing_mode(mode);
    redraw(*shape);
    return scene;
  }

  void redraw(Shape& shape)
  {
    m_action.reset_pass_no();
    shape.draw(&m_action);
    // glFinish makes sure the draw has finished before any pixel is read back.
    glFinish();
  }

  //! The pixel showing the scene point (x, y).
  std::array<std::uint8_t, 4> at(float x, float y) const
  {
    // Maps [-1, 1] onto [0, size): with a width of 100, x = 0 gives column 50 and x = 0.45 gives
    // int(1.45 / 2 * 100) = 72; x = 1 would give 100, one past the edge, so callers keep their
    // probes strictly inside.
    return read_pixel(int((x + 1) / 2 * width()), int((y + 1) / 2 * height()));
  }
};

//! "DEF S Shape { <appearance> geometry DEF F IndexedFaceSet { <fields> } }".
std::string shape(const std::string& appearance, const std::string& fields)
{
  // The S and F names here are the ones draw() looks up; the fields land inside the IndexedFaceSet
  // braces.
  return "DEF S Shape { " + appearance + " geometry DEF F IndexedFaceSet {\n" + fields + "\n} }\n";
}

// The square [-0.5, 0.5]^2, with (0, -0.5) as a fifth point.
const char* s_square_points =
  "coord Coordinate { point [ -0.5 -0.5 0, 0.5 -0.5 0, 0.5 0.5 0, -0.5 0.5 0, 0 -0.5 0 ] }\n";

// One way of writing coordIndex for the same square; every form must cover exactly the same
// pixels.
struct Form {
  const char* name;
  const char* coord_index;
};

// Point 4 lies on the bottom edge, so "Polygon" is a pentagon with one straight angle, and
// "TriangleAndQuad" splits the square at it into triangle 0 4 3 and quad 4 1 2 3; the last two
// forms drop the closing -1.
const Form s_forms[] = {
  {"TwoTriangles", "0 1 2 -1 0 2 3 -1"},
  {"Quad", "0 1 2 3 -1"},
  {"Polygon", "0 4 1 2 3 -1"},
  {"TriangleAndQuad", "0 4 3 -1 4 1 2 3 -1"},
  {"QuadWithoutTerminator", "0 1 2 3"},
  {"TrianglesWithoutLastTerminator", "0 1 2 -1 0 2 3"},
};

class SquareCoverage : public FaceSetGl,
                       public testing::WithParamInterface<std::tuple<Form, Mode>> {};

TEST_P(SquareCoverage, IsTheSameInEveryFormAndMode)
{
  const Form& form = std::get<0>(GetParam());
  vesk_test::Cerr_capture capture;
  auto scene = draw(shape(s_white, std::string(s_square_points) + "coordIndex [ " +
                                     form.coord_index + " ]"),
                    std::get<1>(GetParam()));
  // The emissive white material makes the centre full red whatever the lights, and the empty error
  // capture shows that no form, not even the unterminated ones, is reported as bad.
  EXPECT_EQ(coverage(), square());
  EXPECT_EQ(at(0, 0)[0], 255);
  EXPECT_EQ(capture.str(), "");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Six forms times three modes make eighteen tests.
INSTANTIATE_TEST_SUITE_P(FaceSet, SquareCoverage,
                         testing::Combine(testing::ValuesIn(s_forms), testing::ValuesIn(s_modes)),
                         case_and_mode<Form>);

// Lighting ---------------------------------------------------------------------

struct Lit_case {
  const char* name;
  std::string body;
  // Expected at both probes within 2; 255 is the face lit straight along its normal.
  int intensity;  // of the centre, red channel
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const Lit_case& c, std::ostream* out) { *out << c.name; }

// The cube [-0.5, 0.5]^3 seen from +z: its front face is lit by the light
// along its normal with flat normals, and at 1/sqrt(3) of it with smooth ones.
std::string cube(const char* extra)
{
  // Smooth normals at the front corners have z component 1/sqrt(3), giving 255 / sqrt(3) ≈ 147.2,
  // hence the 147 expected below; every vertex gets that same value, so the interpolated face is
  // 147 at the centre and near the corner alike.
  return shape(s_diffuse,
               std::string("coord Coordinate { point [ -.5 -.5 -.5, .5 -.5 -.5, .5 .5 -.5, -.5 .5 -.5,\n"
                           "                            -.5 -.5 .5, .5 -.5 .5, .5 .5 .5, -.5 .5 .5 ] }\n"
                           "coordIndex [ 0 3 2 1 -1, 4 5 6 7 -1, 0 1 5 4 -1, 2 3 7 6 -1, 1 2 6 5 -1, 3 0 4 7 -1 ]\n") +
                 extra);
}

// In NormalIndexHonoured, vector 0 faces away from the light, so the face reaches 255 only if
// normalIndex picks vector 1; the grey cases expect 0.5 * 255 = 127.5, read back as 128.
const Lit_case lit_cases[] = {
  {"CubeFlatNormals", cube("creaseAngle 0"), 255},
  {"CubeSmoothNormals", cube("creaseAngle 0.5"), 147},
  {"ClockwiseSquareNotCcw",
   shape(s_diffuse, std::string(s_square_points) + "coordIndex [ 0 3 2 1 -1 ] ccw FALSE"), 255},
  {"NormalIndexHonoured",
   shape(s_diffuse, std::string(s_square_points) +
                      "coordIndex [ 0 1 2 3 -1 ] normal Normal { vector [ 0 0 -1, 0 0 1 ] }\n"
                      "normalIndex [ 1 1 1 1 -1 ]"), 255},
  {"PerFaceNormalIndex",
   shape(s_diffuse, std::string(s_square_points) +
                      "coordIndex [ 0 1 2 -1 0 2 3 -1 ] normal Normal { vector [ 0 0 -1, 0 0 1 ] }\n"
                      "normalPerVertex FALSE normalIndex [ 1 1 ]"), 255},
  {"PerVertexNormalsByCoordIndex",
   shape(s_diffuse, std::string(s_square_points) +
                      "coordIndex [ 0 1 2 3 -1 ] normal Normal { vector [ 0 0 1, 0 0 1, 0 0 1, 0 0 1, 0 0 1 ] }"),
   255},
  // Texture-coordinate indices with no coordinates to index: drawn untextured.
  {"TexCoordIndexWithoutTexCoord",
   shape(s_grey, std::string(s_square_points) + "coordIndex [ 0 1 2 3 -1 ] texCoordIndex [ 0 1 2 3 -1 ]"),
   128},
  // An empty colour list is no colours: lit by the material like no list.
  {"EmptyColorList",
   shape(s_grey, std::string(s_square_points) + "coordIndex [ 0 1 2 3 -1 ] color Color { color [ ] }"),
   128},
  {"EmptyColorListPerFace",
   shape(s_grey, std::string(s_square_points) +
                   "coordIndex [ 0 1 2 3 -1 ] color Color { color [ ] } colorPerVertex FALSE"),
   128},
};

// Every lighting case is drawn in all three modes.
class LitFaces : public FaceSetGl, public testing::WithParamInterface<std::tuple<Lit_case, Mode>> {};

TEST_P(LitFaces, TakeTheirNormals)
{
  const Lit_case& c = std::get<0>(GetParam());
  vesk_test::Cerr_capture capture;
  auto scene = draw(c.body, std::get<1>(GetParam()));
  EXPECT_TRUE(vesk_test::color_near(at(0, 0), c.intensity, c.intensity, c.intensity, 2));
  EXPECT_TRUE(vesk_test::color_near(at(0.45f, -0.45f), c.intensity, c.intensity, c.intensity, 2));
  // (0.75, 0.75) lies outside both the square and the cube's front face, so it must stay
  // background black.
  EXPECT_TRUE(vesk_test::color_near(at(0.75f, 0.75f), 0, 0, 0));
  EXPECT_EQ(capture.str(), "");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(FaceSet, LitFaces,
                         testing::Combine(testing::ValuesIn(lit_cases), testing::ValuesIn(s_modes)),
                         case_and_mode<Lit_case>);

// Orientation and solidity ----------------------------------------------------

// A pyramid over [-0.9, 0.9]^2 with its apex towards the viewer, tilted so
// that each of its faces takes another share of the light.
const char* s_pyramid_points =
  "coord Coordinate { point [ -.9 -.9 0, .9 -.9 0, .9 .9 0, -.9 .9 0, .2 .1 .6 ] }\n";
// Each face joins two base corners to the off-centre apex, so no two faces share a normal.
const char* s_pyramid_faces = "coordIndex [ 0 1 4 -1, 1 2 4 -1, 2 3 4 -1, 3 0 4 -1 ]\n";
// All four vectors are of unit length, e.g. 0.28² + 0.96² = 1; lit down -z they give 0.8, 0.6, 1
// and 0.96 of full light, about 204, 153, 255 and 245.
const char* s_four_normals = "normal Normal { vector [ 0 -.6 .8, .8 0 .6, 0 0 1, -.28 0 .96 ] }\n";
const char* s_four_colors = "color Color { color [ 1 0 0, 0 1 0, 0 0 1, 1 1 0 ] }\n";

// The intensity of 0 is unused here: these cases are checked only by comparing two pictures.
const Lit_case same_picture_cases[] = {
  {"PerFaceNormals", shape(s_diffuse, std::string(s_pyramid_points) + s_pyramid_faces +
                                        "creaseAngle 0"), 0},
  {"PerFaceNormalsIndexed",
   shape(s_diffuse, std::string(s_pyramid_points) + s_pyramid_faces + s_four_normals +
                      "normalPerVertex FALSE normalIndex [ 3 1 0 2 ]"), 0},
  {"PerVertexNormalsIndexed",
   shape(s_diffuse, std::string(s_pyramid_points) + s_pyramid_faces + s_four_normals +
                      "normalIndex [ 0 1 2 -1, 1 2 3 -1, 2 3 0 -1, 3 0 1 -1 ]"), 0},
  {"PerFaceColors", shape("", std::string(s_pyramid_points) + s_pyramid_faces + s_four_colors +
                                "colorPerVertex FALSE"), 0},
  {"PerFaceColorsIndexed",
   shape("", std::string(s_pyramid_points) + s_pyramid_faces + s_four_colors +
               "colorPerVertex FALSE colorIndex [ 2 2 0 1 ]"), 0},
  {"PerVertexColorsIndexed",
   shape("", std::string(s_pyramid_points) + s_pyramid_faces + s_four_colors +
               "colorIndex [ 0 1 2 -1, 1 2 3 -1, 2 3 0 -1, 3 0 1 -1 ]"), 0},
  {"PerFaceNormalsQuads",
   shape(s_diffuse, std::string(s_pyramid_points) +
                      "coordIndex [ 0 1 4 3 -1, 1 2 3 4 -1 ] creaseAngle 0 solid FALSE"), 0},
};

// Compares only the direct and vertex-array modes, pixel for pixel.
class ImmediateAndArrays : public FaceSetGl, public testing::WithParamInterface<Lit_case> {
protected:
  //! The whole window after drawing the case in \p mode on black.
  std::vector<std::uint8_t> picture(Mode mode)
  {
    // Clearing to black first keeps the first picture's pixels out of the second.
    clear(0, 0, 0);
    auto scene = draw(GetParam().body, mode);
    return read_pixels(0, 0, width(), height());
  }
};

TEST_P(ImmediateAndArrays, DrawTheSamePicture)
{
  vesk_test::Cerr_capture capture;
  const std::vector<std::uint8_t> immediate = picture(Configuration::GDM_DIRECT);
  const std::vector<std::uint8_t> arrays = picture(Configuration::GDM_VERTEX_ARRAY);
  // Something was drawn, in more than one shade.
  std::size_t lit = 0;
  std::set<std::array<std::uint8_t, 3>> shades;
  // Pixels are four bytes, RGBA; a pixel counts as lit when any of red, green or blue is non-zero.
  for (std::size_t i = 0; i < immediate.size(); i += 4) {
    if (!immediate[i] && !immediate[i + 1] && !immediate[i + 2]) continue;
    ++lit;
    shades.insert({immediate[i], immediate[i + 1], immediate[i + 2]});
  }
  // The size is four bytes per pixel, so size / 16 is a quarter of the pixel count: more than a
  // quarter of the window must be lit.
  EXPECT_GT(lit, immediate.size() / 16);
  // At least two shades, so a case that came out as one flat fill, with normals or colours
  // ignored, cannot pass.
  EXPECT_GE(shades.size(), 2u);
  std::size_t differ = 0;
  // Every byte, alpha included, must match between the two modes.
  for (std::size_t i = 0; i < immediate.size(); ++i) differ += immediate[i] != arrays[i];
  EXPECT_EQ(differ, 0u);
  EXPECT_EQ(capture.str(), "");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(FaceSet, ImmediateAndArrays, testing::ValuesIn(same_picture_cases),
                         [](const testing::TestParamInfo<Lit_case>& info) {
                           return std::string(info.param.name);
                         });

struct Side_case {
  const char* name;
  const char* flags;
  // Whether the square is expected to show at the centre.
  bool drawn;
};

void PrintTo(const Side_case& c, std::ostream* out) { *out << c.name; }

class ClockwiseSquare : public FaceSetGl, public testing::WithParamInterface<Side_case> {};

// The square is listed clockwise as seen: a back face unless ccw is FALSE.
TEST_P(ClockwiseSquare, IsCulledUnlessClockwiseOrNotSolid)
{
  const Side_case& c = GetParam();
  // Each mode draws over a cleared window, then the GL state is checked, so that the mesh's ccw
  // and solid handling do not leak into the next shape drawn.
  for (Mode mode : s_modes) {
    clear(0, 0, 0);
    auto scene = draw(shape(s_white, std::string(s_square_points) + "coordIndex [ 0 3 2 1 -1 ] " + c.flags), mode);
    EXPECT_EQ(at(0, 0)[0], c.drawn ? 255 : 0) << mode_name(mode);
    // The state the mesh changes is back to the context's usual state.
    GLint front_face = 0, cull_mode = 0;
    GLboolean two_sided = GL_TRUE;
    glGetIntegerv(GL_FRONT_FACE, &front_face);
    glGetIntegerv(GL_CULL_FACE_MODE, &cull_mode);
    glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &two_sided);
    EXPECT_EQ(front_face, GL_CCW);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(cull_mode, GL_BACK);
    EXPECT_EQ(two_sided, GL_FALSE);
    // Normalisation stays off, which is why the normals in the cases above are already of unit
    // length.
    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
}

// With no flags the defaults apply, so the clockwise square counts as a back face and is culled.
const Side_case side_cases[] = {
  {"SolidCcwIsCulled", "", false},
  {"NotCcwIsDrawn", "ccw FALSE", true},
  {"NotSolidIsDrawn", "solid FALSE", true},
};

INSTANTIATE_TEST_SUITE_P(FaceSet, ClockwiseSquare, testing::ValuesIn(side_cases),
                         [](const testing::TestParamInfo<Side_case>& info) {
                           return std::string(info.param.name);
                         });

// Colours -------------------------------------------------------------------------

struct Color_case {
  const char* name;
  const char* fields;
};

void PrintTo(const Color_case& c, std::ostream* out) { *out << c.name; }

// Three squares side by side, each of two triangles or one quad.
const char* s_strip_points =
  "coord Coordinate { point [ -.75 -.25 0, -.25 -.25 0, -.25 .25 0, -.75 .25 0,\n"
  "                           .25 -.25 0, .25 .25 0, .75 -.25 0, .75 .25 0 ] }\n"
  "color Color { color [ 1 0 0, 0 1 0, 0 0 1 ] } colorPerVertex FALSE\n";

// With colorIndex [ 2 0 1 ] the left square is blue, the middle red and the right green;
// QuadsColorsInOrder gives a second colour list, blue, red, green, with no colorIndex, so it
// passes only if that later list is the one used, taken face by face in order.
const Color_case face_color_cases[] = {
  {"QuadsWithColorIndex", "coordIndex [ 0 1 2 3 -1, 1 4 5 2 -1, 4 6 7 5 -1 ] colorIndex [ 2 0 1 ]"},
  {"PolygonsWithColorIndex", "coordIndex [ 0 1 2 3 -1, 1 4 5 2 -1, 4 6 7 -1, 4 7 5 -1 ] colorIndex [ 2 0 1 1 ]"},
  {"QuadsColorsInOrder", "coordIndex [ 0 1 2 3 -1, 1 4 5 2 -1, 4 6 7 5 -1 ] color Color { color [ 0 0 1, 1 0 0, 0 1 0 ] }"},
};

class FaceColors : public FaceSetGl, public testing::WithParamInterface<std::tuple<Color_case, Mode>> {};

TEST_P(FaceColors, AreExact)
{
  const Color_case& c = std::get<0>(GetParam());
  vesk_test::Cerr_capture capture;
  auto scene = draw(shape("", std::string(s_strip_points) + c.fields), std::get<1>(GetParam()));
  // Zero tolerance: per-face colours must come out exact. The right square is probed on both sides
  // of its diagonal y = x - 0.5, at (0.5, 0.1) and (0.6, -0.1), so both of its triangles in the
  // polygon case must be green.
  EXPECT_TRUE(vesk_test::color_near(at(-0.5f, 0), 0, 0, 255, 0));
  EXPECT_TRUE(vesk_test::color_near(at(0, 0), 255, 0, 0, 0));
  EXPECT_TRUE(vesk_test::color_near(at(0.5f, 0.1f), 0, 255, 0, 0));
  EXPECT_TRUE(vesk_test::color_near(at(0.6f, -0.1f), 0, 255, 0, 0));
  // (0, 0.5) lies above the strip, so it must keep the background.
  EXPECT_TRUE(vesk_test::color_near(at(0, 0.5f), 0, 0, 0, 0));
  EXPECT_EQ(capture.str(), "");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(FaceSet, FaceColors,
                         testing::Combine(testing::ValuesIn(face_color_cases), testing::ValuesIn(s_modes)),
                         case_and_mode<Color_case>);

// The whole view, corners red, green, blue and white from the bottom left,
// counter-clockwise; (0, 1) is a fifth point, yellow.
const char* s_corner_points =
  "coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0, 0 1 0 ] }\n";

// In the colorIndex cases the list is reversed and the index [ 3 2 1 0 ] maps it back, so vertex 0
// still gets red and vertex 3 white; in PolygonByColorIndex point 4 gets index 1, blue, and is not
// probed.
const Color_case vertex_color_cases[] = {
  {"QuadByCoordIndex", "coordIndex [ 0 1 2 3 -1 ] color Color { color [ 1 0 0, 0 1 0, 0 0 1, 1 1 1 ] }"},
  {"TrianglesByCoordIndex",
   "coordIndex [ 0 1 2 -1 0 2 3 -1 ] color Color { color [ 1 0 0, 0 1 0, 0 0 1, 1 1 1 ] }"},
  {"PolygonByCoordIndex",
   "coordIndex [ 0 1 2 4 3 -1 ] color Color { color [ 1 0 0, 0 1 0, 0 0 1, 1 1 1, 1 1 0 ] }"},
  {"QuadByColorIndex",
   "coordIndex [ 0 1 2 3 -1 ] color Color { color [ 1 1 1, 0 0 1, 0 1 0, 1 0 0 ] } colorIndex [ 3 2 1 0 -1 ]"},
  {"PolygonByColorIndex",
   "coordIndex [ 0 1 2 4 3 ] color Color { color [ 1 1 1, 0 0 1, 0 1 0, 1 0 0 ] } colorIndex [ 3 2 1 1 0 ]"},
  {"TexturedQuad",
   "coordIndex [ 0 1 2 3 -1 ] color Color { color [ 1 0 0, 0 1 0, 0 0 1, 1 1 1 ] }\n"
   "texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0 1 ] }"},
};

class VertexColors : public FaceSetGl, public testing::WithParamInterface<std::tuple<Color_case, Mode>> {};

TEST_P(VertexColors, AreShownAtTheVertices)
{
  const Color_case& c = std::get<0>(GetParam());
  vesk_test::Cerr_capture capture;
  auto scene = draw(shape("", std::string(s_corner_points) + c.fields), std::get<1>(GetParam()));
  // The corner pixels sit half a pixel in from their vertices, so interpolation mixes in a little
  // of the other colours; hence the tolerance of 10.
  const int w = width() - 1, h = height() - 1;
  EXPECT_TRUE(vesk_test::color_near(read_pixel(0, 0), 255, 0, 0, 10));
  EXPECT_TRUE(vesk_test::color_near(read_pixel(w, 0), 0, 255, 0, 10));
  EXPECT_TRUE(vesk_test::color_near(read_pixel(w, h), 0, 0, 255, 10));
  EXPECT_TRUE(vesk_test::color_near(read_pixel(0, h), 255, 255, 255, 10));
  EXPECT_EQ(capture.str(), "");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(FaceSet, VertexColors,
                         testing::Combine(testing::ValuesIn(vertex_color_cases), testing::ValuesIn(s_modes)),
                         case_and_mode<Color_case>);

// Untrusted indices ---------------------------------------------------------------

class BadIndices : public FaceSetGl, public testing::WithParamInterface<std::tuple<Color_case, Mode>> {};

// A single bad index blanks the whole set, not just its face; TrianglesOutOfRange shows this, with
// a valid first triangle.
TEST_P(BadIndices, DrawNothing)
{
  const Color_case& c = std::get<0>(GetParam());
  vesk_test::Cerr_capture capture;
  auto scene = draw(shape(s_white, std::string(s_corner_points) + c.fields), std::get<1>(GetParam()));
  // The expected coverage is a '.' for every pixel, with nothing drawn, and the error stream must
  // not be empty.
  EXPECT_EQ(coverage(), std::string(width() * height(), '.'));
  EXPECT_NE(capture.str(), "");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// There are five points, so index 9 is out of range; ColorsTooFew has one colour for vertices 0 to
// 2, NormalIndexTooShort two indices for three vertices, and TextureIndexOutOfRange index 3 with
// one point.
const Color_case bad_index_cases[] = {
  {"CoordIndexOutOfRange", "coordIndex [ 0 1 2 9 -1 ]"},
  {"TrianglesOutOfRange", "coordIndex [ 0 1 2 -1 0 2 9 -1 ]"},
  {"ColorIndexOutOfRange", "coordIndex [ 0 1 2 -1 ] color Color { color [ 1 1 1 ] } colorIndex [ 0 0 5 -1 ]"},
  {"ColorsTooFew", "coordIndex [ 0 1 2 -1 ] color Color { color [ 1 1 1 ] }"},
  {"NormalIndexTooShort",
   "coordIndex [ 0 1 2 -1 ] normal Normal { vector [ 0 0 1 ] } normalIndex [ 0 0 ]"},
  {"TextureIndexOutOfRange",
   "coordIndex [ 0 1 2 -1 ] texCoord TextureCoordinate { point [ 0 0 ] } texCoordIndex [ 0 0 3 -1 ]"},
};

INSTANTIATE_TEST_SUITE_P(FaceSet, BadIndices,
                         testing::Combine(testing::ValuesIn(bad_index_cases), testing::ValuesIn(s_modes)),
                         case_and_mode<Color_case>);

// Shared coordinates, invalidation, display lists, picking -------------------------

TEST_F(FaceSetGl, SharedCoordinatesSurviveRoutedInvalidate)
{
  // F1 and F2 share the coordinate node C, and only F1 is invalidated, through the route from S.
  Loaded_scene scene(
    "DEF S Shape { " + std::string(s_white) + " geometry DEF F1 IndexedFaceSet {\n"
    " coord DEF C Coordinate { point [ -.5 -.5 0, .5 -.5 0, .5 .5 0, -.5 .5 0 ] } coordIndex [ 0 1 2 3 -1 ] } }\n"
    "DEF T Shape { " + s_white + " geometry DEF F2 IndexedFaceSet { coord USE C coordIndex [ 0 1 2 -1 0 2 3 -1 ] } }\n"
    "ROUTE S.veskVisible TO F1.invalidate\n");
  Shape* s = scene.get<Shape>("S");
  Shape* t = scene.get<Shape>("T");
  ASSERT_TRUE(s && t);
  for (Mode mode : s_modes) {
    scene.get<Indexed_face_set>("F1")->set_drawing_mode(mode);
    scene.get<Indexed_face_set>("F2")->set_drawing_mode(mode);
    // Two rounds, so both shapes are also drawn after F1 has been invalidated, and F2 must still
    // cover the square.
    for (int round = 0; round < 2; ++round) {
      for (Shape* drawn : {s, t}) {
        clear(0, 0, 0);
        redraw(*drawn);
        EXPECT_EQ(coverage(), square()) << mode_name(mode) << round << drawn->get_name();
      }
      s->add_field("veskVisible")->cascade();  // invalidates F1
    }
  }
}

//! Counts the rebuilds.
class Counting_face_set : public Indexed_face_set {
public:
  // Counts every call to clean before passing it on, so the test can tell how often the set was
  // rebuilt.
  void clean() override
  {
    ++m_cleans;
    Indexed_face_set::clean();
  }
  int m_cleans = 0;
};

TEST_F(FaceSetGl, InvalidateRebuildsOnceAtTheNextDraw)
{
  Loaded_scene scene("DEF S Shape { " + std::string(s_white) + " }\n"
                     "DEF C Coordinate { point [ -.5 -.5 0, .5 -.5 0, .5 .5 0, -.5 .5 0 ] }\n");
  Counting_face_set set;
  VESK::Element elem;
  elem.add_attribute("coordIndex", "0 1 2 3 -1");
  elem.add_attribute("coord", scene.get<VESK::Container>("C"));
  // The set is built by hand from an Element, not parsed, so this test owns it as a local.
  set.set_attributes(&elem, nullptr);
  Shape* shape = scene.get<Shape>("S");
  shape->set_geometry(&set);
  VESK::Field* invalidate = set.add_field("invalidate");
  VESK::Field* source = shape->add_field("veskVisible");
  source->connect(invalidate);
  redraw(*shape);
  redraw(*shape);
  // Two draws give one rebuild: the second draw reuses the first build.
  EXPECT_EQ(set.m_cleans, 1);
  source->cascade();
  EXPECT_TRUE(set.is_dirty());
  // The invalidation only marks the set dirty; nothing is rebuilt until the next draw.
  EXPECT_EQ(set.m_cleans, 1);
  clear(0, 0, 0);
  redraw(*shape);
  redraw(*shape);
  // The two draws after invalidation add exactly one more rebuild.
  EXPECT_EQ(set.m_cleans, 2);
  EXPECT_EQ(coverage(), square());
  // The local set is destroyed before the scene, so it is disconnected and detached from the shape
  // first, leaving no field or shape pointing at it.
  source->disconnect(invalidate);
  shape->set_geometry(nullptr);
}

TEST_F(FaceSetGl, DisplayListModeWritesNothingToStandardOutput)
{
  vesk_test::Stream_capture out(std::cout);
  auto scene = draw(shape(s_white, std::string(s_square_points) + "coordIndex [ 0 1 2 3 -1 ]"),
                    Configuration::GDM_DISPLAY_LIST);
  Indexed_face_set* set = scene->get<Indexed_face_set>("F");
  // A non-zero list id shows that a display list was really made.
  EXPECT_NE(set->get_display_list_id(), 0u);
  EXPECT_EQ(coverage(), square());
  EXPECT_EQ(out.str(), "");
}

// Picking draws coordinates only, in the colour set before it, in every mode.
TEST_F(FaceSetGl, PickingDrawsCoordinatesOnly)
{
  for (Mode mode : s_modes) {
    auto scene = draw(shape("", std::string(s_strip_points) +
                                  "coordIndex [ 0 1 2 3 -1, 1 4 5 2 -1, 4 6 7 -1, 4 7 5 -1 ] colorIndex [ 2 0 1 1 ]"),
                      mode);
    // Cleared to grey after the normal draw, so only what the pick draws shows, and the background
    // reads 0.5 * 255 ≈ 128.
    clear(0.5f, 0.5f, 0.5f);
    VESK::Isect_action pick;
    pick.set_context(m_context.get());
    // Lighting is off, so the magenta current colour shows as it is, while the set's own colours
    // are ignored.
    m_context->draw_light_enable(false);
    glColor3f(1, 0, 1);
    scene->get<Indexed_face_set>("F")->isect(&pick);
    glFinish();
    // Both the middle of the left square and the right square's upper triangle must be magenta,
    // despite their blue and green colour indices.
    EXPECT_TRUE(vesk_test::color_near(at(-0.5f, 0), 255, 0, 255, 0)) << mode_name(mode);
    EXPECT_TRUE(vesk_test::color_near(at(0.5f, 0.1f), 255, 0, 255, 0)) << mode_name(mode);
    EXPECT_TRUE(vesk_test::color_near(at(0, 0.5f), 128, 128, 128, 1)) << mode_name(mode);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
}

} // namespace
