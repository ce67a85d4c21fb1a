// Drawing of shapes, appearances, materials and primitives, read back from
// the frame buffer of a real window.
#include "core/Camera_interface.h"
#include "core/Context.h"
#include "core/Cull_context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Texture_interface.h"
#include "core/Group.h"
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
#include "nodes/Tex_gen.h"
#include "nodes/Spot_light.h"
#include "support/Case_name.h"
#include "support/Gl_test.h"
#include "support/Jpeg_file.h"
#include "tests/nodes/Scene_gl_test.h"
#include "tests/nodes/Context_gl_test.h"

#include <GL/gl.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace VESK;
using vesk_test::color_near;

namespace {

using vesk_test::Case_name;

//! The eye of the frame collector, for the second-pass sort.
class Test_camera : public Camera_interface {
public:
  // The eye sits at z = 10, so the collector's second-pass sort measures distance from the +z
  // side: a shape translated to z = -3 counts as farther away than one at z = 0.
  Vector3f get_position() const override { return Vector3f(0, 0, 10); }
};

//! A unit quad in the z = 0 plane with a colour of its own at each vertex.
class Colored_quad : public Geometry {
public:
  // The quad spans x from x0 to x1 and y from -1 to 1; the tests build it with (-1.5, -0.5), a
  // strip one unit wide that the scene point (-1, 0) falls inside.
  Colored_quad(float x0, float x1) : m_x0(x0), m_x1(x1) {}
  Container* clone() override { return new Colored_quad(m_x0, m_x1); }
  const char* get_tag() const override { return "TestColoredQuad"; }
  // Drawing sends the red vertex colour, while intersection sends none, so a selection colour set
  // before isect is not overwritten by the quad.
  void draw(Draw_action*) override { quad(true); }
  void isect(Isect_action*) override { quad(false); }
  bool calculate_sphere_bound() override { return false; }
  // Reporting a colour of its own is what the SharedAppearance tests rely on: such geometry is
  // expected to show its red unlit unless the appearance itself switches lighting on.
  bool has_color() override { return true; }

private:
  void quad(bool colored) const
  {
    glBegin(GL_QUADS);
    // Set once before the first vertex, the red applies to all four corners.
    if (colored) glColor3f(1, 0, 0);
    glNormal3f(0, 0, 1);
    // The corners run counter-clockwise as seen from +z, so with OpenGL's default winding the quad
    // is front-facing toward the test eye, matching its +z normal.
    glVertex3f(m_x0, -1, 0);
    glVertex3f(m_x1, -1, 0);
    glVertex3f(m_x1, 1, 0);
    glVertex3f(m_x0, 1, 0);
    glEnd();
  }
  float m_x0, m_x1;
};

//! The shape tests' view: [-2, 2] x [-2, 2], depth [-10, 10].
class ShapeGl : public vesk_test::Context_gl_test {
protected:
  // The two numbers match the view the class comment gives: half-width 2 across and half-depth 10.
  ShapeGl() : Context_gl_test(2, 10) {}

  //! The pixel showing the scene point (x, y).
  std::array<std::uint8_t, 4> at(float x, float y) const
  {
    // Maps [-2, 2] linearly onto the window: x = 0 reads the middle column, x = 1.5 reads at 3.5 /
    // 4 = 0.875 of the width; truncation picks the pixel the point falls in, so callers keep
    // points strictly inside the view.
    return read_pixel(int((x + 2) / 4 * width()), int((y + 2) / 4 * height()));
  }

  //! Draws \p shape in pass 0 and, when it asks for it, in pass 1.
  void draw(Shape& shape)
  {
    // Each call starts at pass 0 whatever pass number an earlier call left in the shared action.
    m_action.reset_pass_no();
    shape.draw(&m_action);
    // Only when pass 0 set the request is the shape drawn again, with the same action now at pass
    // 1.
    if (m_action.is_second_pass_required()) {
      m_action.inc_pass_no();
      shape.draw(&m_action);
    }
  }

  //! An appearance whose material shows exactly \p emissive when lit by nothing.
  std::unique_ptr<Appearance> emissive(float r, float g, float b, Material& material)
  {
    // With black diffuse the ambient term is black too (DefaultMaterialReachesOpenGL shows ambient
    // as 0.2 of diffuse) and the default specular is black, so only the emissive colour reaches
    // the pixels.
    material.set_diffuse_color(0, 0, 0);
    material.set_emissive_color(r, g, b);
    // The appearance keeps only a pointer to material; the returned pointer owns the appearance
    // alone, so the caller must keep material alive while the appearance is drawn.
    std::unique_ptr<Appearance> appearance(new Appearance);
    appearance->set_material(&material);
    return appearance;
  }

  //! A shape of \p geometry showing exactly \p r, \p g, \p b when lit by nothing.
  Shape& emissive_shape(float r, float g, float b, Geometry& geometry)
  {
    // Material, appearance and shape all go into m_owned and live as long as the fixture; the
    // geometry is not owned and must outlive the shape's use.
    auto* material = new Material;
    m_owned.emplace_back(material);
    m_owned.push_back(emissive(r, g, b, *material));
    auto* shape = new Shape;
    m_owned.emplace_back(shape);
    // m_owned gains material, appearance, shape in that order, so after the shape is added the
    // appearance sits two from the end; the static_cast depends on that order.
    shape->set_appearance(static_cast<Appearance*>(m_owned[m_owned.size() - 2].get()));
    shape->set_geometry(&geometry);
    // The reference stays valid for the whole test because m_owned only grows and moving a
    // unique_ptr does not move its object.
    return *shape;
  }

  // Everything emissive_shape creates, freed with the fixture.
  std::vector<std::unique_ptr<Container>> m_owned;
};

} // namespace

