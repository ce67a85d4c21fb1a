// Value holders, field connections and the cascade.

#include "core/Field.h"
#include "core/Field_info.h"
#include "core/Value_holder_specific.h"
#include "tests/core/Probe_containers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vesk_test;
using VESK::Field;
using VESK::Value_holder_specific;

// Checks how Value_holder_specific copies typed values and how connected fields pass a value on
// through cascade. The probes come from Probe_containers: add_field gives a Field over a probe
// member, connect adds a downstream field and set_blocked stops delivery. A probe's callback
// appends "name.value=v" to change_log. The table cases wire four probes and compare the log after
// one cascade, fixing delivery order, blocking and how loops end. The other tests cover
// disconnect, copying by type and holder conversions.
struct Cascade_case {
  const char* name;
  std::vector<std::pair<int, int>> connections; // in connect order, by probe index
  // Indices of the probes whose fields are blocked before the cascade.
  std::vector<int> blocked;
  std::vector<std::string> expected_log;
};

void PrintTo(const Cascade_case& c, std::ostream* out) { *out << c.name; }

class CascadeTest : public testing::TestWithParam<Cascade_case> {};

// Four probes P0..P3, their "value" fields wired as the case says; P0.value
// is set to 7 and cascaded. Each callback logs the value it finds in its
// member, so a callback that ran before the copy would log 0.
TEST_P(CascadeTest, DeliversInOrder)
{
  const Cascade_case& c = GetParam();
  Probe probes[4];
  Field* fields[4];
  for (int i = 0; i < 4; ++i) {
    probes[i].set_name("P" + std::to_string(i));
    fields[i] = probes[i].add_field(Probe::VALUE);
  }
  // Connections are made in the listed order, which the expected log depends on.
  for (auto [from, to] : c.connections) fields[from]->connect(fields[to]);
  for (int i : c.blocked) fields[i]->set_blocked(true);

  change_log().clear();
  probes[0].m_value = 7;
  fields[0]->cascade();
  EXPECT_EQ(change_log(), c.expected_log);
}

