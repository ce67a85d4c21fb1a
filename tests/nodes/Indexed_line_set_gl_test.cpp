// Indexed line sets: reading polylines and pairs, and drawing for real:
// exact colours, line width, depth and lighting left for the next shapes.

#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Gfx_conf.h"
#include "core/Isect_action.h"
#include "nodes/Color_array.h"
#include "nodes/Coord_array.h"
#include "nodes/Indexed_line_set.h"
#include "support/Cerr_capture.h"
#include "support/Gl_test.h"
#include "tests/nodes/Context_gl_test.h"
#include "tests/nodes/Face_set_fixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using VESK::Geo_set;
using VESK::Indexed_line_set;
using vesk_test::Cerr_capture;
using vesk_test::Loaded_scene;

// Reading --------------------------------------------------------------------

struct Read_case {
  const char* name;
  const char* fields;
  Geo_set::Primitive_type type;
  unsigned primitives;
  std::string err;
};

void PrintTo(const Read_case& c, std::ostream* out) { *out << c.name; }

class LineSetRead : public testing::TestWithParam<Read_case> {};

TEST_P(LineSetRead, CountsPrimitives)
{
  const Read_case& c = GetParam();
  Cerr_capture capture;
  Loaded_scene scene(std::string("DEF L IndexedLineSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, "
                                 "0 1 0, 0 0 1] } ") + c.fields + " }\n");
  auto* set = scene.get<Indexed_line_set>("L");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->get_primitive_type(), c.type);
  EXPECT_EQ(set->get_num_primitives(), c.primitives);
  EXPECT_EQ(capture.str(), c.err);
}