TEST_F(ShapeGl, DefaultMaterialReachesOpenGL)
{
  Material material;
  // Sent to both faces at once; the checks below read the front for some values and the back for
  // others.
  material.draw(Material::FRONT_AND_BACK, m_context.get());
  GLfloat v[4];
  // 0.16 is 0.2 times the diffuse 0.8: the ambient colour is sent as a fraction of the diffuse
  // one.
  glGetMaterialfv(GL_FRONT, GL_AMBIENT, v);
  EXPECT_NEAR(v[0], 0.16f, 1e-6); EXPECT_NEAR(v[1], 0.16f, 1e-6);
  EXPECT_NEAR(v[2], 0.16f, 1e-6); EXPECT_FLOAT_EQ(v[3], 1);
  // Reading the back face shows the FRONT_AND_BACK draw reached both faces.
  glGetMaterialfv(GL_BACK, GL_DIFFUSE, v);
  EXPECT_FLOAT_EQ(v[0], 0.8f); EXPECT_FLOAT_EQ(v[1], 0.8f);
  EXPECT_FLOAT_EQ(v[2], 0.8f); EXPECT_FLOAT_EQ(v[3], 1);
  for (GLenum pname : {GLenum(GL_SPECULAR), GLenum(GL_EMISSION)}) {
    glGetMaterialfv(GL_FRONT, pname, v);
    EXPECT_EQ(v[0], 0); EXPECT_EQ(v[1], 0); EXPECT_EQ(v[2], 0); EXPECT_FLOAT_EQ(v[3], 1);
  }
  // 25.6 is the default shininess 0.2 scaled by 128 into OpenGL's [0, 128] range.
  glGetMaterialfv(GL_FRONT, GL_SHININESS, v);
  EXPECT_NEAR(v[0], 25.6f, 1e-4);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

struct Sent_case {
  const char* name;
  // Shininess in the material's own [0, 1] scale, possibly out of range.
  float shininess;     // as set on the material
  float transparency;
  // Expected GL_SHININESS: the set value clamped to [0, 1] and multiplied by 128.
  float sent_shininess;
  // Expected alpha of every material colour: 1 minus the transparency.
  float sent_alpha;
};

void PrintTo(const Sent_case& c, std::ostream* os) { *os << c.name; }

class MaterialSent : public ShapeGl, public testing::WithParamInterface<Sent_case> {};

TEST_P(MaterialSent, ShininessIsClampedAndAlphaIsOpacity)
{
  // Something else first, so that a rejected value would show as the old one.
  glMaterialf(GL_FRONT, GL_SHININESS, 64);
  Material material;
  material.set_shininess(GetParam().shininess);
  material.set_transparency(GetParam().transparency);
  // Only the front face is drawn here, and only the front is read back.
  material.draw(Material::FRONT, m_context.get());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  GLfloat v[4];
  glGetMaterialfv(GL_FRONT, GL_SHININESS, v);
  EXPECT_FLOAT_EQ(v[0], GetParam().sent_shininess);
  // Alpha goes into all four colours alike, not only the diffuse one.
  for (GLenum pname : {GLenum(GL_AMBIENT), GLenum(GL_DIFFUSE), GLenum(GL_SPECULAR),
                       GLenum(GL_EMISSION)}) {
    glGetMaterialfv(GL_FRONT, pname, v);
    EXPECT_FLOAT_EQ(v[3], GetParam().sent_alpha);
  }
}

// Worked through: 3 clamps to 1 and sends 128; -1 clamps to 0 and sends 0; 0.5 sends 64, and
// transparency 0.25 sends alpha 1 - 0.25 = 0.75.
const Sent_case sent_cases[] = {
  {"AboveOneIsFull", 3, 0, 128, 1},
  {"NegativeIsZero", -1, 0, 0, 1},
  {"QuarterTransparent", 0.5f, 0.25f, 64, 0.75f},
};

INSTANTIATE_TEST_SUITE_P(Material, MaterialSent, testing::ValuesIn(sent_cases),
                         Case_name());

TEST_F(ShapeGl, EmissiveOnlyMaterialGivesItsExactColour)
{
  Box box;
  Shape& shape = emissive_shape(0.2f, 0.4f, 0.6f, box);
  draw(shape);
  // 0.2, 0.4 and 0.6 of 255 give 51, 102 and 153 at the box's centre.
  EXPECT_TRUE(color_near(at(0, 0), 51, 102, 153));
  // (1.5, 1.5) lies outside the box and shows the black clear colour.
  EXPECT_TRUE(color_near(at(1.5f, 1.5f), 0, 0, 0));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShapeGl, ShapeWithoutAppearanceGetsADefaultOneAndIsLit)
{
  Box box;
  Shape shape;
  shape.set_geometry(&box);
  glEnable(GL_LIGHT0);  // OpenGL's own white light from +z
  draw(shape);
  // Drawing gave the shape an appearance of its own where it had none.
  ASSERT_NE(shape.get_appearance(), nullptr);
  // The default appearance switches lighting on, so the box is lit by GL_LIGHT0 rather than drawn
  // flat.
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  // Lit with OpenGL's default material (diffuse 0.8, ambient 0.2 of a
  // black light-model ambient): 0.8 of white.
  EXPECT_TRUE(color_near(at(0, 0), 204, 204, 204));
}

TEST_F(ShapeGl, InvisibleShapeDrawsNothing)
{
  Box box;
  Shape& shape = emissive_shape(1, 1, 1, box);
  // Unlike a missing appearance, this must leave the centre pixel black.
  shape.set_visible(false);
  draw(shape);
  EXPECT_TRUE(color_near(at(0, 0), 0, 0, 0));
}

//! Points of the view [-2, 2]^2 that a primitive covers and does not cover.
struct Silhouette_case {
  const char* name;
  std::function<Geometry*()> make;
  // When true, the fixture turns the view 90 degrees about x so that +y points to the eye.
  bool from_above;  // looking down -y instead of -z
  // Scene points in [-2, 2] that must be white; outside lists points that must stay black.
  std::vector<std::pair<float, float>> inside;
  std::vector<std::pair<float, float>> outside;
};

void PrintTo(const Silhouette_case& c, std::ostream* os) { *os << c.name; }

class PrimitiveSilhouette : public ShapeGl,
                            public testing::WithParamInterface<Silhouette_case> {};

TEST_P(PrimitiveSilhouette, CoversWhatItsDimensionsSay)
{
  // The test owns the geometry; the shape only points at it, so the unique_ptr must outlive the
  // draw.
  std::unique_ptr<Geometry> geometry(GetParam().make());
  Shape& shape = emissive_shape(1, 1, 1, *geometry);
  if (GetParam().from_above) glRotatef(90, 1, 0, 0);  // +y toward the eye
  draw(shape);
  for (const auto& p : GetParam().inside)
    EXPECT_TRUE(color_near(at(p.first, p.second), 255, 255, 255))
      << "(" << p.first << ", " << p.second << ") should be covered";
  for (const auto& p : GetParam().outside)
    EXPECT_TRUE(color_near(at(p.first, p.second), 0, 0, 0))
      << "(" << p.first << ", " << p.second << ") should be background";
  // Primitives must not leave GL_NORMALIZE on after drawing.
  EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// BoxSize worked through: size (2, 1, 2) spans x in [-1, 1] and y in [-0.5, 0.5], so (0.9, 0.4) is
// covered while (0, 0.6) and (1.1, 0) are not.
const Silhouette_case silhouette_cases[] = {
  {"BoxSize", [] { Box* b = new Box; b->set_size(Vector3f(2, 1, 2)); return b; }, false,
   {{0, 0}, {0.9f, 0.4f}, {-0.9f, -0.4f}}, {{0, 0.6f}, {1.1f, 0}, {0, -0.6f}}},
  // Apex up: narrow at the top, as wide as the base at the bottom.
  {"ConeApexUp", [] { return new Cone; }, false,
   {{0, 0.8f}, {0.8f, -0.8f}, {-0.8f, -0.8f}},
   {{0.6f, 0.8f}, {-0.6f, 0.8f}, {0, 1.1f}, {0, -1.1f}}},
  {"ConeWithoutSideIsAnEdgeOnDisk", [] {
     // Without its side only the base disk remains, and seen from the front it lies edge-on,
     // covering no pixels.
     Cone* c = new Cone; c->set_side_visible(false); return c; }, false,
   {}, {{0, 0}, {0.8f, -0.8f}}},
  {"CylinderTopFromAbove", [] { return new Cylinder; }, true,
   {{0, 0}, {0.9f, 0}, {0, -0.9f}}, {{0.8f, 0.8f}, {1.1f, 0}}},
  // Without its top, the cylinder seen from above shows the insides of its
  // side and of its bottom, both back faces, culled.
  {"CylinderNoTopFromAbove", [] {
     Cylinder* c = new Cylinder; c->set_top_visible(false); return c; }, true,
   {}, {{0, 0}, {0.5f, 0.5f}}},
  {"CylinderFromTheFront", [] { return new Cylinder; }, false,
   {{0.9f, 0.9f}, {-0.9f, -0.9f}}, {{1.1f, 0}, {0, 1.1f}}},
  {"Sphere", [] { return new Sphere; }, false,
   {{0, 0}, {0.9f, 0}, {0, -0.9f}}, {{0.75f, 0.75f}, {1.1f, 0}}},
  {"SphereCentreAndRadius", [] {
     // Radius 0.5 about (1, 0) covers x in [0.5, 1.5]: (1.4, 0) is inside, (1.6, 0) and the origin
     // are outside.
     Sphere* s = new Sphere; s->set_center(Vector3f(1, 0, 0)); s->set_radius(0.5f); return s; },
   false, {{1, 0}, {1.4f, 0}}, {{0, 0}, {1.6f, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Primitive, PrimitiveSilhouette, testing::ValuesIn(silhouette_cases),
                         Case_name());

TEST_F(ShapeGl, PrimitiveLeavesNormalizeOffUnderAScale)
{
  Sphere sphere;
  Shape& shape = emissive_shape(1, 1, 1, sphere);
  // Halving the matrix shows the default sphere with radius 0.5, which the checks at x = 0.4 and
  // 0.6 bracket.
  glScalef(0.5f, 0.5f, 0.5f);
  EXPECT_TRUE(sphere.has_scale());
  // Switched on first, so that the check afterwards proves the primitive turned it off rather than
  // merely leaving it off.
  glEnable(GL_NORMALIZE);
  draw(shape);
  EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
  EXPECT_TRUE(color_near(at(0.4f, 0), 255, 255, 255));
  EXPECT_TRUE(color_near(at(0.6f, 0), 0, 0, 0));
}

TEST_F(ShapeGl, HasScaleIgnoresRotationAndTranslation)
{
  Box box;
  // has_scale reads the current modelview matrix: rotation and translation leave its axes at unit
  // length, and only the uniform scale of 2 after them counts.
  glRotatef(30, 1, 2, 3);
  glTranslatef(4, 5, 6);
  EXPECT_FALSE(box.has_scale());
  glScalef(2, 2, 2);
  EXPECT_TRUE(box.has_scale());
}

//! Shapes of a group drawn by the frame collector, in either order.
class TransparencyOrder : public ShapeGl, public testing::WithParamInterface<bool> {};

TEST_P(TransparencyOrder, HalfTransparentShapeBlendsWithWhatIsBehind)
{
  Material red_material, green_material;
  auto red = emissive(1, 0, 0, red_material);
  auto green = emissive(0, 1, 0, green_material);
  // Only the green front box is half transparent; the red box behind it is opaque.
  green_material.set_transparency(0.5f);
  Box back_box, front_box;
  Shape back, front;
  back.set_appearance(red.get());
  back.set_geometry(&back_box);
  front.set_appearance(green.get());
  front.set_geometry(&front_box);
  Transform back_place, front_place;
  back_place.set_translation(0, 0, -3);
  // The front box is shifted right by 0.5, so it spans x in [-0.5, 1.5] against the red box's [-1,
  // 1]; they overlap on [-0.5, 1].
  front_place.set_translation(0.5f, 0, 0);
  back_place.add_child(&back);
  front_place.add_child(&front);
  Group root;
  // Either child order must give the same picture, because the collector is expected to draw the
  // transparent shape after the opaque one.
  if (GetParam()) { root.add_child(&front_place); root.add_child(&back_place); }
  else { root.add_child(&back_place); root.add_child(&front_place); }

  Test_camera camera;
  Cull_context collector(nullptr, nullptr);
  m_action.reset_pass_no();
  // Culling collects the shapes and sorts them by distance from the test camera; draw then sends
  // them through the action in passes.
  collector.cull(&root, &camera);
  collector.draw(&m_action);
  // Half green over full red gives about 128, 128, 0; at x = 1.25 only the background lies behind,
  // giving 0, 128, 0, within a tolerance of 2.
  EXPECT_TRUE(color_near(at(0.75f, 0), 128, 128, 0, 2)) << "blended over red";
  EXPECT_TRUE(color_near(at(-0.75f, 0), 255, 0, 0)) << "red alone";
  EXPECT_TRUE(color_near(at(1.25f, 0), 0, 128, 0, 2)) << "blended over the background";
}

INSTANTIATE_TEST_SUITE_P(Shape, TransparencyOrder, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "TransparentFirst" : "TransparentLast");
                         });

//! A coloured and an uncoloured geometry sharing one appearance, in either order.
class SharedAppearance : public ShapeGl, public testing::WithParamInterface<bool> {};

TEST_P(SharedAppearance, EachGeometryDecidesItsLightingWithoutChangingIt)
{
  Material blue;
  blue.set_diffuse_color(0, 0, 1);
  blue.set_ambient_intensity(0);
  Appearance appearance;
  appearance.set_material(&blue);
  // Saved so that the end of the test can show drawing leaves the appearance's lighting override
  // as it found it.
  const Bit_mask override_before = appearance.get_override();
  // The quad covers x in [-1.5, -0.5] and the box, sized 1 wide and moved right by 1, covers [0.5,
  // 1.5], so each is probed at its own centre.
  Colored_quad quad(-1.5f, -0.5f);
  Box box;
  box.set_size(Vector3f(1, 2, 1));
  Shape colored, plain;
  colored.set_appearance(&appearance);
  colored.set_geometry(&quad);
  plain.set_appearance(&appearance);
  plain.set_geometry(&box);
  glEnable(GL_LIGHT0);  // OpenGL's own white light from +z

  // A second frame catches any decision from the first frame sticking in the shared appearance and
  // changing how the other geometry is drawn.
  for (int frame = 0; frame < 2; ++frame) {
    clear(0, 0, 0);
    if (GetParam()) draw(colored);
    glPushMatrix();
    glTranslatef(1, 0, 0);
    draw(plain);
    glPopMatrix();
    if (!GetParam()) draw(colored);
    EXPECT_TRUE(color_near(at(-1, 0), 255, 0, 0)) << "unlit, in its own colour";
    EXPECT_TRUE(color_near(at(1, 0), 0, 0, 255)) << "lit by the light";
  }
  EXPECT_EQ(appearance.get_override() & Gfx::bit(Gfx::LIGHT_ENABLE),
            override_before & Gfx::bit(Gfx::LIGHT_ENABLE));
}

TEST_P(SharedAppearance, AppearanceThatSetsLightingLightsColouredGeometry)
{
  Material blue;
  blue.set_diffuse_color(0, 0, 1);
  blue.set_ambient_intensity(0);
  Appearance appearance;
  appearance.set_material(&blue);
  // With lighting set by the appearance itself, even geometry with its own colour is lit and shows
  // the material's blue.
  appearance.set_light_enable(true);
  Colored_quad quad(-1.5f, -0.5f);
  Shape colored;
  colored.set_appearance(&appearance);
  colored.set_geometry(&quad);
  glEnable(GL_LIGHT0);
  draw(colored);
  EXPECT_TRUE(color_near(at(-1, 0), 0, 0, 255));
}

INSTANTIATE_TEST_SUITE_P(Shape, SharedAppearance, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "ColouredFirst" : "ColouredLast");
                         });

TEST_F(ShapeGl, PickingDrawsInTheSelectionColourWithoutAppearance)
{
  Box box;
  Shape& shape = emissive_shape(0.2f, 0.4f, 0.6f, box);
  // Picking draws with lighting off, so the selection colour reaches the pixels unchanged.
  m_context->draw_light_enable(false);
  // The ids include values above 255 and above 65535, so that they spread over more than one
  // colour channel.
  for (unsigned id : {0u, 1u, 130u, 70000u}) {
    clear(1, 1, 1);
    m_action.set_current_id(id);
    shape.isect(&m_action);
    const auto p = at(0, 0);
    // Each 8-bit channel is moved into the top byte of a 32-bit word, the layout get_index takes
    // to turn a colour back into an id.
    unsigned rgb[3] = {unsigned(p[0]) << 24, unsigned(p[1]) << 24, unsigned(p[2]) << 24};
    EXPECT_EQ(m_action.get_index(rgb), id);
  }
  // A shape with no geometry must leave the white clear colour untouched.
  Shape empty;
  clear(1, 1, 1);
  m_action.set_current_id(5);
  empty.isect(&m_action);
  EXPECT_TRUE(color_near(at(0, 0), 255, 255, 255)) << "a shape without geometry picks nothing";
}

// --- Lights -----------------------------------------------------------------

namespace {

std::array<float, 4> light_vector(int slot, GLenum pname)
{
  // Pre-filled with -9, so components OpenGL does not write stay visible: GL_SPOT_DIRECTION fills
  // only three.
  std::array<float, 4> v{{-9, -9, -9, -9}};
  glGetLightfv(GL_LIGHT0 + slot, pname, v.data());
  return v;
}

} // namespace

TEST_F(ShapeGl, DirectionalLightShinesFromTheOppositeOfItsDirection)
{
  Directional_light light;
  light.set_direction(Vector3f(0, -1, 0));
  light.set_color(Vector3f(1, 0.5f, 0));
  light.set_intensity(0.5f);
  light.set_ambient_intensity(0.25f);
  light.draw(&m_action);
  const int slot = light.get_light_id();
  ASSERT_GE(slot, 0);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + slot));
  // The position is the direction negated with w = 0, a light from +y shining down.
  EXPECT_EQ(light_vector(slot, GL_POSITION), (std::array<float, 4>{{0, 1, 0, 0}}));
  // Diffuse green is the colour's 0.5 times intensity 0.5, giving 0.25.
  EXPECT_EQ(light_vector(slot, GL_DIFFUSE)[1], 0.25f);
  // Specular red is 1 times intensity 0.5.
  EXPECT_EQ(light_vector(slot, GL_SPECULAR)[0], 0.5f);
  // Ambient red is 1 times the ambient intensity 0.25.
  EXPECT_EQ(light_vector(slot, GL_AMBIENT)[0], 0.25f);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShapeGl, PointLightIsASpotLightOfHalfAngle180)
{
  Point_light light;
  light.set_location(Vector3f(1, 2, 3));
  light.set_direction(Vector3f(0, 1, 0));
  light.set_cutoff_angle(0.5f);
  light.set_attenuation(Vector3f(0, 1, 0));
  light.draw(&m_action);
  const int slot = light.get_light_id();
  ASSERT_GE(slot, 0);
  // w = 1 makes it a positional light at the set location.
  EXPECT_EQ(light_vector(slot, GL_POSITION), (std::array<float, 4>{{1, 2, 3, 1}}));
  // The set cut-off of 0.5 is not sent; the cut-off stays at 180, no cone.
  EXPECT_EQ(light_vector(slot, GL_SPOT_CUTOFF)[0], 180);
  // The fourth component is the -9 OpenGL leaves untouched; the first three are OpenGL's default
  // direction.
  EXPECT_EQ(light_vector(slot, GL_SPOT_DIRECTION), (std::array<float, 4>{{0, 0, -1, -9}}))
    << "the spot direction is not sent";
  // The attenuation vector (0, 1, 0) sends 0 as the constant and 1 as the linear factor.
  EXPECT_EQ(light_vector(slot, GL_LINEAR_ATTENUATION)[0], 1);
  EXPECT_EQ(light_vector(slot, GL_CONSTANT_ATTENUATION)[0], 0);
}

