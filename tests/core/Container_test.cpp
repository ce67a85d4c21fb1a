// Class field tables, field lookup through the parent chain, fields on
// demand and cloning.

#include "core/Container.h"
#include "core/Container_proto.h"
#include "core/Field.h"
#include "core/Field_info.h"
#include "core/Value_holder_specific.h"
#include "tests/core/Probe_containers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace vesk_test;
using VESK::Container;
using VESK::Field_info;

// Checks the tables of field descriptors that container classes keep: lookup by id and by name,
// including the walk to the parent class's table; fields created on demand; value holders bound to
// members; and cloning. Each Lookup_case row feeds one parameterised test. The test builds a
// container through `make`, looks a field up by `id` or by `field`, and compares the descriptor it
// finds with `expected`, or checks that none is found. Other tests build Container_proto tables by
// hand to show how a child's first id divides ids between parent and child.
struct Lookup_case {
  const char* name;
  std::function<Container*()> make;
  bool by_name;
  unsigned id;
  const char* field;
  const char* expected; // name of the descriptor found; nullptr for none
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const Lookup_case& c, std::ostream* out) { *out << c.name; }

class LookupTest : public testing::TestWithParam<Lookup_case> {};

TEST_P(LookupTest, FindsDescriptorThroughParentChain)
{
  const Lookup_case& c = GetParam();
  // `make` returns a new heap container; the unique_ptr deletes it at the end of each case.
  std::unique_ptr<Container> container(c.make());
  // `by_name` picks the overload, so a case uses `field` only for name lookups and `id` only for
  // id lookups.
  Field_info* info = c.by_name ? container->get_field_info(std::string(c.field))
                               : container->get_field_info(c.id);
  // A null `expected` means the lookup must fail.
  if (!c.expected) {
    EXPECT_EQ(info, nullptr);
    return;
  }
  // ASSERT rather than EXPECT, so the test stops before the null descriptor is dereferenced.
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->get_name(), c.expected);
}

// Factories used as `make`; each returns a fresh object owned by the caller.
Container* group() { return new Probe_group; }
Container* transform() { return new Probe_transform; }
Container* collision() { return new Probe_collision; }
Container* plain() { return new Probe_plain; }

// Rows in which the transform misses show that its first id is 1, the size of the group's table.
// Id 1 is not below 1, so only the transform's own table is searched; it has no id 1, so the
// result is null. Id 0 is below 1 and goes to the group, which has no id 0, so it is also null.
// Collision's table is empty, so every lookup goes to the parent. Plain has no table at all.
const Lookup_case lookup_cases[] = {
  {"GroupOwnId", group, false, 1, "", "veskVisible"},
  {"GroupMissingId", group, false, 0, "", nullptr},
  // The transform's own table is not empty: id 1 is not passed to the group.
  {"TransformIdOfParentNotBelowFirstId", transform, false, 1, "", nullptr},
  {"TransformIdBelowFirstIdGoesToParent", transform, false, 0, "", nullptr},
  {"TransformOwnIdKeepsFirstOfDuplicates", transform, false, 3, "", "translation"},
  {"TransformSecondOwnId", transform, false, 4, "", "rotation"},
  {"TransformDuplicateIdStillNamed", transform, true, 0, "shadow", "shadow"},
  {"TransformParentName", transform, true, 0, "veskVisible", "veskVisible"},
  {"TransformOwnName", transform, true, 0, "translation", "translation"},
  {"TransformNameIsCaseSensitive", transform, true, 0, "Translation", nullptr},
  {"TransformUnknownName", transform, true, 0, "scale", nullptr},
  {"EmptyTableAnswersParentId", collision, false, 1, "", "veskVisible"},
  {"EmptyTableAnswersParentName", collision, true, 0, "veskVisible", "veskVisible"},
  {"EmptyTableUnknownId", collision, false, 7, "", nullptr},
  {"NoTableById", plain, false, 0, "", nullptr},
  {"NoTableByName", plain, true, 0, "value", nullptr},
};

