// Transform: the matrix built from its components, attributes, fields,
// bounds and the recovery of components from a matrix.

#include "core/Cull_context.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_info.h"
#include "core/Transform.h"
#include "tests/core/Test_nodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using VESK::Matrix4f;
using VESK::Transform;
using VESK::Vector3f;

// The float nearest pi/2, a quarter turn in radians; since it is not exact, rotated points are
// compared within a tolerance rather than exactly.
const float s_quarter_turn = 1.5707964f;

// Maps p as a point, so the matrix's translation applies as well as its linear part; p itself is
// left unchanged.
Vector3f apply(const Matrix4f& m, const Vector3f& p)
{
  Vector3f q;
  q.xform_pt(p, m);
  return q;
}

// Each failing component is reported with its index, so the message names the axis that differs.
void expect_near(const Vector3f& got, const Vector3f& want, float tolerance = 1e-5f)
{
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "component " << i;
}

// One point case: setup configures a default Transform, and the matrix built from it must map in
// to out.
struct Point_case {
  const char* name;
  std::function<void(Transform&)> setup;
  Vector3f in, out;
};

// gtest prints a parameter through PrintTo; printing only the name keeps the std::function out of
// failure messages.
void PrintTo(const Point_case& c, std::ostream* os) { *os << c.name; }

class TransformPointTest : public testing::TestWithParam<Point_case> {};

TEST_P(TransformPointTest, MapsThePoint)
{
  // Each case starts from a fresh Transform, so only the components set in setup shape the matrix.
  Transform t;
  GetParam().setup(t);
  expect_near(apply(t.get_matrix(), GetParam().in), GetParam().out);
}

// Worked: ScaleThenRotateThenTranslate scales (1,0,0) to (2,0,0), turns it about z to (0,2,0),
// then moves it to (0,2,5). In ScaleIsAboutTheOriginNotTheCentre the centre (1,0,0) still maps to
// (2,0,0). A zero rotation axis leaves only the translation, so (0,1,0) goes to (1,1,0).
const Point_case point_cases[] = {
  { "TranslationMovesTheOrigin", [](Transform& t) { t.set_translation(1, 2, 3); },
    Vector3f(0, 0, 0), Vector3f(1, 2, 3) },
  { "RotationAboutTheCentreKeepsTheCentre",
    [](Transform& t) { t.set_center(1, 0, 0); t.set_rotation(0, 0, 1, s_quarter_turn); },
    Vector3f(1, 0, 0), Vector3f(1, 0, 0) },
  { "RotationAboutTheCentreMovesTheOrigin",
    [](Transform& t) { t.set_center(1, 0, 0); t.set_rotation(0, 0, 1, s_quarter_turn); },
    Vector3f(0, 0, 0), Vector3f(1, -1, 0) },
  { "ScaleIsAboutTheOriginNotTheCentre",
    [](Transform& t) { t.set_scale(2, 2, 2); t.set_center(1, 0, 0); },
    Vector3f(1, 0, 0), Vector3f(2, 0, 0) },
  { "ScaleThenRotateThenTranslate",
    [](Transform& t) { t.set_scale(2, 1, 1); t.set_rotation(0, 0, 1, s_quarter_turn);
                       t.set_translation(0, 0, 5); },
    Vector3f(1, 0, 0), Vector3f(0, 2, 5) },
  { "ScaleOrientationHasNoEffect",
    [](Transform& t) { t.set_scale(2, 3, 4); t.set_scale_orientation(1, 0, 0, 0.7f); },
    Vector3f(1, 1, 1), Vector3f(2, 3, 4) },
  { "ZeroAxisRotatesNothing",
    [](Transform& t) { t.set_rotation(0, 0, 0, s_quarter_turn); t.set_translation(1, 0, 0); },
    Vector3f(0, 1, 0), Vector3f(1, 1, 0) },
};