// The source's callback logs first; connections then run newest first and depth-first, so in
// DepthFirst P2 precedes P1 and P3 follows P1. A blocked field gets nothing and passes nothing on,
// but a blocked source still cascades. A field still inside its own cascade is not run again, so
// loops end after one round, while the diamond's join P3 is reached once per path.
const Cascade_case cascade_cases[] = {
  {"CallbackWithoutConnections", {}, {}, {"P0.value=7"}},
  {"NewestConnectionFirst", {{0, 1}, {0, 2}}, {}, {"P0.value=7", "P2.value=7", "P1.value=7"}},
  {"DepthFirst", {{0, 1}, {1, 3}, {0, 2}}, {},
   {"P0.value=7", "P2.value=7", "P1.value=7", "P3.value=7"}},
  {"BlockedFieldCutsItsSubtree", {{0, 1}, {1, 2}}, {1}, {"P0.value=7"}},
  {"BlockedFieldSkippedOthersServed", {{0, 1}, {0, 2}}, {2}, {"P0.value=7", "P1.value=7"}},
  {"ConnectedTwiceDeliversTwice", {{0, 1}, {0, 1}}, {},
   {"P0.value=7", "P1.value=7", "P1.value=7"}},
  {"BlockedSourceStillCascades", {{0, 1}}, {0}, {"P0.value=7", "P1.value=7"}},
  {"TwoFieldLoopStopsAfterOneRound", {{0, 1}, {1, 0}}, {}, {"P0.value=7", "P1.value=7"}},
  {"ThreeFieldLoopStopsAfterOneRound", {{0, 1}, {1, 2}, {2, 0}}, {},
   {"P0.value=7", "P1.value=7", "P2.value=7"}},
  {"SelfConnectionStops", {{0, 0}}, {}, {"P0.value=7"}},
  {"DiamondReachesJoinTwice", {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, {},
   {"P0.value=7", "P2.value=7", "P3.value=7", "P1.value=7", "P3.value=7"}},
};

INSTANTIATE_TEST_SUITE_P(Field, CascadeTest, testing::ValuesIn(cascade_cases),
                         [](const testing::TestParamInfo<Cascade_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(FieldCascade, LoopDeliversValueBackWithoutRecursing)
{
  // The middle field's (virtual) callback doubles the value on the way
  // round: the starting field takes the doubled value but does not cascade
  // it again.
  struct Doubler : Probe {
    // Doubles the member before logging, so M passes on twice what it received.
    void log_value(VESK::Field_info* info) override
    {
      m_value *= 2;
      Probe::log_value(info);
    }
  };
  Probe start;
  start.set_name("S");
  Doubler middle;
  middle.set_name("M");
  Field* s = start.add_field(Probe::VALUE);
  Field* m = middle.add_field(Probe::VALUE);
  s->connect(m);
  m->connect(s);
  change_log().clear();
  start.m_value = 3;
  s->cascade();
  // S took M's doubled 6 from the loop, yet its callback did not run a second time, as the
  // two-entry log shows.
  EXPECT_EQ(start.m_value, 6.0f);
  EXPECT_EQ(change_log(), (std::vector<std::string>{"S.value=3", "M.value=6"}));
  // The guard is released: a later cascade runs in full again.
  start.m_value = 5;
  s->cascade();
  EXPECT_EQ(start.m_value, 10.0f);
  // The second run adds S.value=5 and M.value=10, bringing the log to four entries, and S again
  // ends doubled at 10.
  EXPECT_EQ(change_log().size(), 4u);
}

TEST(FieldConnections, DisconnectRemovesEveryEntry)
{
  Probe a, b, c;
  Field* fa = a.add_field(Probe::VALUE);
  Field* fb = b.add_field(Probe::VALUE);
  Field* fc = c.add_field(Probe::VALUE);
  fa->connect(fb);
  fa->connect(fc);
  fa->connect(fb);
  // The single disconnect removes both fb entries; b keeps its starting 0 while c gets 2.
  fa->disconnect(fb);
  fa->disconnect(fb); // no effect when absent
  a.m_value = 2;
  fa->cascade();
  EXPECT_EQ(b.m_value, 0.0f);
  EXPECT_EQ(c.m_value, 2.0f);
}

TEST(FieldCascade, ValuesAreCopiedByType)
{
  Probe a, b;
  a.m_label = "hello";
  a.m_position = VESK::Vector3f(1, 2, 3);
  Probe_group group;
  a.m_group = &group;
  b.m_target = &group;
  // Each pass adds a field of that name to both probes, connects a's field to b's and cascades at
  // once.
  for (const char* name : {"label", "position", "group", "target"}) {
    Field* from = a.add_field(std::string(name));
    from->connect(b.add_field(std::string(name)));
    from->cascade();
  }
  EXPECT_EQ(b.m_label, "hello");
  // The copy goes one way: the source keeps its label.
  EXPECT_EQ(a.m_label, "hello");
  EXPECT_TRUE(b.m_position == VESK::Vector3f(1, 2, 3));
  EXPECT_EQ(b.m_group, &group);
  // a.m_target was never set, and b's &group is overwritten with a's null pointer.
  EXPECT_EQ(b.m_target, nullptr);
}

// Starts each holder test from values that differ from a default-constructed holder's zero.
struct Holder_fixture : testing::Test {
  float f = 1.5f;
  int i = -3;
  unsigned u = 7;
  std::string s = "text";
};

TEST_F(Holder_fixture, DifferentTypesAreNotCopied)
{
  Value_holder_specific<float> hf(&f);
  Value_holder_specific<std::string> hs(&s);
  EXPECT_FALSE(hf.set(&hs));
  EXPECT_FALSE(hs.set(&hf));
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(s, "text");
}

TEST_F(Holder_fixture, IntAndUnsignedShareTheirTypeAndConvert)
{
  Value_holder_specific<int> hi(&i);
  Value_holder_specific<unsigned> hu(&u);
  // int and unsigned count as one type here, so set converts between them: 7 copies as 7.
  EXPECT_TRUE(hi.set(&hu));
  EXPECT_EQ(i, 7);
  u = 0xffffffffu; // the stored -1 of index lists
  // The conversion keeps the bit pattern: 0xffffffff reads as -1, and -2 becomes 0xfffffffe.
  EXPECT_TRUE(hi.set(&hu));
  EXPECT_EQ(i, -1);
  i = -2;
  EXPECT_TRUE(hu.set(&hi));
  EXPECT_EQ(u, 0xfffffffeu);
}

TEST_F(Holder_fixture, OwnedAndDesignatedValues)
{
  // A holder made without a member owns its own value, which starts at 0.
  Value_holder_specific<float> own;
  EXPECT_TRUE(own.is_owned());
  EXPECT_EQ(*own.get_value(), 0.0f);
  Value_holder_specific<float> member(&f);
  EXPECT_FALSE(member.is_owned());
  // The clone owns a copy taken at this point, so the later f = 9 leaves it at 1.5; set, in
  // contrast, reads f at the time of the call.
  std::unique_ptr<VESK::Value_holder> copy(member.clone());
  f = 9;
  auto* typed = dynamic_cast<Value_holder_specific<float>*>(copy.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_TRUE(typed->is_owned());
  EXPECT_EQ(*typed->get_value(), 1.5f);
  EXPECT_TRUE(own.set(&member));
  EXPECT_EQ(*own.get_value(), 9.0f);
}

TEST(ContainerPointerHolder, TakesOnlyContainersOfItsClass)
{
  Probe_group group;
  Probe_transform transform; // a group too
  Probe other;
  Probe_group* target = &group;
  VESK::Container* any = nullptr;
  Value_holder_specific<Probe_group*> to_group(&target);
  Value_holder_specific<VESK::Container*> from_any(&any);

  // A pointer holder accepts only a container whose dynamic class is its class or derives from it,
  // and a refused set leaves target as it was.
  any = &other;
  EXPECT_FALSE(to_group.set(&from_any));
  EXPECT_EQ(target, &group);

  any = &transform;
  EXPECT_TRUE(to_group.set(&from_any));
  EXPECT_EQ(target, &transform);

  // A null container pointer is accepted and stored.
  any = nullptr;
  EXPECT_TRUE(to_group.set(&from_any));
  EXPECT_EQ(target, nullptr);

  float f = 1;
  Value_holder_specific<float> number(&f);
  target = &group;
  // A holder of another value type is refused.
  EXPECT_FALSE(to_group.set(&number));
  EXPECT_EQ(target, &group);

  // The clone keeps &group, the target at clone time, and copying back from it restores that
  // pointer.
  std::unique_ptr<VESK::Value_holder> copy(to_group.clone());
  target = nullptr;
  EXPECT_TRUE(to_group.set(copy.get()));
  EXPECT_EQ(target, &group);
}

} // namespace