// Test names are taken from each row's `name`, so every name must be unique and a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(Container, LookupTest, testing::ValuesIn(lookup_cases),
                         [](const testing::TestParamInfo<Lookup_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(ContainerProto, FirstIdCountsParentEntries)
{
  Probe_transform transform;
  Probe_group group;
  // The group has no parent entries, so its first id is 0. The transform's first id is 1, the one
  // entry of the group's table.
  EXPECT_EQ(group.get_prototype()->get_first_id(), 0u);
  EXPECT_EQ(transform.get_prototype()->get_first_id(), 1u);
  EXPECT_EQ(transform.get_prototype()->get_parent(), group.get_prototype());
}

TEST(ContainerProto, IdBelowFirstIdIsAnsweredByParentEvenWhenOwned)
{
  // A child table that declares an id below its first id never answers it.
  VESK::Container_proto parent;
  // A null member pointer as the third argument leaves the descriptor unbound to any member.
  parent.add_field_info(new VESK::Field_info_template<float, 2>(0, "a", nullptr));
  parent.add_field_info(new VESK::Field_info_template<float, 2>(1, "b", nullptr));
  // The child's first id follows from the parent's two entries, so id 1 goes to the parent ("b")
  // and id 2 is answered by the child ("d"). The child's "c" is still found by name and keeps its
  // id 1.
  VESK::Container_proto child(&parent);
  child.add_field_info(new VESK::Field_info_template<int, 4>(1, "c", nullptr));
  child.add_field_info(new VESK::Field_info_template<int, 4>(2, "d", nullptr));
  ASSERT_NE(child.get_field_info(1u), nullptr);
  EXPECT_EQ(child.get_field_info(1u)->get_name(), "b");
  EXPECT_EQ(child.get_field_info(2u)->get_name(), "d");
  EXPECT_EQ(child.get_field_info(std::string("c"))->get_id(), 1u);
}

TEST(ContainerProto, TypeIdFollowsMemberType)
{
  Probe probe;
  // Each Probe descriptor name with the type id its member's type must report; members of the same
  // type share an id.
  const std::pair<const char*, unsigned> expected[] = {
    {"value", 2}, {"count", 4}, {"total", 4}, {"label", 12}, {"target", 13},
    {"group", 13}, {"position", 7}, {"start", 5}};
  for (const auto& [name, type_id] : expected) {
    Field_info* info = probe.get_field_info(std::string(name));
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(info->get_type_id(), type_id) << name;
  }
  Probe_transform transform;
  // A descriptor inherited from the group reports the same type id when it is looked up through a
  // transform.
  EXPECT_EQ(transform.get_field_info(std::string("veskVisible"))->get_type_id(), 1u);
  EXPECT_EQ(transform.get_field_info(std::string("rotation"))->get_type_id(), 10u);
}

TEST(ContainerFields, CreatedOnDemandOnce)
{
  Probe probe;
  // No Field exists until add_field creates one.
  EXPECT_EQ(probe.get_field(std::string("value")), nullptr);
  VESK::Field* field = probe.add_field(std::string("value"));
  ASSERT_NE(field, nullptr);
  // The new field records the container that owns it.
  EXPECT_EQ(field->get_container(), &probe);
  // add_field by id, by name or by descriptor returns the same Field, so the field is created only
  // once.
  EXPECT_EQ(probe.add_field(Probe::VALUE), field);
  EXPECT_EQ(probe.get_field(std::string("value")), field);
  EXPECT_EQ(probe.get_field(Probe::VALUE), field);
  EXPECT_EQ(probe.add_field(probe.get_field_info(std::string("value"))), field);
}

TEST(ContainerFields, UnknownFieldsAreNull)
{
  Probe probe;
  Probe_plain plain;
  // An unknown name, an unknown id, a null descriptor and a container without a table all give
  // null, and nothing is created.
  EXPECT_EQ(probe.add_field(std::string("nothing")), nullptr);
  EXPECT_EQ(probe.add_field(99u), nullptr);
  EXPECT_EQ(probe.add_field(static_cast<Field_info*>(nullptr)), nullptr);
  EXPECT_EQ(plain.add_field(0u), nullptr);
  EXPECT_EQ(plain.get_field(std::string("value")), nullptr);
}

TEST(ContainerFields, FieldDesignatesMemberOfSubclassInstance)
{
  // The descriptor is declared by Probe_group; the member lives in a transform.
  Probe_transform transform;
  // The member is set first to show that creating the field does not reset it.
  transform.m_visible = true;
  VESK::Field* field = transform.add_field(std::string("veskVisible"));
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(transform.m_visible) << "creating a field must not change the member";
  // The holder points into the transform instance and does not own the value, so writes through
  // the field reach the member itself.
  auto* holder = dynamic_cast<VESK::Value_holder_specific<bool>*>(field->get_value_holder());
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->get_value(), &transform.m_visible);
  EXPECT_FALSE(holder->is_owned());

  // The transform's own descriptor binds the same way, here to a Vector3f member.
  VESK::Field* translation = transform.add_field(std::string("translation"));
  auto* vector_holder =
    dynamic_cast<VESK::Value_holder_specific<VESK::Vector3f>*>(translation->get_value_holder());
  ASSERT_NE(vector_holder, nullptr);
  EXPECT_EQ(vector_holder->get_value(), &transform.m_translation);
}