TEST_F(ShapeGl, SpotLightSendsItsCone)
{
  Spot_light light;
  light.set_direction(Vector3f(0, 1, 0));
  light.set_beam_width(0.5f);
  light.set_cutoff_angle(0.7854f);
  light.draw(&m_action);
  const int slot = light.get_light_id();
  ASSERT_GE(slot, 0);
  EXPECT_EQ(light_vector(slot, GL_SPOT_DIRECTION), (std::array<float, 4>{{0, 1, 0, -9}}));
  // 0.7854 radians is 45 degrees.
  EXPECT_NEAR(light_vector(slot, GL_SPOT_CUTOFF)[0], 45, 1e-3);
  // The exponent is derived from the beam width and must match what get_exponent reports.
  EXPECT_NEAR(light_vector(slot, GL_SPOT_EXPONENT)[0], light.get_exponent(), 1e-4);
  EXPECT_GT(light.get_exponent(), 40);
}

// Cones out of OpenGL's range are clamped: cut-off and beam width into
// [0, 90] degrees, the exponent into [0, 128]; OpenGL takes every value.
struct Cone_case {
  const char* name;
  // Given as strings, so they pass through attribute parsing as they would from a scene file.
  const char* beam_width;  // radians, as in a file
  const char* cutoff;
  // Expected GL_SPOT_CUTOFF; gl_exponent is the expected GL_SPOT_EXPONENT.
  float gl_cutoff;         // degrees
  float gl_exponent;
};

