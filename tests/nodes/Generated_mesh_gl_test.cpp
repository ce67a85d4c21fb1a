// Drawing generated meshes for real: silhouettes, flat shading and
// placement of ellipsoids, tori, extrusions and voxel pieces, and what every
// round surface does with a division count it does not take as given.

#include "core/Draw_action.h"
#include "core/Node.h"
#include "nodes/Sphere.h"
#include "support/Cerr_capture.h"
#include "support/Gl_test.h"
#include "tests/nodes/Context_gl_test.h"
#include "tests/nodes/Face_set_fixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using vesk_test::Loaded_scene;

// A material that shows white whatever the lights.
const char* s_white =
  "appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 1 1 } }\n";
// A material lit by the test light alone: white diffuse, nothing else.
const char* s_diffuse =
  "appearance Appearance { material Material {\n"
  " diffuseColor 1 1 1 ambientIntensity 0 specularColor 0 0 0 emissiveColor 0 0 0 } }\n";

//! The box of the lit pixels, in pixels.
struct Extent {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};

/*! A view of [-half, half]^2 looking down -z, lit by one white directional
 *  light shining down -z; draws the node "N" of a scene. */
class GeneratedMeshGl : public vesk_test::Context_gl_test {
protected:
  explicit GeneratedMeshGl(double half = 2.5) : Context_gl_test(half, 8), m_half(half) {}

  //! Pixels a scene unit.
  double unit() const { return width() / (2 * m_half); }
  //! The pixel column (row) of scene x (y).
  int column(double x) const { return int((x + m_half) * unit()); }
  int row(double y) const { return int((y + m_half) * height() / (2 * m_half)); }

  void SetUp() override
  {
    Context_gl_test::SetUp();
    light_down_z();
  }

  //! Loads \p body and draws its node N.
  std::unique_ptr<Loaded_scene> draw(const std::string& body)
  {
    std::unique_ptr<Loaded_scene> scene(new Loaded_scene(body));
    VESK::Node* node = scene->get<VESK::Node>("N");
    EXPECT_NE(node, nullptr);
    if (!node) return scene;
    m_action.reset_pass_no();
    node->draw(&m_action);
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return scene;
  }

  //! The red channel of every pixel, bottom row first.
  std::vector<int> reds() const
  {
    const std::vector<std::uint8_t> rgba = read_pixels(0, 0, width(), height());
    std::vector<int> out;
    for (std::size_t i = 0; i < rgba.size(); i += 4) out.push_back(rgba[i]);
    return out;
  }

  Extent lit_extent() const
  {
    const std::vector<int> r = reds();
    Extent e;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) {
        if (r[y * width() + x] <= 127) continue;
        e.x0 = std::min(e.x0, x);
        e.x1 = std::max(e.x1, x);
        e.y0 = std::min(e.y0, y);
        e.y1 = std::max(e.y1, y);
      }
    return e;
  }

  double m_half;
};

//! "DEF N Shape { <appearance> geometry <geometry> }".
std::string shape(const char* appearance, const std::string& geometry)
{
  return std::string("DEF N Shape { ") + appearance + " geometry " + geometry + " }\n";
}

TEST_F(GeneratedMeshGl, EllipsoidOfWidthTwoIsTwiceAsWideAsHigh)
{
  draw(shape(s_white, "Ellipsoid { width 2 }"));
  const Extent e = lit_extent();
  // 4 by 2 units, centred.
  EXPECT_NEAR(e.width(), 4 * unit(), 1.5);
  EXPECT_NEAR(e.height(), 2 * unit(), 1.5);
  EXPECT_NEAR((e.x0 + e.x1 + 1) / 2.0, width() / 2.0, 1);
  EXPECT_NEAR((e.y0 + e.y1 + 1) / 2.0, height() / 2.0, 1);
}