TEST(ContainerFields, BlockedFlagComesFromDescriptor)
{
  Probe probe;
  // Each field takes its blocked flag from its descriptor: "start" is blocked and "value" is not.
  EXPECT_TRUE(probe.add_field(std::string("start"))->is_blocked());
  EXPECT_FALSE(probe.add_field(std::string("value"))->is_blocked());
}

TEST(ContainerFields, InitialValueIsAssignedThroughHolder)
{
  // A local subclass whose int member starts at 5.
  struct Holder_probe : Probe_plain { int m_member = 5; };
  // The member pointer is cast to a Container-based pointer, the form the descriptor's constructor
  // takes.
  VESK::Field_info_template<int, 4> info(0, "n", static_cast<int VESK::Container::*>(
                                                     &Holder_probe::m_member));
  Holder_probe probe;
  // Without an initial value, creating a holder leaves the member at 5.
  std::unique_ptr<VESK::Value_holder> plain_holder(info.create_value_holder(&probe));
  EXPECT_EQ(probe.m_member, 5);
  // Once an initial value is set, each holder created later writes it into the member: 5 becomes
  // 9.
  info.set_initial_value(9);
  std::unique_ptr<VESK::Value_holder> holder(info.create_value_holder(&probe));
  EXPECT_EQ(probe.m_member, 9);

  // With no member bound, the holder owns an int of its own that starts at 0.
  VESK::Field_info_template<int, 4> unbound(0, "n", nullptr);
  std::unique_ptr<VESK::Value_holder> own(unbound.create_value_holder(&probe));
  auto* specific = dynamic_cast<VESK::Value_holder_specific<int>*>(own.get());
  ASSERT_NE(specific, nullptr);
  EXPECT_TRUE(specific->is_owned());
  EXPECT_EQ(*specific->get_value(), 0);
}

TEST(ContainerClone, FreshInstanceWithClassDefaults)
{
  // Name, member values and a field are all set on the original so the test can show that none of
  // them is copied.
  Probe probe;
  probe.set_name("CONFIGURED");
  probe.m_value = 4;
  probe.m_label = "x";
  probe.add_field(std::string("value"));
  // clone gives a new Probe with class defaults: an empty name, default members and no fields. It
  // keeps only the class tag.
  std::unique_ptr<Container> copy(probe.clone());
  auto* fresh = dynamic_cast<Probe*>(copy.get());
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, &probe);
  EXPECT_EQ(fresh->get_name(), "");
  EXPECT_EQ(fresh->m_value, 0.0f);
  EXPECT_EQ(fresh->m_label, "");
  EXPECT_EQ(fresh->get_field(std::string("value")), nullptr);
  EXPECT_STREQ(fresh->get_tag(), "veskProbe");
}

} // namespace
