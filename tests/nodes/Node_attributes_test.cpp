// Attribute reading, fields and bounds of the appearance, material, shape,
// primitive and light nodes: what needs no OpenGL.
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_info.h"
#include "core/Group.h"
#include "core/Scene_graph.h"
#include "core/Transform.h"
#include "nodes/Appearance.h"
#include "nodes/Box.h"
#include "nodes/Cone.h"
#include "nodes/Cylinder.h"
#include "nodes/Directional_light.h"
#include "nodes/Material.h"
#include "nodes/Point_light.h"
#include "nodes/Shape.h"
#include "nodes/Sphere.h"
#include "nodes/Spot_light.h"
#include "nodes/Tex_gen.h"

#include "support/Case_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace VESK;

namespace {

// A vector of name and text pairs rather than a map, so a name may be listed twice and the pairs
// reach the element in the order written.
typedef std::vector<std::pair<std::string, std::string>> Attributes;

//! Hands \p attributes to \p container as the reader would.
void read(Container& container, const Attributes& attributes)
{
  Element elem;
  for (const auto& a : attributes) elem.add_attribute(a.first, a.second);
  // The scene graph is passed as null here; the light test that must see the graph notified calls
  // set_attributes itself with a real Scene_graph.
  container.set_attributes(&elem, nullptr);
}

using vesk_test::Case_name;

} // namespace

// --- Material ---------------------------------------------------------------

TEST(Material, DefaultsAreTheDocumentedValues)
{
  Material m;
  EXPECT_FLOAT_EQ(m.get_ambient_intensity(), 0.2f);
  EXPECT_EQ(m.get_diffuse_color(), Vector3f(0.8f, 0.8f, 0.8f));
  EXPECT_EQ(m.get_specular_color(), Vector3f(0, 0, 0));
  EXPECT_EQ(m.get_emissive_color(), Vector3f(0, 0, 0));
  EXPECT_FLOAT_EQ(m.get_shininess(), 0.2f);
  EXPECT_FLOAT_EQ(m.get_transparency(), 0);
}

// One shininess reading: the attribute text and the value expected back. "3" comes back as 1 but
// "-1" is kept, so reading caps only from above.
struct Shininess_case {
  const char* name;
  const char* text;
  float stored;
};

// Lets gtest print a parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const Shininess_case& c, std::ostream* os) { *os << c.name; }

class MaterialShininess : public testing::TestWithParam<Shininess_case> {};

TEST_P(MaterialShininess, KeepsWhatWasReadExceptAboveOne)
{
  Material m;
  read(m, {{"shininess", GetParam().text}});
  EXPECT_FLOAT_EQ(m.get_shininess(), GetParam().stored);
}

const Shininess_case shininess_cases[] = {
  {"Half", "0.5", 0.5f},
  {"AboveOneIsOne", "3", 1},
  {"NegativeIsKept", "-1", -1},
};

INSTANTIATE_TEST_SUITE_P(Material, MaterialShininess, testing::ValuesIn(shininess_cases),
                         Case_name());

