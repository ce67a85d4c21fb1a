// Creating containers by tag: every built-in tag registered so far, the
// "vesk" prefix fallback, unknown tags and replaced registrations.

#include "core/Container.h"
#include "core/Container_factory.h"
#include "core/Container_proto.h"
#include "core/Field.h"
#include "core/Field_info.h"
#include "core/Switch.h"
#include "core/Transform.h"
#include "core/Vector3f.h"
#include "tests/core/Probe_containers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <memory>
#include <string>

namespace {

using VESK::Container;
using VESK::Container_factory;

// One create request: the name passed to create and the tag the result must report.
struct Tag_case {
  const char* name;
  const char* requested;  // the name given to create
  const char* tag;        // the tag of the container created; nullptr for none
};

void PrintTo(const Tag_case& c, std::ostream* out) { *out << c.name; }

class FactoryCreateTest : public testing::TestWithParam<Tag_case> {};

// Covers each row. A known name yields a fresh default instance, even after the shared prototype
// has been named and given fields; an unknown name yields null.
TEST_P(FactoryCreateTest, CreatesFreshDefaultInstance)
{
  const Tag_case& c = GetParam();
  Container_factory* factory = Container_factory::get_instance();
  // create returns a new object the test owns and deletes through unique_ptr, or null for names
  // that give nothing.
  std::unique_ptr<Container> first(factory->create(c.requested));
  if (!c.tag) {
    EXPECT_EQ(first, nullptr);
    return;
  }
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->get_tag(), c.tag);

  // The prototype is used (named, fields made) between two creations: the
  // second creation is again a distinct default instance.
  Container* prototype = factory->get_prototype(c.tag);
  ASSERT_NE(prototype, nullptr);
  prototype->set_name("USED");
  // Adds every field listed in the class table to the prototype, to show below that these fields
  // do not carry over to new instances.
  if (VESK::Container_proto* table = prototype->get_prototype())
    for (const auto& entry : table->get_id_map()) prototype->add_field(entry.second);
  std::unique_ptr<Container> second(factory->create(c.requested));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second.get(), first.get());
  EXPECT_NE(second.get(), prototype);
  // Of the same class as the first (the background base registered under
  // "BindableNode" clones a plain bindable node: not its own class).
  EXPECT_EQ(typeid(*second), typeid(*first));
  EXPECT_EQ(second->get_name(), "");
  if (VESK::Container_proto* table = second->get_prototype()) {
    for (const auto& entry : table->get_id_map())
      EXPECT_EQ(second->get_field(entry.second), nullptr) << entry.second->get_name();
  }
  // The factory and its prototypes outlive this test, so the name is reset for later rows.
  prototype->set_name("");
}

// A prototype whose members were changed still gives instances with the
// documented defaults: creation does not copy the prototype's values.
TEST(FactoryCreate, NewInstanceKeepsTheDefaultsWhenThePrototypeChanged)
{
  Container_factory* factory = Container_factory::get_instance();
  auto* transform = dynamic_cast<VESK::Transform*>(factory->get_prototype("Transform"));
  auto* choice = dynamic_cast<VESK::Switch*>(factory->get_prototype("Switch"));
  ASSERT_NE(transform, nullptr);
  ASSERT_NE(choice, nullptr);
  transform->set_translation(VESK::Vector3f(1, 2, 3));
  choice->set_which_choice(4);
  std::unique_ptr<Container> made_transform(factory->create("Transform"));
  std::unique_ptr<Container> made_choice(factory->create("Switch"));
  // The shared prototypes are reset before the checks, so a failing ASSERT below cannot leave them
  // changed for other tests.
  transform->set_translation(VESK::Vector3f(0, 0, 0));
  choice->set_which_choice(-1);
  auto* new_transform = dynamic_cast<VESK::Transform*>(made_transform.get());
  auto* new_choice = dynamic_cast<VESK::Switch*>(made_choice.get());
  ASSERT_NE(new_transform, nullptr);
  ASSERT_NE(new_choice, nullptr);
  VESK::Vector3f translation(9, 9, 9);
  // translation starts at 9,9,9, so the check proves the getter overwrote it.
  new_transform->get_translation(translation);
  EXPECT_EQ(translation, VESK::Vector3f(0, 0, 0));
  EXPECT_EQ(new_choice->get_which_choice(), -1);
}