void PrintTo(const Cone_case& c, std::ostream* os) { *os << c.name; }

class SpotCone : public ShapeGl, public testing::WithParamInterface<Cone_case> {};

TEST_P(SpotCone, IsClampedIntoWhatOpenGlAccepts)
{
  const Cone_case& c = GetParam();
  Spot_light light;
  Element elem;
  elem.add_attribute("beamWidth", c.beam_width);
  elem.add_attribute("cutOffAngle", c.cutoff);
  // Attributes are read exactly as a loaded file's element would be.
  light.set_attributes(&elem, nullptr);
  light.draw(&m_action);
  const int slot = light.get_light_id();
  ASSERT_GE(slot, 0);
  EXPECT_NEAR(light_vector(slot, GL_SPOT_CUTOFF)[0], c.gl_cutoff, 1e-3);
  EXPECT_NEAR(light_vector(slot, GL_SPOT_EXPONENT)[0], c.gl_exponent, 1e-3);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Worked through: a cut-off of -1 clamps to 0; a negative beam gives exponent 128; 2 and 3 radians
// both exceed a quarter turn, so the cut-off is 90 and a beam at least as wide as it gives
// exponent 0; a beam of 0 inside a 90-degree cut-off gives 128.
const Cone_case cone_cases[] = {
  {"NegativeCutOff", "0", "-1", 0, 0},
  {"NegativeBeamIsANarrowestBeam", "-1", "0.7853982", 45, 128},
  {"BothBeyondAQuarterTurn", "3", "2", 90, 0},
  {"WideCutOffAroundANarrowBeam", "0", "2", 90, 128},
};

INSTANTIATE_TEST_SUITE_P(SpotLight, SpotCone, testing::ValuesIn(cone_cases),
                         [](const testing::TestParamInfo<Cone_case>& info) {
                           return std::string(info.param.name);
                         });

struct Slot_taker_case {
  const char* name;
  std::function<Light*()> make;
};

void PrintTo(const Slot_taker_case& c, std::ostream* os) { *os << c.name; }

class SlotOfASpotLight : public ShapeGl, public testing::WithParamInterface<Slot_taker_case> {};

TEST_P(SlotOfASpotLight, TakenOverLosesTheCutOff)
{
  // The spot light takes slot 0, seven lights the others; the spot light is
  // switched off, so that the next light takes its slot.
  Spot_light spot;
  spot.set_cutoff_angle(0.5f);
  spot.draw(&m_action);
  ASSERT_EQ(spot.get_light_id(), 0);
  // 0.5 radians is 28.6479 degrees, proof the spot cone reached slot 0.
  ASSERT_NEAR(light_vector(0, GL_SPOT_CUTOFF)[0], 28.6479f, 1e-3);
  std::vector<std::unique_ptr<Directional_light>> others;
  // Filling every slot from 1 up means the only slot that can free up is slot 0.
  for (int i = 1; i < Context::s_num_light_slots; ++i) {
    others.emplace_back(new Directional_light);
    others.back()->draw(&m_action);
  }
  // Freeing the spot light's slot lets the next light drawn take slot 0.
  Context::disable_light(&spot);
  std::unique_ptr<Light> light(GetParam().make());
  light->draw(&m_action);
  ASSERT_EQ(light->get_light_id(), 0);
  // The new light must reset the cut-off to 180; otherwise the old spot light's 28.6-degree cone
  // would remain on it.
  EXPECT_EQ(light_vector(0, GL_SPOT_CUTOFF)[0], 180);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

const Slot_taker_case slot_taker_cases[] = {
  {"DirectionalLight", [] { return new Directional_light; }},
  {"PointLight", [] { return new Point_light; }},
};

INSTANTIATE_TEST_SUITE_P(Light, SlotOfASpotLight, testing::ValuesIn(slot_taker_cases),
                         [](const testing::TestParamInfo<Slot_taker_case>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ShapeGl, LightThatIsOffTakesNoSlot)
{
  Point_light light;
  light.set_on(false);
  light.draw(&m_action);
  // -1 is what get_light_id reports for a light holding no slot.
  EXPECT_EQ(light.get_light_id(), -1);
  for (int i = 0; i < Context::s_num_light_slots; ++i) {
    EXPECT_NE(m_context->get_light(i), &light);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + i));
  }
}

TEST_F(ShapeGl, NineLightsDrawWithoutCrashAndTheNinthIsSkipped)
{
  std::vector<std::unique_ptr<Point_light>> lights;
  Group root;
  // Nine lights at the same place, each dim and without ambient, so the pixel shows exactly how
  // many were placed.
  for (int i = 0; i < 9; ++i) {
    lights.emplace_back(new Point_light);
    lights.back()->set_intensity(0.1f);
    lights.back()->set_ambient_intensity(0);
    lights.back()->set_location(Vector3f(0, 0, 5));
    root.add_child(lights.back().get());
  }
  Sphere sphere;
  Material material;
  Appearance appearance;
  appearance.set_material(&material);
  Shape shape;
  shape.set_appearance(&appearance);
  shape.set_geometry(&sphere);
  root.add_child(&shape);

  Test_camera camera;
  Cull_context collector(nullptr, nullptr);
  m_action.reset_pass_no();
  collector.cull(&root, &camera);
  collector.draw(&m_action);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  int placed = 0;
  for (const auto& light : lights) placed += light->get_light_id() >= 0;
  // One more light than the eight slots, so one must be skipped.
  EXPECT_EQ(placed, 8);
  // Eight lights of 0.1 on the default material: 0.8 x 0.8 of white.
  EXPECT_TRUE(color_near(at(0, 0), 163, 163, 163, 2));
}

// --- Appearance and textures ------------------------------------------------

namespace {

//! A texture as an appearance sees it: empty or not, with 3 or 4 components.
class Test_texture : public Container, public Texture_interface {
public:
  Test_texture(bool empty, int components, bool sphere = false) :
    m_empty(empty), m_components(components), m_sphere(sphere) {}
  Container* clone() override { return new Test_texture(m_empty, m_components, m_sphere); }
  const char* get_tag() const override { return "TestTexture"; }
  // Binds no GL texture; the appearance tests look only at its state and at the GL enables.
  void draw(Context*) override {}
  bool is_dirty() const override { return false; }
  // An empty texture makes the appearance keep retrying and leave texturing off.
  bool empty() override { return m_empty; }
  int get_num_components() override { return m_components; }
  bool is_sphere_environment() const override { return m_sphere; }

private:
  bool m_empty;
  int m_components;
  bool m_sphere;
};

//! Reads an appearance with \p texture, \p material (may be null) and "veskTexEnv".
void read_textured(Appearance& appearance, Container* texture, Material* material,
                   const char* tex_env)
{
  // Attributes are added as a file would give them; the material is left out when null.
  Element elem;
  elem.add_attribute("veskTexEnv", tex_env);
  if (material) elem.add_attribute("material", material);
  elem.add_attribute("texture", texture);
  appearance.set_attributes(&elem, nullptr);
}

} // namespace

TEST_F(ShapeGl, TextureEnvironmentFollowsTheMaterialOverTheAttribute)
{
  Test_texture texture(false, 3);
  Material black;
  black.set_diffuse_color(0, 0, 0);
  black.set_ambient_intensity(0);
  Appearance decal;
  read_textured(decal, &texture, &black, "MODULATE");
  // A black material makes the texture replace the surface colour, overriding the MODULATE asked
  // for.
  EXPECT_EQ(decal.get_tex_env(), Gfx::TENV_DECAL);
  EXPECT_TRUE(decal.get_tex_enable());
  EXPECT_EQ(decal.get_texture(), &texture);

  Appearance modulate;
  // With no material the environment is MODULATE, overriding the DECAL asked for.
  read_textured(modulate, &texture, nullptr, "DECAL");
  EXPECT_EQ(modulate.get_tex_env(), Gfx::TENV_MODULATE);

  // A specular colour asks for the specular highlight after texturing.
  Material shiny;
  shiny.set_specular_color(1, 1, 1);
  Appearance separate;
  read_textured(separate, &texture, &shiny, "MODULATE");
  // Read back straight after the reading, which already sets the light model colour control.
  GLint control = 0;
  glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &control);
  EXPECT_EQ(control, GL_SEPARATE_SPECULAR_COLOR);
  Appearance single;
  // Without a material there is no specular colour, so the light model returns to a single colour.
  read_textured(single, &texture, nullptr, "MODULATE");
  glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &control);
  EXPECT_EQ(control, GL_SINGLE_COLOR);
}