// Besides the values read, this checks that set_attributes removes each attribute it uses from the
// element and leaves unknown ones in place.
TEST(Material, ReadsEveryAttributeAndLeavesOthers)
{
  Material m;
  Element elem;
  elem.add_attribute("ambientIntensity", "0.5");
  elem.add_attribute("diffuseColor", "0.1 0.2 0.3");
  elem.add_attribute("specularColor", "1 0 0");
  elem.add_attribute("emissiveColor", "0 1 0");
  elem.add_attribute("transparency", "0.25");
  elem.add_attribute("unknown", "7");
  m.set_attributes(&elem, nullptr);
  EXPECT_FLOAT_EQ(m.get_ambient_intensity(), 0.5f);
  EXPECT_EQ(m.get_diffuse_color(), Vector3f(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(m.get_specular_color(), Vector3f(1, 0, 0));
  EXPECT_EQ(m.get_emissive_color(), Vector3f(0, 1, 0));
  EXPECT_FLOAT_EQ(m.get_transparency(), 0.25f);
  // Exactly one string attribute must be left, and it must be "unknown": the five material
  // attributes were all consumed.
  ASSERT_NE(elem.str_attrs_begin(), elem.str_attrs_end());
  EXPECT_EQ(elem.get_name(elem.str_attrs_begin()), "unknown");
  EXPECT_EQ(std::next(elem.str_attrs_begin()), elem.str_attrs_end());
}

TEST(Material, ChangedAtConstructionAndByRoutedFieldsOnly)
{
  Material m;
  // is_changed reports the flag and clears it, so the first call after construction is true and
  // the very next one false.
  EXPECT_TRUE(m.is_changed());
  EXPECT_FALSE(m.is_changed());
  m.set_diffuse_color(1, 0, 0);  // a setter does not mark the material
  EXPECT_FALSE(m.is_changed());
  // Cascading the field stands in for a route delivering a value; that, unlike the setter above,
  // marks the material changed.
  m.add_field("transparency")->cascade();
  EXPECT_TRUE(m.is_changed());
  EXPECT_FALSE(m.is_changed());
}

// --- Appearance -------------------------------------------------------------

struct Poly_case {
  // The attribute name and its quoted text, with the poly mode and shade model expected after
  // reading; the mode not under test keeps its default.
  const char* name;
  const char* attribute;
  const char* text;
  Gfx::Poly_mode poly_mode;
  Gfx::Shade_model shade_model;
};

void PrintTo(const Poly_case& c, std::ostream* os) { *os << c.name; }

class AppearanceText : public testing::TestWithParam<Poly_case> {};

TEST_P(AppearanceText, SelectsModesAndMarksThem)
{
  Appearance a;
  read(a, {{GetParam().attribute, GetParam().text}});
  EXPECT_EQ(a.get_poly_mode(), GetParam().poly_mode);
  EXPECT_EQ(a.get_shade_model(), GetParam().shade_model);
  // The element expected to be flagged: SHADE_MODEL for veskShadeModel, POLY_MODE for the fill
  // mode. Both the override and the inherit masks must hold exactly that one bit.
  const Gfx::Element e = std::string(GetParam().attribute) == "veskShadeModel" ?
                         Gfx::SHADE_MODEL : Gfx::POLY_MODE;
  EXPECT_EQ(a.get_override(), Gfx::bit(e));
  EXPECT_EQ(a.get_inherit(), Gfx::bit(e));
}

const Poly_case poly_cases[] = {
  // The texts as the reader hands them over: strings with their quotes.
  {"Point", "veskPolyFillMode", "\"point\"", Gfx::PM_POINT, Gfx::SM_SMOOTH},
  {"Line", "veskPolyFillMode", "\"line\"", Gfx::PM_LINE, Gfx::SM_SMOOTH},
  {"LinesIsFill", "veskPolyFillMode", "\"lines\"", Gfx::PM_FILL, Gfx::SM_SMOOTH},
  {"Flat", "veskShadeModel", "\"flat\"", Gfx::PM_FILL, Gfx::SM_FLAT},
  {"OtherShadeIsSmooth", "veskShadeModel", "\"FLAT\"", Gfx::PM_FILL, Gfx::SM_SMOOTH},
};

INSTANTIATE_TEST_SUITE_P(Appearance, AppearanceText, testing::ValuesIn(poly_cases),
                         Case_name());

TEST(Appearance, FreshAppearanceSetsNothing)
{
  Appearance a;
  EXPECT_EQ(a.get_override(), 0u);
  EXPECT_EQ(a.get_inherit(), 0u);
  EXPECT_EQ(a.get_src_blend_func(), Gfx::SBF_ONE);
  EXPECT_EQ(a.get_dst_blend_func(), Gfx::DBF_ZERO);
  EXPECT_EQ(a.get_material(), nullptr);
  EXPECT_FALSE(a.is_transparent());
}

// In the first block the material also becomes the back material and the element is emptied; in
// the second a back material set beforehand is kept.
TEST(Appearance, MaterialAttributeSetsBothFacesUnlessBackIsSet)
{
  Material front, back;
  {
    Appearance a;
    Element elem;
    elem.add_attribute("material", &front);
    a.set_attributes(&elem, nullptr);
    EXPECT_EQ(a.get_material(), &front);
    EXPECT_EQ(a.get_back_material(), &front);
    EXPECT_TRUE(elem.empty());
  }
  {
    Appearance a;
    a.set_back_material(&back);
    Element elem;
    elem.add_attribute("material", &front);
    a.set_attributes(&elem, nullptr);
    EXPECT_EQ(a.get_material(), &front);
    EXPECT_EQ(a.get_back_material(), &back);
  }
}

// A node of the wrong class under a known name is still taken out of the element, but nothing is
// assigned from it.
TEST(Appearance, NodeOfAnotherClassIsConsumedAndIgnored)
{
  Appearance a;
  Box box;
  Element elem;
  elem.add_attribute("material", &box);
  elem.add_attribute("textureTransform", &box);
  a.set_attributes(&elem, nullptr);
  EXPECT_EQ(a.get_material(), nullptr);
  EXPECT_TRUE(elem.empty());
}

// Transparent once there is a material and either the source blend factor is SRC_ALPHA or the
// material's transparency is non-zero; with SBF_ONE and transparency 0 it is opaque again.
TEST(Appearance, TransparentByMaterialOrBlendFactors)
{
  Material m;
  Appearance a;
  a.set_src_blend_func(Gfx::SBF_SRC_ALPHA);
  EXPECT_FALSE(a.is_transparent()) << "without a material";
  a.set_material(&m);
  EXPECT_TRUE(a.is_transparent());
  a.set_src_blend_func(Gfx::SBF_ONE);
  EXPECT_FALSE(a.is_transparent());
  m.set_transparency(0.5f);
  EXPECT_TRUE(a.is_transparent());
}

TEST(Appearance, RoutedMaterialIsApplied)
{
  Material m;
  Appearance a;
  Field* field = a.add_field("material");
  ASSERT_NE(field, nullptr);
  // Deliver the material as a route would: through a connected field.
  Appearance source;
  source.set_material(&m);
  Field* from = source.add_field("material");
  from->connect(field);
  from->cascade();
  // The connected field carried the source's material across, and receiving it through the field
  // also flags MATERIAL as overridden.
  EXPECT_EQ(a.get_material(), &m);
  EXPECT_TRUE(a.is_overridden(Gfx::MATERIAL));
}

// --- Shape ------------------------------------------------------------------

TEST(Shape, ReadsItsAttributes)
{
  Appearance appearance;
  Box box;
  Shape shape;
  Element elem;
  elem.add_attribute("veskVisible", "FALSE");
  elem.add_attribute("veskVisible", "TRUE");  // a later true does not show it again
  elem.add_attribute("veskBackgroundObject", "TRUE");
  elem.add_attribute("appearance", &appearance);
  elem.add_attribute("geometry", &box);
  // All five attributes, the duplicate veskVisible included, are consumed; the element must be
  // empty afterwards.
  shape.set_attributes(&elem, nullptr);
  EXPECT_FALSE(shape.is_visible());
  EXPECT_TRUE(shape.is_background_object());
  EXPECT_EQ(shape.get_appearance(), &appearance);
  EXPECT_EQ(shape.get_geometry(), &box);
  EXPECT_TRUE(elem.empty());
}

// The appearance and geometry nodes are swapped, so each slot gets a node of the wrong class and
// stays null.
TEST(Shape, WrongClassesGiveNone)
{
  Appearance appearance;
  Box box;
  Shape shape;
  Element elem;
  elem.add_attribute("appearance", &box);
  elem.add_attribute("geometry", &appearance);
  shape.set_attributes(&elem, nullptr);
  EXPECT_EQ(shape.get_appearance(), nullptr);
  EXPECT_EQ(shape.get_geometry(), nullptr);
}

TEST(Shape, InvisibleShapeHasNoBoundAndGetsItBackWhenShown)
{
  Box box;
  box.set_size(Vector3f(2, 4, 4));
  Shape shape;
  shape.set_geometry(&box);
  // Box 2 by 4 by 4: half of the diagonal is sqrt(1 + 4 + 4) = 3.
  EXPECT_FLOAT_EQ(shape.get_sphere_bound().get_radius(), 3);
  read(shape, {{"veskVisible", "FALSE"}});
  // Hiding the shape makes its bound empty: the first calculate reports a change to radius 0, the
  // second finds nothing new and returns false.
  EXPECT_TRUE(shape.calculate_sphere_bound());
  EXPECT_FLOAT_EQ(shape.get_sphere_bound().get_radius(), 0);
  EXPECT_FALSE(shape.calculate_sphere_bound());
  // Shown again through its field, as a route would.
  Field* visible = shape.add_field("veskVisible");
  ASSERT_NE(visible, nullptr);
  // The setter alone is not relied on; the cascade is what marks the bound dirty, and the next
  // calculation restores radius 3.
  shape.set_visible(true);
  visible->cascade();
  EXPECT_TRUE(shape.is_sphere_bound_dirty());
  EXPECT_TRUE(shape.calculate_sphere_bound());
  EXPECT_FLOAT_EQ(shape.get_sphere_bound().get_radius(), 3);
}

// A geometry's change reaches the bounds of the groups above every shape
// that holds it, through a setter or a routed field.
TEST(Shape, GeometryChangeReachesTheGroupsAbove)
{
  Box box;
  box.set_size(Vector3f(2, 2, 2));
  Shape a, b;
  a.set_geometry(&box);
  b.set_geometry(&box);
  Transform moved;
  moved.set_translation(10, 0, 0);
  moved.add_child(&b);
  Group root;
  root.add_child(&a);
  root.add_child(&moved);
  // Box 2 by 2 by 2 has radius sqrt(3); one copy sits at the origin and one at x = 10, so the
  // root's bound has centre (5, 0, 0) and radius 5 + sqrt(3).
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_radius(), 5 + std::sqrt(3.0f));

  box.set_size(Vector3f(4, 4, 4));
  EXPECT_TRUE(root.is_sphere_bound_dirty());
  // Resizing the shared box reaches both shapes and dirties the root: 5 + 2 * sqrt(3).
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_radius(), 5 + 2 * std::sqrt(3.0f));

  Sphere sphere;
  Field* radius = sphere.add_field("radius");
  ASSERT_NE(radius, nullptr);
  a.set_geometry(&sphere);
  b.set_geometry(&sphere);
  // The default sphere has radius 1, so the root becomes 5 + 1 = 6; after the routed radius of 3
  // it becomes 5 + 3 = 8.
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_radius(), 6);
  sphere.set_radius(3);
  radius->cascade();
  EXPECT_FLOAT_EQ(root.get_sphere_bound().get_radius(), 8);
  box.set_size(Vector3f(50, 50, 50));  // no longer held: changes nothing
  // The box is no longer referenced by either shape, so its change leaves the root clean.
  EXPECT_FALSE(root.is_sphere_bound_dirty());
}

