/*
 * Tests the event queue: events issued to Event_handler wait until process(), which hands each
 * one, in issue order, to the agents subscribed to its kind and then deletes it. A Recorder agent
 * writes each delivery into the shared g_log and can run a one-shot action from inside a handler.
 * That action lets tests subscribe, unsubscribe or issue events while an event is being
 * dispatched. The fixture clears g_log and g_deleted before each test and drains the queue after
 * it.
 */
#include "interaction/Event_handler.h"
#include "interaction/Keyboard_event.h"
#include "interaction/Motion_event.h"
#include "interaction/Mouse_event.h"
#include "interaction/Passive_motion_event.h"
#include "interaction/Redraw_event.h"
#include "interaction/Start_event.h"
#include "interaction/Stop_event.h"
#include "interaction/Tick_event.h"

#include "support/Cerr_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace VESK;

namespace {

// Every delivery, in order, as "agent-name:kind".
std::vector<std::string> g_log;

// An agent that logs what reaches it and can run an action from a handler.
class Recorder : public Agent {
public:
  explicit Recorder(std::string name) : m_name(std::move(name)) {}
  // Leaves every kind's subscriber list, so no list keeps a pointer to a stack agent after it is
  // destroyed.
  ~Recorder() override
  {
    Tick_event::unsubscribe(this);
    Keyboard_event::unsubscribe(this);
    Mouse_event::unsubscribe(this);
    Motion_event::unsubscribe(this);
    Passive_motion_event::unsubscribe(this);
    Redraw_event::unsubscribe(this);
    Start_event::unsubscribe(this);
    Stop_event::unsubscribe(this);
  }

  // The tick is logged by its sim time, e.g. Tick_event(33333, 7) gives "tick@7".
  void handle(Tick_event* e) override { note("tick@" + std::to_string(e->get_sim_time())); }
  void handle(Keyboard_event* e) override { note(std::string("key ") + static_cast<char>(e->get_key())); }
  void handle(Mouse_event*) override { note("mouse"); }
  void handle(Motion_event*) override { note("motion"); }
  void handle(Passive_motion_event*) override { note("passive"); }
  void handle(Stop_event*) override { note("stop"); }
  void handle(Start_event*) override { note("start"); }
  void handle(Redraw_event*) override { note("redraw"); }
  void identify() override {}

  // Action run by the next handler call and then cleared; set by a test to act in the middle of a
  // dispatch.
  std::function<void()> m_on_handle;

private:
  void note(const std::string& what)
  {
    g_log.push_back(m_name + ":" + what);
    if (m_on_handle) {
      // Copied and cleared before it runs, so the action fires at most once even if its own
      // effects bring another event to this agent.
      auto action = m_on_handle;
      m_on_handle = nullptr; // once
      action();
    }
  }

