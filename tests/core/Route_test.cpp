// Routes by name with the event-name rules and their messages, refused
// routes, moving a route, routes read from attributes, and what a scene
// graph owns.

#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_info.h"
#include "core/Route.h"
#include "core/Scene_graph.h"
#include "tests/core/Probe_containers.h"
#include "tests/support/Cerr_capture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace vesk_test;
using VESK::Field;
using VESK::Route;
using VESK::Scene_graph;

//! Two probes named A and B in a graph that owns them.
struct Graph_fixture : testing::Test {
  // Members initialize in declaration order, so graph exists before the constructor adds the
  // probes. After add_container the graph owns a and b, and the fixture never deletes them.
  Scene_graph graph;
  Probe* a = new Probe;
  Probe* b = new Probe;
  Graph_fixture()
  {
    graph.add_container(a, "A");
    graph.add_container(b, "B");
  }
  //! A route owned by the graph.
  Route* new_route()
  {
    // Routes are containers too. Adding one to the graph makes the graph delete it, so tests never
    // free routes themselves.
    auto* route = new Route;
    graph.add_container(route);
    return route;
  }
};

struct Route_case {
  const char* name;
  const char* src_node;
  const char* src_field;
  const char* dst_node;
  const char* dst_field;
  // Whether graph.route is expected to return true.
  bool made;
  const char* src_found;  // field of A the route reads, when made
  const char* dst_found;  // field of B the route writes, when made
  const char* message;    // everything written to std::cerr
};

void PrintTo(const Route_case& c, std::ostream* out) { *out << c.name; }

// Each parameterized case gets a fresh graph with its own A and B.
class RouteByNameTest : public Graph_fixture, public testing::WithParamInterface<Route_case> {};

TEST_P(RouteByNameTest, FindsFieldsOrReports)
{
  const Route_case& c = GetParam();
  Route* route = new_route();
  bool made;
  std::string err;
  {
    // The capture is scoped, so std::cerr is restored before the expectations run. Only output
    // from the route call is compared.
    Cerr_capture capture;
    made = graph.route(c.src_node, c.src_field, c.dst_node, c.dst_field, route);
    err = capture.str();
  }
  EXPECT_EQ(made, c.made);
  EXPECT_EQ(err, c.message);
  // A refused or failed lookup leaves the route's field pointers null.
  if (!c.made) {
    EXPECT_EQ(route->get_source_field(), nullptr);
    EXPECT_EQ(route->get_destination_field(), nullptr);
    return;
  }
  EXPECT_EQ(route->get_source(), a);
  EXPECT_EQ(route->get_destination(), b);
  ASSERT_NE(route->get_source_field(), nullptr);
  // The found name can differ from the requested one when a "_changed" suffix or "set_" prefix was
  // stripped.
  EXPECT_EQ(route->get_source_field()->get_field_info()->get_name(), c.src_found);
  EXPECT_EQ(route->get_destination_field()->get_field_info()->get_name(), c.dst_found);
  // The lookup created the fields on the containers, and they are connected.
  EXPECT_EQ(a->get_field(std::string(c.src_found)), route->get_source_field());
  EXPECT_EQ(b->get_field(std::string(c.dst_found)), route->get_destination_field());
  // The source field ends up connected to exactly one field, the destination.
  EXPECT_EQ(route->get_source_field()->get_connections(),
            std::vector<Field*>{route->get_destination_field()});
}