// One row per registered class (add a row as a class is registered), then
// the names that must give nothing.
const Tag_case tag_cases[] = {
  {"Route", "ROUTE", "ROUTE"},
  {"Collision", "Collision", "Collision"},
  {"Group", "veskGroup", "veskGroup"},
  {"GroupWithoutPrefix", "Group", "veskGroup"},
  {"Switch", "Switch", "Switch"},
  {"Transform", "Transform", "Transform"},
  {"WorldInfo", "WorldInfo", "WorldInfo"},
  {"Accumulation", "veskAccumulation", "veskAccumulation"},
  {"AccumulationWithoutPrefix", "Accumulation", "veskAccumulation"},
  {"BindableNode", "BindableNode", "BindableNode"},
  {"Viewpoint", "Viewpoint", "Viewpoint"},
  {"Configuration", "veskConfiguration", "veskConfiguration"},
  {"ConfigurationWithoutPrefix", "Configuration", "veskConfiguration"},
  {"Appearance", "veskAppearance", "veskAppearance"},
  {"AppearanceWithoutPrefix", "Appearance", "veskAppearance"},
  {"Box", "Box", "Box"},
  {"Cone", "Cone", "Cone"},
  {"Cylinder", "Cylinder", "Cylinder"},
  {"Material", "Material", "Material"},
  {"Shape", "veskShape", "veskShape"},
  {"ShapeWithoutPrefix", "Shape", "veskShape"},
  {"Sphere", "Sphere", "Sphere"},
  {"TexGen", "TexGen", "TexGen"},
  {"TextureTransform", "TextureTransform", "TextureTransform"},
  {"DirectionalLight", "DirectionalLight", "DirectionalLight"},
  {"PointLight", "PointLight", "PointLight"},
  {"SpotLight", "SpotLight", "SpotLight"},
  {"Color", "Color", "Color"},
  {"Coordinate", "Coordinate", "Coordinate"},
  {"CoordinateMinkowski", "CoordinateMinkowski", "CoordinateMinkowski"},
  {"CoordinateTransformer", "CoordinateTransformer", "CoordinateTransformer"},
  {"IndexedFaceSet", "veskIndexedFaceSet", "veskIndexedFaceSet"},
  {"IndexedFaceSetWithoutPrefix", "IndexedFaceSet", "veskIndexedFaceSet"},
  {"Normal", "Normal", "Normal"},
  {"TextureCoordinate", "TextureCoordinate", "TextureCoordinate"},
  {"Image", "Image", "Image"},
  {"ImageTexture", "veskImageTexture", "veskImageTexture"},
  {"ImageTextureWithoutPrefix", "ImageTexture", "veskImageTexture"},
  {"ImageSphereEnvironment", "veskImageSphereEnvironment", "veskImageSphereEnvironment"},
  {"SphericalEnvironmentMap", "veskSphericalEnvironmentMap", "veskSphericalEnvironmentMap"},
  {"ColorBackground", "veskColorBackground", "veskColorBackground"},
  {"ImageBackground", "veskImageBackground", "veskImageBackground"},
  {"Background", "Background", "Background"},
  {"Snapshot", "veskSnapshot", "veskSnapshot"},
  {"PositionInterpolator", "veskPositionInterpolator", "veskPositionInterpolator"},
  {"PositionInterpolatorWithoutPrefix", "PositionInterpolator", "veskPositionInterpolator"},
  {"ProximitySensor", "ProximitySensor", "ProximitySensor"},
  {"OrientationInterpolator", "veskOrientationInterpolator", "veskOrientationInterpolator"},
  {"OrientationInterpolatorWithoutPrefix", "OrientationInterpolator", "veskOrientationInterpolator"},
  {"Simulation", "veskSimulation", "veskSimulation"},
  {"SimulationWithoutPrefix", "Simulation", "veskSimulation"},
  {"Vector3fInterpolatorIsNotBuiltIn", "veskVector3fInterpolator", nullptr},
  {"TextureIsNotBuiltIn", "Texture", nullptr},
  {"RouteIsCaseSensitive", "Route", nullptr},
  {"EmptyName", "", nullptr},
  {"UnknownName", "NoSuchNode", nullptr},
  {"PrefixAlone", "vesk", nullptr},
};