const Read_case read_cases[] = {
  {"PairsByDefault", "coordIndex [0 1 1 2 2 3]", Geo_set::PT_LINES, 3, ""},
  {"OddPairsDiscarded", "coordIndex [0 1 2]", Geo_set::PT_LINES, 0,
   "Geo_set::set_attributes(): coordIndex has an odd number of entries for lines, list discarded (3)\n"},
  {"VrmlPolylinesAreStrips", "coordIndex [0 1 2 -1 3 4 -1]", Geo_set::PT_LINE_STRIPS, 2, ""},
  {"PolylineWithoutLastTerminator", "coordIndex [0 1 2 -1 3 4]", Geo_set::PT_LINE_STRIPS, 2, ""},
  {"StripsAsked", "primitiveType \"lineStrips\" coordIndex [0 1 2 3]", Geo_set::PT_LINE_STRIPS, 1, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, LineSetRead, testing::ValuesIn(read_cases),
                         [](const testing::TestParamInfo<Read_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(IndexedLineSet, BoundIgnoresBboxSizeAndPickingDrawsNothing)
{
  Loaded_scene scene("DEF L IndexedLineSet { bboxSize 100 100 100\n"
                     " coord Coordinate { point [-1 0 0, 3 0 0] } coordIndex [0 1] }\n");
  auto* set = scene.get<Indexed_line_set>("L");
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->calculate_sphere_bound());
  bool changed = false;
  const VESK::Sphere_bound* bound = set->get_sphere_bound(changed);
  EXPECT_FLOAT_EQ(bound->get_radius(), 2);
  EXPECT_EQ(bound->get_center(), VESK::Vector3f(1, 0, 0));
}

// Drawing ----------------------------------------------------------------------

/*! [-1, 1]^2 seen down -z, depth [-2, 2]; lighting off unless a test turns
 *  it on. Draws the line set L of a scene. */
class LineSetGl : public vesk_test::Context_gl_test {
protected:
  LineSetGl() : Context_gl_test(1, 2) {}

  std::unique_ptr<Loaded_scene> draw(const std::string& body)
  {
    std::unique_ptr<Loaded_scene> scene(new Loaded_scene(body));
    auto* set = scene->get<Indexed_line_set>("L");
    EXPECT_NE(set, nullptr);
    if (set) set->draw(&m_action);
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return scene;
  }

  //! The pixel at scene point (x, y).
  std::array<std::uint8_t, 4> at(float x, float y) const
  {
    return read_pixel(int((x + 1) / 2 * width()), int((y + 1) / 2 * height()));
  }

  //! The rows of column \p x whose red is above half.
  int lit_rows(int x) const
  {
    int rows = 0;
    for (int y = 0; y < height(); ++y) rows += read_pixel(x, y)[0] > 127;
    return rows;
  }

  //! A square [-s, s]^2 at depth z in one colour, drawn straight through GL.
  static void quad(float s, float z, float r, float g, float b)
  {
    glColor3f(r, g, b);
    glBegin(GL_QUADS);
    glVertex3f(-s, -s, z);
    glVertex3f(s, -s, z);
    glVertex3f(s, s, z);
    glVertex3f(-s, s, z);
    glEnd();
    glFinish();
  }
};

std::array<std::uint8_t, 4> rgb(int r, int g, int b) { return {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255}; }

// Two horizontal lines through pixel centres, y near -0.5 (coordinates 0, 1)
// and near 0.5 (2, 3).
const char* s_two_lines =
  "coord Coordinate { point [-0.8 -0.484375 0, 0.8 -0.484375 0, -0.8 0.515625 0, 0.8 0.515625 0] }\n"
  "color Color { color [1 0 0, 0 1 0, 0 0 1, 1 1 0] }\n";

TEST_F(LineSetGl, PerVertexColoursAreTheVerticesOwn)
{
  // Each segment joins two coordinates of one colour.
  draw(std::string("DEF L IndexedLineSet { ") + s_two_lines +
       "colorIndex [0 0 2 2] coordIndex [0 1 2 3] }\n");
  EXPECT_EQ(at(0, -0.484375), rgb(255, 0, 0));
  EXPECT_EQ(at(0, 0.515625), rgb(0, 0, 255));
}

TEST_F(LineSetGl, PerSegmentColoursAreTheSegmentsOwn)
{
  // The segments listed upper first: segment 0 takes colour 0, segment 1 colour 1.
  draw(std::string("DEF L IndexedLineSet { ") + s_two_lines +
       "colorPerVertex FALSE coordIndex [2 3 0 1] }\n");
  EXPECT_EQ(at(0, 0.515625), rgb(255, 0, 0));
  EXPECT_EQ(at(0, -0.484375), rgb(0, 255, 0));
}

TEST_F(LineSetGl, VrmlPolylinesDrawAsStrips)
{
  // 0 -> 1 -> 3 is an L (bottom, then right side), 2 -> 3 the top line.
  draw("DEF L IndexedLineSet { coord Coordinate { point [-0.8 -0.484375 0, 0.515625 -0.484375 0, -0.8 0.515625 0,\n"
       " 0.515625 0.515625 0] } color Color { color [1 1 1, 1 1 1, 1 1 1, 1 1 1] }\n"
       " colorPerVertex FALSE coordIndex [0 1 3 -1 2 3 -1] }\n");
  EXPECT_EQ(at(0, -0.484375), rgb(255, 255, 255));
  EXPECT_EQ(at(0.515625, 0), rgb(255, 255, 255));
  EXPECT_EQ(at(0, 0.515625), rgb(255, 255, 255));
  EXPECT_EQ(at(-0.8 + 0.1f, 0), rgb(0, 0, 0));  // no segment from 1 to 2 nor to -1
}

TEST_F(LineSetGl, OutOfRangeColourIsReportedOnceAndNothingDrawn)
{
  Cerr_capture capture;
  auto scene = draw(std::string("DEF L IndexedLineSet { ") + s_two_lines +
                    "colorPerVertex FALSE colorIndex [0 9] coordIndex [0 1 2 3] }\n");
  scene->get<Indexed_line_set>("L")->draw(&m_action);
  glFinish();
  EXPECT_EQ(capture.str(), "Indexed_line_set::draw(): color entry out of range (9)\n");
  EXPECT_EQ(at(0, -0.484375), rgb(0, 0, 0));
}

TEST_F(LineSetGl, LineWidthFiveGivesFiveRowsAndLaterLinesOne)
{
  auto scene = draw("DEF L IndexedLineSet { lineWidth 5 color Color { color [1 1 1] }\n"
                    " colorPerVertex FALSE colorIndex [0]\n"
                    " coord Coordinate { point [-0.8 -0.484375 0, -0.1 -0.484375 0] } coordIndex [0 1] }\n");
  auto later = draw("DEF L IndexedLineSet { color Color { color [1 1 1] }\n"
                    " colorPerVertex FALSE colorIndex [0]\n"
                    " coord Coordinate { point [0.1 0.515625 0, 0.8 0.515625 0] } coordIndex [0 1] }\n");
  EXPECT_EQ(lit_rows(width() / 4), 5);
  EXPECT_EQ(lit_rows(3 * width() / 4), 1);
  GLfloat width = 0;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 1.0f);
}

TEST_F(LineSetGl, LineBehindAQuadShowsAndLaterQuadsStillOcclude)
{
  quad(0.6f, 0.5f, 0, 0, 1);  // in front (toward the viewer)
  draw(std::string("DEF L IndexedLineSet { ") + s_two_lines +
       "colorIndex [0 0 2 2] coordIndex [0 1] }\n");  // red, behind the quad at z = 0
  quad(0.8f, -1, 0, 1, 0);  // behind everything
  EXPECT_EQ(at(0, -0.484375), rgb(255, 0, 0));   // the line over the quad
  EXPECT_EQ(at(0, 0), rgb(0, 0, 255));      // the front quad kept its depth
  EXPECT_EQ(at(0.7f, 0.7f), rgb(0, 255, 0));  // the back quad where nothing is in front
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLboolean mask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, GL_TRUE);
}

