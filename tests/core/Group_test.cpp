// Grouping nodes: children, flags, attributes, choice, picking ids and bounds.

#include "core/Collision.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field_info.h"
#include "core/Group.h"
#include "core/Isect_action.h"
#include "core/Switch.h"
#include "core/World_info.h"
#include "tests/core/Test_nodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using VESK::Group;
using VESK::Node;
using VESK::Switch;
using vesk_test::Test_node;
using vesk_test::Visit_log;

// Casts every child to Test_node, so this applies only to groups whose children are all Test_node
// objects.
std::vector<std::string> names(const Group& g)
{
  std::vector<std::string> result;
  for (unsigned i = 0; i < g.get_child_count(); ++i)
    result.push_back(static_cast<Test_node*>(g.get_child(i))->name());
  return result;
}

// Each light added goes to the front, ahead of earlier lights and non-lights, which gives L2, L1,
// shape. An index past the end gives nullptr, and the group still reports lights while one
// remains.
TEST(Group, LightsGoFirstInReverseOrderOfAdding)
{
  Visit_log log;
  vesk_test::Test_shape shape("shape", &log);
  vesk_test::Test_light l1("L1", &log), l2("L2", &log);
  Group g;
  g.add_child(&shape);
  EXPECT_FALSE(g.does_have_lights());
  g.add_child(&l1);
  g.add_child(&l2);
  EXPECT_EQ(names(g), (std::vector<std::string>{ "L2", "L1", "shape" }));
  EXPECT_TRUE(g.does_have_lights());
  EXPECT_EQ(g.get_child(3), nullptr);
  EXPECT_EQ(g.get_child(2), &shape);
  g.remove_child(&l1);
  EXPECT_EQ(names(g), (std::vector<std::string>{ "L2", "shape" }));
  EXPECT_TRUE(g.does_have_lights());
}

// The selection id comes from the sensor added last (9, not 4). A copy keeps that id but gets no
// children and no sensor flag.
TEST(Group, TakesTheFirstIdOfTheTouchSensorAddedLast)
{
  Visit_log log;
  vesk_test::Test_touch_sensor s1("S1", &log, 4), s2("S2", &log, 9);
  Group g;
  EXPECT_EQ(g.get_selection_id(), 0u);
  g.add_child(&s1);
  g.add_child(&s2);
  EXPECT_TRUE(g.does_have_touch_sensor());
  EXPECT_EQ(g.get_selection_id(), 9u);
  EXPECT_EQ(names(g), (std::vector<std::string>{ "S1", "S2" }));
  Group copy(g);
  EXPECT_EQ(copy.get_selection_id(), 9u);
  EXPECT_FALSE(copy.does_have_touch_sensor());
  EXPECT_EQ(copy.get_child_count(), 0u);
}

// Once a FALSE is seen, a later TRUE does not undo it. Both veskVisible entries are taken from the
// element, and the unknown one is left in place.
TEST(Group, VisibleFalseHidesAndALaterTrueDoesNotShowAgain)
{
  Group g;
  VESK::Element elem;
  elem.add_attribute("veskVisible", "FALSE");
  elem.add_attribute("veskVisible", "TRUE");
  elem.add_attribute("other", "1");
  g.set_attributes(&elem, nullptr);
  EXPECT_FALSE(g.is_visible());
  // Only the unknown attribute is left.
  auto it = elem.str_attrs_begin();
  ASSERT_NE(it, elem.str_attrs_end());
  EXPECT_EQ(elem.get_name(it), "other");
  EXPECT_EQ(++it, elem.str_attrs_end());
}

// Nodes arrive either alone or in a list; the World_info and the null entry are dropped, and the
// attribute is consumed entirely.
TEST(Group, ChildrenAttributesAddNodesAndDropOtherContainers)
{
  Visit_log log;
  Test_node a("a", &log), b("b", &log), c("c", &log);
  VESK::World_info info;
  Group g;
  VESK::Element elem;
  elem.add_attribute("children", static_cast<VESK::Container*>(&a));
  elem.add_attribute("children", static_cast<VESK::Container*>(&info));
  elem.add_attribute("children", VESK::Element::Cont_list{ &b, nullptr, &info, &c });
  g.set_attributes(&elem, nullptr);
  EXPECT_EQ(names(g), (std::vector<std::string>{ "a", "b", "c" }));
  EXPECT_TRUE(elem.empty());
}