TEST(Shape, GeometryDestroyedFirstLeavesTheShapeWithout)
{
  Shape shape;
  {
    Box box;
    shape.set_geometry(&box);
    // A default box is 2 on each side, hence radius sqrt(3).
    EXPECT_FLOAT_EQ(shape.get_sphere_bound().get_radius(), std::sqrt(3.0f));
  }
  // When the box goes out of scope the shape no longer refers to it and must recompute its bound.
  EXPECT_EQ(shape.get_geometry(), nullptr);
  EXPECT_TRUE(shape.is_sphere_bound_dirty());
  // A shape destroyed first leaves the geometry's list as well.
  Box box;
  {
    Shape holder;
    holder.set_geometry(&box);
  }
  box.set_size(Vector3f(1, 1, 1));  // reaches no freed shape
}

// --- Primitives -------------------------------------------------------------

struct Bound_case {
  // make creates a fresh geometry of the class under test; the test owns it through a unique_ptr.
  // attributes are read into it before the bound is asked for.
  const char* name;
  std::function<Geometry*()> make;
  Attributes attributes;
  Vector3f center;
  float radius;
};

void PrintTo(const Bound_case& c, std::ostream* os) { *os << c.name; }

class PrimitiveBound : public testing::TestWithParam<Bound_case> {};

