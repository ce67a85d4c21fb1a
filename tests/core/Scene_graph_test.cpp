// The scene graph as a store: exact ownership of roots and defaults (DEF and
// re-DEF are covered with the routes), shared configurations and render
// contexts, the registries and the navigation wiring.

#include "core/Scene_graph.h"

#include "core/Bindable_node.h"
#include "core/Configuration.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_declarer.h"
#include "core/Group.h"
#include "core/Isect_action.h"
#include "core/Rotation.h"
#include "core/Touch_sensor_interface.h"
#include "core/Transform.h"
#include "core/Vector3f.h"
#include "nodes/Camera.h"
#include "support/Gl_test.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using VESK::Scene_graph;

//! Counts live instances, so that a test sees every deletion.
class Counted : public VESK::Container {
public:
  // One counter serves all three counted classes; the fixture zeroes it before each test.
  static inline int s_alive = 0;
  Counted() { ++s_alive; }
  ~Counted() override { --s_alive; }
  Container* clone() override { return new Counted; }
  const char* get_tag() const override { return "Counted"; }
};

class Counted_group : public VESK::Group {
public:
  // The Group and Configuration subclasses share the counter, so roots, head lights and
  // configurations are counted in one sum.
  Counted_group() { ++Counted::s_alive; }
  ~Counted_group() override { --Counted::s_alive; }
};

class Counted_configuration : public VESK::Configuration {
public:
  Counted_configuration() { ++Counted::s_alive; }
  ~Counted_configuration() override { --Counted::s_alive; }
};

class SceneGraphOwnership : public testing::Test {
protected:
  void SetUp() override { Counted::s_alive = 0; }
};

TEST_F(SceneGraphOwnership, RootAndDefaultsDeletedOnce)
{
  {
    Scene_graph graph;
    auto* root = new Counted_group;
    graph.add_container(root);  // registered as well: still deleted once
    graph.set_root(root);
    // Setting the same root twice must not delete it.
    graph.set_root(root);
    auto* replaced = new Counted_group;
    Scene_graph other;
    other.set_root(replaced);
    other.set_root(new Counted_group);  // the first root stays owned
    graph.set_default_configuration(new Counted_configuration);
    graph.set_head_light_node(new Counted_group);
    graph.set_default_camera(new VESK::Camera);
    graph.set_default_navigation_info(new VESK::Bindable_node);
    // The five are the root, both of other's roots, the configuration and the head light; the
    // camera and the navigation info are not counted.
    EXPECT_EQ(Counted::s_alive, 5);
  }
  // Leaving the scope destroys both graphs, which must delete each counted object exactly once.
  EXPECT_EQ(Counted::s_alive, 0);
}

TEST_F(SceneGraphOwnership, SharedConfigurationDeletedByItsMaker)
{
  // Both orders of destruction are tried.
  for (bool maker_first : {true, false}) {
    auto maker = std::make_unique<Scene_graph>();
    auto sharer = std::make_unique<Scene_graph>();
    auto* conf = new Counted_configuration;
    maker->set_default_configuration(conf);
    // set_configuration only refers to the configuration; set_default_configuration made maker its
    // owner.
    sharer->set_configuration(conf);
    EXPECT_EQ(sharer->get_configuration(), conf);
    if (maker_first) {
      maker.reset();
      EXPECT_EQ(Counted::s_alive, 0);
      sharer.reset();
    }
    else {
      sharer.reset();
      // Destroying the sharer leaves the configuration alive.
      EXPECT_EQ(Counted::s_alive, 1);
      maker.reset();
    }
    EXPECT_EQ(Counted::s_alive, 0);
  }
}

//! Registered only, never picked.
class Fake_touch_sensor : public VESK::Touch_sensor_interface {
public:
  bool is_enabled() const override { return true; }
  void register_events() override {}
  void unregister_events() override {}
  unsigned get_first_selection_id() const override { return 0; }
  unsigned get_num_selection_ids() const override { return 1; }
  void set_is_over(bool) override {}
  void set_selection_id(unsigned) override {}
};