// Derived nodes return the very Field_info object of the base for inherited fields, by name or by
// id, so the tables chain to one shared entry.
TEST(Group, FieldTablesChainAsDeclared)
{
  Group g;
  VESK::Field_info* visible = g.get_field_info("veskVisible");
  ASSERT_NE(visible, nullptr);
  EXPECT_EQ(visible->get_id(), 1u);
  EXPECT_EQ(visible->get_type_id(), 1u);
  Switch s;
  ASSERT_NE(s.get_field_info("whichChoice"), nullptr);
  EXPECT_EQ(s.get_field_info("whichChoice")->get_type_id(), 4u);
  EXPECT_EQ(s.get_field_info(3u), s.get_field_info("whichChoice"));
  EXPECT_EQ(s.get_field_info("veskVisible"), visible);
  VESK::Collision collision;
  EXPECT_EQ(collision.get_field_info(1u), visible);
  EXPECT_EQ(collision.get_field_info("veskVisible"), visible);
}

// Unlike Group, World_info leaves its attributes in the element, sets neither title nor info, and
// declares no fields.
TEST(WorldInfo, AcceptsAnyAttributeAndIgnoresIt)
{
  VESK::World_info info;
  VESK::Element elem;
  elem.add_attribute("title", "\"A world\"");
  elem.add_attribute("info", "\"x\"\"y\"");
  info.set_attributes(&elem, nullptr);
  EXPECT_FALSE(elem.empty());
  EXPECT_EQ(info.get_title(), "");
  EXPECT_TRUE(info.get_info().empty());
  EXPECT_EQ(info.get_field_info("title"), nullptr);
  EXPECT_STREQ(info.get_tag(), "WorldInfo");
}

// Picking --------------------------------------------------------------------

TEST(Group, PickingIdIsResetAfterEachGroupWithAnId)
{
  // Each visited node logs the current id. Inside a group holding a sensor that id is the
  // sensor's, and after the group it drops back to 0, so c and d see 0.
  Visit_log log;
  Test_node a("a", &log), b("b", &log), c("c", &log), d("d", &log);
  vesk_test::Test_touch_sensor outer_sensor("so", &log, 5), inner_sensor("si", &log, 7);
  Group outer, inner;
  outer.add_child(&outer_sensor);
  outer.add_child(&a);
  inner.add_child(&inner_sensor);
  inner.add_child(&b);
  outer.add_child(&inner);
  outer.add_child(&c);
  Group root;
  root.add_child(&outer);
  root.add_child(&d);
  VESK::Isect_action action;
  action.apply(&root);
  std::vector<std::pair<std::string, unsigned>> seen;
  for (const auto& v : log) seen.emplace_back(v.who, v.selection_id);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, unsigned>>{
                    { "so", 5 }, { "a", 5 }, { "si", 7 }, { "b", 7 }, { "c", 0 }, { "d", 0 } }));
  EXPECT_EQ(action.get_current_id(), 0u);
}

// No child is visited, and the id set before apply stays 3.
TEST(Group, InvisibleGroupPicksNothing)
{
  Visit_log log;
  Test_node a("a", &log);
  Group g;
  g.add_child(&a);
  g.set_visible(false);
  VESK::Isect_action action;
  action.set_current_id(3);
  action.apply(&g);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(action.get_current_id(), 3u);
}

// Bounds -----------------------------------------------------------------------

TEST(Group, BoundSkipsEmptyChildrenAndVanishesWhenInvisible)
{
  // The empty child adds nothing. Spheres at 0 and 4 with radius 1 span -1..5, which gives center
  // 2 and radius 3.
  Visit_log log;
  Test_node a("a", &log), b("b", &log), empty("e", &log);
  a.set_bound(VESK::Vector3f(0, 0, 0), 1);
  b.set_bound(VESK::Vector3f(4, 0, 0), 1);
  Group g;
  g.add_child(&empty);
  g.add_child(&a);
  g.add_child(&b);
  const VESK::Sphere_bound& bound = g.get_sphere_bound();
  EXPECT_FLOAT_EQ(bound.get_center()[0], 2.0f);
  EXPECT_FLOAT_EQ(bound.get_radius(), 3.0f);

  Group parent;
  parent.add_child(&g);
  g.set_visible(false);
  // Returns true when a new bound was computed and false when nothing changed; hiding gives a zero
  // bound, which the parent also reads.
  EXPECT_TRUE(g.calculate_sphere_bound());
  EXPECT_EQ(g.get_sphere_bound().get_radius(), 0.0f);
  EXPECT_FALSE(g.calculate_sphere_bound());
  EXPECT_EQ(parent.get_sphere_bound().get_radius(), 0.0f);
}

