// Drawing the cubical Gaussian map node into the test window: the render
// state each drawing leaves, the same pictures from buffer objects as in
// immediate mode, the unfolded cross and the dual scale.

#include "core/Gfx_conf.h"
#include "core/Vector4ub.h"
#include "exact/Cgm_geo_map.h"
#include "exact/Cubical_gaussian_map_geo.h"
#include "exact/Exgeo_init.h"
#include "nodes/Shape.h"
#include "tests/nodes/Context_gl_test.h"
#include "tests/nodes/Face_set_fixture.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using VESK::Cubical_gaussian_map_geo;
using vesk_test::Loaded_scene;

// The unit cube as a node with extra attributes.
std::string cube(const std::string& extra)
{
  return "Shape { geometry DEF G veskCubicalGaussianMap { " + extra +
         "\n coord Coordinate { point [-1 -1 -1, -1 -1 1, -1 1 -1, -1 1 1, 1 -1 -1, 1 -1 1,"
         " 1 1 -1, 1 1 1] }\n"
         " coordIndex [0 1 3 2 -1, 4 6 7 5 -1, 0 4 5 1 -1, 2 3 7 6 -1, 0 2 6 4 -1, 1 5 7 3 -1] } }\n";
}

// The GL state a drawing could leave changed.
struct Gl_state {
  std::vector<float> values;
  bool operator==(const Gl_state& o) const { return values == o.values; }
};

std::ostream& operator<<(std::ostream& os, const Gl_state& s)
{
  const char* names[] = {"depth test", "depth mask", "depth func", "colour mask", "blend",
                         "lighting", "colour material", "cull face", "cull mode", "two-sided",
                         "front face", "line width", "red", "green", "blue", "alpha",
                         "depth near", "depth far", "shade model"};
  for (std::size_t i = 0; i < s.values.size(); ++i) os << names[i] << " " << s.values[i] << "; ";
  return os;
}

Gl_state gl_state()
{
  Gl_state s;
  GLboolean mask[4];
  GLint value;
  GLfloat f[4];
  s.values.push_back(glIsEnabled(GL_DEPTH_TEST));
  glGetBooleanv(GL_DEPTH_WRITEMASK, mask);
  s.values.push_back(mask[0]);
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  s.values.push_back(float(value));
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  s.values.push_back(mask[0] + mask[1] + mask[2] + mask[3]);
  s.values.push_back(glIsEnabled(GL_BLEND));
  s.values.push_back(glIsEnabled(GL_LIGHTING));
  s.values.push_back(glIsEnabled(GL_COLOR_MATERIAL));
  s.values.push_back(glIsEnabled(GL_CULL_FACE));
  glGetIntegerv(GL_CULL_FACE_MODE, &value);
  s.values.push_back(float(value));
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &value);
  s.values.push_back(float(value));
  glGetIntegerv(GL_FRONT_FACE, &value);
  s.values.push_back(float(value));
  glGetFloatv(GL_LINE_WIDTH, f);
  s.values.push_back(f[0]);
  glGetFloatv(GL_CURRENT_COLOR, f);
  s.values.insert(s.values.end(), f, f + 4);
  glGetFloatv(GL_DEPTH_RANGE, f);
  s.values.insert(s.values.end(), f, f + 2);
  glGetIntegerv(GL_SHADE_MODEL, &value);
  s.values.push_back(float(value));
  return s;
}

class CgmGl : public vesk_test::Context_gl_test {
protected:
  CgmGl() : Context_gl_test(2, 10) {}
  static void SetUpTestSuite()
  {
    Context_gl_test::SetUpTestSuite();
    VESK::exgeo_init();
  }
};

// Every drawing leaves the render state as it found it: depth test on,
// line width 1, colour (1, 1, 1, 1), and the shadowed state unchanged.
struct State_case {
  const char* name;
  const char* attributes;
};

void PrintTo(const State_case& c, std::ostream* os) { *os << c.name; }

