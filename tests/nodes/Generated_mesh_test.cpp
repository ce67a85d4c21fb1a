// Meshes that nodes generate themselves: ellipsoids, tori, extrusions and
// voxel pieces (counts, placement, winding, and counts that make no mesh).

#include "core/Container_factory.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Rotation.h"
#include "core/Vector3f.h"
#include "nodes/Coord_array.h"
#include "nodes/Ellipsoid.h"
#include "nodes/Extrusion.h"
#include "nodes/Normal_array.h"
#include "nodes/Piece.h"
#include "nodes/Torus.h"
#include "support/Cerr_capture.h"
#include "tests/nodes/Face_set_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using VESK::Geo_set;
using VESK::Indexed_face_set;
using VESK::Vector3f;
using vesk_test::Cerr_capture;
using vesk_test::Loaded_scene;

// Each name and value pair is added in order to an Element as an attribute; values stay text, so
// counts too large for any integer reach the node exactly as written.
typedef std::vector<std::pair<std::string, std::string>> Attributes;

//! A node of \p tag made by the factory with \p attributes, its mesh built;
//! \p err receives what went to std::cerr meanwhile.
std::unique_ptr<Indexed_face_set> build(const std::string& tag, const Attributes& attributes,
                                        std::string& err)
{
  // The unique_ptr owns the new node until its class is known, so a node that is not an
  // Indexed_face_set is deleted on the early return below.
  std::unique_ptr<VESK::Container> node(VESK::Container_factory::get_instance()->create(tag));
  auto* mesh = dynamic_cast<Indexed_face_set*>(node.get());
  EXPECT_NE(mesh, nullptr) << tag;
  if (!mesh) return nullptr;
  // Ownership passes to the unique_ptr of the derived type returned below; without release the
  // node would be deleted twice.
  node.release();
  VESK::Element elem;
  for (const auto& a : attributes) elem.add_attribute(a.first, a.second);
  // The capture covers both set_attributes and clean: bad field values are reported by
  // set_attributes (see EllipsoidNegativeSlices), counts that make no mesh by clean.
  Cerr_capture capture;
  mesh->set_attributes(&elem, nullptr);
  // clean builds the mesh; the count test expects the node no longer dirty after it.
  mesh->clean();
  err = capture.str();
  return std::unique_ptr<Indexed_face_set>(mesh);
}

//! The polygons of a mesh as lists of points.
std::vector<std::vector<Vector3f>> polygons(const Indexed_face_set& mesh)
{
  // Starts with one open polygon; each terminator opens the next, so indices 0 1 2 -1 3 4 5 -1
  // give [p0 p1 p2], [p3 p4 p5] and a trailing empty list that pop_back drops.
  std::vector<std::vector<Vector3f>> out(1);
  const VESK::Coord_array* coords = mesh.get_coord_array();
  for (unsigned index : mesh.get_coord_indices()) {
    if (index == Geo_set::s_terminator) out.emplace_back();
    else {
      // An index out of range fails the test but is skipped, so the lookup below never reads past
      // the array.
      EXPECT_LT(index, coords->size());
      if (index < coords->size()) out.back().push_back((*coords)[index]);
    }
  }
  out.pop_back();
  return out;
}

//! The area-weighted normal of a polygon (Newell's method) and its centroid.
std::pair<Vector3f, Vector3f> normal_and_centroid(const std::vector<Vector3f>& polygon)
{
  // Newell's sums over each edge a to b; the square (0,0,0) (1,0,0) (1,1,0) (0,1,0) gives only
  // n[2] = 2, i.e. +z for counterclockwise order seen from +z, with length twice the area.
  Vector3f n, c;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vector3f& a = polygon[i];
    const Vector3f& b = polygon[(i + 1) % polygon.size()];
    n[0] += (a[1] - b[1]) * (a[2] + b[2]);
    n[1] += (a[2] - b[2]) * (a[0] + b[0]);
    n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    c.add(a);
  }
  // The centroid is the mean of the vertices, which is enough to place a point on the face for the
  // direction tests.
  c.scale(1.0f / float(polygon.size()));
  return {n, c};
}

/*! Checks that every polygon of \p mesh has a non-zero normal pointing
 *  away from \p inside(centroid) (the nearest point of the solid's core). */
void expect_outward(const Indexed_face_set& mesh, const std::function<Vector3f(const Vector3f&)>& inside,
                    float sign = 1)
{
  // With sign -1 the normals must point toward the core instead, as the torus test needs.
  for (const auto& polygon : polygons(mesh)) {
    const auto nc = normal_and_centroid(polygon);
    Vector3f out;
    out.sub(nc.second, inside(nc.second));
    EXPECT_GT(sign * nc.first.dot(out), 0.0f) << nc.second.get_text();
  }
}