TEST_F(ShapeGl, ModulatedTextureWithAlphaBlendsAfterTheFirstDraw)
{
  Test_texture texture(false, 4);
  Material material;
  Appearance appearance;
  read_textured(appearance, &texture, &material, "MODULATE");
  // Before the first draw, the appearance has not yet looked at the texture's four components.
  EXPECT_FALSE(appearance.is_transparent());
  appearance.draw(&m_action);
  EXPECT_EQ(appearance.get_src_blend_func(), Gfx::SBF_SRC_ALPHA);
  EXPECT_EQ(appearance.get_dst_blend_func(), Gfx::DBF_ONE_MINUS_SRC_ALPHA);
  EXPECT_TRUE(appearance.is_transparent());
  // Nothing is left marked changed once the draw has derived the blending.
  EXPECT_EQ(appearance.get_changed(), 0u);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(ShapeGl, AddBecomesModulateWithAdditiveBlending)
{
  Test_texture texture(false, 3);
  Appearance appearance;
  appearance.set_texture(&texture);
  appearance.set_tex_env(Gfx::TENV_ADD);
  appearance.draw(&m_action);
  // ADD is replaced by MODULATE, and the addition is done by blending one plus one instead.
  EXPECT_EQ(appearance.get_tex_env(), Gfx::TENV_MODULATE);
  EXPECT_EQ(appearance.get_src_blend_func(), Gfx::SBF_ONE);
  EXPECT_EQ(appearance.get_dst_blend_func(), Gfx::DBF_ONE);
}

TEST_F(ShapeGl, EmptyTextureKeepsTryingAndSwitchesTexturingOff)
{
  Test_texture texture(true, 4);
  Appearance appearance;
  read_textured(appearance, &texture, nullptr, "MODULATE");
  for (int i = 0; i < 2; ++i) {
    appearance.draw(&m_action);
    // The TEX_ENV bit stays set after every draw, so the next draw tries the texture again.
    EXPECT_EQ(appearance.get_changed(), Gfx::bit(Gfx::TEX_ENV));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  }
  // The blending a 4-component texture would give is not derived while the texture is empty.
  EXPECT_EQ(appearance.get_src_blend_func(), Gfx::SBF_ONE) << "not derived while empty";
}

TEST_F(ShapeGl, SphereEnvironmentGetsSphereMapGeneration)
{
  Test_texture texture(false, 3, true);
  Appearance appearance;
  appearance.set_texture(&texture);
  appearance.draw(&m_action);
  Tex_gen* generator = appearance.get_tex_gen();
  ASSERT_NE(generator, nullptr);
  EXPECT_EQ(generator->get_modes(), Tex_gen::SPHERE_MAP);
  EXPECT_EQ(generator->get_modet(), Tex_gen::SPHERE_MAP);
  // Only s and t are generated; r and q stay off.
  EXPECT_EQ(generator->get_moder(), 0);
  EXPECT_EQ(generator->get_modeq(), 0);
  EXPECT_TRUE(appearance.get_tex_gen_enable());
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_R));
  GLint mode = 0;
  glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
  EXPECT_EQ(mode, GL_SPHERE_MAP);
}