TEST_P(PrimitiveBound, FollowsTheDimensionsOverAnyBbox)
{
  std::unique_ptr<Geometry> g(GetParam().make());
  read(*g, GetParam().attributes);
  bool changed = false;
  // A newly read geometry is dirty, so the first request recomputes and reports changed as true.
  const Sphere_bound* bound = g->get_sphere_bound(changed);
  EXPECT_TRUE(changed);
  EXPECT_NEAR(bound->get_center()[0], GetParam().center[0], 1e-5);
  EXPECT_NEAR(bound->get_center()[1], GetParam().center[1], 1e-5);
  EXPECT_NEAR(bound->get_center()[2], GetParam().center[2], 1e-5);
  EXPECT_NEAR(bound->get_radius(), GetParam().radius, 1e-5);
  EXPECT_FALSE(g->has_color());
}

// Box radii are half of the diagonal; bboxSize on the box and bboxCenter on the sphere are read
// but leave the computed bound alone.
const Bound_case bound_cases[] = {
  {"BoxDefault", [] { return new Box; }, {}, Vector3f(0, 0, 0), std::sqrt(3.0f)},
  {"BoxEmpty", [] { return new Box; }, {{"size", "0 0 0"}}, Vector3f(0, 0, 0), 0},
  {"Box244", [] { return new Box; }, {{"size", "2 4 4"}}, Vector3f(0, 0, 0), 3},
  {"BoxBboxReplaced", [] { return new Box; }, {{"bboxSize", "10 10 10"}},
   Vector3f(0, 0, 0), std::sqrt(3.0f)},
  // Through the apex (0, 1, 0) and the rim at y = -1: c = (4 + 1) / 4.
  {"ConeDefault", [] { return new Cone; }, {}, Vector3f(0, 1 - 1.25f, 0), 1.25f},
  {"ConeWide", [] { return new Cone; }, {{"bottomRadius", "3"}, {"height", "2"}},
   Vector3f(0, 1 - 3.25f, 0), 3.25f},
  {"ConeFlat", [] { return new Cone; }, {{"height", "0"}}, Vector3f(0, 0, 0), 1},
  {"CylinderDefault", [] { return new Cylinder; }, {}, Vector3f(0, 0, 0), std::sqrt(2.0f)},
  {"CylinderRead", [] { return new Cylinder; }, {{"radius", "3"}, {"height", "8"}},
   Vector3f(0, 0, 0), 5},
  {"SphereDefault", [] { return new Sphere; }, {}, Vector3f(0, 0, 0), 1},
  {"SphereRead", [] { return new Sphere; }, {{"center", "1 2 3"}, {"radius", "4"},
   {"bboxCenter", "9 9 9"}}, Vector3f(1, 2, 3), 4},
};