bool all_finite(const Indexed_face_set& mesh)
{
  const VESK::Coord_array* coords = mesh.get_coord_array();
  // A mesh without coordinates counts as finite; otherwise every component of every point must be
  // finite.
  for (unsigned i = 0; coords && i < coords->size(); ++i)
    for (int c = 0; c < 3; ++c)
      if (!std::isfinite((*coords)[i][c])) return false;
  return true;
}

// Counts -------------------------------------------------------------------

struct Count_case {
  const char* name;
  const char* tag;
  Attributes attributes;
  // The size of the coordinate array the built mesh must have.
  unsigned vertices;
  // The number of polygons, both as reported by the node and as split by the terminators.
  unsigned primitives;
  bool solid;
  // The whole text the build writes to std::cerr, newlines included; empty when nothing is said.
  std::string err;
};

// Lets gtest print a case by its name.
void PrintTo(const Count_case& c, std::ostream* out) { *out << c.name; }

class GeneratedMesh : public testing::TestWithParam<Count_case> {};

TEST_P(GeneratedMesh, HasTheExpectedCounts)
{
  const Count_case& c = GetParam();
  std::string err;
  std::unique_ptr<Indexed_face_set> mesh = build(c.tag, c.attributes, err);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(err, c.err);
  ASSERT_NE(mesh->get_coord_array(), nullptr);
  EXPECT_EQ(mesh->get_coord_array()->size(), c.vertices);
  EXPECT_EQ(mesh->get_num_primitives(), c.primitives);
  EXPECT_EQ(mesh->get_primitive_type(), Geo_set::PT_POLYGONS);
  EXPECT_EQ(polygons(*mesh).size(), c.primitives);
  // A mesh is empty exactly when it has no vertices, and drawable exactly when it has some.
  EXPECT_EQ(mesh->is_empty(), c.vertices == 0);
  EXPECT_EQ(mesh->is_drawable(), c.vertices != 0);
  EXPECT_EQ(mesh->is_solid(), c.solid);
  EXPECT_FALSE(mesh->is_dirty());
  EXPECT_TRUE(all_finite(*mesh));
}

// The four corners of a 2 by 2 square centred on the origin.
const char* const s_square = "1 1, 1 -1, -1 -1, -1 1";

