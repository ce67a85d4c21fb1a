// Picking colours drawn into the real frame buffer and read back.

#include "core/Color_map.h"
#include "core/Context.h"
#include "core/Isect_action.h"
#include "support/Gl_test.h"

#include <GL/gl.h>
#include <GL/glut.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Opens one 256 by 256 window for the whole suite, so every test draws into the same frame buffer.
class ColorMapGlTest : public vesk_test::Gl_test {
public:
  // 256 squared gives 65536 pixels, and so 65536 ids per drawn block.
  static const int s_side = 256;
  static void SetUpTestSuite() { open_window(default_mode(), s_side, s_side); }
};

/*! Draws `count` ids from `first` as one point per pixel of the window,
 *  reads the window back as unsigned integers and checks every id. */
void draw_and_check(const VESK::Isect_action& action, unsigned first, unsigned count, int side)
{
  std::vector<GLfloat> points;
  std::vector<GLuint> colors;
  points.reserve(count * 2);
  colors.reserve(count * 3);
  for (unsigned i = 0; i < count; ++i) {
    // The +0.5 puts each point at a pixel centre, so each id lands on exactly one pixel. Id i sits
    // at column i % side and row i / side; for example, i = 300 gives (44.5, 1.5).
    points.push_back(float(i % side) + 0.5f);
    points.push_back(float(i / side) + 0.5f);
    unsigned rgb[3];
    action.get_color(first + i, rgb);
    colors.insert(colors.end(), rgb, rgb + 3);
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, points.data());
  // The colours are passed as GL_UNSIGNED_INT, the same type get_color writes, so no conversion
  // happens before GL's own.
  glColorPointer(3, GL_UNSIGNED_INT, 0, colors.data());
  glDrawArrays(GL_POINTS, 0, GLsizei(count));
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);

  std::vector<GLuint> pixels(std::size_t(side) * side * 3);
  glFinish();
  // A pack alignment of 1 keeps the rows tightly packed. Pixel i is then at 3*i, in the same
  // row-major order the points were drawn.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, side, side, GL_RGB, GL_UNSIGNED_INT, pixels.data());
  for (unsigned i = 0; i < count; ++i)
    ASSERT_EQ(action.get_index(&pixels[3 * i]), first + i) << "id " << first + i;
}

TEST_F(ColorMapGlTest, EveryIdBelowTheMapsRangeReadsBackAsItself)
{
  VESK::Context context;
  // 8 red bits are needed for the 1 << 21 id count checked below, which spreads 7 id bits over
  // each channel.
  ASSERT_EQ(context.get_red_bits(), 8) << "the test display must be 24-bit";
  VESK::Isect_action action;
  action.set_context(&context);
  ASSERT_NE(action.get_color_map(), nullptr);
  const unsigned num_ids = unsigned(action.get_color_map()->get_num_ids());
  ASSERT_EQ(num_ids, 1u << 21);

  glMatrixMode(GL_PROJECTION);
  // Maps one unit to one pixel, so the point coordinates above are window pixels.
  glOrtho(0, s_side, 0, s_side, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  // Dithering, lighting and blending would alter the written colours, so they are switched off
  // before any id is drawn.
  glDisable(GL_DITHER);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  const unsigned block = s_side * s_side;
  // 2^21 ids in blocks of 65536 makes 32 passes, each redrawing the whole window.
  for (unsigned first = 0; first < num_ids; first += block) {
    draw_and_check(action, first, block, s_side);
    // An ASSERT in the helper returns only from the helper, so this check stops the loop at the
    // first bad id.
    if (HasFatalFailure()) return;
  }
  glEnable(GL_DITHER);
}

// Each set_context call builds the map again. A null context leaves no map: get_color then leaves
// its output untouched and get_index gives 0.
TEST_F(ColorMapGlTest, SettingTheContextAgainReplacesTheMap)
{
  VESK::Context context;
  VESK::Isect_action action;
  action.set_context(&context);
  const VESK::Color_map* first = action.get_color_map();
  ASSERT_NE(first, nullptr);
  action.set_context(&context);
  ASSERT_NE(action.get_color_map(), nullptr);
  action.set_context(nullptr);
  EXPECT_EQ(action.get_color_map(), nullptr);
  unsigned rgb[3] = { 1, 2, 3 };
  action.get_color(5, rgb);  // no map: untouched
  EXPECT_EQ(rgb[0], 1u);
  EXPECT_EQ(action.get_index(rgb), 0u);
}

} // namespace