INSTANTIATE_TEST_SUITE_P(Primitive, PrimitiveBound, testing::ValuesIn(bound_cases),
                         Case_name());

TEST(Primitive, ResizingFieldsAreReachedByTheirNames)
{
  Cone cone;
  read(cone, {{"bottomRadius", "3"}, {"slices", "8"}, {"side", "FALSE"}});
  EXPECT_FLOAT_EQ(cone.get_bottom_radius(), 3);
  EXPECT_EQ(cone.get_slices(), 8);
  EXPECT_FALSE(cone.is_side_visible());
  EXPECT_TRUE(cone.is_bottom_visible());
  // The field is registered as bottom_radius, while bottomRadius is only the attribute name used
  // for reading.
  EXPECT_NE(cone.get_field_info("bottom_radius"), nullptr);
  EXPECT_EQ(cone.get_field_info("bottomRadius"), nullptr);

  Cylinder cylinder;
  read(cylinder, {{"top", "FALSE"}, {"bottom", "TRUE"}, {"stacks", "4"}});
  EXPECT_FALSE(cylinder.is_top_visible());
  EXPECT_TRUE(cylinder.is_bottom_visible());
  EXPECT_EQ(cylinder.get_stacks(), 4);

  Sphere sphere;
  read(sphere, {{"slices", "8"}, {"stacks", "32"}});
  EXPECT_EQ(sphere.get_slices(), 8u);
  EXPECT_EQ(sphere.get_stacks(), 32u);
}

TEST(Primitive, RoutedBoxSizeMarksTheBound)
{
  Box box;
  Field* size = box.add_field("size");
  ASSERT_NE(size, nullptr);
  box.set_size(Vector3f(2, 4, 4));
  size->cascade();
  bool changed = false;
  EXPECT_FLOAT_EQ(box.get_sphere_bound(changed)->get_radius(), 3);
}

// --- Lights -----------------------------------------------------------------