// Names each instance after its case, e.g.
// Transform/TransformPointTest.MapsThePoint/ZeroAxisRotatesNothing; the names must stay valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(Transform, TransformPointTest, testing::ValuesIn(point_cases),
                         [](const testing::TestParamInfo<Point_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(Transform, TranslationAloneGivesTheIdentityWithTranslation)
{
  Transform t;
  t.set_translation(1, 2, 3);
  // Column-major order, as OpenGL uses: the translation fills elements 12 to 14 and the rest is
  // the identity, exactly, with no rounding.
  const float want[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1 };
  for (int i = 0; i < 16; ++i) EXPECT_EQ(t.get_matrix()[i], want[i]) << i;
}

TEST(Transform, AttributesSetComponentsAndThePresetBound)
{
  Transform t;
  VESK::Element elem;
  elem.add_attribute("translation", "1 2 0");
  elem.add_attribute("rotation", "0 0 0 1");
  elem.add_attribute("scale", "2 2 2");
  elem.add_attribute("scaleOrientation", "0 2 0 0.5");
  elem.add_attribute("center", "0 0 1");
  elem.add_attribute("bboxCenter", "1 1 1");
  elem.add_attribute("bboxSize", "2 2 2");
  t.set_attributes(&elem, nullptr);
  // Every attribute given is consumed, the bbox pair included, so none is left on the element.
  EXPECT_TRUE(elem.empty());
  Vector3f v;
  t.get_translation(v);
  expect_near(v, Vector3f(1, 2, 0));
  // The zero axis from "rotation" comes back unnormalised, and its angle of 1 comes back as
  // written.
  VESK::Rotation r;
  t.get_rotation(r);
  expect_near(r.get_axis(), Vector3f(0, 0, 0));  // a zero axis is kept
  EXPECT_FLOAT_EQ(r.get_angle(), 1.0f);
  t.get_scale_orientation(r);
  // Unlike the zero rotation axis, the scaleOrientation axis (0 2 0) is normalised to (0 1 0).
  expect_near(r.get_axis(), Vector3f(0, 1, 0));
  t.get_center(v);
  expect_near(v, Vector3f(0, 0, 1));
  // The preset bound counts as computed, so reading it does not recompute it from the children.
  EXPECT_FALSE(t.is_sphere_bound_dirty());
  // The radius is the length of the whole size vector.
  EXPECT_NEAR(t.get_sphere_bound().get_radius(), std::sqrt(12.0f), 1e-5f);
}

// A preset bound stands for the children until something below changes,
// however deep.
TEST(Transform, PresetBoundHoldsUntilSomethingBelowChanges)
{
  vesk_test::Visit_log log;
  vesk_test::Test_node leaf("leaf", &log);
  // The leaf's own sphere is centred at (1,0,0) with radius 1, far smaller than the preset bound.
  leaf.set_bound(Vector3f(1, 0, 0), 1);
  VESK::Group inner;
  inner.add_child(&leaf);
  Transform t;
  t.add_child(&inner);
  VESK::Element elem;
  elem.add_attribute("bboxCenter", "0 0 0");
  elem.add_attribute("bboxSize", "20 0 0");
  t.set_attributes(&elem, nullptr);
  // The preset radius is the length of (20,0,0), and the leaf's sphere plays no part.
  EXPECT_FLOAT_EQ(t.get_sphere_bound().get_radius(), 20.0f);
  // The change two levels below drops the preset bound: the next query gives the leaf's new sphere
  // through the identity matrix, centre (2,0,0) and radius 1.
  leaf.set_bound(Vector3f(2, 0, 0), 1);
  expect_near(t.get_sphere_bound().get_center(), Vector3f(2, 0, 0));
  EXPECT_FLOAT_EQ(t.get_sphere_bound().get_radius(), 1.0f);
}

TEST(Transform, RotationAttributeAxisIsNormalised)
{
  Transform t;
  VESK::Element elem;
  // The axis (0,0,2) comes back as (0,0,1).
  elem.add_attribute("rotation", "0 0 2 1.5");
  t.set_attributes(&elem, nullptr);
  VESK::Rotation r;
  t.get_rotation(r);
  expect_near(r.get_axis(), Vector3f(0, 0, 1));
}

// Fixture: a Transform with a single child whose sphere bound is centred at (1,0,0) with radius 1,
// set before the child is added.
class TransformBoundTest : public testing::Test {
protected:
  void SetUp() override
  {
    child.set_bound(Vector3f(1, 0, 0), 1);
    t.add_child(&child);
  }
  vesk_test::Visit_log log;
  vesk_test::Test_node child{ "child", &log };
  Transform t;
};

TEST_F(TransformBoundTest, BoundIsTheChildrenSphereMappedByTheMatrix)
{
  t.set_translation(0, 5, 0);
  t.set_scale(1, 3, 2);
  const VESK::Sphere_bound& b = t.get_sphere_bound();
  // Worked: the child's centre (1,0,0), scaled by (1,3,2) and moved by (0,5,0), gives (1,5,0); the
  // radius 1 is multiplied by the largest scale factor, 3.
  expect_near(b.get_center(), Vector3f(1, 5, 0));
  EXPECT_FLOAT_EQ(b.get_radius(), 3.0f);
}

TEST_F(TransformBoundTest, ConnectedTranslationMarksTheBoundSetterDoesNot)
{
  // The first calculation reports true because the bound starts dirty; after it, the bound is
  // clean.
  ASSERT_TRUE(t.calculate_sphere_bound());
  // A setter rebuilds the matrix but leaves the bound alone.
  t.set_translation(0, 2, 0);
  // Element 13 holds the y translation in column-major order.
  EXPECT_EQ(t.get_matrix()[13], 2.0f);
  EXPECT_FALSE(t.calculate_sphere_bound());
  // The centre is still (1,0,0), not (1,2,0).
  expect_near(t.get_sphere_bound().get_center(), Vector3f(1, 0, 0));

  // A value arriving through a connection marks it.
  Transform source;
  VESK::Field* from = source.add_field("translation");
  VESK::Field* to = t.add_field("translation");
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  // Connects source's translation field to t's, so a cascade from source delivers its value to t
  // through the field.
  from->connect(to);
  source.set_translation(0, 7, 0);
  from->cascade();
  EXPECT_TRUE(t.is_sphere_bound_dirty());
  // Reading the bound recomputes it with translation (0,7,0), giving (1,7,0), and clears the dirty
  // flag.
  expect_near(t.get_sphere_bound().get_center(), Vector3f(1, 7, 0));
  EXPECT_FALSE(t.is_sphere_bound_dirty());
}

TEST_F(TransformBoundTest, ChildChangeIsMappedByTheMatrix)
{
  t.set_translation(0, 5, 0);
  ASSERT_TRUE(t.calculate_sphere_bound());
  // A second calculation with nothing changed returns false.
  EXPECT_FALSE(t.calculate_sphere_bound());
  child.set_bound(Vector3f(2, 0, 0), 1);
  EXPECT_TRUE(t.is_sphere_bound_dirty());
  // The child's new centre (2,0,0) plus the translation (0,5,0).
  expect_near(t.get_sphere_bound().get_center(), Vector3f(2, 5, 0));
}

TEST_F(TransformBoundTest, InvisibleTransformStillPushesAndPopsAndHasNoBound)
{
  t.set_translation(3, 0, 0);
  ASSERT_TRUE(t.calculate_sphere_bound());
  t.set_visible(false);
  VESK::Cull_context collector(nullptr, nullptr);
  Matrix4f outer;
  // The enclosing matrix moves by 1 along z, so element 14 shows whether cull restores it.
  outer.make_trans(0, 0, 1);
  collector.push_matrix(outer);
  t.cull(collector);
  EXPECT_TRUE(collector.get_shapes().empty());
  Matrix4f current;
  collector.get_current_matrix(current);
  EXPECT_EQ(current[14], 1.0f);  // popped back to the enclosing matrix
  // Hiding the node marks its bound dirty, so the next calculation does work and yields a radius
  // of 0.
  EXPECT_TRUE(t.calculate_sphere_bound());
  EXPECT_EQ(t.get_sphere_bound().get_radius(), 0.0f);
}

TEST_F(TransformBoundTest, MirroringScaleKeepsThePositiveRadius)
{
  t.set_scale(-2, -2, -2);
  // The radius 1 is scaled by the absolute value of -2, not by -2.
  EXPECT_FLOAT_EQ(t.get_sphere_bound().get_radius(), 2.0f);
}

TEST(Transform, ResetFieldRestoresTheDefaults)
{
  Transform t;
  t.set_translation(1, 2, 3);
  t.set_scale(2, 2, 2);
  t.set_rotation(1, 0, 0, 1);
  t.set_center(1, 1, 1);
  VESK::Field* reset = t.add_field("reset");
  ASSERT_NE(reset, nullptr);
  // Cascading the reset field puts every component back to its default, the centre included.
  reset->cascade();
  // i % 5 == 0 picks elements 0, 5, 10 and 15, the diagonal, so the matrix must be exactly the
  // identity.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(t.get_matrix()[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
}

TEST(Transform, ComponentsAreRecoveredFromAMatrixGivenDirectly)
{
  Transform source;
  source.set_translation(1, -2, 3);
  source.set_rotation(1, 2, 3, 1.0f);
  source.set_scale(2, 3, 4);
  const Matrix4f m = source.get_matrix();

  Transform t;
  // set_matrix splits m back into translation, scale and rotation, which the getters below read.
  t.set_matrix(m);
  Vector3f v;
  t.get_translation(v);
  expect_near(v, Vector3f(1, -2, 3));
  t.get_scale(v);
  expect_near(v, Vector3f(2, 3, 4));
  VESK::Rotation r;
  t.get_rotation(r);
  Vector3f axis(1, 2, 3);
  // The recovered axis is unit length, (1,2,3) divided by sqrt(14).
  axis.normalize();
  expect_near(r.get_axis(), axis);
  EXPECT_NEAR(r.get_angle(), 1.0f, 1e-5f);
  // Rebuilt from the recovered components, the matrix is the one given.
  t.set_center(0, 0, 0);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(t.get_matrix()[i], m[i], 1e-5f) << i;
}

TEST(Transform, FieldIdsAndTypes)
{
  Transform t;
  const struct { const char* name; unsigned id, type; } fields[] = {
    { "center", 7, 7 }, { "translation", 3, 7 }, { "rotation", 4, 10 }, { "scale", 5, 7 },
    { "reset", 8, 1 }, { "veskVisible", 1, 1 } };
  // ASSERT_NE returns from the test at the first missing field, so the id checks never read a null
  // info.
  for (const auto& f : fields) {
    VESK::Field_info* info = t.get_field_info(f.name);
    ASSERT_NE(info, nullptr) << f.name;
    EXPECT_EQ(info->get_id(), f.id) << f.name;
    EXPECT_EQ(info->get_type_id(), f.type) << f.name;
  }
  EXPECT_EQ(t.get_field_info("scaleOrientation"), nullptr);  // attribute only
}

} // namespace
