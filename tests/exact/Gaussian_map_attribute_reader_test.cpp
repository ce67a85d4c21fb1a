// The attributes the two Gaussian-map nodes share: what each one sets, what
// a value that cannot be read reports, and what is left to the node.
#include "exact/Gaussian_map_attribute_reader.h"

#include "core/Vector3f.h"
#include "support/Cerr_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using vesk_test::Cerr_capture;

// The members of a node, with their defaults.
template <typename Index>
struct Members {
  // The node starts on the primal view, and a drawDual value sets draw_primal to its opposite; the
  // first two read cases depend on that.
  bool draw_dual = false, draw_primal = true, opaque = false, haloed = true;
  float width = 1;
  VESK::Vector3f line_color{1, 1, 1};
  // Slot 0 of each three-element array is the vertex, slot 1 the edge and slot 2 the facet, as the
  // read cases below show (drawMarkedEdge, markedFaceColor, markedVertexIndex).
  bool draw_marked[3] = {false, false, false};
  VESK::Vector3f marked_color[3] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}};
  Index marked_index[3] = {0, 0, 0};

  // Each call builds a new reader that writes through pointers to this object's members, so the
  // reader must not outlive the Members it came from.
  VESK::Gaussian_map_attribute_reader<Index> reader()
  {
    typedef VESK::Gaussian_map_attribute_reader<Index> Reader;
    // The name given here starts every error line, as in "Node::set_attributes(): bad value for
    // ...".
    return Reader("Node::set_attributes",
                  typename Reader::Targets{&draw_dual, &draw_primal, &opaque, &haloed, &width,
                                           &line_color,
                                           {&draw_marked[0], &draw_marked[1], &draw_marked[2]},
                                           {&marked_color[0], &marked_color[1], &marked_color[2]},
                                           {&marked_index[0], &marked_index[1], &marked_index[2]}});
  }
};

// The floats are compared exactly, which works because every expected value (0, 0.25, 0.5, 1) is
// exact in binary.
bool same(const VESK::Vector3f& v, float x, float y, float z) { return v[0] == x && v[1] == y && v[2] == z; }

struct Read_case {
  const char* name;
  const char* attribute;
  const char* value;
  // The check run on a fresh Members after the single read, to see which members changed.
  std::function<bool(const Members<unsigned>&)> holds;
};

// Makes gtest print the case's name rather than the raw bytes of the struct.
void PrintTo(const Read_case& c, std::ostream* os) { *os << c.name; }

class AttributeReaderRead : public ::testing::TestWithParam<Read_case> {};