// The ellipsoid rows fit 2 + slices × (stacks − 1) vertices and slices × stacks polygons: 8 by 4
// gives 26 and 32, 100000 by 100000 gives the 9999900002 reported. Piece rows fit (w+1)(h+1)(d+1)
// vertices: 2×2×2 gives 27. Extrusions have four vertices a spine point, even for coincident
// points (16), and a mesh with a missing cap is not solid even when solid is TRUE.
const Count_case count_cases[] = {
  {"DefaultEllipsoid", "Ellipsoid", {}, 26, 32, true, ""},
  {"EllipsoidTwoStacks", "Ellipsoid", {{"stacks", "2"}}, 10, 16, true, ""},
  {"EllipsoidThreeByFive", "Ellipsoid", {{"slices", "3"}, {"stacks", "5"}}, 14, 15, true, ""},
  {"EllipsoidOneStack", "Ellipsoid", {{"stacks", "1"}}, 0, 0, true,
   "Ellipsoid::clean(): stacks below 2, ellipsoid not drawn (1)\n"},
  {"EllipsoidNoStack", "Ellipsoid", {{"stacks", "0"}}, 0, 0, true,
   "Ellipsoid::clean(): stacks below 2, ellipsoid not drawn (0)\n"},
  {"EllipsoidOneSlice", "Ellipsoid", {{"slices", "1"}}, 0, 0, true,
   "Ellipsoid::clean(): slices below 2, ellipsoid not drawn (1)\n"},
  {"EllipsoidNegativeSlices", "Ellipsoid", {{"slices", "-8"}}, 26, 32, true,
   "Ellipsoid::set_attributes(): bad value for slices (-8)\n"},
  {"EllipsoidTooLarge", "Ellipsoid", {{"slices", "100000"}, {"stacks", "100000"}}, 0, 0, true,
   "Ellipsoid::clean(): mesh too large (9999900002 vertices)\n"},
  {"DefaultTorus", "Torus", {{"beginCap", "TRUE"}, {"endCap", "TRUE"}, {"loop", "FALSE"}},
   256, 256, false, ""},
  {"TorusEightByFour", "Torus", {{"slices", "8"}, {"stacks", "4"}}, 32, 32, false, ""},
  {"TorusOneSlice", "Torus", {{"slices", "1"}}, 0, 0, false,
   "Torus::clean(): slices below 2, torus not drawn (1)\n"},
  {"TorusNoStack", "Torus", {{"stacks", "0"}}, 0, 0, false,
   "Torus::clean(): stacks below 1, torus not drawn (0)\n"},
  {"TorusTooLarge", "Torus", {{"slices", "4000000000"}, {"stacks", "4000000000"}}, 0, 0, false,
   "Torus::clean(): mesh too large (16000000000000000000 vertices)\n"},
  {"SquareOnTwoPoints", "Extrusion", {{"crossSection", s_square}, {"spine", "0 0 0, 0 1 0"}},
   8, 6, true, ""},
  {"SquareWithoutCaps", "Extrusion",
   {{"crossSection", s_square}, {"spine", "0 0 0, 0 1 0"}, {"beginCap", "FALSE"}, {"endCap", "FALSE"}},
   8, 4, false, ""},
  {"BeginCapOnly", "Extrusion",
   {{"crossSection", s_square}, {"spine", "0 0 0, 0 1 0"}, {"endCap", "FALSE"}, {"solid", "TRUE"}},
   8, 5, false, ""},
  {"LoopOfThree", "Extrusion",
   {{"crossSection", s_square}, {"spine", "0 0 0, 1 0 0, 0 0 1"}, {"loop", "TRUE"},
    {"beginCap", "FALSE"}, {"endCap", "FALSE"}},
   12, 12, false, ""},
  {"OpenCrossSectionIsClosed", "Extrusion",
   {{"crossSection", "0 0, 1 0, 1 1"}, {"spine", "0 0 0, 0 1 0, 0 2 0"}, {"beginCap", "FALSE"},
    {"endCap", "FALSE"}},
   9, 6, false, ""},
  {"EmptyExtrusion", "Extrusion", {}, 0, 0, true, ""},
  {"SpineOfOnePoint", "Extrusion", {{"crossSection", s_square}, {"spine", "0 0 0"}}, 0, 0, true, ""},
  {"CoincidentSpinePoints", "Extrusion",
   {{"crossSection", s_square}, {"spine", "0 0 0, 0 0 0, 0 1 0, 0 1 0"}}, 16, 14, true, ""},
  {"PieceOneCube", "Piece", {{"width", "1"}, {"height", "1"}, {"depth", "1"}, {"composition", "1"}},
   8, 6, true, ""},
  {"PieceTwoCubes", "Piece",
   {{"width", "2"}, {"height", "1"}, {"depth", "1"}, {"composition", "1 1"}}, 12, 10, true, ""},
  {"PieceOneOfTwo", "Piece",
   {{"width", "2"}, {"height", "1"}, {"depth", "1"}, {"composition", "1 0"}}, 12, 6, true, ""},
  {"PieceFullTwoCubed", "Piece",
   {{"width", "2"}, {"height", "2"}, {"depth", "2"}, {"composition", "1 1 1 1 1 1 1 1"}},
   27, 24, true, ""},
  {"PieceHollowThreeCubed", "Piece",
   {{"width", "3"}, {"height", "3"}, {"depth", "3"},
    {"composition", "1 1 1 1 1 1 1 1 1  1 1 1 1 0 1 1 1 1  1 1 1 1 1 1 1 1 1"}},
   64, 60, true, ""},
  {"PieceWithoutDimensions", "Piece", {{"composition", "1"}}, 0, 0, true, ""},
  {"PieceShortComposition", "Piece",
   {{"width", "2"}, {"height", "1"}, {"depth", "1"}, {"composition", "1"}}, 12, 6, true, ""},
  {"PieceUnitSizeHasNoEffect", "Piece",
   {{"size", "3"}, {"width", "1"}, {"height", "1"}, {"depth", "1"}, {"composition", "1"}},
   8, 6, true, ""},
  {"PieceOverflowingDimensions", "Piece",
   {{"width", "4294967295"}, {"height", "4294967295"}, {"depth", "2"}, {"composition", "1"}},
   0, 0, true, "Piece::clean(): mesh too large (18446744073709551615 vertices)\n"},
};

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Table, GeneratedMesh, testing::ValuesIn(count_cases),
                         [](const testing::TestParamInfo<Count_case>& info) {
                           return std::string(info.param.name);
                         });

// Placement and winding -----------------------------------------------------