// "value_changed" resolves to "value" and "set_value" to "value". "fraction_changed" exists as a
// field, so that literal name is kept, while "set_fraction" is stripped. A bare "_changed" or
// "set_" is not reduced to an empty name. Unknown nodes print nothing. A type mismatch names the
// resolved fields, for example A.label. Messages are compared byte for byte, newlines included.
const Route_case route_cases[] = {
  {"ExactNames", "A", "value", "B", "value", true, "value", "value", ""},
  {"ChangedSuffixAndSetPrefix", "A", "value_changed", "B", "set_value", true, "value", "value",
   ""},
  {"LiteralChangedNameWins", "A", "fraction_changed", "B", "set_fraction", true,
   "fraction_changed", "fraction", ""},
  {"IntToUnsignedShareTypeId", "A", "count", "B", "total", true, "count", "total", ""},
  {"ContainerPointerToGroupPointer", "A", "target", "B", "group", true, "target", "group", ""},
  {"ShortUnknownSource", "A", "abc", "B", "value", false, "", "",
   "Failed to find filed abc in source node\n"},
  {"BareChangedSuffix", "A", "_changed", "B", "value", false, "", "",
   "Failed to find filed _changed in source node\n"},
  {"UnknownChangedSource", "A", "size_changed", "B", "value", false, "", "",
   "Failed to find filed size_changed in source node\n"},
  {"BareSetPrefix", "A", "value", "B", "set_", false, "", "",
   "Failed to find filed set_ in destination node\n"},
  {"SetPrefixIsCaseSensitive", "A", "value", "B", "Set_value", false, "", "",
   "Failed to find filed Set_value in destination node\n"},
  {"UnknownSourceNodeIsSilent", "X", "value", "B", "value", false, "", "", ""},
  {"UnknownDestinationNodeIsSilent", "A", "value", "Y", "value", false, "", "", ""},
  {"DifferentTypesRefused", "A", "value", "B", "count", false, "", "",
   "Route::set(): fields of different types (A.value to B.count)\n"},
  {"StringToFloatRefused", "A", "label_changed", "B", "set_value", false, "", "",
   "Route::set(): fields of different types (A.label to B.value)\n"},
};