class CgmGlState : public CgmGl, public ::testing::WithParamInterface<State_case> {};

TEST_P(CgmGlState, LeavesTheStateAsFound)
{
  Loaded_scene scene(cube(GetParam().attributes));
  auto* geom = scene.get<Cubical_gaussian_map_geo>("G");
  ASSERT_NE(geom, nullptr);
  glEnable(GL_LIGHT0);  // a head light, undone with the fixture's attributes
  m_context->draw_light_enable(true);
  m_context->draw_depth_enable(true);
  m_context->draw_line_width(1);
  glColor4f(1, 1, 1, 1);
  const Gl_state before = gl_state();
  geom->draw(&m_action);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(gl_state(), before);
  // The shadow agrees with what GL holds: a change through it reaches GL.
  m_context->draw_depth_enable(false);
  m_context->draw_light_enable(false);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  m_context->draw_depth_enable(true);
  // Something was drawn.
  int lit = 0;
  const std::vector<std::uint8_t> pixels = read_pixels(0, 0, width(), height());
  for (std::size_t i = 0; i < pixels.size(); i += 4) lit += pixels[i] + pixels[i + 1] + pixels[i + 2] > 0;
  EXPECT_GT(lit, 50);
}

INSTANTIATE_TEST_SUITE_P(
  Table, CgmGlState,
  ::testing::Values(
    State_case{"Primal", ""},
    State_case{"PrimalMarked", "drawMarkedVertex TRUE drawMarkedEdge TRUE drawMarkedFacet TRUE "
                               "markedFacetIndex 5 markedVertexIndex 7 markedEdgeIndex 1"},
    State_case{"PrimalNotSolid", "solid FALSE"},
    State_case{"Dual", "drawDual TRUE"},
    State_case{"DualMarked", "drawDual TRUE drawMarkedVertex TRUE drawMarkedEdge TRUE "
                             "drawMarkedFacet TRUE markedFacetIndex 5 markedVertexIndex 7"},
    State_case{"DualWithoutHalo", "drawDual TRUE drawDualHaloed FALSE"},
    State_case{"DualOpaque", "drawDual TRUE drawDualOpaque TRUE drawMarkedVertex TRUE "
                             "drawMarkedEdge TRUE drawMarkedFacet TRUE"},
    State_case{"DualScaled", "drawDual TRUE dualScale 0.5"},
    State_case{"Unfolded", "drawDual TRUE drawDualUnfolded TRUE dualScale 0.4"}),
  [](const ::testing::TestParamInfo<State_case>& info) { return std::string(info.param.name); });

// The sum MINK of the unit cube A and an octahedron, with extra attributes
// for A and for MINK, each in a shape of a white material (SA, SMINK).
std::string cube_octahedron_sum(const std::string& a_extra, const std::string& extra)
{
  return "DEF SA Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } }\n"
         "geometry DEF A veskCubicalGaussianMap { " + a_extra + "\n"
         " coord Coordinate { point [-1 -1 -1, -1 -1 1, -1 1 -1, -1 1 1, 1 -1 -1, 1 -1 1,"
         " 1 1 -1, 1 1 1] }\n"
         " coordIndex [0 1 3 2 -1, 4 6 7 5 -1, 0 4 5 1 -1, 2 3 7 6 -1, 0 2 6 4 -1, 1 5 7 3 -1] } }\n"
         "DEF B veskCubicalGaussianMap {\n"
         " coord Coordinate { point [1 0 0, -1 0 0, 0 1 0, 0 -1 0, 0 0 1, 0 0 -1] }\n"
         " coordIndex [0 2 4 -1, 2 1 4 -1, 1 3 4 -1, 3 0 4 -1, 2 0 5 -1, 1 2 5 -1, 3 1 5 -1,"
         " 0 3 5 -1] }\n"
         "DEF SMINK Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } }\n"
         "geometry DEF MINK veskCubicalGaussianMap { geometries [USE A, USE B]"
         " dualLineColor1 1 0 0 dualLineColor2 0 0 1 " + extra + " } }\n";
}