TEST(Ellipsoid, PolesOnXStretchedByWidthFacingOut)
{
  std::string err;
  // Width 2 puts the poles on x at ±2 and stretches x alone, so every point lies on x²/4 + y² + z²
  // = 1.
  auto mesh = build("Ellipsoid", {{"width", "2"}, {"slices", "12"}, {"stacks", "6"}}, err);
  const VESK::Coord_array& coords = *mesh->get_coord_array();
  EXPECT_EQ(coords[0], Vector3f(2, 0, 0));
  EXPECT_EQ(coords[coords.size() - 1], Vector3f(-2, 0, 0));
  for (unsigned i = 0; i < coords.size(); ++i) {
    const Vector3f& p = coords[i];
    EXPECT_NEAR(p[0] * p[0] / 4 + p[1] * p[1] + p[2] * p[2], 1.0f, 1e-5f) << i;
  }
  // The ellipsoid's core is its centre, so every face must point away from the origin.
  expect_outward(*mesh, [](const Vector3f&) { return Vector3f(0, 0, 0); });
}

TEST(Torus, LiesAroundYAndWindsInward)
{
  std::string err;
  auto mesh = build("Torus", {}, err);
  const VESK::Coord_array& coords = *mesh->get_coord_array();
  for (unsigned i = 0; i < coords.size(); ++i) {
    const Vector3f& p = coords[i];
    // Every point lies on a tube of radius 1 around a circle of radius 2 in the x-z plane: (r −
    // 2)² + y² = 1.
    const float ring = std::sqrt(p[0] * p[0] + p[2] * p[2]) - 2;  // distance from the spine circle
    EXPECT_NEAR(ring * ring + p[1] * p[1], 1.0f, 1e-4f) << i;
  }
  // The nearest spine point of each quad's centre.
  expect_outward(*mesh, [](const Vector3f& c) {
    // Projects the centroid onto y = 0 and scales it to length 2, the nearest point of the spine
    // circle.
    Vector3f s(c[0], 0, c[2]);
    s.scale(2 / s.length());
    return s;
  }, -1);
  // Sign -1: the torus faces wind toward the tube's core.
  EXPECT_FALSE(mesh->is_solid());
}

TEST(Piece, FacesPointOutOfTheFilledCells)
{
  // An L of three cells with a notch: every face separates filled from empty.
  std::string err;
  // The empty fourth cell is x ≥ 1, y ≥ 1 in the filled test, so composition runs x fastest, then
  // y; the L has 3 front, 3 back and 8 side faces, 14 in all.
  auto mesh = build("Piece", {{"width", "2"}, {"height", "2"}, {"depth", "1"},
                              {"composition", "1 1 1 0"}}, err);
  ASSERT_EQ(mesh->get_num_primitives(), 14u);
  auto filled = [](const Vector3f& p) {
    if (p[0] < 0 || p[1] < 0 || p[2] < 0 || p[0] >= 2 || p[1] >= 2 || p[2] >= 1) return false;
    return !(p[0] >= 1 && p[1] >= 1);
  };
  for (const auto& polygon : polygons(*mesh)) {
    auto nc = normal_and_centroid(polygon);
    nc.first.normalize();
    Vector3f out, in;
    // Probes a quarter unit either side of each face's centroid along its unit normal: the outer
    // point must be empty, the inner one filled.
    out.add_scaled(nc.second, 0.25f, nc.first);
    in.add_scaled(nc.second, -0.25f, nc.first);
    EXPECT_FALSE(filled(out)) << nc.second.get_text();
    EXPECT_TRUE(filled(in)) << nc.second.get_text();
  }
}

// The extrusion's frame ------------------------------------------------------

struct Frame_case {
  const char* name;
  const char* spine;
  // Which ring to check; ring k holds coordinates 2k and 2k+1.
  unsigned ring;
  // Cross-section (a, b) lies at spine + (a, 0, b) when unrotated, e.g. (1,1,0) and (0,1,1) at
  // spine point (0,1,0).
  std::vector<Vector3f> expected;  // the ring of cross-section (1,0), (0,1)
};

void PrintTo(const Frame_case& c, std::ostream* out) { *out << c.name; }

class ExtrusionFrame : public testing::TestWithParam<Frame_case> {};

TEST_P(ExtrusionFrame, CarriesTheCrossSection)
{
  const Frame_case& c = GetParam();
  std::string err;
  auto mesh = build("Extrusion", {{"crossSection", "1 0, 0 1"}, {"spine", c.spine}}, err);
  const VESK::Coord_array& coords = *mesh->get_coord_array();
  // Two cross-section points per ring, so ring k needs 2k + 2 coordinates.
  ASSERT_GE(coords.size(), 2 * c.ring + 2);
  for (unsigned j = 0; j < 2; ++j)
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(coords[2 * c.ring + j][k], c.expected[j][k], 1e-5f) << j << " " << k;
}