TEST_F(ShapeGl, AppearanceWithoutMaterialDrawsTheDefaultMaterialOnBothFaces)
{
  Material red;
  red.set_diffuse_color(1, 0, 0);
  red.set_emissive_color(0, 0, 1);
  Appearance with, without;
  with.set_material(&red);
  // The red material is drawn first, leaving red diffuse and blue emission in OpenGL.
  with.draw(&m_action);
  // Drawing an appearance without a material must overwrite what the red one left, on both faces.
  without.draw(&m_action);
  // What the red material left is replaced on both faces.
  for (GLenum face : {GLenum(GL_FRONT), GLenum(GL_BACK)}) {
    GLfloat v[4];
    glGetMaterialfv(face, GL_DIFFUSE, v);
    EXPECT_FLOAT_EQ(v[0], 0.8f);
    EXPECT_FLOAT_EQ(v[1], 0.8f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
    glGetMaterialfv(face, GL_EMISSION, v);
    EXPECT_EQ(v[2], 0);
  }
  ASSERT_NE(without.get_material(), nullptr) << "an opaque default after the first draw";
  EXPECT_FALSE(without.is_transparent());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShapeGl, MaterialGivenLaterReplacesTheDefaultOnBothFaces)
{
  Appearance appearance;
  appearance.draw(&m_action);
  ASSERT_NE(appearance.get_material(), nullptr);
  // The default made by the draw serves as the back material as well as the front.
  EXPECT_EQ(appearance.get_back_material(), appearance.get_material());
  Material blue;
  blue.set_diffuse_color(0, 0, 1);
  appearance.set_material(&blue);
  // Setting a material also sets it as the back one, replacing the default.
  EXPECT_EQ(appearance.get_back_material(), &blue);
  appearance.draw(&m_action);
  GLfloat v[4];
  glGetMaterialfv(GL_BACK, GL_DIFFUSE, v);
  EXPECT_EQ(v[2], 1);
  // Taken away again: the next draw makes a default one of its own.
  appearance.set_material(nullptr);
  appearance.draw(&m_action);
  ASSERT_NE(appearance.get_material(), nullptr);
  EXPECT_NE(appearance.get_material(), &blue);
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, v);
  EXPECT_FLOAT_EQ(v[2], 0.8f);
}