TEST(Group, BoundIsKeptUntilAChildChanges)
{
  Visit_log log;
  Test_node a("a", &log);
  a.set_bound(VESK::Vector3f(1, 0, 0), 1);
  Group g;
  g.add_child(&a);
  // A child's set_bound marks the group dirty again, and the next recompute takes the new sphere.
  EXPECT_TRUE(g.calculate_sphere_bound());
  EXPECT_FALSE(g.calculate_sphere_bound());
  a.set_bound(VESK::Vector3f(5, 0, 0), 2);
  EXPECT_TRUE(g.calculate_sphere_bound());
  EXPECT_FLOAT_EQ(g.get_sphere_bound().get_center()[0], 5.0f);
  EXPECT_FLOAT_EQ(g.get_sphere_bound().get_radius(), 2.0f);
}

// Bounds are computed once per change ----------------------------------------------

// A chain of groups, each the only child of the one before; the last holds the leaf.
struct Chain {
  // groups[i] holds groups[i + 1] and the last holds the leaf; depth must be at least 1 for
  // back().
  Chain(unsigned depth, Node* leaf)
  {
    for (unsigned i = 0; i < depth; ++i) groups.emplace_back(new Group);
    for (unsigned i = 0; i + 1 < depth; ++i) groups[i]->add_child(groups[i + 1].get());
    groups.back()->add_child(leaf);
  }
  Group& root() { return *groups.front(); }
  std::vector<std::unique_ptr<Group>> groups;
};

TEST(GroupBound, DeepNestingComputesEachNodeOncePerChange)
{
  Visit_log log;
  Test_node leaf("leaf", &log);
  leaf.set_bound(VESK::Vector3f(1, 2, 3), 2);
  // 1000 nested groups: the leaf's sphere is computed once for the first read and once more after
  // its change, never once per ancestor.
  Chain chain(1000, &leaf);
  EXPECT_FLOAT_EQ(chain.root().get_sphere_bound().get_radius(), 2.0f);
  EXPECT_EQ(leaf.bound_computations(), 1);
  // Clean: a read recomputes nothing.
  EXPECT_FALSE(chain.root().calculate_sphere_bound());
  EXPECT_EQ(leaf.bound_computations(), 1);

  leaf.set_bound(VESK::Vector3f(-4, 0, 0), 1);
  // One set_bound marks every ancestor dirty right away.
  for (const auto& g : chain.groups) EXPECT_TRUE(g->is_sphere_bound_dirty());
  EXPECT_FLOAT_EQ(chain.root().get_sphere_bound().get_center()[0], -4.0f);
  EXPECT_EQ(leaf.bound_computations(), 2);
}

// Level k holds level k - 1 twice, as a file that USEs it twice does: 2^30
// paths, computed once each level.
TEST(GroupBound, SharedGroupsAreComputedOncePerChange)
{
  Visit_log log;
  Test_node leaf("leaf", &log);
  leaf.set_bound(VESK::Vector3f(1, 0, 0), 1);
  std::vector<std::unique_ptr<Group>> levels;
  levels.emplace_back(new Group);
  levels[0]->add_child(&leaf);
  // Each level adds the previous level twice, so the number of paths doubles per level while the
  // leaf is still computed once per change.
  for (int k = 1; k < 30; ++k) {
    levels.emplace_back(new Group);
    levels[k]->add_child(levels[k - 1].get());
    levels[k]->add_child(levels[k - 1].get());
  }
  // Adding a child twice counts two parents.
  EXPECT_EQ(levels[0]->get_parent_count(), 2u);
  Group& top = *levels.back();
  EXPECT_FLOAT_EQ(top.get_sphere_bound().get_center()[0], 1.0f);
  EXPECT_FLOAT_EQ(top.get_sphere_bound().get_radius(), 1.0f);
  EXPECT_EQ(leaf.bound_computations(), 1);

  leaf.set_bound(VESK::Vector3f(0, 5, 0), 3);
  EXPECT_FLOAT_EQ(top.get_sphere_bound().get_center()[1], 5.0f);
  EXPECT_FLOAT_EQ(top.get_sphere_bound().get_radius(), 3.0f);
  EXPECT_EQ(leaf.bound_computations(), 2);
}

