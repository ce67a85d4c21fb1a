// The configuration node: documented defaults, every attribute read into its
// member, the polygon-mode message, its field table and its registration as
// the graph's configuration.

#include "core/Configuration.h"

#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_info.h"
#include "core/Route.h"
#include "core/Scene_graph.h"
#include "nodes/Accumulation.h"
#include "support/Cerr_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using VESK::Configuration;
using VESK::Element;

TEST(Configuration, Defaults)
{
  Configuration conf;
  EXPECT_EQ(conf.get_geometry_drawing_mode(), Configuration::GDM_VERTEX_ARRAY);
  // GDM_VERTEX_ARRAY has the value 2. The names table is indexed by mode, and index 1 reads
  // "displayList".
  EXPECT_EQ(conf.get_geometry_drawing_mode(), 2);
  EXPECT_FALSE(conf.are_global_lights_stationary());
  EXPECT_TRUE(conf.is_texture_map());
  EXPECT_TRUE(conf.is_fixed_head_light());
  EXPECT_EQ(conf.get_min_frame_rate(), 15.0f);
  EXPECT_EQ(conf.get_poly_mode(), 2);
  EXPECT_FALSE(conf.is_display_fps());
  EXPECT_EQ(conf.get_min_zoom_distance(), 0.0f);
  EXPECT_EQ(conf.get_max_model_name(), "");
  EXPECT_EQ(conf.get_speed_factor(), 100.0f);
  EXPECT_EQ(conf.get_verbosity_level(), 0u);
  EXPECT_EQ(conf.get_accumulation(), nullptr);
  EXPECT_STREQ(conf.get_tag(), "veskConfiguration");
  EXPECT_STREQ(Configuration::s_geometry_drawing_mode_names[1], "displayList");
}

// member reads the value back as a double, so booleans, floats and integers share one expected
// column; booleans become 0 or 1.
struct Attr_case {
  const char* name;
  const char* attr;
  const char* value;
  std::function<double(const Configuration&)> member;
  double expected;
  const char* message;  // what std::cerr receives
};

void PrintTo(const Attr_case& c, std::ostream* os) { *os << c.name; }

// Named helpers for the two mode getters, each shared by several rows below.
double poly_mode(const Configuration& c) { return c.get_poly_mode(); }
double drawing_mode(const Configuration& c) { return c.get_geometry_drawing_mode(); }

class ConfigurationAttributes : public testing::TestWithParam<Attr_case> {};

TEST_P(ConfigurationAttributes, ReadsIntoMember)
{
  const Attr_case& c = GetParam();
  Configuration conf;
  Element elem;
  elem.add_attribute(c.attr, c.value);
  // This attribute is not read: it must stay in the element, and the speed factor must keep its
  // default of 100.
  elem.add_attribute("speedFacotr", "5");  // no attribute of that name
  // Collects everything written to std::cerr while set_attributes runs, for comparison with the
  // row's message.
  vesk_test::Cerr_capture err;
  conf.set_attributes(&elem, nullptr);
  EXPECT_EQ(err.str(), c.message);
  // Both sides are cast to float; 30.5 and 2.25 are exact in float, so the comparison is strict
  // for them.
  EXPECT_FLOAT_EQ(static_cast<float>(c.member(conf)), static_cast<float>(c.expected));
  EXPECT_EQ(conf.get_speed_factor(), 100.0f);
  // The attribute is consumed in every case; the other one is left.
  auto it = elem.str_attrs_begin();
  ASSERT_NE(it, elem.str_attrs_end());
  EXPECT_EQ(elem.get_name(it), "speedFacotr");
  EXPECT_EQ(++it, elem.str_attrs_end());
}