INSTANTIATE_TEST_SUITE_P(Route, RouteByNameTest, testing::ValuesIn(route_cases),
                         [](const testing::TestParamInfo<Route_case>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(Graph_fixture, RoutedValuesFlowLatestRouteFirst)
{
  // C is routed after B, so it holds the later of the two routes.
  Probe* c = new Probe;
  graph.add_container(c, "C");
  ASSERT_TRUE(graph.route("A", "value_changed", "B", "set_value", new_route()));
  ASSERT_TRUE(graph.route("A", "value_changed", "C", "set_value", new_route()));
  change_log().clear();
  a->m_value = 2;
  a->get_field(std::string("value"))->cascade();
  // A's own callback logs first. Then the later route to C delivers before the earlier route to B.
  EXPECT_EQ(change_log(), (std::vector<std::string>{"A.value=2", "C.value=2", "B.value=2"}));
}

TEST_F(Graph_fixture, RouteBetweenContainersAtHand)
{
  Probe* c = new Probe;
  graph.add_container(c);
  Route* route = new_route();
  // A null end is refused. The same route object is then set successfully.
  EXPECT_FALSE(graph.route(a, "value", nullptr, "value", route));
  EXPECT_FALSE(graph.route(nullptr, "value", c, "value", route));
  ASSERT_TRUE(graph.route(a, "value_changed", c, "set_value", route));
  a->m_value = 8;
  a->get_field(std::string("value"))->cascade();
  EXPECT_EQ(c->m_value, 8.0f);
}

TEST_F(Graph_fixture, RefusedRouteLeavesEarlierPairInPlace)
{
  Route* route = new_route();
  ASSERT_TRUE(graph.route("A", "value", "B", "value", route));
  // This capture lives to the end of the test and swallows the type-mismatch message.
  Cerr_capture capture;
  // The refused call keeps the earlier A.value to B.value pair connected. A.label is never routed,
  // so B.label stays empty.
  EXPECT_FALSE(graph.route("A", "label", "B", "value", route));
  EXPECT_EQ(route->get_destination_field(), b->get_field(std::string("value")));
  a->m_value = 1;
  a->get_field(std::string("value"))->cascade();
  EXPECT_EQ(b->m_value, 1.0f);
  a->m_label = "never copied";
  a->get_field(std::string("label"))->cascade();
  EXPECT_EQ(b->m_label, "");
}

TEST_F(Graph_fixture, SetAgainMovesTheRoute)
{
  Probe* c = new Probe;
  graph.add_container(c, "C");
  Route* route = new_route();
  ASSERT_TRUE(graph.route("A", "value", "B", "value", route));
  // Setting the same route again moves it: B no longer receives, and only C does.
  ASSERT_TRUE(graph.route("A", "value", "C", "value", route));
  a->m_value = 6;
  a->get_field(std::string("value"))->cascade();
  EXPECT_EQ(b->m_value, 0.0f);
  EXPECT_EQ(c->m_value, 6.0f);
  // A route set with a missing end holds the pair but connects nothing.
  Field* value = a->get_field(std::string("value"));
  // set accepts a null destination and returns true. The source field is then left with no
  // connections, so the earlier link to C is dropped.
  EXPECT_TRUE(route->set(a, value, nullptr, nullptr));
  EXPECT_TRUE(value->get_connections().empty());
}

TEST_F(Graph_fixture, RouteFromAttributes)
{
  Route* route = new_route();
  VESK::Element elem;
  elem.add_attribute("fromNode", std::string("A"));
  elem.add_attribute("fromField", std::string("position"));
  elem.add_attribute("other", std::string("kept"));
  elem.add_attribute("toNode", std::string("B"));
  elem.add_attribute("toField", std::string("position"));
  // set_attributes takes fromNode, fromField, toNode and toField off the element and leaves
  // unrelated attributes in place.
  route->set_attributes(&elem, &graph);

  // Counts the remaining string attributes and checks that each one is "other".
  int left = 0;
  for (auto ai = elem.str_attrs_begin(); ai != elem.str_attrs_end(); ++ai, ++left)
    EXPECT_EQ(elem.get_name(ai), "other");
  EXPECT_EQ(left, 1);

  a->m_position = VESK::Vector3f(0, 1, 0);
  a->get_field(std::string("position"))->cascade();
  // Vector3f fields route like the scalar ones.
  EXPECT_TRUE(b->m_position == VESK::Vector3f(0, 1, 0));
}

TEST_F(Graph_fixture, RouteFromAttributesUsesExactNames)
{
  // Unlike a ROUTE statement, the attributes name the fields exactly.
  Route* route = new_route();
  VESK::Element elem;
  elem.add_attribute("fromNode", std::string("A"));
  elem.add_attribute("fromField", std::string("value_changed"));
  elem.add_attribute("toNode", std::string("B"));
  elem.add_attribute("toField", std::string("value"));
  route->set_attributes(&elem, &graph);
  // Attributes are matched exactly, so "value_changed" finds no source field.
  EXPECT_EQ(route->get_source_field(), nullptr);
  // The four route attributes are still consumed even though no route was made.
  EXPECT_TRUE(elem.empty());
}

TEST(RouteClass, CloneIsEmptyRoute)
{
  // Stack probes outside any graph. add_field(id) creates the fields that route.set links.
  Probe a, b;
  Route route;
  route.set(&a, a.add_field(Probe::VALUE), &b, b.add_field(Probe::VALUE));
  std::unique_ptr<VESK::Container> copy(route.clone());
  auto* fresh = dynamic_cast<Route*>(copy.get());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->get_source(), nullptr);
  EXPECT_EQ(fresh->get_source_field(), nullptr);
  EXPECT_STREQ(fresh->get_tag(), "ROUTE");
  // A cloned route carries no ends and no prototype.
  EXPECT_EQ(fresh->get_prototype(), nullptr);
}

TEST(SceneGraph, NamesAndOwnership)
{
  // s_live is static and shared across tests, so it is reset before counting.
  Counted::s_live = 0;
  {
    Scene_graph graph;
    auto* unnamed = new Counted;
    auto* named = new Counted;
    auto* both = new Counted;
    auto* replaced = new Counted;
    auto* replacing = new Counted;
    graph.add_container(unnamed);
    graph.add_container(named, "N");
    graph.add_container(both);
    // The same container added under a second and third name is still counted once. Lookup by "B2"
    // returns it.
    graph.add_container(both, "B");
    graph.add_container(both, "B2");
    graph.add_container(replaced, "R");
    // "R" now maps to replacing. replaced keeps its name and stays owned, as the count of 5 shows.
    graph.add_container(replacing, "R");
    // Null containers are ignored, so "Z" maps to nothing.
    graph.add_container(nullptr);
    graph.add_container(nullptr, "Z");
    EXPECT_EQ(Counted::s_live, 5);

    EXPECT_EQ(graph.get_container("N"), named);
    EXPECT_EQ(named->get_name(), "N");
    EXPECT_EQ(graph.get_container("B2"), both);
    EXPECT_EQ(graph.get_container("R"), replacing);
    EXPECT_EQ(replaced->get_name(), "R");
    EXPECT_EQ(graph.get_container("Z"), nullptr);
    // Name lookup is case-sensitive, and an empty name finds nothing.
    EXPECT_EQ(graph.get_container("n"), nullptr);
    EXPECT_EQ(graph.get_container(""), nullptr);
  }
  // Each deleted once: a second delete would drive the count below 0 (and
  // the sanitizer build reports it).
  EXPECT_EQ(Counted::s_live, 0);
}

} // namespace
