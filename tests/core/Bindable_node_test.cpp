// The binding rules of bindable nodes driven through their set_bind field,
// with every change of binding observed through routed isBound values.

#include "core/Bindable_node.h"
#include "core/Bindable_stack.h"
#include "core/Container_factory.h"
#include "core/Container_proto.h"
#include "core/Field.h"
#include "core/Field_declarer.h"
#include "core/Value_holder_specific.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using VESK::Bindable_node;
using VESK::Bindable_stack;

// Entries in the order the code under test produces them, so each expected Log checks both which
// calls happen and their order.
typedef std::vector<std::string> Log;

//! A bindable kind with a stack of its own that logs enable and disable.
class Probe_bindable : public Bindable_node {
public:
  Probe_bindable(const std::string& name, Bindable_stack* stack, Log* log) :
    m_stack(stack), m_log(log)
  {
    set_name(name);
  }
  Container* clone() override { return nullptr; }
  // All probes of a test return the same stack, so set_bind on any of them moves nodes within that
  // one stack.
  Bindable_stack* get_stack() override { return m_stack; }
  void enable() override { m_log->push_back(get_name() + " enable"); }
  void disable() override { m_log->push_back(get_name() + " disable"); }

private:
  Bindable_stack* m_stack;
  Log* m_log;
};

//! Receives a routed isBound and logs "NAME.isBound=0/1".
class Recorder : public VESK::Container {
public:
  // Built on the first get_prototype call and then shared by every Recorder.
  static inline VESK::Container_proto* s_prototype = nullptr;
  Recorder(const std::string& source, Log* log) : m_source(source), m_log(log) {}
  Container* clone() override { return nullptr; }
  const char* get_tag() const override { return "Recorder"; }
  VESK::Container_proto* get_prototype() override
  {
    if (!s_prototype) {
      s_prototype = new VESK::Container_proto(nullptr);
      VESK::Field_declarer<Recorder> declare_field(s_prototype);
      // Field 0 stores the routed bool in m_value and then calls record, so each logged entry
      // shows the value just delivered.
      declare_field(0, "value", &Recorder::m_value, &Recorder::record);
    }
    return s_prototype;
  }
  void record(VESK::Field_info*)
  {
    m_log->push_back(m_source + ".isBound=" + (m_value ? "1" : "0"));
  }

private:
  std::string m_source;
  Log* m_log;
  bool m_value = false;
};

struct Bind_case {
  const char* name;
  std::string initial;  // stack bottom first, letters of A, B, C; the top is bound
  char node;            // the node whose set_bind receives the value
  bool value;
  std::string stack;    // expected, bottom first
  Log log;              // enable/disable calls and isBound cascades, in order
};

// Google Test uses this to print a failing case by its name instead of dumping its bytes.
void PrintTo(const Bind_case& c, std::ostream* os) { *os << c.name; }

class BindableRules : public testing::TestWithParam<Bind_case> {};

TEST_P(BindableRules, SetBindMovesAndPublishes)
{
  const Bind_case& c = GetParam();
  Bindable_stack stack;
  Log log;
  std::vector<std::unique_ptr<Probe_bindable>> nodes;
  std::vector<std::unique_ptr<Recorder>> recorders;
  for (char name : std::string("ABC")) {
    nodes.emplace_back(new Probe_bindable(std::string(1, name), &stack, &log));
    recorders.emplace_back(new Recorder(std::string(1, name), &log));
    // Each node's isBound goes to the recorder with the same letter, so "B.isBound=0" is logged
    // only when B's binding is published.
    nodes.back()->add_field(Bindable_node::IS_BOUND)->connect(recorders.back()->add_field(0u));
  }
  auto node = [&](char name) { return nodes[name - 'A'].get(); };
  // Setting up binds the top of the initial stack. The log is cleared afterwards, so each case's
  // expected log holds only what the single set_bind causes.
  for (char name : c.initial) stack.push(node(name));
  stack.bind_top();
  log.clear();

  Bindable_node* target = node(c.node);
  // Writes the value straight into set_bind's holder and cascades it, the way a route would
  // deliver it.
  VESK::Field* set_bind = target->add_field(Bindable_node::SET_BIND);
  *static_cast<VESK::Value_holder_specific<bool>*>(set_bind->get_value_holder())->get_value() =
    c.value;
  set_bind->cascade();

  std::string names;
  // Joins the names bottom first. For example, A under B gives "AB", the same form as
  // Bind_case::stack.
  for (Bindable_node* n : stack.get_nodes()) names += n->get_name();
  EXPECT_EQ(names, c.stack);
  EXPECT_EQ(log, c.log);
  // Exactly the top is bound.
  for (auto& n : nodes)
    EXPECT_EQ(n->is_bound(), n.get() == stack.top()) << n->get_name();
}