TEST(SpotLight, KeepsDegreesAndCapsTheCutOff)
{
  Spot_light light;
  read(light, {{"cutOffAngle", "2.0"}});
  // A cut-off of 2.0 radians is capped at a right angle, which is pi / 2 in radians.
  EXPECT_NEAR(light.get_cutoff_angle(), 90 * 3.14159265 / 180, 1e-5);
  Spot_light narrow;
  read(narrow, {{"beamWidth", "0.5"}, {"cutOffAngle", "0.7854"}});
  // beamWidth 0.5 rad is about 28.65 degrees and the cut-off 0.7854 rad is 45 degrees; the
  // exponent is 128 * (1 - 28.65 / 45), about 46.5.
  EXPECT_NEAR(narrow.get_exponent(), 128 * (1 - 28.6479 / 45.0), 0.05);
  Spot_light defaults;
  // With default attributes the exponent is 0 and the beam width is pi / 2.
  EXPECT_FLOAT_EQ(defaults.get_exponent(), 0);
  EXPECT_NEAR(defaults.get_beam_width(), 3.14159265 / 2, 1e-6);
}

TEST(Light, ReadsCommonAttributes)
{
  Point_light light;
  read(light, {{"on", "FALSE"}, {"color", "1 0.5 0"}, {"intensity", "0.25"},
               {"ambientIntensity", "0.5"}, {"location", "1 2 3"},
               {"direction", "0 1 0"}, {"attenuation", "0 1 0"}});
  EXPECT_FALSE(light.get_on());
  EXPECT_EQ(light.get_color(), Vector3f(1, 0.5f, 0));
  EXPECT_FLOAT_EQ(light.get_intensity(), 0.25f);
  EXPECT_FLOAT_EQ(light.get_ambient_intensity(), 0.5f);
  EXPECT_EQ(light.get_location(), Vector3f(1, 2, 3));
  EXPECT_EQ(light.get_attenuation(), Vector3f(0, 1, 0));
  EXPECT_STREQ(light.get_tag(), "PointLight");
  // Even a point light answers for the lower-case cutoffangle field as well as for on.
  EXPECT_NE(light.get_field_info("cutoffangle"), nullptr);
  EXPECT_NE(light.get_field_info("on"), nullptr);

  Directional_light sun;
  read(sun, {{"direction", "0 -1 0"}});
  EXPECT_EQ(sun.get_direction(), Vector3f(0, -1, 0));
  // Directional lights start switched on when "on" is not read.
  EXPECT_TRUE(sun.get_on());
}

// Every light class, even with an empty element, sets the graph's has-lights flag while reading
// attributes.
TEST(Light, ReadingAnyLightTellsTheSceneGraph)
{
  for (auto make : {std::function<Light*()>([] { return new Directional_light; }),
                    std::function<Light*()>([] { return new Spot_light; }),
                    std::function<Light*()>([] { return new Point_light; })}) {
    std::unique_ptr<Light> light(make());
    Scene_graph graph;
    EXPECT_FALSE(graph.does_have_lights());
    Element elem;
    light->set_attributes(&elem, &graph);
    EXPECT_TRUE(graph.does_have_lights()) << light->get_tag();
  }
}

// --- Geometry ---------------------------------------------------------------

namespace {

//! A geometry that keeps whatever bound it was given.
class Preset_geometry : public Geometry {
public:
  Container* clone() override { return new Preset_geometry; }
  const char* get_tag() const override { return "TestPresetGeometry"; }
  void draw(Draw_action*) override {}
  void isect(Isect_action*) override {}
  bool calculate_sphere_bound() override { m_dirty_sphere_bound = false; return false; }
  bool has_color() override { return false; }
};

} // namespace

TEST(Geometry, BboxSizeGivesTheWholeDiagonalAsRadius)
{
  Preset_geometry g;
  read(g, {{"bboxCenter", "1 2 3"}});
  // Reading bboxCenter alone leaves the bound unpreset; the centre it read survives into the
  // second read below.
  EXPECT_FALSE(g.is_bound_preset()) << "a centre alone presets nothing";
  read(g, {{"bboxSize", "2 2 2"}});
  EXPECT_TRUE(g.is_bound_preset());
  bool changed = false;
  const Sphere_bound* bound = g.get_sphere_bound(changed);
  EXPECT_TRUE(changed) << "asked while dirty";
  // The preset radius is the whole diagonal of the 2 by 2 by 2 box, sqrt(4 + 4 + 4) = sqrt(12),
  // about 3.46, not half of it.
  EXPECT_NEAR(bound->get_radius(), std::sqrt(12.0f), 1e-5);
  EXPECT_EQ(bound->get_center(), Vector3f(1, 2, 3));
  // Asked a second time with nothing new, the bound reports no change.
  g.get_sphere_bound(changed);
  EXPECT_FALSE(changed);
}