// A node held by two groups marks both; a sibling subtree that did not
// change keeps its stored sphere.
TEST(GroupBound, ChangeReachesEveryParentAndSparesCleanSubtrees)
{
  Visit_log log;
  Test_node shared("shared", &log), other("other", &log);
  shared.set_bound(VESK::Vector3f(0, 0, 0), 1);
  other.set_bound(VESK::Vector3f(10, 0, 0), 1);
  Group left, right, side, root;
  left.add_child(&shared);
  right.add_child(&shared);
  side.add_child(&other);
  root.add_child(&left);
  root.add_child(&side);
  Group second_root;
  second_root.add_child(&right);
  // Both roots are computed before the change so that the dirty flags below reflect only that
  // change.
  root.get_sphere_bound();
  second_root.get_sphere_bound();

  shared.set_bound(VESK::Vector3f(-10, 0, 0), 1);
  EXPECT_TRUE(left.is_sphere_bound_dirty());
  EXPECT_TRUE(right.is_sphere_bound_dirty());
  EXPECT_TRUE(root.is_sphere_bound_dirty());
  EXPECT_TRUE(second_root.is_sphere_bound_dirty());
  // side does not contain the changed node, so it stays clean and other is not recomputed.
  EXPECT_FALSE(side.is_sphere_bound_dirty());
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_center()[0], 0.0f);
  // The spheres at -10 and 10 with radius 1 span -11..11, which gives center 0 and radius 11.
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_radius(), 11.0f);
  EXPECT_FLOAT_EQ(second_root.get_sphere_bound().get_center()[0], -10.0f);
  EXPECT_EQ(other.bound_computations(), 1);
}

// Adding, removing, hiding and choosing change what a bound covers.
TEST(GroupBound, ChildrenVisibilityAndChoiceMarkTheBound)
{
  Visit_log log;
  Test_node a("a", &log), b("b", &log);
  a.set_bound(VESK::Vector3f(0, 0, 0), 1);
  b.set_bound(VESK::Vector3f(8, 0, 0), 1);
  Group inner, root;
  inner.add_child(&a);
  root.add_child(&inner);
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_radius(), 1.0f);
  inner.add_child(&b);
  // Spheres at 0 and 8 with radius 1 span -1..9, which gives radius 5.
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_radius(), 5.0f);
  inner.remove_child(&a);
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_center()[0], 8.0f);
  EXPECT_EQ(a.get_parent_count(), 0u);
  inner.set_visible(false);
  // The hidden inner group gives the root a zero bound.
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_radius(), 0.0f);

  Switch s;
  s.add_child(&a);
  s.add_child(&b);
  root.add_child(&s);
  // a and b now also belong to the switch; the root's bound follows the chosen child only, since
  // inner is hidden.
  s.set_which_choice(0);
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_center()[0], 0.0f);
  s.set_which_choice(1);
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_center()[0], 8.0f);
}

// Whichever goes first, the other is left without a dangling link.
TEST(GroupBound, DestroyingAChildOrAGroupUnlinksBoth)
{
  Visit_log log;
  Group g;
  {
    Test_node child("child", &log);
    child.set_bound(VESK::Vector3f(0, 0, 0), 1);
    // The child is added twice, so it has two parent links to undo.
    g.add_child(&child);
    g.add_child(&child);
    EXPECT_EQ(child.get_parent_count(), 2u);
    EXPECT_FLOAT_EQ(g.get_sphere_bound().get_radius(), 1.0f);
  }
  // Destroying the child removes both entries and marks the group dirty; the bound then covers
  // nothing.
  EXPECT_EQ(g.get_child_count(), 0u);
  EXPECT_TRUE(g.is_sphere_bound_dirty());
  EXPECT_EQ(g.get_sphere_bound().get_radius(), 0.0f);

  Test_node survivor("survivor", &log);
  {
    // The group dies first, so the survivor must drop its link and not mark freed memory later.
    Group parent;
    parent.add_child(&survivor);
  }
  EXPECT_EQ(survivor.get_parent_count(), 0u);
  survivor.set_bound(VESK::Vector3f(0, 0, 0), 2);  // reaches no freed group
  EXPECT_FLOAT_EQ(survivor.get_sphere_bound().get_radius(), 2.0f);
}