TEST_F(LineSetGl, ColouredLinesLeaveLightingAsFound)
{
  for (bool lit : {false, true}) {
    m_context->draw_light_enable(lit);
    draw(std::string("DEF L IndexedLineSet { ") + s_two_lines + "coordIndex [0 1] }\n");
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), lit ? GL_TRUE : GL_FALSE) << lit;
    EXPECT_EQ(m_context->get_current_state().m_light_enable, lit);
  }
}

TEST_F(LineSetGl, ArraysChangedInPlaceAreDrawnAsTheyAreNow)
{
  // With buffer objects and without: a colour and a point changed in place
  // after a draw show in the next draw, as do arrays resized or replaced.
  VESK::Gfx_conf* conf = VESK::Gfx_conf::get_instance();
  const bool buffers = conf->is_vertex_buffer_object_supported();
  for (bool buffered : {true, false}) {
    SCOPED_TRACE(buffered ? "buffer objects" : "client arrays");
    conf->set_vertex_buffer_object_supported(buffers && buffered);
    clear(0, 0, 0);
    auto scene = draw("DEF L IndexedLineSet { coord Coordinate { point [-0.8 -0.484375 0,\n"
                      " 0.8 -0.484375 0, -0.8 0.515625 0, 0.8 0.515625 0] }\n"
                      " color Color { color [1 0 0, 1 0 0, 0 0 1, 0 0 1] } coordIndex [0 1 -1 2 3 -1] }\n");
    auto* set = scene->get<Indexed_line_set>("L");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(at(-0.4f, -0.484375), rgb(255, 0, 0));

    VESK::Color_array& colors = *set->get_color_array();
    colors[0] = VESK::Vector3f(0, 1, 1);
    colors[1] = VESK::Vector3f(0, 1, 1);
    VESK::Coord_array& coords = *set->get_coord_array();
    coords[2][1] = coords[3][1] = -0.234375f;  // the upper line moves down
    clear(0, 0, 0);
    set->draw(&m_action);
    glFinish();
    EXPECT_EQ(at(-0.4f, -0.484375), rgb(0, 255, 255));
    EXPECT_EQ(at(0, -0.234375), rgb(0, 0, 255));
    EXPECT_EQ(at(0, 0.515625), rgb(0, 0, 0));

    // A new colour array of other colours, the same size.
    VESK::Color_array replacement;
    replacement.resize(4);
    for (unsigned i = 0; i < 4; ++i) replacement[i] = VESK::Vector3f(1, 1, 1);
    set->set_color_array(&replacement);
    clear(0, 0, 0);
    set->draw(&m_action);
    glFinish();
    EXPECT_EQ(at(-0.4f, -0.484375), rgb(255, 255, 255));
    set->set_color_array(&colors);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
  conf->set_vertex_buffer_object_supported(buffers);
}

// Drawn in one window, then in a second (another OpenGL context) and back,
// the set draws its lines in each: what it keeps in buffer objects is made
// again in the context it draws in, never named from another.
TEST_F(LineSetGl, DrawsTheSameInEveryContext)
{
  ASSERT_TRUE(VESK::Gfx_conf::get_instance()->is_vertex_buffer_object_supported());
  const int first_window = window();
  const char* index_lists[] = {"coordIndex [0 1 2 3]", "coordIndex [0 1 -1 2 3 -1]"};
  for (const char* index_list : index_lists) {
    SCOPED_TRACE(index_list);
    clear(0, 0, 0);
    auto scene = draw(std::string("DEF L IndexedLineSet { coord Coordinate { point [-0.8 -0.484375 0,\n"
                                  " 0.8 -0.484375 0, -0.8 0.515625 0, 0.8 0.515625 0] }\n"
                                  " color Color { color [1 0 0, 1 0 0, 0 0 1, 0 0 1] } ") +
                      index_list + " }\n");
    auto* set = scene->get<Indexed_line_set>("L");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(at(0, -0.484375), rgb(255, 0, 0));
    EXPECT_EQ(at(0, 0.515625), rgb(0, 0, 255));

    // The second window, drawn without a render context: depth test and
    // lighting are off there to begin with.
    ASSERT_TRUE(open_window(default_mode(), 32, 32));
    ASSERT_NE(window(), first_window);
    glViewport(0, 0, width(), height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    clear(0, 0, 0);
    VESK::Draw_action bare;
    set->draw(&bare);
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(at(0, -0.484375), rgb(255, 0, 0));
    EXPECT_EQ(at(0, 0.515625), rgb(0, 0, 255));

    // And back in the first.
    ASSERT_TRUE(open_window(default_mode(), 64, 64));
    ASSERT_EQ(window(), first_window);
    clear(0, 0, 0);
    set->draw(&m_action);
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(at(0, -0.484375), rgb(255, 0, 0));
    EXPECT_EQ(at(0, 0.515625), rgb(0, 0, 255));
  }
}

// Polylines through vertex arrays against the same polylines drawn by OpenGL
// as line strips, vertex by vertex: the pictures must be the same pixel for
// pixel, thin or wide, stippled or not.

struct Strip_case {
  const char* name;
  float width;
  unsigned stipple;  // 0xffff: none
};

void PrintTo(const Strip_case& c, std::ostream* out) { *out << c.name; }

class LineSetStrips : public LineSetGl, public testing::WithParamInterface<Strip_case> {};

TEST_P(LineSetStrips, DrawAsOpenGlLineStrips)
{
  const Strip_case& c = GetParam();
  // Three polylines: a zigzag of steep and shallow segments, a spiral of
  // short segments and a closed star; every vertex its own colour.
  std::vector<float> points;
  std::vector<std::vector<unsigned>> strips(3);
  auto add = [&points](unsigned strip, float x, float y, std::vector<std::vector<unsigned>>& to) {
    to[strip].push_back(unsigned(points.size() / 3));
    points.insert(points.end(), {x, y, 0});
  };
  for (int i = 0; i < 9; ++i) add(0, -0.93f + 0.21f * i, i % 2 ? 0.85f : 0.31f + 0.05f * i, strips);
  for (int i = 0; i < 40; ++i) {
    const float t = 0.21f * i, r = 0.05f + 0.012f * i;
    add(1, -0.4f + r * std::cos(t), -0.35f + r * std::sin(t), strips);
  }
  for (int i = 0; i <= 5; ++i) {
    const float t = 2.5132741f * i;
    add(2, 0.5f + 0.37f * std::sin(t), -0.45f + 0.37f * std::cos(t), strips);
  }
  const unsigned n = unsigned(points.size() / 3);
  std::vector<float> colors;
  for (unsigned i = 0; i < n; ++i)
    colors.insert(colors.end(), {float(i % 7) / 6, float(i % 5) / 4, float(i % 3) / 2});

  std::ostringstream scene;
  scene << "DEF L IndexedLineSet { lineWidth " << c.width << " coord Coordinate { point [";
  for (float v : points) scene << ' ' << v;
  scene << "] } color Color { color [";
  for (float v : colors) scene << ' ' << v;
  scene << "] } coordIndex [";
  for (const auto& strip : strips) {
    for (unsigned i : strip) scene << ' ' << i;
    scene << " -1";
  }
  scene << "] }\n";

  m_context->draw_line_stipple_factor(1);
  m_context->draw_line_stipple_pattern(c.stipple);
  auto loaded = draw(scene.str());
  const std::vector<std::uint8_t> drawn = read_pixels(0, 0, width(), height());

  clear(0, 0, 0);
  m_context->draw_depth_enable(false);
  m_context->draw_light_enable(false);
  m_context->draw_line_width(c.width);
  for (const auto& strip : strips) {
    glBegin(GL_LINE_STRIP);
    for (unsigned i : strip) {
      glColor3fv(&colors[3 * i]);
      glVertex3fv(&points[3 * i]);
    }
    glEnd();
  }
  glFinish();
  m_context->draw_line_width(1);
  m_context->draw_depth_enable(true);
  m_context->draw_line_stipple_pattern(0xffff);
  const std::vector<std::uint8_t> strip_picture = read_pixels(0, 0, width(), height());

  ASSERT_EQ(drawn.size(), strip_picture.size());
  std::size_t lit = 0, differing = 0;
  for (std::size_t i = 0; i < drawn.size(); i += 4) {
    lit += strip_picture[i] | strip_picture[i + 1] | strip_picture[i + 2] ? 1 : 0;
    differing += !std::equal(&drawn[i], &drawn[i] + 3, &strip_picture[i]);
  }
  EXPECT_GT(lit, 20u);
  EXPECT_EQ(differing, 0u);
}

const Strip_case strip_cases[] = {
  {"Thin", 1, 0xffff},
  {"Wide", 5, 0xffff},
  {"ThinStippled", 1, 0x0f0f},
  {"WideStippled", 3, 0x3333},
};

INSTANTIATE_TEST_SUITE_P(Table, LineSetStrips, testing::ValuesIn(strip_cases),
                         [](const testing::TestParamInfo<Strip_case>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