// Each attribute sets its own member and nothing else reports.
TEST_P(AttributeReaderRead, SetsItsMember)
{
  Members<unsigned> m;
  Cerr_capture errors;
  // read returns true when it knows the attribute name, whether or not it changed anything.
  EXPECT_TRUE(m.reader().read(GetParam().attribute, GetParam().value));
  EXPECT_TRUE(GetParam().holds(m));
  EXPECT_EQ(errors.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
  Table, AttributeReaderRead,
  ::testing::Values(
    Read_case{"DrawDualClearsPrimal", "drawDual", "TRUE",
              [](const Members<unsigned>& m) { return m.draw_dual && !m.draw_primal; }},
    Read_case{"DrawDualFalseSetsPrimal", "drawDual", "FALSE",
              [](const Members<unsigned>& m) { return !m.draw_dual && m.draw_primal; }},
    Read_case{"Opaque", "drawDualOpaque", "TRUE", [](const Members<unsigned>& m) { return m.opaque; }},
    Read_case{"Haloed", "drawDualHaloed", "FALSE", [](const Members<unsigned>& m) { return !m.haloed; }},
    Read_case{"LineWidth", "dualLineWidth", "2.5", [](const Members<unsigned>& m) { return m.width == 2.5f; }},
    Read_case{"LineColor", "dualLineColor", "0 1 0.25",
              [](const Members<unsigned>& m) { return same(m.line_color, 0, 1, 0.25f); }},
    Read_case{"LineColorWithCommas", "dualLineColor", "0, 1, 0.25",
              [](const Members<unsigned>& m) { return same(m.line_color, 0, 1, 0.25f); }},
    Read_case{"DrawMarkedEdge", "drawMarkedEdge", "TRUE",
              [](const Members<unsigned>& m) {
                // drawMarkedEdge sets only slot 1 and leaves the vertex and facet flags false.
                return !m.draw_marked[0] && m.draw_marked[1] && !m.draw_marked[2];
              }},
    Read_case{"MarkedFaceColorIsTheFacets", "markedFaceColor", "1 1 0",
              [](const Members<unsigned>& m) {
                // markedFaceColor writes slot 2, the facet slot, while the vertex colour stays at
                // its 0.5 0 0 default.
                return same(m.marked_color[2], 1, 1, 0) && same(m.marked_color[0], 0.5f, 0, 0);
              }},
    Read_case{"MarkedVertexColor", "markedVertexColor", "0 0 1",
              [](const Members<unsigned>& m) { return same(m.marked_color[0], 0, 0, 1); }},
    Read_case{"MarkedFacetIndex", "markedFacetIndex", "7",
              [](const Members<unsigned>& m) {
                // A facet index of 7 goes to slot 2 only; the other slots keep 0.
                return m.marked_index[2] == 7 && m.marked_index[0] == 0 && m.marked_index[1] == 0;
              }},
    Read_case{"MarkedVertexIndex", "markedVertexIndex", "3",
              [](const Members<unsigned>& m) { return m.marked_index[0] == 3; }}),
  [](const ::testing::TestParamInfo<Read_case>& info) { return std::string(info.param.name); });

// A value that cannot be read is reported on one line, the member kept, and
// the attribute still taken.
struct Bad_case {
  const char* name;
  const char* attribute;
  const char* value;
};

void PrintTo(const Bad_case& c, std::ostream* os) { *os << c.name; }

class AttributeReaderBad : public ::testing::TestWithParam<Bad_case> {};

TEST_P(AttributeReaderBad, ReportsAndKeepsTheValue)
{
  Members<unsigned> m;
  Cerr_capture errors;
  // Even a rejected value counts as a known attribute, so the node does not handle it again.
  EXPECT_TRUE(m.reader().read(GetParam().attribute, GetParam().value));
  // For example, "wide" for dualLineWidth gives "Node::set_attributes(): bad value for
  // dualLineWidth (wide)" followed by one newline.
  EXPECT_EQ(errors.str(), std::string("Node::set_attributes(): bad value for ") + GetParam().attribute +
                            " (" + GetParam().value + ")\n");
  const Members<unsigned> defaults;
  EXPECT_EQ(m.width, defaults.width);
  EXPECT_TRUE(same(m.line_color, 1, 1, 1));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(same(m.marked_color[i], defaults.marked_color[i][0], defaults.marked_color[i][1],
                     defaults.marked_color[i][2]));
    // Every index must stay 0, so "-1" is not wrapped to a large unsigned value and "1.5" is not
    // cut down to 1.
    EXPECT_EQ(m.marked_index[i], 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
  Table, AttributeReaderBad,
  ::testing::Values(Bad_case{"WidthNotANumber", "dualLineWidth", "wide"},
                    Bad_case{"WidthTrailingText", "dualLineWidth", "2px"},
                    Bad_case{"ColorTwoNumbers", "dualLineColor", "1 0"},
                    Bad_case{"ColorFourNumbers", "markedEdgeColor", "1 0 0 1"},
                    Bad_case{"NegativeUnsignedIndex", "markedEdgeIndex", "-1"},
                    Bad_case{"FractionalIndex", "markedFacetIndex", "1.5"}),
  [](const ::testing::TestParamInfo<Bad_case>& info) { return std::string(info.param.name); });

// Signed indices (the sphere map's) take a negative value; attributes the
// reader does not know are left to the node, untouched.
TEST(AttributeReader, SignedIndexAndUnknownNames)
{
  // With int indices, a negative value is in range and must be read.
  Members<int> m;
  // read is called on a const reader, since it only writes through the pointers it holds.
  const auto reader = m.reader();
  Cerr_capture errors;
  EXPECT_TRUE(reader.read("markedVertexIndex", "-2"));
  EXPECT_EQ(m.marked_index[0], -2);
  // A suffix, a case change or an empty name does not match, so read returns false without
  // reporting anything.
  for (const char* other : {"dualLineColor1", "drawDualCube", "dualScale", "deltaAngle", "DrawDual", ""})
    EXPECT_FALSE(reader.read(other, "1")) << other;
  // Unknown names must leave even the width and colour, which "1" could be parsed into, at their
  // defaults.
  EXPECT_EQ(m.width, 1.0f);
  EXPECT_TRUE(same(m.line_color, 1, 1, 1));
  EXPECT_EQ(errors.str(), "");
}

} // namespace