// Drawn from buffer objects, every view gives the very pixels that immediate
// mode and client arrays give: the same polygons, winding, normals, colours
// and marked features.
struct Buffer_case {
  const char* name;
  const char* node;  // the shape drawn, SA or SMINK
  const char* a_attributes;
  const char* attributes;
};

void PrintTo(const Buffer_case& c, std::ostream* os) { *os << c.name; }

class CgmGlBuffers : public CgmGl, public ::testing::WithParamInterface<Buffer_case> {
protected:
  //! The picture of the node, turned so that every side shades differently.
  std::vector<std::uint8_t> picture(bool buffers)
  {
    VESK::Gfx_conf::get_instance()->set_vertex_buffer_object_supported(buffers);
    Loaded_scene scene(cube_octahedron_sum(GetParam().a_attributes, GetParam().attributes));
    auto* mink = scene.get<VESK::Shape>(GetParam().node);
    EXPECT_NE(mink, nullptr);
    if (!mink) return {};
    clear(0, 0, 0);
    glEnable(GL_LIGHT0);
    m_context->draw_light_enable(true);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(35, 1, 0.6f, 0.2f);
    glScalef(0.6f, 0.6f, 0.6f);
    mink->draw(&m_action);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    return read_pixels(0, 0, width(), height());
  }
};

TEST_P(CgmGlBuffers, SamePicturesAsImmediateMode)
{
  VESK::Gfx_conf* conf = VESK::Gfx_conf::get_instance();
  const bool probed = conf->is_vertex_buffer_object_supported();
  ASSERT_TRUE(probed) << "the test's OpenGL has no buffer objects";
  const std::vector<std::uint8_t> buffered = picture(true), immediate = picture(false);
  conf->set_vertex_buffer_object_supported(probed);
  ASSERT_EQ(buffered.size(), immediate.size());
  int lit = 0, different = 0;
  for (std::size_t i = 0; i < buffered.size(); i += 4) {
    lit += buffered[i] + buffered[i + 1] + buffered[i + 2] > 0;
    if (!std::equal(&buffered[i], &buffered[i] + 4, &immediate[i]) && different++ < 5)
      ADD_FAILURE() << "pixel " << (i / 4) % width() << " " << (i / 4) / width() << ": "
                    << int(buffered[i]) << " " << int(buffered[i + 1]) << " " << int(buffered[i + 2])
                    << " against " << int(immediate[i]) << " " << int(immediate[i + 1]) << " "
                    << int(immediate[i + 2]);
  }
  EXPECT_GT(lit, 100);
  EXPECT_EQ(different, 0);

}

INSTANTIATE_TEST_SUITE_P(
  Table, CgmGlBuffers,
  ::testing::Values(
    Buffer_case{"Primal", "SMINK", "", ""},
    Buffer_case{"PrimalMarkedFacet", "SA",
                "drawMarkedFacet TRUE markedFaceColor 1 1 0 markedFacetIndex 2 solid FALSE", ""},
    Buffer_case{"PrimalNotSolid", "SMINK", "", "solid FALSE"},
    Buffer_case{"Dual", "SMINK", "", "drawDual TRUE"},
    Buffer_case{"DualMarkedEdge", "SA", "drawDual TRUE drawMarkedEdge TRUE markedEdgeIndex 3", ""},
    Buffer_case{"DualWithoutHalo", "SMINK", "", "drawDual TRUE drawDualHaloed FALSE drawDualCube FALSE"},
    Buffer_case{"DualOpaque", "SMINK", "", "drawDual TRUE drawDualOpaque TRUE"},
    Buffer_case{"Unfolded", "SMINK", "", "drawDual TRUE drawDualUnfolded TRUE dualScale 0.25"}),
  [](const ::testing::TestParamInfo<Buffer_case>& info) { return std::string(info.param.name); });