// Drawing modes are accepted with or without quotes, and an unknown name keeps the default 2. Poly
// modes take "line" (1) and "point" (0), quoted or not. "fill" and the upper-case "LINE" are
// rejected: the mode stays 2 and the raw value is echoed in the message.
const Attr_case attr_cases[] = {
  {"MinFrameRate", "minFrameRate", "30.5",
   [](const Configuration& c) { return c.get_min_frame_rate(); }, 30.5, ""},
  {"GlobalLightsStationary", "globalLightsStationary", "TRUE",
   [](const Configuration& c) { return c.are_global_lights_stationary(); }, 1, ""},
  {"DrawingModeDisplayList", "geometryDrawingMode", "\"displayList\"", drawing_mode, 1, ""},
  {"DrawingModeDirectUnquoted", "geometryDrawingMode", "direct", drawing_mode, 0, ""},
  {"DrawingModeUnknownIgnored", "geometryDrawingMode", "\"wireframe\"", drawing_mode, 2, ""},
  {"FixedHeadLightFalse", "fixedHeadLight", "FALSE",
   [](const Configuration& c) { return c.is_fixed_head_light(); }, 0, ""},
  {"PolyModeLine", "polyMode", "line", poly_mode, 1, ""},
  {"PolyModeLineQuoted", "polyMode", "\"line\"", poly_mode, 1, ""},
  {"PolyModePoint", "polyMode", "\"point\"", poly_mode, 0, ""},
  {"PolyModeFillHasNoText", "polyMode", "\"fill\"", poly_mode, 2,
   "Unrecognized polygon mode \"fill\"!\n"},
  {"PolyModeUnknown", "polyMode", "LINE", poly_mode, 2, "Unrecognized polygon mode \"LINE\"!\n"},
  {"DisplayFps", "displayFPS", "TRUE",
   [](const Configuration& c) { return c.is_display_fps(); }, 1, ""},
  {"MinZoomDistance", "minZoomDistance", "2.25",
   [](const Configuration& c) { return c.get_min_zoom_distance(); }, 2.25, ""},
  {"TextureMapFalse", "textureMap", "FALSE",
   [](const Configuration& c) { return c.is_texture_map(); }, 0, ""},
  {"VerbosityLevel", "verbosityLevel", "3",
   [](const Configuration& c) { return c.get_verbosity_level(); }, 3, ""},
};

INSTANTIATE_TEST_SUITE_P(Configuration, ConfigurationAttributes, testing::ValuesIn(attr_cases),
                         [](const testing::TestParamInfo<Attr_case>& info) {
                           return std::string(info.param.name);
                         });

// The value in the element carries quotes, but the member holds the bare name.
TEST(Configuration, MaxModelNameIsReadWithoutQuotes)
{
  Configuration conf;
  Element elem;
  elem.add_attribute("maxModelName", "\"GEOM\"");
  conf.set_attributes(&elem, nullptr);
  EXPECT_EQ(conf.get_max_model_name(), "GEOM");  // a name, without the quotes of the file
}

// The attributes are read in order: "point" is taken, then the rejected "fill" leaves it in place
// and only prints the message.
TEST(Configuration, UnknownPolyModeKeepsPreviousMode)
{
  Configuration conf;
  Element elem;
  elem.add_attribute("polyMode", "point");
  elem.add_attribute("polyMode", "\"fill\"");
  vesk_test::Cerr_capture err;
  conf.set_attributes(&elem, nullptr);
  EXPECT_EQ(conf.get_poly_mode(), VESK::Gfx::PM_POINT);
  EXPECT_EQ(err.str(), "Unrecognized polygon mode \"fill\"!\n");
}

// The attribute holds a node pointer. It is consumed in both blocks, and a node that is not an
// Accumulation resets the member to null.
TEST(Configuration, AccumulationAttribute)
{
  VESK::Accumulation acc;
  Configuration conf;
  {
    Element elem;
    elem.add_attribute("accumulation", &acc);
    conf.set_attributes(&elem, nullptr);
    EXPECT_TRUE(elem.empty());
  }
  EXPECT_EQ(conf.get_accumulation(), &acc);
  {
    // Another kind of node clears it.
    Configuration other;
    Element elem;
    elem.add_attribute("accumulation", &other);
    conf.set_attributes(&elem, nullptr);
    EXPECT_TRUE(elem.empty());
  }
  EXPECT_EQ(conf.get_accumulation(), nullptr);
}

// Every set_attributes call given a graph registers that configuration, so the last one read is
// the graph's.
TEST(Configuration, LastReadIsTheGraphsConfiguration)
{
  VESK::Scene_graph graph;
  Configuration first, second;
  Element a, b;
  first.set_attributes(&a, &graph);
  EXPECT_EQ(graph.get_configuration(), &first);
  second.set_attributes(&b, &graph);
  EXPECT_EQ(graph.get_configuration(), &second);
}

