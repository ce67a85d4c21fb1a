// The text dump of a scene graph built in code.

#include "core/Field.h"
#include "core/Route.h"
#include "core/Scene_graph.h"
#include "tests/core/Probe_containers.h"
#include "tools/Graph_dump.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace vesk_test;

TEST(GraphDump, WritesContainersFieldsAndChildren)
{
  VESK::Scene_graph graph;
  // The arm gets a non-default translation, rotation and visibility so that its fields appear in
  // the dump; "veskVisible FALSE" in the expected text comes from this line, while HAND keeps
  // TRUE.
  auto* arm = new Probe_transform;
  arm->m_translation = VESK::Vector3f(1, 0, -2.5f);
  arm->m_rotation = VESK::Rotation(0, 0, 1, 0.5f);
  arm->m_visible = false;
  auto* probe = new Probe;
  probe->m_value = 0.25f;
  probe->m_count = -4;
  // 4000000000 does not fit a signed 32-bit int, so "total 4000000000" checks that the field is
  // written as unsigned, without wrapping to a negative number.
  probe->m_total = 4000000000u;
  probe->m_label = "two words";
  // The target is written by name: arm is added below as "ARM", so the expected line is "target
  // DEF ARM" rather than the node's contents.
  probe->m_target = arm;
  probe->m_position = VESK::Vector3f(1, 2, 3);
  probe->m_start = 1e9;
  auto* route = new VESK::Route;
  // The expected text lists the containers in the order they are added here: probe, route, ARM,
  // HAND.
  graph.add_container(probe);
  graph.add_container(route);
  graph.add_container(arm, "ARM");
  auto* hand = new Probe_group;
  graph.add_container(hand, "HAND");
  ASSERT_TRUE(graph.route(probe, "position", arm, "set_translation", route));

  // Only arm has children, in the order hand then probe. The expected "children [ DEF HAND,
  // veskProbe ]" shows a named child written as DEF plus its name and an unnamed one written as
  // its tag.
  VESK::Graph_dump dump([&](VESK::Container* container) {
    std::vector<VESK::Container*> children;
    if (container == arm) children = {hand, probe};
    return children;
  });
  std::ostringstream out;
  dump.write(graph, out);
  EXPECT_EQ(out.str(),
            "veskProbe\n"
            "  value 0.25\n"
            "  fraction 0\n"
            "  fraction_changed 0\n"
            "  count -4\n"
            "  total 4000000000\n"
            "  label \"two words\"\n"
            "  target DEF ARM\n"
            "  group NULL\n"
            "  position 1 2 3\n"
            "  start 1e+09\n"
            "ROUTE\n"
            "ProbeTransform DEF ARM\n"
            "  veskVisible FALSE\n"
            "  translation 1 0 -2.5\n"
            "  rotation 0 0 1 0.5\n"
            "  children [ DEF HAND, veskProbe ]\n"
            "veskProbeGroup DEF HAND\n"
            "  veskVisible TRUE\n");
  // Dumping creates no field: only the routed ones exist.
  EXPECT_EQ(probe->get_field(std::string("value")), nullptr);
  EXPECT_NE(probe->get_field(std::string("position")), nullptr);
}

} // namespace