TEST_F(GeneratedMeshGl, PieceOfTwoCellsIsATwoByOneBox)
{
  draw(shape(s_white, "Piece { width 2 height 1 depth 1 composition [1 1] }"));
  const Extent e = lit_extent();
  // The box (0,0,0)-(2,1,1) from the front.
  EXPECT_NEAR(e.width(), 2 * unit(), 1.5);
  EXPECT_NEAR(e.height(), unit(), 1.5);
  EXPECT_NEAR(e.x0, column(0), 1);
  EXPECT_NEAR(e.y0, row(0), 1);
}

TEST_F(GeneratedMeshGl, ExtrusionAlongXLiesAlongX)
{
  draw(shape(s_white, "Extrusion { crossSection [0.2 0.2, 0.2 -0.2, -0.2 -0.2, -0.2 0.2]\n"
                      " spine [-2 0 0, 2 0 0] }"));
  const Extent e = lit_extent();
  EXPECT_NEAR(e.width(), 4 * unit(), 1.5);
  EXPECT_NEAR(e.height(), 0.4 * unit(), 1.5);
  EXPECT_NEAR((e.y0 + e.y1 + 1) / 2.0, height() / 2.0, 1);
}

class TorusGl : public GeneratedMeshGl {
protected:
  TorusGl() : GeneratedMeshGl(3.5) {}
};

TEST_F(TorusGl, SeenFromAboveHasBackgroundAtItsCentre)
{
  // The torus lies in the x-z plane; the view turns its +y toward the viewer.
  glMatrixMode(GL_MODELVIEW);
  glRotatef(90, 1, 0, 0);
  draw(shape(s_white, "Torus { }"));
  EXPECT_EQ(read_pixel(column(0), row(0))[0], 0);  // the hole
  EXPECT_EQ(read_pixel(column(2), row(0))[0], 255);  // the tube, 2 units out
  EXPECT_EQ(read_pixel(column(0), row(-2))[0], 255);
  const Extent e = lit_extent();
  EXPECT_NEAR(e.width(), 6 * unit(), 2);  // 6 units across
  EXPECT_NEAR(e.height(), 6 * unit(), 2);
}

TEST_F(GeneratedMeshGl, CreaseAngleZeroShadesFacesFlat)
{
  // Seen from +z, about half of the 32 faces of the default ellipsoid face
  // the light; flat shading gives each one shade, vertex normals a gradient.
  auto shades = [this](const char* geometry) {
    clear(0, 0, 0);
    draw(shape(s_diffuse, geometry));
    std::set<int> out;
    for (int r : reds())
      if (r > 0) out.insert(r);
    return out.size();
  };
  EXPECT_LE(shades("Ellipsoid { width 2.4 height 2.4 depth 2.4 }"), 16u);
  EXPECT_GT(shades("Ellipsoid { width 2.4 height 2.4 depth 2.4 creaseAngle 1 }"), 40u);
}

// Division counts ----------------------------------------------------------

enum Shows { DARK, LIT, EITHER };

struct Division_case {
  const char* name;
  const char* geometry;
  const char* err;  // every line, whole
  Shows shows;      // what the node draws of itself from the front
};