// For example, "AB" with true sent to A moves A to the top, giving "BA". B is unbound before A is
// bound, and each change is published right after its disable or enable.
const Bind_case bind_cases[] = {
  {"TrueOnTopChangesNothing", "AB", 'B', true, "AB", {}},
  {"TrueBelowTopTakesTheTop", "AB", 'A', true, "BA",
   {"B disable", "B.isBound=0", "A enable", "A.isBound=1"}},
  {"TrueOnNodeNotInStack", "AB", 'C', true, "ABC",
   {"B disable", "B.isBound=0", "C enable", "C.isBound=1"}},
  {"TrueOnEmptyStack", "", 'A', true, "A", {"A enable", "A.isBound=1"}},
  {"FalseBelowTopRemovesSilently", "AB", 'A', false, "B", {}},
  {"FalseOnNodeNotInStack", "AB", 'C', false, "AB", {}},
  {"FalseOnOnlyNodeEmptiesStack", "A", 'A', false, "", {"A disable", "A.isBound=0"}},
  {"FalseOnTopBindsNext", "AB", 'B', false, "A",
   {"B disable", "B.isBound=0", "A enable", "A.isBound=1"}},
};

// The generated test names come from Bind_case::name, so every name must be unique and contain
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(Bindable, BindableRules, testing::ValuesIn(bind_cases),
                         [](const testing::TestParamInfo<Bind_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(Bindable, BindAndBindTop)
{
  Bindable_stack stack;
  Log log;
  Probe_bindable a("A", &stack, &log);
  Recorder rec("A", &log);
  a.add_field(Bindable_node::IS_BOUND)->connect(rec.add_field(0u));

  stack.bind_top();  // empty: nothing
  stack.push(nullptr);
  stack.bind_top();  // null top: nothing
  EXPECT_TRUE(log.empty());

  // bind() enables and publishes without pushing. The stack still holds only the null pushed
  // earlier, so its size stays 1.
  a.bind();
  EXPECT_TRUE(a.is_bound());
  EXPECT_EQ(log, (Log{"A enable", "A.isBound=1"}));
  a.bind();  // already bound
  EXPECT_EQ(log.size(), 2u);
  // bind() leaves the stack alone.
  EXPECT_EQ(stack.size(), 1u);
}

TEST(Bindable, StackOperations)
{
  Bindable_stack stack;
  Log log;
  Probe_bindable a("A", &stack, &log), b("B", &stack, &log), c("C", &stack, &log);
  EXPECT_EQ(a.top_stack(), nullptr);
  // insert_stack adds at the bottom. The first insert therefore also becomes the top, and the
  // second (b) leaves a on top.
  a.insert_stack(&a);  // into an empty stack: the new top
  EXPECT_EQ(stack.top(), &a);
  a.insert_stack(&b);  // at the bottom: the top stays
  EXPECT_EQ(stack.top(), &a);
  a.push_stack(&c);
  a.push_stack(&b);
  // Bottom first: insert b gives [b, a], push c gives [b, a, c], and push b gives [b, a, c, b].
  EXPECT_EQ(stack.get_nodes(), (std::vector<Bindable_node*>{&b, &a, &c, &b}));
  // The search starts from the bottom, so only the lower b goes and the top b stays.
  a.erase_stack(&b);  // the first occurrence only
  EXPECT_EQ(stack.get_nodes(), (std::vector<Bindable_node*>{&a, &c, &b}));
  a.pop_stack();
  EXPECT_EQ(a.top_stack(), &c);
  stack.erase(&b);  // absent: nothing
  EXPECT_EQ(stack.size(), 2u);
  // Stack operations alone never call enable or disable.
  EXPECT_TRUE(log.empty());
}

TEST(Bindable, PlainNodeFromFactory)
{
  // "BindableNode" is the tag the built-in registrations give the background base class, which
  // makes a plain bindable node.
  std::unique_ptr<VESK::Container> made(VESK::Container_factory::get_instance()->create("BindableNode"));
  auto* node = dynamic_cast<Bindable_node*>(made.get());
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->get_tag(), "BindableNode");
  EXPECT_FALSE(node->is_bound());
  ASSERT_NE(node->get_field_info(0u), nullptr);
  // Field 0 is set_bind and field 1 is isBound, the same indices the tests above use as SET_BIND
  // and IS_BOUND.
  EXPECT_EQ(node->get_field_info(0u)->get_name(), "set_bind");
  EXPECT_EQ(node->get_field_info(1u)->get_name(), "isBound");
  // Without a stack, binding through set_bind must not fail.
  VESK::Field* set_bind = node->add_field("set_bind");
  *static_cast<VESK::Value_holder_specific<bool>*>(set_bind->get_value_holder())->get_value() = true;
  set_bind->cascade();
  EXPECT_TRUE(node->is_bound());
  // With no stack, binding still sets is_bound.
  EXPECT_EQ(node->get_stack(), nullptr);
}

} // namespace
