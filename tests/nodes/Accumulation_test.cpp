// Accumulation antialiasing: jitter tables, sample counts, attributes, and
// runs of jittered frames summed in a real accumulation buffer.

#include "nodes/Accumulation.h"

#include "core/Element.h"
#include "core/Field_info.h"
#include "support/Gl_test.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace {

using VESK::Accumulation;

struct Iters_case {
  const char* name;
  unsigned n;
  unsigned table_size;
  unsigned samples;
};

void PrintTo(const Iters_case& c, std::ostream* os) { *os << c.name; }

class AccumulationIters : public testing::TestWithParam<Iters_case> {};

TEST_P(AccumulationIters, PicksSmallestTableHoldingTheSamples)
{
  const Iters_case& c = GetParam();
  Accumulation acc;
  acc.set_num_iters(c.n);
  EXPECT_EQ(acc.get_table_size(), c.table_size);
  EXPECT_EQ(acc.get_num_samples(), c.samples);
  bool found = false;
  for (const Accumulation::Table& t : Accumulation::s_sizes)
    if (t.size == c.table_size) found = (acc.get_table() == t.table);
  EXPECT_TRUE(found) << "the table in use is not the one of " << c.table_size << " entries";
}

const Iters_case iters_cases[] = {
  {"ZeroTakenAsOne", 0, 2, 1},
  {"One", 1, 2, 1},
  {"Two", 2, 2, 2},
  {"Three", 3, 3, 3},
  {"Five", 5, 8, 5},
  {"Eight", 8, 8, 8},
  {"Nine", 9, 15, 9},
  {"TwentyFive", 25, 66, 25},
  {"SixtySix", 66, 66, 66},
  {"Hundred", 100, 66, 66},
};