TEST(SceneGraph, UniqueLightIdsAndTouchSensorBlocks)
{
  Scene_graph graph;
  // Light ids count up from 0, one per call.
  EXPECT_EQ(graph.get_unique_light_id(), 0);
  EXPECT_EQ(graph.get_unique_light_id(), 1);
  EXPECT_EQ(graph.get_unique_light_id(), 2);

  // Sensors are only registered here, never used: stand-ins will do.
  char sensors[3];
  auto sensor = [&](int i) { return reinterpret_cast<VESK::Touch_sensor_interface*>(&sensors[i]); };
  // Each sensor gets a block of the requested size: 1, then 2 to 4, then 5. So ids start at 1 and
  // the blocks never overlap.
  EXPECT_EQ(graph.add_touch_sensor(sensor(0), 1), 1u);
  EXPECT_EQ(graph.add_touch_sensor(sensor(1), 3), 2u);
  EXPECT_EQ(graph.add_touch_sensor(sensor(2), 1), 5u);
  ASSERT_EQ(graph.get_touch_sensors().size(), 3u);
  // The registry keeps sensors in the order they were added.
  EXPECT_EQ(graph.get_touch_sensors()[1], sensor(1));

  // Here the flag changes only through set_have_lights; in the frame tests it is true once a head
  // light is added.
  EXPECT_FALSE(graph.does_have_lights());
  graph.set_have_lights(true);
  EXPECT_TRUE(graph.does_have_lights());
}

TEST(SceneGraph, InitialState)
{
  Scene_graph graph;
  EXPECT_TRUE(graph.is_drawing_enabled());
  // Passing true to the constructor starts the graph with drawing disabled.
  EXPECT_FALSE(Scene_graph(true).is_drawing_enabled());
  EXPECT_EQ(graph.get_root(), nullptr);
  EXPECT_EQ(graph.get_navigation_root(), nullptr);
  EXPECT_EQ(graph.get_configuration(), nullptr);
  EXPECT_EQ(graph.get_context(), nullptr);
  // The isect action exists from construction; the other members checked here are null until set.
  EXPECT_NE(graph.get_isect_action(), nullptr);
  EXPECT_EQ(graph.get_head_light(), nullptr);
  EXPECT_EQ(graph.get_active_camera(), nullptr);
  EXPECT_EQ(graph.get_active_navigation_info(), nullptr);
  EXPECT_EQ(graph.get_active_background(), nullptr);
  EXPECT_EQ(graph.get_image_dirs(), nullptr);
  // Context operations do nothing without a context.
  graph.destroy_context(nullptr);
  graph.release_context();
  EXPECT_EQ(graph.get_context(), nullptr);
}

//! A navigation-information-like bindable node with the fields the examine
//! type routes: 2 translation, 3 rotation, 6 minZoomDistance.
class Probe_navigation : public VESK::Bindable_node {
public:
  // The prototype is built on the first get_prototype call and shared by all instances. It chains
  // to Bindable_node's prototype, so the inherited fields remain.
  static inline VESK::Container_proto* s_prototype = nullptr;
  Container* clone() override { return new Probe_navigation; }
  VESK::Container_proto* get_prototype() override
  {
    if (!s_prototype) {
      s_prototype = new VESK::Container_proto(Bindable_node::get_prototype());
      VESK::Field_declarer<Probe_navigation> declare_field(s_prototype);
      declare_field(2, "translation", &Probe_navigation::m_translation, nullptr);
      declare_field(3, "rotation", &Probe_navigation::m_rotation, nullptr);
      declare_field(6, "minZoomDistance", &Probe_navigation::m_min_zoom, nullptr);
    }
    return s_prototype;
  }
  VESK::Vector3f m_translation;
  VESK::Rotation m_rotation;
  float m_min_zoom = 0;
};

TEST(SceneGraph, NavigationRootWiring)
{
  Scene_graph graph;
  auto* root = new VESK::Transform;
  graph.add_container(root, "NAVIGATION_ROOT");
  // Setting the navigation root creates its translation and rotation fields, which the routes
  // below target.
  graph.set_navigation_root(root);
  EXPECT_NE(root->get_field(VESK::Transform::TRANSLATION), nullptr);
  EXPECT_NE(root->get_field(VESK::Transform::ROTATION), nullptr);

  Probe_navigation walk;
  graph.route_navigation_info(&walk, 3);  // not the examine type: nothing
  EXPECT_EQ(walk.get_field(2u), nullptr);

  Probe_navigation examine;
  // Type 1 routes the probe's fields 2, 3 and 6; they exist only after this call.
  graph.route_navigation_info(&examine, 1);
  ASSERT_NE(examine.get_field(2u), nullptr);
  ASSERT_NE(examine.get_field(3u), nullptr);
  EXPECT_NE(examine.get_field(6u), nullptr);
  examine.m_translation = VESK::Vector3f(1, 2, 3);
  // Cascading the probe's fields carries the values to the root through those routes.
  examine.get_field(2u)->cascade();
  examine.m_rotation = VESK::Rotation(0, 1, 0, 0.5f);
  examine.get_field(3u)->cascade();
  VESK::Vector3f t;
  root->get_translation(t);
  EXPECT_EQ(t, VESK::Vector3f(1, 2, 3));
  VESK::Rotation r;
  root->get_rotation(r);
  EXPECT_EQ(r, VESK::Rotation(0, 1, 0, 0.5f));
}