// Each count a surface does not take as given is said on one line, once
// however often the node is drawn: capped, or the surface (or the part the
// count divides) not drawn. Counts in range say nothing.
TEST_F(GeneratedMeshGl, DivisionCountsNotTakenAsGivenAreSaidOnce)
{
  const Division_case cases[] = {
    {"SphereBeyondTheCap", "Sphere { slices 3000 stacks 3000 }",
     "Sphere::draw(): slices capped at 239 (3000)\n"
     "Sphere::draw(): stacks capped at 239 (3000)\n", LIT},
    {"SphereSlicesBeyondInt", "Sphere { slices 3000000000 }",
     "Sphere::draw(): slices capped at 239 (3000000000)\n", LIT},
    {"SphereOneSlice", "Sphere { slices 1 }",
     "Sphere::draw(): slices below 2, sphere not drawn (1)\n", DARK},
    {"SphereNoStack", "Sphere { stacks 0 }",
     "Sphere::draw(): stacks below 1, sphere not drawn (0)\n", DARK},
    {"SphereAtTheCap", "Sphere { slices 239 stacks 239 }", "", LIT},
    {"ConeBeyondTheCap", "Cone { slices 2000000000 }",
     "Cone::draw(): slices capped at 239 (2000000000)\n", LIT},
    {"ConeNegativeSlices", "Cone { slices -4 }",
     "Cone::draw(): slices below 2, cone not drawn (-4)\n", DARK},
    // The bottom disk, seen edge on, is still drawn.
    {"ConeNoStack", "Cone { stacks 0 }", "Cone::draw(): stacks below 1, side not drawn (0)\n", EITHER},
    {"ConeAtTheLeastStacks", "Cone { slices 3 stacks 1 }", "", LIT},
    {"CylinderBeyondTheCap", "Cylinder { slices 5000 }",
     "Cylinder::draw(): slices capped at 239 (5000)\n", LIT},
    {"CylinderOneSlice", "Cylinder { slices 1 }",
     "Cylinder::draw(): slices below 2, cylinder not drawn (1)\n", DARK},
    // 20 slices: a side of more stacks would pass 2^22 vertices.
    {"CylinderTooManyStacks", "Cylinder { stacks 200000 }",
     "Cylinder::draw(): stacks above 99864, side not drawn (200000)\n", EITHER},
    {"CylinderWithoutSideTakesAnyStacks", "Cylinder { stacks 0 side FALSE }", "", EITHER},
    {"EllipsoidOneStack", "Ellipsoid { stacks 1 }",
     "Ellipsoid::clean(): stacks below 2, ellipsoid not drawn (1)\n", DARK},
    {"EllipsoidNoSlice", "Ellipsoid { slices 0 }",
     "Ellipsoid::clean(): slices below 2, ellipsoid not drawn (0)\n", DARK},
    {"EllipsoidAtTheLeast", "Ellipsoid { slices 2 stacks 2 }", "", EITHER},
    {"TorusOneSlice", "Torus { slices 1 }", "Torus::clean(): slices below 2, torus not drawn (1)\n", DARK},
    {"TorusNoStack", "Torus { stacks 0 slices 0 }",
     "Torus::clean(): stacks below 1, torus not drawn (0)\n"
     "Torus::clean(): slices below 2, torus not drawn (0)\n", DARK},
  };
  for (const Division_case& c : cases) {
    SCOPED_TRACE(c.name);
    clear(0, 0, 0);
    vesk_test::Cerr_capture err;
    Loaded_scene scene(shape(s_white, c.geometry));
    VESK::Node* node = scene.get<VESK::Node>("N");
    ASSERT_NE(node, nullptr);
    for (int frame = 0; frame < 2; ++frame) {
      m_action.reset_pass_no();
      node->draw(&m_action);
    }
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(err.str(), c.err);
    if (c.shows != EITHER) {
      EXPECT_EQ(lit_extent().x1 >= 0, c.shows == LIT);
    }
  }
}

// A count given anew after a count in range is said again.
TEST_F(GeneratedMeshGl, DivisionCountGivenAgainIsSaidAgain)
{
  vesk_test::Cerr_capture err;
  Loaded_scene scene(shape(s_white, "DEF S Sphere { slices 1 }"));
  VESK::Node* node = scene.get<VESK::Node>("N");
  VESK::Sphere* sphere = scene.get<VESK::Sphere>("S");
  ASSERT_TRUE(node && sphere);
  for (unsigned slices : {1u, 1u, 16u, 1u, 500u, 500u}) {
    sphere->set_slices(slices);
    m_action.reset_pass_no();
    node->draw(&m_action);
  }
  EXPECT_EQ(err.str(), "Sphere::draw(): slices below 2, sphere not drawn (1)\n"
                       "Sphere::draw(): slices below 2, sphere not drawn (1)\n"
                       "Sphere::draw(): slices capped at 239 (500)\n");
}

} // namespace