// Each row's name becomes the test's suffix, so names must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Factory, FactoryCreateTest, testing::ValuesIn(tag_cases),
                         [](const testing::TestParamInfo<Tag_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(Factory, SingletonRegistersBuiltinsOnFirstUse)
{
  Container_factory* factory = Container_factory::get_instance();
  EXPECT_EQ(Container_factory::get_instance(), factory);
  // The built-ins are present from the first get_instance call, before any test registers a class.
  EXPECT_NE(factory->get_prototype("ROUTE"), nullptr);
}

//! A probe whose tag is chosen per instance, to register test classes.
class Tagged : public vesk_test::Probe_plain {
public:
  Tagged(std::string tag, int generation) : m_tag(std::move(tag)), m_generation(generation) {}
  Container* clone() override { return new Tagged(m_tag, m_generation); }
  const char* get_tag() const override { return m_tag.c_str(); }
  std::string m_tag;
  int m_generation;
};

TEST(Factory, PrefixFallbackAndExactTagFirst)
{
  Container_factory* factory = Container_factory::get_instance();
  // After this registration, both "Probe" and "veskProbe" create a Probe.
  factory->doregister(new vesk_test::Probe(true));
  std::unique_ptr<Container> prefixed(factory->create("Probe"));
  ASSERT_NE(prefixed, nullptr);
  EXPECT_NE(dynamic_cast<vesk_test::Probe*>(prefixed.get()), nullptr);
  std::unique_ptr<Container> direct(factory->create("veskProbe"));
  EXPECT_NE(dynamic_cast<vesk_test::Probe*>(direct.get()), nullptr);

  // With both "Twin" and "veskTwin" registered, "Twin" takes its exact match (generation 1) before
  // any fallback. "veskveskTwin" gives null, since the prefix is only added, never stripped.
  factory->doregister(new Tagged("Twin", 1));
  factory->doregister(new Tagged("veskTwin", 2));
  std::unique_ptr<Container> twin(factory->create("Twin"));
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(static_cast<Tagged*>(twin.get())->m_generation, 1);
  // create hands back a raw pointer here; null means nothing was made, so there is nothing to
  // free.
  EXPECT_EQ(factory->create("veskveskTwin"), nullptr);
}

TEST(Factory, RegisteringTagAgainReplaces)
{
  Container_factory* factory = Container_factory::get_instance();
  factory->doregister(new Tagged("Swap", 1));
  // A second registration under the same tag replaces the first, so creations then come from
  // generation 2.
  factory->doregister(new Tagged("Swap", 2));
  std::unique_ptr<Container> created(factory->create("Swap"));
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(static_cast<Tagged*>(created.get())->m_generation, 2);
}

TEST(Factory, RegistrationBuildsClassTable)
{
  // The class table stays null until registration builds it; this relies on no earlier test
  // registering Probe_collision in this process.
  ASSERT_EQ(vesk_test::Probe_collision::s_prototype, nullptr); // no other test builds it
  Container_factory::get_instance()->doregister(new vesk_test::Probe_collision(true));
  EXPECT_NE(vesk_test::Probe_collision::s_prototype, nullptr);
}

} // namespace
