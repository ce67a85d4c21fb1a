// Picking ids and colours: the arithmetic against a model of how a frame
// buffer of given channel depths stores and returns a colour.

#include "core/Color_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using VESK::Color_map;

//! A 32-bit intensity stored in a channel of `bits` bits and read back as GL_UNSIGNED_INT.
unsigned through_channel(unsigned value, int bits)
{
  const double max_channel = std::ldexp(1.0, bits) - 1;
  const double stored = std::round(value / 4294967295.0 * max_channel);
  return static_cast<unsigned>(std::round(stored / max_channel * 4294967295.0));
}

struct Depth_case {
  const char* name;
  int r, g, b;
  unsigned long long num_ids;
};

void PrintTo(const Depth_case& c, std::ostream* os) { *os << c.name; }

class ColorMapRoundTripTest : public testing::TestWithParam<Depth_case> {};

TEST_P(ColorMapRoundTripTest, EveryIdComesBackThroughTheFrameBuffer)
{
  const Depth_case& c = GetParam();
  Color_map map(c.r, c.g, c.b);
  ASSERT_TRUE(map.is_enabled());
  ASSERT_EQ(map.get_num_ids(), c.num_ids);
  const unsigned long long step = c.num_ids > (1ull << 22) ? 997 : 1;
  for (unsigned long long id = 0; id < c.num_ids; id += step) {
    unsigned rgb[3];
    map.get_color(static_cast<unsigned>(id), rgb);
    const int bits[3] = { c.r, c.g, c.b };
    for (int i = 0; i < 3; ++i) rgb[i] = through_channel(rgb[i], bits[i]);
    ASSERT_EQ(map.get_index(rgb), id);
  }
}

const Depth_case depth_cases[] = {
  { "Rgb888", 8, 8, 8, 1ull << 21 },
  { "Rgb565", 5, 6, 5, 1ull << 13 },
  { "Rgb101010", 10, 10, 10, 1ull << 27 },
  { "Rgb161616CappedToThirtyBits", 16, 16, 16, 1ull << 30 },
  { "Rgb222", 2, 2, 2, 1ull << 3 },
};

INSTANTIATE_TEST_SUITE_P(ColorMap, ColorMapRoundTripTest, testing::ValuesIn(depth_cases),
                         [](const testing::TestParamInfo<Depth_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(ColorMap, EightBitChannelsSpreadSevenIdBitsEach)
{
  Color_map map(8, 8, 8);
  unsigned rgb[3];
  map.get_color(0, rgb);
  for (unsigned v : rgb) EXPECT_EQ(v, 1u << 24);  // the half step of 7 bits
  // Bits 0-6 go to red, 7-13 to green, 14-20 to blue, each at the channel's top.
  map.get_color((5u << 14) | (3u << 7) | 1u, rgb);
  EXPECT_EQ(rgb[0], (1u << 25) + (1u << 24));
  EXPECT_EQ(rgb[1], (3u << 25) + (1u << 24));
  EXPECT_EQ(rgb[2], (5u << 25) + (1u << 24));
  // Bits above the 21 an 8-bit buffer can hold are dropped.
  unsigned again[3];
  map.get_color(((1u << 21) | 42u), again);
  map.get_color(42u, rgb);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(again[i], rgb[i]);
}

TEST(ColorMap, ChannelWithFewerThanTwoBitsDisablesPicking)
{
  const int cases[][3] = { { 1, 8, 8 }, { 8, 0, 8 }, { 8, 8, 1 } };
  for (const auto& depths : cases) {
    Color_map map(depths[0], depths[1], depths[2]);
    EXPECT_FALSE(map.is_enabled());
    EXPECT_EQ(map.get_num_ids(), 0u);
    unsigned rgb[3] = { 7, 7, 7 };
    map.get_color(12345, rgb);
    EXPECT_EQ(rgb[0] | rgb[1] | rgb[2], 0u);
    const unsigned white[3] = { ~0u, ~0u, ~0u };
    EXPECT_EQ(map.get_index(white), 0u);
  }
}

} // namespace