  std::string m_name;
};

// Counts destructions, to see that the queue deletes what it dispatched.
int g_deleted = 0;
// Keyboard event that counts its own destruction in g_deleted, so a test can see the queue deleted
// it.
class Counted_event : public Keyboard_event {
public:
  using Keyboard_event::Keyboard_event;
  ~Counted_event() override { ++g_deleted; }
};

class Event_queue : public ::testing::Test {
protected:
  void SetUp() override
  {
    g_log.clear();
    g_deleted = 0;
  }
  // Drains anything left queued so that it is not dispatched to the agents of the next test.
  void TearDown() override { Event_handler::process(); }
};

TEST_F(Event_queue, DispatchesInIssueOrderToSubscribersOfTheKindOnly)
{
  Recorder a("a");
  Recorder b("b");
  Tick_event::subscribe(&a);
  Keyboard_event::subscribe(&b);
  Event_handler::issue(new Keyboard_event('x', 1, 2));
  Event_handler::issue(new Tick_event(33333, 7));
  // No agent is subscribed to mouse events, so this one adds nothing to the expected log.
  Event_handler::issue(new Mouse_event(0, 0, 3, 4)); // nobody listens
  Event_handler::issue(new Keyboard_event('y'));
  EXPECT_FALSE(Event_handler::is_empty());
  Event_handler::process();
  EXPECT_TRUE(Event_handler::is_empty());
  EXPECT_EQ(g_log, (std::vector<std::string>{"b:key x", "a:tick@7", "b:key y"}));
}

TEST_F(Event_queue, DeletesEveryEventOnceDispatchedSubscribedOrNot)
{
  Recorder a("a");
  Keyboard_event::subscribe(&a);
  Event_handler::issue(new Counted_event('k'));
  // Unsubscribed before process(), so even the event issued while it was subscribed reaches
  // nobody: delivery follows the subscriptions at dispatch time, and both events are still
  // deleted.
  Keyboard_event::unsubscribe(&a);
  Event_handler::issue(new Counted_event('l'));
  Event_handler::process();
  EXPECT_EQ(g_deleted, 2);
  EXPECT_TRUE(g_log.empty());
}

TEST_F(Event_queue, AgentSubscribedTwiceReceivesEachEventOnce)
{
  Recorder a("a");
  Keyboard_event::subscribe(&a);
  // The second subscription adds no second delivery, as the single "a:key q" shows.
  Keyboard_event::subscribe(&a);
  Event_handler::issue(new Keyboard_event('q'));
  Event_handler::process();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:key q"}));
  // One unsubscription removes it.
  Keyboard_event::unsubscribe(&a);
  Event_handler::issue(new Keyboard_event('r'));
  Event_handler::process();
  EXPECT_EQ(g_log.size(), 1u);
}

TEST_F(Event_queue, EventIssuedByAHandlerIsDispatchedBeforeProcessReturns)
{
  Recorder a("a");
  Keyboard_event::subscribe(&a);
  Tick_event::subscribe(&a);
  // Runs in the handler for key 'a' only, because the action is one-shot.
  a.m_on_handle = [] { Event_handler::issue(new Tick_event(0, 99)); };
  Event_handler::issue(new Keyboard_event('a'));
  Event_handler::issue(new Keyboard_event('b'));
  Event_handler::process();
  // The new tick queues behind the key already waiting.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:key a", "a:key b", "a:tick@99"}));
  EXPECT_TRUE(Event_handler::is_empty());
}

// Subscribers are visited in ascending address order; arrange the agents
// so that the one acting runs first and the one affected comes after it.
struct Pair {
  Recorder agents[2]{Recorder("first"), Recorder("second")};
  // The agent at the lower address, which is visited first during dispatch.
  Recorder& low() { return &agents[0] < &agents[1] ? agents[0] : agents[1]; }
  Recorder& high() { return &agents[0] < &agents[1] ? agents[1] : agents[0]; }
};

TEST_F(Event_queue, UnsubscribingDuringDispatchChangesOnlyLaterEvents)
{
  Pair pair;
  Recorder& actor = pair.low();
  Recorder& victim = pair.high();
  Keyboard_event::subscribe(&actor);
  Keyboard_event::subscribe(&victim);
  // Runs during dispatch of key '1' and removes the later agent and then the acting agent itself.
  actor.m_on_handle = [&] {
    Keyboard_event::unsubscribe(&victim);
    Keyboard_event::unsubscribe(&actor);
  };
  Event_handler::issue(new Keyboard_event('1'));
  Event_handler::issue(new Keyboard_event('2'));
  Event_handler::process();
  // Both still get the event being dispatched, including the actor that
  // removed itself; neither gets the next one.
  EXPECT_EQ(g_log, (std::vector<std::string>{"first:key 1", "second:key 1"}));
}

TEST_F(Event_queue, SubscribingDuringDispatchChangesOnlyLaterEvents)
{
  Pair pair;
  Recorder& actor = pair.low();
  Recorder& newcomer = pair.high();
  Keyboard_event::subscribe(&actor);
  // The newcomer sits at a higher address, so it would be visited after the actor in this same
  // dispatch, yet it gets only key '2'.
  actor.m_on_handle = [&] { Keyboard_event::subscribe(&newcomer); };
  Event_handler::issue(new Keyboard_event('1'));
  Event_handler::issue(new Keyboard_event('2'));
  Event_handler::process();
  EXPECT_EQ(g_log, (std::vector<std::string>{"first:key 1", "first:key 2", "second:key 2"}));
}

TEST_F(Event_queue, EachKindCallsItsOwnHandler)
{
  Recorder a("a");
  Mouse_event::subscribe(&a);
  Motion_event::subscribe(&a);
  Passive_motion_event::subscribe(&a);
  Redraw_event::subscribe(&a);
  Start_event::subscribe(&a);
  Stop_event::subscribe(&a);
  Event_handler::issue(new Mouse_event);
  Event_handler::issue(new Motion_event);
  Event_handler::issue(new Passive_motion_event);
  Event_handler::issue(new Redraw_event);
  Event_handler::issue(new Start_event);
  Event_handler::issue(new Stop_event);
  Event_handler::process();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:mouse", "a:motion", "a:passive", "a:redraw",
                                             "a:start", "a:stop"}));
}

TEST(Event, IdentifyWritesTheKindsName)
{
  Tick_event tick;
  Keyboard_event key;
  Mouse_event mouse;
  Motion_event motion;
  Passive_motion_event passive;
  Redraw_event redraw;
  Start_event start;
  Stop_event stop;
  vesk_test::Stream_capture out(std::cout);
  // Each kind prints its name to std::cout; the first five lines carry the "Event: " prefix and
  // the last three do not.
  for (Event* e : std::initializer_list<Event*>{&tick, &key, &mouse, &motion, &passive, &redraw,
                                                &start, &stop})
    e->identify();
  EXPECT_EQ(out.str(), "Event: Tick\nEvent: Keyboard\nEvent: Mouse\nEvent: Motion\n"
                       "Event: Passive_motion\nRedraw\nStart\nStop\n");
}

} // namespace