// --- Shapes without a material, drawn in both views as the player draws ------

namespace {

/*! A scene whose second shape is the box of \p appearance (none when empty),
 *  drawn after a sphere of the material \p before, lit by one light. */
std::string after_colored(const std::string& before, const std::string& appearance)
{
  // The sphere sits at y = 2 and the rotated box at y = -2, so the box shows in the lower half of
  // each view.
  return "Viewpoint { position 0 0 7 }\n"
         "DirectionalLight { direction 0 0 -1 }\n"
         "Transform { translation 0 2 0 children Shape {\n"
         "  appearance Appearance { material Material { " + before + " } }\n"
         "  geometry Sphere { radius 1.2 } } }\n"
         "Transform { translation 0 -2 0 rotation 1 1 0 0.6 children Shape {\n" +
         (appearance.empty() ? std::string() : "  appearance " + appearance + "\n") +
         "  geometry Box { size 2 2 2 } } }\n";
}

struct Default_material_case {
  const char* name;
  const char* before;      // the material of the shape drawn first
  // Empty means the box's Shape has no appearance field at all.
  const char* appearance;  // the box's appearance, without a material ("": none)
  const char* reference;   // the same with `Material { }`
};

void PrintTo(const Default_material_case& c, std::ostream* os) { *os << c.name; }

class DefaultMaterial : public vesk_test::Scene_gl_test,
                        public testing::WithParamInterface<Default_material_case> {
protected:
  //! Loads \p scene, draws two frames in both views and returns the last.
  std::vector<std::uint8_t> picture(const std::string& scene)
  {
    // A fresh graph and GL state for each picture, so the reference scene inherits nothing from
    // the other.
    restart();
    load(scene);
    two_views();
    // The second frame starts after everything the first left behind, including the sphere's
    // material, and is the one read.
    two_views();
    return read_pixels(0, 0, width(), height());
  }
};

TEST_P(DefaultMaterial, DrawsAsAnEmptyMaterialInBothViews)
{
  const Default_material_case& c = GetParam();
  // A plain white 4 x 4 image, so the texture modulates the lit colour without changing it.
  ASSERT_TRUE(vesk_test::write_jpeg(path("white.jpg"), 4, 4,
                                    std::vector<std::uint8_t>(4 * 4 * 3, 255)));
  const std::vector<std::uint8_t> got = picture(after_colored(c.before, c.appearance));
  const std::vector<std::uint8_t> want = picture(after_colored(c.before, c.reference));
  ASSERT_EQ(got.size(), want.size());
  const int w = width(), half = w / 2, h = height();
  int box_pixels = 0, differing = 0, halves_differing = 0;
  // OpenGL reads rows from the bottom, so y below h / 2 is the lower half, where the box lies.
  for (int y = 0; y < h / 2; ++y) {  // the box's half of each view
    for (int x = 0; x < half; ++x) {
      for (int view = 0; view < 2; ++view) {
        // i indexes the pixel in the chosen view, and left the same pixel in the left view, for
        // comparing views.
        const std::size_t i = 4 * std::size_t(y * w + x + view * half);
        const std::size_t left = 4 * std::size_t(y * w + x);
        // Counts non-black reference pixels in the left view only, to show the box was drawn at
        // all.
        box_pixels += view == 0 && (want[i] | want[i + 1] | want[i + 2]) != 0;
        for (int k = 0; k < 3; ++k) {
          // Differences of more than 1 in any channel count, allowing for rounding.
          differing += std::abs(int(got[i + k]) - int(want[i + k])) > 1;
          halves_differing += std::abs(int(got[i + k]) - int(got[left + k])) > 1;
        }
      }
    }
  }
  // half * h / 16 is one eighth of the lower quadrant of one view.
  EXPECT_GT(box_pixels, half * h / 16) << "the box shows";
  EXPECT_EQ(differing, 0) << "the box draws as with Material { }";
  EXPECT_EQ(halves_differing, 0) << "both views draw the box alike";
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Each case draws a coloured sphere first, so that a colour left in OpenGL would show on the box
// drawn after it.
const Default_material_case default_material_cases[] = {
  {"TexturedAfterRed", "diffuseColor 1 0 0",
   "Appearance { texture ImageTexture { url \"white.jpg\" } }",
   "Appearance { material Material { } texture ImageTexture { url \"white.jpg\" } }"},
  {"NoAppearanceAfterGreen", "diffuseColor 0 1 0", "", "Appearance { material Material { } }"},
  {"EmptyAppearanceAfterEmissiveBlue", "diffuseColor 0 0 0 emissiveColor 0 0 1",
   "Appearance { }", "Appearance { material Material { } }"},
};

INSTANTIATE_TEST_SUITE_P(Shape, DefaultMaterial, testing::ValuesIn(default_material_cases),
                         Case_name());

} // namespace