// Children destroyed in any order leave the others in order, each child
// listed as often as it was added; a node made afterwards, even at a freed
// child's address, is listed once.
TEST(GroupTeardown, DestroyedChildrenLeaveTheOthersInOrder)
{
  Visit_log log;
  Group g, other;
  std::vector<std::unique_ptr<Test_node>> nodes;
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
    nodes.emplace_back(new Test_node(name, &log));
    g.add_child(nodes.back().get());
  }
  // c appears twice in g and once in other.
  g.add_child(nodes[2].get());  // c twice
  other.add_child(nodes[2].get());
  // Destroying f, a and c removes every entry of each, including both entries of c, and keeps the
  // rest in order.
  for (int i : {5, 0, 2}) nodes[i].reset();
  EXPECT_EQ(names(g), (std::vector<std::string>{"b", "d", "e"}));
  EXPECT_EQ(other.get_child_count(), 0u);

  nodes[3].reset();
  // A new node at a reused address must not inherit entries left by d or c.
  auto* late = new Test_node("late", &log);  // may take a freed address
  g.add_child(late);
  other.add_child(late);
  EXPECT_EQ(names(g), (std::vector<std::string>{"b", "e", "late"}));
  EXPECT_EQ(names(other), (std::vector<std::string>{"late"}));
  delete late;
  EXPECT_EQ(names(g), (std::vector<std::string>{"b", "e"}));
}

// A bound read between two destructions, and one after several, covers
// exactly the children alive.
TEST(GroupTeardown, BoundFollowsEachDestroyedChild)
{
  Visit_log log;
  Group inner, root;
  root.add_child(&inner);
  std::vector<std::unique_ptr<Test_node>> nodes;
  for (int x : {0, 10, 20, 30}) {
    nodes.emplace_back(new Test_node("n", &log));
    nodes.back()->set_bound(VESK::Vector3f(float(x), 0, 0), 1);
    inner.add_child(nodes.back().get());
  }
  // Spheres at 0, 10, 20 and 30 with radius 1 span -1..31, which gives radius 16; without 30 they
  // span -1..21, which gives radius 11.
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_radius(), 16.0f);
  nodes[3].reset();
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_radius(), 11.0f);
  nodes[0].reset();
  nodes[2].reset();
  // Only the node at 10 is left, so the bound is that node's own sphere.
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_center()[0], 10.0f);
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_radius(), 1.0f);
  nodes[1].reset();
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_radius(), 0.0f);
}

// A node held by many groups, and groups holding many nodes, torn down
// in either order, leave every survivor's links exact.
TEST(GroupTeardown, SharedChildrenAndParentsInEitherOrder)
{
  Visit_log log;
  const int n = 2000;
  // Each pass builds fresh objects, so both teardown orders start from the same links.
  for (bool groups_first : {true, false}) {
    SCOPED_TRACE(groups_first ? "groups first" : "children first");
    Test_node shared("shared", &log);
    std::vector<std::unique_ptr<Group>> groups;
    std::vector<std::unique_ptr<Test_node>> children;
    Group top;
    // Each group holds shared and its own child, and top holds every child.
    for (int i = 0; i < n; ++i) {
      groups.emplace_back(new Group);
      groups.back()->add_child(&shared);
      children.emplace_back(new Test_node("c", &log));
      groups.back()->add_child(children.back().get());
      top.add_child(children.back().get());
    }
    EXPECT_EQ(shared.get_parent_count(), unsigned(n));
    // Every other one, from the front: the order in which they were made.
    for (int i = 0; i < n; i += 2) (groups_first ? groups[i].reset() : children[i].reset());
    // Destroying groups takes parents away from shared; destroying children takes children away
    // from top.
    EXPECT_EQ(shared.get_parent_count(), unsigned(groups_first ? n / 2 : n));
    EXPECT_EQ(top.get_child_count(), unsigned(groups_first ? n : n / 2));
    EXPECT_EQ(children[1]->get_parent_count(), 2u);
    EXPECT_EQ(groups[1]->get_child_count(), 2u);
    // Only when children go first is groups[0] still alive; it keeps shared alone.
    if (!groups_first) {
      EXPECT_EQ(groups[0]->get_child_count(), 1u);
    }
    // Clearing a vector holding reset entries destroys the remaining objects only.
    groups.clear();
    EXPECT_EQ(shared.get_parent_count(), 0u);
    children.clear();
    EXPECT_EQ(top.get_child_count(), 0u);
  }
}