const Frame_case frame_cases[] = {
  {"AlongYUnrotated", "0 0 0, 0 1 0", 1, {Vector3f(1, 1, 0), Vector3f(0, 1, 1)}},
  {"AlongXQuarterTurnAboutZ", "0 0 0, 1 0 0", 1, {Vector3f(1, -1, 0), Vector3f(1, 0, 1)}},
  {"AlongMinusYHalfTurn", "0 0 0, 0 -1 0", 0, {Vector3f(-1, 0, 0), Vector3f(0, 0, 1)}},
  {"BentSpineHalfway", "0 0 0, 0 1 0, 1 1 0", 1,
   {Vector3f(std::sqrt(0.5f), 1 - std::sqrt(0.5f), 0), Vector3f(0, 1, 1)}},
  // Back along z: the half turn must be about an axis across z, so that the
  // last ring is not mirrored.
  {"HalfTurnAlongZ", "0 0 0, 0 0 1, 0 0 0", 2, {Vector3f(1, 0, 0), Vector3f(0, 1, 0)}},
};

INSTANTIATE_TEST_SUITE_P(Table, ExtrusionFrame, testing::ValuesIn(frame_cases),
                         [](const testing::TestParamInfo<Frame_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(Extrusion, SegmentRotationTurnsEveryDirectionOntoItsOpposite)
{
  // The unit diagonal; each direction is turned onto its exact opposite, where the axis of the
  // half turn is not fixed by the two directions alone.
  const float r = 1 / std::sqrt(3.0f);
  for (const Vector3f& u : {Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0),
                            Vector3f(0, 0, -1), Vector3f(r, r, r)}) {
    Vector3f v;
    v.negate(u);
    Vector3f turned;
    VESK::Extrusion::segment_rotation(u, v).rotate(u, turned);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(turned[k], v[k], 1e-5f) << u.get_text();
  }
  const VESK::Rotation half = VESK::Extrusion::segment_rotation(Vector3f(0, 1, 0), Vector3f(0, -1, 0));
  // From +y to −y the half turn is about z by −π.
  EXPECT_EQ(half.get_axis(), Vector3f(0, 0, 1));
  EXPECT_FLOAT_EQ(half.get_angle(), -3.14159265f);
}

TEST(Extrusion, ScaleOfOnePairScalesTheFirstRingOnly)
{
  std::string err;
  // Only one scale pair: the first ring's point (1, 1) becomes (2, 0, 3), and the second ring
  // stays unscaled at (1, 1, 1).
  auto mesh = build("Extrusion", {{"crossSection", "1 1"}, {"spine", "0 0 0, 0 1 0"}, {"scale", "2 3"}}, err);
  const VESK::Coord_array& coords = *mesh->get_coord_array();
  EXPECT_EQ(coords[0], Vector3f(2, 0, 3));
  EXPECT_EQ(coords[1], Vector3f(1, 1, 1));
}

// Field changes ------------------------------------------------------------

TEST(Ellipsoid, RoutedSlicesRebuildTheMesh)
{
  Loaded_scene scene(
    "DEF E Ellipsoid { }\n"
    "DEF F Ellipsoid { slices 16 }\n"
    "ROUTE F.slices TO E.slices\n");
  auto* e = scene.get<VESK::Ellipsoid>("E");
  ASSERT_NE(e, nullptr);
  e->clean();
  ASSERT_EQ(e->get_num_primitives(), 32u);
  // cascade sends F's 16 slices along the route into E, which must be rebuilt before drawing.
  scene.get<VESK::Ellipsoid>("F")->add_field("slices")->cascade();
  EXPECT_TRUE(e->is_dirty());
  e->clean();
  // 16 slices by 4 stacks: 64 polygons and 2 + 16 × 3 = 50 vertices.
  EXPECT_EQ(e->get_num_primitives(), 64u);
  EXPECT_EQ(e->get_coord_array()->size(), 50u);
}

TEST(Torus, CreaseAngleGivesVertexNormals)
{
  std::string err;
  auto flat = build("Torus", {}, err);
  auto smooth = build("Torus", {{"creaseAngle", "1"}}, err);
  // Without a crease angle the torus gets one normal a face, 256 for its 256 polygons.
  EXPECT_EQ(flat->get_normal_array()->size(), 256u);
  EXPECT_FALSE(flat->is_normal_per_vertex());
  EXPECT_TRUE(smooth->is_normal_per_vertex());
}

} // namespace