// The arcs of a sum give the pixels of one line per arrangement edge, each
// edge drawn on its own (real ones three times as wide), with and without
// the halo's depth pass: pieces of one arc drawn as one line lose nothing
// and add nothing, and the depth left for what is drawn later is the same
// (to a few steps of the depth buffer: a line interpolates its depth from
// its own end points).
// One line colour for both operands, so that the order in which crossing
// lines are drawn does not matter.
struct Arc_case {
  const char* name;
  bool halo;
  float angle;
};

void PrintTo(const Arc_case& c, std::ostream* os) { *os << c.name; }

class CgmGlArcs : public CgmGl, public ::testing::WithParamInterface<Arc_case> {
protected:
  void turn()
  {
    clear(0, 0, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(GetParam().angle, 1, 0.6f, 0.2f);
    glScalef(0.6f, 0.6f, 0.6f);
  }

  //! The depth buffer, row after row from the bottom.
  std::vector<float> read_depth() const
  {
    std::vector<float> depth(std::size_t(width()) * height());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width(), height(), GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    return depth;
  }

  //! Every edge of every arrangement of @p map as a line of its own.
  void draw_edges(const VESK::Cgm_geo_map& map, float width)
  {
    typedef VESK::Cgm_geo_map::Polyhedral Map;
    for (unsigned f = 0; f < 6; ++f)
      for (const bool real : {false, true}) {
        m_context->draw_line_width(real ? 3 * width : width);
        glBegin(GL_LINES);
        const Map::Arrangement& arr = map.arrangement(f);
        for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
          if (e->is_real() != real) continue;
          for (const auto* p : {&e->source()->point(), &e->target()->point()}) {
            const auto q = Map::to_3d(*p, f);
            glVertex3d(CGAL::to_double(q.x()), CGAL::to_double(q.y()), CGAL::to_double(q.z()));
          }
        }
        glEnd();
      }
  }
};

TEST_P(CgmGlArcs, OneLinePerEdge)
{
  const bool halo = GetParam().halo;
  Loaded_scene scene(cube_octahedron_sum("", std::string("drawDual TRUE drawDualCube FALSE "
                                                         "dualLineColor1 0 1 0 dualLineColor2 0 1 0 "
                                                         "drawDualHaloed ") + (halo ? "TRUE" : "FALSE")));
  auto* mink = scene.get<Cubical_gaussian_map_geo>("MINK");
  ASSERT_NE(mink, nullptr);
  turn();
  m_context->draw_light_enable(false);
  mink->draw(&m_action);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  const std::vector<std::uint8_t> drawn = read_pixels(0, 0, width(), height());
  const std::vector<float> drawn_depth = read_depth();

  // The same steps by hand, edge by edge.
  turn();
  m_context->draw_light_enable(false);
  m_context->draw_depth_enable(halo);
  glColor3f(0, 1, 0);
  if (halo) {
    m_context->draw_color_mask(VESK::Vector4ub(0, 0, 0, 0));
    glDepthRange(0.1, 1);
    draw_edges(mink->get_cgm(), 8);
    glDepthRange(0, 1);
    m_context->draw_color_mask(VESK::Vector4ub(0xff, 0xff, 0xff, 0xff));
    m_context->draw_depth_func(VESK::Gfx::DF_LEQUAL);
  }
  draw_edges(mink->get_cgm(), 1);
  m_context->draw_depth_func(VESK::Gfx::DF_LESS);
  m_context->draw_depth_enable(true);
  m_context->draw_line_width(1);
  const std::vector<std::uint8_t> expected = read_pixels(0, 0, width(), height());
  const std::vector<float> expected_depth = read_depth();

  int lit = 0, different = 0;
  for (std::size_t i = 0; i < drawn.size(); i += 4) {
    lit += expected[i + 1] > 0;
    if (!std::equal(&drawn[i], &drawn[i] + 3, &expected[i]) && different++ < 5)
      ADD_FAILURE() << "pixel " << (i / 4) % width() << " " << (i / 4) / width() << ": "
                    << int(drawn[i + 1]) << " against " << int(expected[i + 1]);
  }
  EXPECT_GT(lit, 100);
  EXPECT_EQ(different, 0);
  // Where both cover a pixel, the depths agree to a few steps; the outline
  // may move by a pixel here and there, as the pieces' end points, rounded
  // to floats, are not exactly on the line through the arc's ends.
  const float step = 1.0f / (1 << 22);  // a few steps of a 24-bit depth buffer
  int deep = 0, different_depth = 0, outline = 0;
  for (std::size_t i = 0; i < drawn_depth.size(); ++i) {
    const bool covered = drawn_depth[i] < 1, expected_covered = expected_depth[i] < 1;
    deep += expected_covered;
    if (covered != expected_covered) ++outline;
    else if (std::fabs(drawn_depth[i] - expected_depth[i]) > step && different_depth++ < 5)
      ADD_FAILURE() << "depth at " << i % width() << " " << i / width() << ": " << drawn_depth[i]
                    << " against " << expected_depth[i];
  }
  if (halo) {
    EXPECT_GT(deep, 2 * lit);  // the halo is wider than the lines
  }
  EXPECT_EQ(different_depth, 0);
  EXPECT_LE(outline, deep / 100);
}