// Switch -----------------------------------------------------------------------

struct Choice_case {
  const char* name;
  const char* which_choice;  // attribute text
  const char* chosen;        // the child picked and culled, or nullptr
};

// Prints only the case name, so failures name the case rather than its bytes.
void PrintTo(const Choice_case& c, std::ostream* os) { *os << c.name; }

class SwitchChoiceTest : public testing::TestWithParam<Choice_case> {};

TEST_P(SwitchChoiceTest, PicksCullsAndBoundsOnlyTheChosenChild)
{
  const Choice_case& c = GetParam();
  Visit_log log;
  Test_node a("a", &log), b("b", &log);
  a.set_bound(VESK::Vector3f(1, 0, 0), 1);
  b.set_bound(VESK::Vector3f(9, 0, 0), 2);
  Switch s;
  s.add_child(&a);
  s.add_child(&b);
  // A bound from before, which a switch choosing nothing keeps.
  s.set_which_choice(0);
  ASSERT_TRUE(s.calculate_sphere_bound());
  a.set_bound(VESK::Vector3f(1, 0, 0), 1);

  VESK::Element elem;
  elem.add_attribute("whichChoice", c.which_choice);
  s.set_attributes(&elem, nullptr);
  EXPECT_TRUE(elem.empty());

  VESK::Isect_action action;
  action.apply(&s);
  VESK::Cull_context collector(nullptr, nullptr);
  s.cull(collector);
  const VESK::Sphere_bound& bound = s.get_sphere_bound();
  // Out-of-range choices pick nothing: nothing is visited, nothing is culled, and the earlier
  // center 1 is kept.
  if (!c.chosen) {
    EXPECT_EQ(s.get_choice(), nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(collector.get_shapes().empty());
    EXPECT_FLOAT_EQ(bound.get_center()[0], 1.0f);  // kept
    return;
  }
  // A chosen child is visited once, culled as the only shape, and alone decides the center (1 for
  // a, 9 for b).
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].who, c.chosen);
  ASSERT_EQ(collector.get_shapes().size(), 1u);
  EXPECT_EQ(static_cast<Test_node*>(collector.get_shapes()[0].m_shape)->name(), c.chosen);
  EXPECT_FLOAT_EQ(bound.get_center()[0], std::string(c.chosen) == "a" ? 1.0f : 9.0f);
}

// -1, the child count 2, and 100 all choose nothing; 0 and 1 choose a and b.
const Choice_case choice_cases[] = {
  { "First", "0", "a" },
  { "Second", "1", "b" },
  { "MinusOne", "-1", nullptr },
  { "EqualToCount", "2", nullptr },
  { "FarBeyond", "100", nullptr },
};

// Each instance is named from Choice_case::name, for example
// Switch/SwitchChoiceTest.PicksCullsAndBoundsOnlyTheChosenChild/First.
INSTANTIATE_TEST_SUITE_P(Switch, SwitchChoiceTest, testing::ValuesIn(choice_cases),
                         [](const testing::TestParamInfo<Choice_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(Switch, DefaultChoosesNothing)
{
  Visit_log log;
  Test_node a("a", &log);
  Switch s;
  s.add_child(&a);
  EXPECT_EQ(s.get_which_choice(), -1);
  EXPECT_EQ(s.get_choice(), nullptr);
  // With no choice and no earlier bound, there is nothing to recompute.
  EXPECT_FALSE(s.calculate_sphere_bound());
}

} // namespace