TEST(SceneGraph, SpeedFactor)
{
  Scene_graph graph;
  auto* root = new VESK::Transform;
  VESK::Element elem;
  elem.add_attribute("bboxSize", "30 40 0");  // radius 50
  root->set_attributes(&elem, &graph);
  graph.add_container(root, "NAVIGATION_ROOT");
  graph.set_navigation_root(root);
  VESK::Configuration conf;
  // The configuration on the stack is only referenced, since the sharing test shows that
  // set_configuration does not take ownership.
  graph.set_configuration(&conf);
  EXPECT_FLOAT_EQ(graph.compute_speed_factor(), 0.5f);
  conf.set_speed_factor(0);
  // A configured factor of 0 gives a result of 0.
  EXPECT_EQ(graph.compute_speed_factor(), 0.0f);
}

// Render contexts shared by several graphs.
class SceneGraphContext : public vesk_test::Gl_test {};

TEST_F(SceneGraphContext, CreateContextSetsUpOpenGl)
{
  // Turns off what create_context should turn on, so the checks below prove that it set them.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glReadBuffer(GL_FRONT);
  Scene_graph graph;
  std::unique_ptr<VESK::Context> context(graph.create_context());
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(graph.get_context(), nullptr);  // returned, not kept
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  GLint value = 0;
  glGetIntegerv(GL_CULL_FACE_MODE, &value);
  EXPECT_EQ(value, GL_BACK);
  glGetIntegerv(GL_READ_BUFFER, &value);
  EXPECT_EQ(value, GL_BACK);
  // The graph never kept the context, so the test calls delete_context itself; the unique_ptr then
  // frees the object.
  context->delete_context();
}

TEST_F(SceneGraphContext, SharedContextDeletedOnce)
{
  // The documented path: destroyed by one graph, released by the others.
  {
    Scene_graph a, b, c;
    VESK::Context* context = a.create_context();
    a.init_context(context);
    b.init_context(context);
    c.init_context(context);
    EXPECT_EQ(b.get_context(), context);
    // Context::get_context reports the live context, so it shows when deletion happens.
    EXPECT_EQ(VESK::Context::get_context(), context);
    c.release_context();
    EXPECT_EQ(c.get_context(), nullptr);
    b.release_context();
    // The other graphs release first, and the graph that made the context destroys it last.
    a.destroy_context(context);
    EXPECT_EQ(a.get_context(), nullptr);
    EXPECT_EQ(VESK::Context::get_context(), nullptr);  // deleted
  }
  // Graphs destroyed while sharing: the last one deletes it.
  {
    auto a = std::make_unique<Scene_graph>();
    auto b = std::make_unique<Scene_graph>();
    VESK::Context* context = a->create_context();
    a->init_context(context);
    b->init_context(context);
    // Destroying one graph that shares the context leaves the context alive for b.
    a.reset();
    EXPECT_EQ(VESK::Context::get_context(), context);  // still alive for b
    EXPECT_EQ(b->get_context(), context);
    b.reset();
    EXPECT_EQ(VESK::Context::get_context(), nullptr);
  }
  // Destroyed through one graph while another holds it: the other forgets it.
  {
    Scene_graph a, b;
    VESK::Context* context = a.create_context();
    a.init_context(context);
    b.init_context(context);
    // destroy_context with nullptr destroys the graph's own context, and every other graph holding
    // it drops its pointer.
    b.destroy_context(nullptr);
    EXPECT_EQ(a.get_context(), nullptr);
    EXPECT_EQ(b.get_context(), nullptr);
    EXPECT_EQ(VESK::Context::get_context(), nullptr);
  }
  // A graph given another context no longer shares the first: the graph
  // left with it deletes it.
  {
    std::unique_ptr<VESK::Context> second;
    {
      Scene_graph a, b;
      VESK::Context* first = a.create_context();
      a.init_context(first);
      b.init_context(first);
      second.reset(a.create_context());
      // b now holds second, so first is held only by a. b then releases second, leaving the
      // unique_ptr as its only holder.
      b.init_context(second.get());
      EXPECT_EQ(b.get_context(), second.get());
      b.release_context();
    }
    // Leaving the scope destroyed a, the only holder of first, which deleted it.
    EXPECT_EQ(VESK::Context::get_context(), nullptr);  // the first is gone
  }
}

} // namespace