INSTANTIATE_TEST_SUITE_P(
  Table, CgmGlArcs,
  ::testing::Values(Arc_case{"Lines", false, 35}, Arc_case{"Haloed", true, 35},
                    Arc_case{"HaloedOtherTurn", true, 110}),
  [](const ::testing::TestParamInfo<Arc_case>& info) { return std::string(info.param.name); });

// The dual of the unit cube turned 30 degrees about y: faces +z and -x face
// the viewer, and the arc of the back face -z at x = 0 projects to x' = -0.5,
// behind face -x. Exactly green pixels (the line colour) per column.
class CgmGlDualViews : public CgmGl {
protected:
  std::vector<int> green_columns(const std::string& attributes, int row)
  {
    Loaded_scene scene(cube("drawDual TRUE dualLineColor1 0 1 0 dualCubeColor 1 0 0 " + attributes));
    clear(0, 0, 0);
    glEnable(GL_LIGHT0);
    m_context->draw_light_enable(true);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(30, 0, 1, 0);
    scene.get<Cubical_gaussian_map_geo>("G")->draw(&m_action);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    std::vector<int> columns;
    const std::vector<std::uint8_t> pixels = read_pixels(0, row, width(), 1);
    for (int x = 0; x < width(); ++x)
      if (pixels[4 * x] == 0 && pixels[4 * x + 1] == 255 && pixels[4 * x + 2] == 0) columns.push_back(x);
    return columns;
  }

  //! Total exactly green pixels of the whole picture last drawn.
  int green_pixels() const
  {
    int green = 0;
    const std::vector<std::uint8_t> pixels = read_pixels(0, 0, width(), height());
    for (std::size_t i = 0; i < pixels.size(); i += 4)
      green += pixels[i] == 0 && pixels[i + 1] == 255 && pixels[i + 2] == 0;
    return green;
  }
};

// 16 pixels a unit: x' = -0.5 is column 24, x' = 0.5 (the arc of face +z)
// column 40, y = 0.5 row 40.
bool has_column_near(const std::vector<int>& columns, int x)
{
  for (int c : columns)
    if (c >= x - 2 && c <= x + 1) return true;
  return false;
}