TEST(Configuration, FieldTable)
{
  Configuration conf;
  // Ids run 0 to 8 with 6 unused. Field 5 is named "speedFacotr", so looking it up as
  // "speedFactor" below finds nothing.
  struct { unsigned id; const char* name; unsigned type; } fields[] = {
    {0, "polyMode", 4},       {1, "displayFPS", 1},      {2, "fixedHeadLight", 1},
    {3, "minFrameRate", 2},   {4, "minZoomDistance", 2}, {5, "speedFacotr", 2},
    {7, "textureMap", 1},     {8, "verbosityLevel", 4}};
  for (const auto& f : fields) {
    VESK::Field_info* info = conf.get_field_info(f.id);
    ASSERT_NE(info, nullptr) << f.name;
    EXPECT_EQ(info->get_name(), f.name);
    EXPECT_EQ(info->get_type_id(), f.type) << f.name;
  }
  EXPECT_EQ(conf.get_field_info(6u), nullptr);
  EXPECT_EQ(conf.get_field_info(std::string("speedFactor")), nullptr);
}

// Routing resolves fields by their registered names. The destination "speedFactor" fails with the
// message below, while "set_speedFacotr" is accepted.
TEST(Configuration, SpeedFactorRoutedOnlyUnderItsName)
{
  VESK::Scene_graph graph;
  auto* from = new Configuration;
  auto* to = new Configuration;
  graph.add_container(from, "FROM");
  graph.add_container(to, "TO");
  auto* route = new VESK::Route;
  graph.add_container(route);
  {
    vesk_test::Cerr_capture err;
    EXPECT_FALSE(graph.route("FROM", "speedFacotr", "TO", "speedFactor", route));
    EXPECT_EQ(err.str(), "Failed to find filed speedFactor in destination node\n");
  }
  ASSERT_TRUE(graph.route("FROM", "speedFacotr", "TO", "set_speedFacotr", route));
  from->set_speed_factor(25);
  // cascade pushes the source field's value along the route, which sets 25 on the destination.
  from->get_field(Configuration::SPEED_FACTOR)->cascade();
  EXPECT_EQ(to->get_speed_factor(), 25.0f);
}

TEST(Configuration, VerbosityLevelCascades)
{
  Configuration from, to;
  // No field has been added yet, so nothing is connected and this value goes nowhere.
  from.set_verbosity_level(1);  // no field yet: nothing to cascade
  // add_field makes the field for that id; connect links it to the destination's field of the same
  // id.
  from.add_field(Configuration::VERBOSITY_LEVEL)
    ->connect(to.add_field(Configuration::VERBOSITY_LEVEL));
  // The setter alone carries the value across once the fields are connected, with no explicit
  // cascade.
  from.set_verbosity_level(4);
  EXPECT_EQ(to.get_verbosity_level(), 4u);
}

TEST(Configuration, SetDefault)
{
  VESK::Accumulation acc;
  acc.set_default(false, 3, VESK::Accumulation::QUALITY_LOW);
  acc.set_num_iters(4);
  Configuration conf;
  conf.set_accumulation(&acc);
  // The arguments are, in order: drawing mode, stationary global lights, fixed head light, minimum
  // frame rate, poly mode, display FPS and minimum zoom distance, matching the checks below.
  conf.set_default(Configuration::GDM_DIRECT, true, false, 7.5f, VESK::Gfx::PM_LINE, true, 1.5f);
  EXPECT_EQ(conf.get_geometry_drawing_mode(), Configuration::GDM_DIRECT);
  EXPECT_TRUE(conf.are_global_lights_stationary());
  EXPECT_FALSE(conf.is_fixed_head_light());
  EXPECT_EQ(conf.get_min_frame_rate(), 7.5f);
  EXPECT_EQ(conf.get_poly_mode(), VESK::Gfx::PM_LINE);
  EXPECT_TRUE(conf.is_display_fps());
  EXPECT_EQ(conf.get_min_zoom_distance(), 1.5f);
  // The accumulation node is back to its defaults, keeping its samples.
  EXPECT_TRUE(acc.is_enabled());
  EXPECT_EQ(acc.get_delay(), 800u);
  EXPECT_EQ(acc.get_quality(), VESK::Accumulation::QUALITY_HIGH);
  EXPECT_EQ(acc.get_num_samples(), 4u);
}

} // namespace