INSTANTIATE_TEST_SUITE_P(Accumulation, AccumulationIters, testing::ValuesIn(iters_cases),
                         [](const testing::TestParamInfo<Iters_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(Accumulation, DefaultsAndTableValues)
{
  Accumulation acc;
  EXPECT_TRUE(acc.is_enabled());
  EXPECT_EQ(acc.get_delay(), 800u);
  EXPECT_EQ(acc.get_quality(), Accumulation::QUALITY_HIGH);
  EXPECT_EQ(acc.get_num_samples(), 8u);
  EXPECT_FALSE(acc.is_active());
  EXPECT_FALSE(acc.get_done());
  EXPECT_STREQ(acc.get_tag(), "veskAccumulation");

  // Sample 0 of a run uses the first offset of the 8-sample table.
  float x = 0, y = 0;
  acc.get_jitter(x, y);
  EXPECT_FLOAT_EQ(x, -0.334818f);
  EXPECT_FLOAT_EQ(y, 0.435331f);

  // A few entries of the published tables, and the bounds of every offset.
  EXPECT_FLOAT_EQ(Accumulation::s_j2[1].x, -0.246490f);
  EXPECT_FLOAT_EQ(Accumulation::s_j15[14].y, 0.387504f);
  EXPECT_FLOAT_EQ(Accumulation::s_j66[0].x, 0.266377f);
  EXPECT_FLOAT_EQ(Accumulation::s_j66[65].y, 0.221726f);
  unsigned previous = 0;
  for (const Accumulation::Table& t : Accumulation::s_sizes) {
    EXPECT_GT(t.size, previous);
    previous = t.size;
    for (unsigned i = 0; i < t.size; ++i) {
      EXPECT_LE(std::fabs(t.table[i].x), 0.5f) << t.size << "[" << i << "]";
      EXPECT_LE(std::fabs(t.table[i].y), 0.5f) << t.size << "[" << i << "]";
    }
  }
}

TEST(Accumulation, FieldTable)
{
  Accumulation acc;
  struct { unsigned id; const char* name; unsigned type; } fields[] = {
    {0, "enabled", 1}, {1, "delay", 4}, {2, "quality", 4}};
  for (const auto& f : fields) {
    VESK::Field_info* info = acc.get_field_info(f.id);
    ASSERT_NE(info, nullptr) << f.name;
    EXPECT_EQ(info->get_name(), f.name);
    EXPECT_EQ(info->get_type_id(), f.type) << f.name;
  }
  EXPECT_EQ(acc.get_field_info(3u), nullptr);
}

struct Attr_case {
  const char* name;
  const char* attr;
  const char* value;
  bool enabled;
  unsigned delay;
  Accumulation::Quality quality;
};

void PrintTo(const Attr_case& c, std::ostream* os) { *os << c.name; }

class AccumulationAttributes : public testing::TestWithParam<Attr_case> {};

TEST_P(AccumulationAttributes, ReadsAndConsumes)
{
  const Attr_case& c = GetParam();
  Accumulation acc;
  acc.set_quality(Accumulation::QUALITY_LOW);  // a value other than the default
  VESK::Element elem;
  elem.add_attribute(c.attr, c.value);
  elem.add_attribute("unknown", "1");
  acc.set_attributes(&elem, nullptr);
  EXPECT_EQ(acc.is_enabled(), c.enabled);
  EXPECT_EQ(acc.get_delay(), c.delay);
  EXPECT_EQ(acc.get_quality(), c.quality);
  // The attribute was consumed; the unknown one is left.
  auto it = elem.str_attrs_begin();
  ASSERT_NE(it, elem.str_attrs_end());
  EXPECT_EQ(elem.get_name(it), "unknown");
  EXPECT_EQ(++it, elem.str_attrs_end());
}

const Attr_case attr_cases[] = {
  {"EnabledFalse", "enabled", "FALSE", false, 800, Accumulation::QUALITY_LOW},
  {"EnabledTrue", "enabled", "TRUE", true, 800, Accumulation::QUALITY_LOW},
  {"Delay", "delay", "250", true, 250, Accumulation::QUALITY_LOW},
  {"QualityHighQuoted", "quality", "\"high\"", true, 800, Accumulation::QUALITY_HIGH},
  {"QualityLow", "quality", "low", true, 800, Accumulation::QUALITY_LOW},
  {"QualityUnknownKeepsValue", "quality", "\"medium\"", true, 800, Accumulation::QUALITY_LOW},
};

INSTANTIATE_TEST_SUITE_P(Accumulation, AccumulationAttributes, testing::ValuesIn(attr_cases),
                         [](const testing::TestParamInfo<Attr_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(Accumulation, CloneHasDefaultsAndSetDefaultKeepsSamples)
{
  Accumulation acc;
  acc.set_num_iters(3);
  acc.set_enabled(false);
  acc.set_delay(5);
  std::unique_ptr<VESK::Container> copy(acc.clone());
  auto* fresh = dynamic_cast<Accumulation*>(copy.get());
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->is_enabled());
  EXPECT_EQ(fresh->get_delay(), 800u);
  EXPECT_EQ(fresh->get_num_samples(), 8u);

  acc.set_default(true, 10, Accumulation::QUALITY_LOW);
  EXPECT_TRUE(acc.is_enabled());
  EXPECT_EQ(acc.get_delay(), 10u);
  EXPECT_EQ(acc.get_quality(), Accumulation::QUALITY_LOW);
  EXPECT_EQ(acc.get_num_samples(), 3u);
}

// Runs with a real accumulation buffer.
class AccumulationGl : public vesk_test::Gl_test {
public:
  static void SetUpTestSuite()
  {
    ASSERT_TRUE(open_window(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_ACCUM, 32, 32))
      << "the display offers no accumulation buffer";
  }

protected:
  // The left part of the window, x < 16.5, in colour c, shifted right by dx
  // pixels: pixel column 16 (centre 16.5) is covered exactly when dx > 0.
  void draw_sample(float dx, float r, float g, float b)
  {
    glDisable(GL_MULTISAMPLE);
    clear(0, 0, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-dx, 32 - dx, 0, 32, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(r, g, b);
    glRectf(0, 0, 16.5f, 32);
  }

  // Draws a whole run of the node's samples; returns how many of them
  // covered pixel column 16.
  unsigned run(Accumulation& acc, float r, float g, float b)
  {
    unsigned covered = 0;
    acc.enactivate();
    while (!acc.is_done()) {
      float x, y;
      acc.get_jitter(x, y);
      if (x > 0) ++covered;
      acc.pre_render(nullptr);
      draw_sample(x, r, g, b);
      acc.post_render(nullptr);
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    return covered;
  }

  /* What this OpenGL gives for the average of k white and n - k black
   * frames (Mesa averages in linear light and encodes the result for an
   * sRGB-capable window): the value an edge pixel covered by k of n
   * samples must have. */
  int average_of(unsigned k, unsigned n)
  {
    glClearAccum(0, 0, 0, 0);
    glClear(GL_ACCUM_BUFFER_BIT);
    for (unsigned i = 0; i < n; ++i) {
      const float v = i < k ? 1.0f : 0.0f;
      clear(v, v, v);
      glAccum(GL_ACCUM, 1.0f / static_cast<float>(n));
    }
    glAccum(GL_RETURN, 1.0f);
    return read_pixel(0, 0)[0];
  }
};

TEST_F(AccumulationGl, RunAveragesJitteredSamples)
{
  for (unsigned n : {3u, 8u, 15u}) {
    SCOPED_TRACE(n);
    Accumulation acc;
    acc.set_num_iters(n);
    const unsigned covered = run(acc, 1, 1, 1);
    EXPECT_TRUE(acc.get_done());
    ASSERT_GT(covered, 0u);
    ASSERT_LT(covered, n);
    // Inside: every sample white, so exactly white; outside: black.
    EXPECT_TRUE(vesk_test::color_near(read_pixel(4, 16), 255, 255, 255, 0));
    EXPECT_TRUE(vesk_test::color_near(read_pixel(28, 16), 0, 0, 0, 0));
    EXPECT_TRUE(vesk_test::color_near(read_pixel(15, 16), 255, 255, 255, 0));
    // On the edge: an intermediate value, the average of the samples.
    const std::array<std::uint8_t, 4> edge = read_pixel(16, 16);
    EXPECT_GT(edge[0], 0);
    EXPECT_LT(edge[0], 255);
    const int level = average_of(covered, n);
    EXPECT_TRUE(vesk_test::color_near(edge, level, level, level, 1));
  }
}

// Asked for no samples, a run takes one: the frame comes back as drawn.
TEST_F(AccumulationGl, RunOfZeroSamplesReturnsTheFrame)
{
  Accumulation acc;
  acc.set_num_iters(0);
  acc.enactivate();
  float x = 9, y = 9;
  acc.get_jitter(x, y);
  EXPECT_EQ(x, Accumulation::s_j2[0].x);
  acc.pre_render(nullptr);
  draw_sample(0, 1, 1, 1);
  acc.post_render(nullptr);
  EXPECT_TRUE(acc.is_done());
  EXPECT_TRUE(acc.get_done());
  EXPECT_TRUE(vesk_test::color_near(read_pixel(4, 16), 255, 255, 255, 0));
  EXPECT_TRUE(vesk_test::color_near(read_pixel(28, 16), 0, 0, 0, 0));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(AccumulationGl, FrameBeforeLastSampleIsNotAveraged)
{
  Accumulation acc;
  acc.set_num_iters(4);
  acc.enactivate();
  for (unsigned i = 0; i < 3; ++i) {
    acc.pre_render(nullptr);
    draw_sample(0.25f, 0, 1, 0);
    acc.post_render(nullptr);
    EXPECT_FALSE(acc.is_done());
    EXPECT_FALSE(acc.get_done());
  }
  // The colour buffer still holds the last sample as drawn: the edge column
  // is fully green.
  EXPECT_TRUE(vesk_test::color_near(read_pixel(16, 16), 0, 255, 0, 0));
}

TEST_F(AccumulationGl, NewRunStartsFromClearedBuffer)
{
  Accumulation acc;
  acc.set_num_iters(2);
  run(acc, 1, 0, 0);
  EXPECT_TRUE(vesk_test::color_near(read_pixel(4, 4), 255, 0, 0, 0));
  run(acc, 0, 0, 1);
  // Nothing of the red run is left in the sum.
  EXPECT_TRUE(vesk_test::color_near(read_pixel(4, 4), 0, 0, 255, 0));
}

TEST_F(AccumulationGl, PostRenderLeavesBlendAsFound)
{
  for (bool blend : {true, false}) {
    Accumulation acc;
    acc.set_num_iters(1);
    acc.enactivate();
    acc.pre_render(nullptr);
    draw_sample(0, 1, 1, 1);
    if (blend) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    acc.post_render(nullptr);
    EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, blend);
    EXPECT_TRUE(acc.is_done());
  }
  glDisable(GL_BLEND);
}

TEST_F(AccumulationGl, JitterPastTheEndStartsOver)
{
  Accumulation acc;  // 8 samples: the whole 8-entry table
  run(acc, 1, 1, 1);
  ASSERT_EQ(acc.get_sample_counter(), 8u);
  // A caller drawing once more before making the node inactive gets the
  // first offset again, not whatever lies past the table.
  float x = 0, y = 0;
  acc.get_jitter(x, y);
  EXPECT_FLOAT_EQ(x, Accumulation::s_j8[0].x);
  EXPECT_FLOAT_EQ(y, Accumulation::s_j8[0].y);
}

} // namespace