// The opaque cube hides the arc behind it; the translucent one shows it.
TEST_F(CgmGlDualViews, OpaqueCubeHidesTheArcsBehindIt)
{
  const std::vector<int> translucent = green_columns("drawDualHaloed FALSE", 40);
  EXPECT_TRUE(has_column_near(translucent, 24));
  EXPECT_TRUE(has_column_near(translucent, 40));
  const std::vector<int> opaque = green_columns("drawDualOpaque TRUE", 40);
  EXPECT_FALSE(has_column_near(opaque, 24));
  EXPECT_TRUE(has_column_near(opaque, 40));
}

// Haloed arcs are interrupted where they pass behind a nearer arc: fewer
// line pixels than without halo, while the front arcs stay whole.
TEST_F(CgmGlDualViews, HaloInterruptsArcsBehindNearerOnes)
{
  green_columns("drawDualHaloed FALSE dualLineWidthScale 1", 40);
  const int plain = green_pixels();
  const std::vector<int> haloed = green_columns("dualLineWidthScale 1", 40);
  const int with_halo = green_pixels();
  EXPECT_TRUE(has_column_near(haloed, 40));
  EXPECT_LT(with_halo, plain);
  EXPECT_GT(with_halo, plain / 2);
}

// The unfolded cross: faces 0, 1, 3, 4 in a row at y = 3, face 2 above
// face 1 and face 5 below it; nothing elsewhere.
TEST_F(CgmGl, UnfoldedCrossLayout)
{
  Loaded_scene scene(cube("drawDual TRUE drawDualUnfolded TRUE dualCubeColor 1 0 0 dualLineColor1 0 1 0"));
  auto* geom = scene.get<Cubical_gaussian_map_geo>("G");
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 8, 0, 8, -1, 1);  // 8 pixels a unit
  glMatrixMode(GL_MODELVIEW);
  geom->draw(&m_action);
  auto at = [&](float x, float y) { return read_pixel(int(x * 8), int(y * 8)); };
  // Off the arcs through the centres, inside each square.
  for (const auto& centre : std::vector<std::array<float, 2>>{{1, 3}, {3, 3}, {5, 3}, {7, 3}, {3, 5}, {3, 1}})
    EXPECT_TRUE(vesk_test::color_near(at(centre[0] + 0.5f, centre[1] + 0.5f), 255, 0, 0))
      << centre[0] << " " << centre[1];
  for (const auto& empty : std::vector<std::array<float, 2>>{{1, 5}, {5, 5}, {7, 5}, {1, 1}, {5, 1}, {7, 1}, {4, 7}})
    EXPECT_TRUE(vesk_test::color_near(at(empty[0] + 0.5f, empty[1] + 0.5f), 0, 0, 0))
      << empty[0] << " " << empty[1];
  // Every edge in line colour 1, the cube's arcs through each centre.
  int green = 0;
  const std::vector<std::uint8_t> pixels = read_pixels(0, 0, 64, 48);
  for (std::size_t i = 0; i < pixels.size(); i += 4)
    green += pixels[i] == 0 && pixels[i + 1] == 255 && pixels[i + 2] == 0;
  EXPECT_GT(green, 6 * 2 * 16);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A dual scale of 2 doubles the drawn cube.
TEST_F(CgmGl, DualScaleScalesTheCube)
{
  auto extent = [&](const char* scale) {
    Loaded_scene scene(cube(std::string("drawDual TRUE drawDualOpaque TRUE dualLineColor1 0 0 0 dualScale ") + scale));
    clear(0, 0, 0);
    glEnable(GL_LIGHT0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    scene.get<Cubical_gaussian_map_geo>("G")->draw(&m_action);
    int min_x = 64, max_x = -1;
    for (int x = 0; x < 64; ++x) {
      const auto p = read_pixel(x, 36);  // off the black arc at the middle
      if (p[0] + p[1] + p[2] == 0) continue;
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
    }
    return max_x - min_x + 1;
  };
  const int one = extent("0.5"), two = extent("1");
  EXPECT_NEAR(one, 16, 1);  // half a cube of side 2, in 4 units over 64 pixels
  EXPECT_NEAR(two, 2 * one, 1);
}

} // namespace
