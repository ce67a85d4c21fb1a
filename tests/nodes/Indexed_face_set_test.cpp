// Vertex-attribute arrays, reading index lists, normal generation, index
// checks and the clean / clear protocol of indexed face sets (no drawing).

#include "core/Configuration.h"
#include "core/Container_factory.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Vector2f.h"
#include "core/Vector3f.h"
#include "nodes/Array.h"
#include "nodes/Color_array.h"
#include "nodes/Coord_array.h"
#include "nodes/Indexed_face_set.h"
#include "nodes/Normal_array.h"
#include "nodes/Shape.h"
#include "nodes/Tex_coord_array.h"
#include "support/Cerr_capture.h"
#include "tests/nodes/Face_set_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using VESK::Array;
using VESK::Geo_set;
using VESK::Indexed_face_set;
using VESK::Vector3f;
using vesk_test::Cerr_capture;
using vesk_test::Loaded_scene;

// Tests for indexed face sets, run through gtest. The helper entries() turns an index list into
// longs with the terminator written as -1, and read() feeds named attribute texts, in order, into
// a node and returns only what that read wrote to std::cerr. Each parameterized suite pairs a case
// struct, a PrintTo overload that prints just the case name, an empty fixture class and an
// instantiation that names each test after its case. The later tests load whole scenes with
// Loaded_scene, call clean() and then check generated normals, drawability and error text. The
// last tests fire routed fields with cascade() and check which state clean() has to rebuild.
typedef std::vector<std::pair<std::string, std::string>> Attributes;

//! The entries of an index list, the terminator shown as -1.
std::vector<long> entries(const Array<unsigned>& list)
{
  std::vector<long> out;
  // Comparing with Geo_set::s_terminator, not testing a sign, lets expected lists be written as in
  // the source text, e.g. {0, 1, 2, -1}.
  for (unsigned index : list) out.push_back(index == Geo_set::s_terminator ? -1 : long(index));
  return out;
}

//! Reads \p attributes, in order, into \p node; returns what went to std::cerr.
std::string read(VESK::Container& node, const Attributes& attributes)
{
  VESK::Element elem;
  for (const auto& a : attributes) elem.add_attribute(a.first, a.second);
  // The capture starts after the element is built and is still alive when str() is read, so the
  // result holds only what set_attributes wrote.
  Cerr_capture capture;
  node.set_attributes(&elem, nullptr);
  return capture.str();
}

// Arrays -------------------------------------------------------------------

TEST(Array, ShrinkKeepsElementsGrowLosesThem)
{
  Array<Vector3f> points;
  points.resize(4);
  for (unsigned i = 0; i < 4; ++i) points[i] = Vector3f(float(i + 1), 0, 0);
  // Shrinking from 4 to 2 keeps the capacity at 4 and keeps the first two points.
  points.resize(2);
  EXPECT_EQ(points.size(), 2u);
  EXPECT_EQ(points.capacity(), 4u);
  EXPECT_EQ(points[0], Vector3f(1, 0, 0));
  EXPECT_EQ(points[1], Vector3f(2, 0, 0));
  // Growing past the capacity reallocates to exactly the new size, and all six elements read as
  // zero, including the two that had been kept.
  points.resize(6);
  EXPECT_EQ(points.size(), 6u);
  EXPECT_EQ(points.capacity(), 6u);
  for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(points[i], Vector3f(0, 0, 0)) << i;
  // clear releases the storage too: capacity drops to 0 and the raw pointer becomes null.
  points.clear();
  EXPECT_EQ(points.size(), 0u);
  EXPECT_EQ(points.capacity(), 0u);
  EXPECT_EQ(points.get_vector(), nullptr);
}

// One array-node case: the factory tag, the attribute holding the numbers, its text, and every
// component expected after reading.
struct Array_node_case {
  const char* name;
  const char* tag;
  const char* attribute;
  const char* text;
  std::vector<float> expected;  // all components, element by element
};

// gtest prints a parameter through this overload; printing only the name keeps failure messages
// short.
void PrintTo(const Array_node_case& c, std::ostream* out) { *out << c.name; }

class ArrayNodeRead : public testing::TestWithParam<Array_node_case> {};

TEST_P(ArrayNodeRead, ReadsWholeElements)
{
  const Array_node_case& c = GetParam();
  std::unique_ptr<VESK::Container> node(VESK::Container_factory::get_instance()->create(c.tag));
  ASSERT_NE(node, nullptr);
  // The extra "other" attribute must produce no output, so an unknown attribute is ignored without
  // a message.
  EXPECT_EQ(read(*node, {{c.attribute, c.text}, {"other", "1"}}), "");
  std::vector<float> got;
  // Texture coordinates are two-dimensional, so they are gathered two components per element; the
  // other array nodes hold Vector3f.
  if (auto* tex = dynamic_cast<VESK::Tex_coord_array*>(node.get())) {
    for (const VESK::Vector2f& v : tex->get_array()) got.insert(got.end(), {v[0], v[1]});
  }
  else {
    const Array<Vector3f>* array = nullptr;
    if (auto* n = dynamic_cast<VESK::Coord_array*>(node.get())) array = &n->get_array();
    if (auto* n = dynamic_cast<VESK::Color_array*>(node.get())) array = &n->get_array();
    if (auto* n = dynamic_cast<VESK::Normal_array*>(node.get())) array = &n->get_array();
    // Fails on a tag that maps to none of the three Vector3f array types, so the comparison below
    // never sees an unchecked pointer.
    ASSERT_NE(array, nullptr);
    for (const Vector3f& v : *array) got.insert(got.end(), {v[0], v[1], v[2]});
  }
  EXPECT_EQ(got, c.expected);
}

// "0x10 1e1 -.5" reads as 16, 10 and -0.5, so hexadecimal and exponent forms are accepted. Commas
// separate values like whitespace, and empty text gives an empty array.
const Array_node_case array_node_cases[] = {
  {"EmptyPoint", "Coordinate", "point", "", {}},
  {"HexadecimalAndExponents", "Coordinate", "point", "0x10 1e1 -.5", {16, 10, -0.5f}},
  {"CommasSeparateColors", "Color", "color", "1,0,0, 0,1,0", {1, 0, 0, 0, 1, 0}},
  {"NormalVectors", "Normal", "vector", "0 0 1\n0 -1 0", {0, 0, 1, 0, -1, 0}},
  {"TextureCoordinatesInPairs", "TextureCoordinate", "point", "0 0 1 0 1 1", {0, 0, 1, 0, 1, 1}},
};

// Values that cannot be kept are reported, never dropped silently.
TEST(ArrayNodeRead, ReportsValuesItCannotKeep)
{
  VESK::Coord_array coords;
  EXPECT_EQ(read(coords, {{"point", "1 2 3 4 5 6 7"}}),
            "Array_node::set_attributes(): point has 1 value(s) beyond its last whole element\n");
  // "1 2 3 4 5 6 7" holds seven values: two whole points use six, and the one left over is
  // reported but does not stop the read.
  ASSERT_EQ(coords.size(), 2u);
  EXPECT_EQ(coords[1], Vector3f(4, 5, 6));
  EXPECT_EQ(read(coords, {{"point", "1 2 3 4 0x 6"}}),
            "Array_node::set_attributes(): point entry is not a number (0x)\n");
  // An entry that is not a number empties the whole array, which also drops the points from the
  // previous read.
  EXPECT_EQ(coords.size(), 0u);
}

// Test names come from the case names, so each name must be a valid identifier and unique within
// the suite.
INSTANTIATE_TEST_SUITE_P(Arrays, ArrayNodeRead, testing::ValuesIn(array_node_cases),
                         [](const testing::TestParamInfo<Array_node_case>& info) {
                           return std::string(info.param.name);
                         });

// Reading index lists -------------------------------------------------------

struct Index_case {
  const char* name;
  Attributes attributes;
  // The primitive type expected after reading, whether it comes from primitiveType or from
  // classifying coordIndex.
  Geo_set::Primitive_type type;
  unsigned primitives;
  std::vector<long> coord_index;
  // The whole text expected on std::cerr, or empty when nothing should be reported.
  std::string err;
};

void PrintTo(const Index_case& c, std::ostream* out) { *out << c.name; }

class CoordIndexRead : public testing::TestWithParam<Index_case> {};

TEST_P(CoordIndexRead, ClassifiesAndFlattens)
{
  const Index_case& c = GetParam();
  Indexed_face_set set;
  EXPECT_EQ(read(set, c.attributes), c.err);
  EXPECT_EQ(set.get_primitive_type(), c.type);
  EXPECT_EQ(set.get_num_primitives(), c.primitives);
  EXPECT_EQ(entries(set.get_coord_indices()), c.coord_index);
}

// Without primitiveType, a list whose faces all have 3 vertices becomes triangles and one whose
// faces all have 4 becomes quads, both with the terminators removed. A mix, or any larger face,
// stays polygons with its terminators. An unterminated last face counts as closed, and polygons
// then get a -1 appended. A face of fewer than 3 vertices, including an empty one between two -1,
// or an entry that is not an index, discards the whole list.
const Index_case index_cases[] = {
  {"TwoTrianglesFlattened", {{"coordIndex", "0 1 2 -1 2 3 0 -1"}},
   Geo_set::PT_TRIANGLES, 2, {0, 1, 2, 2, 3, 0}, ""},
  {"TwoQuadsFlattened", {{"coordIndex", "0 1 2 3 -1 4 5 6 7 -1"}},
   Geo_set::PT_QUADS, 2, {0, 1, 2, 3, 4, 5, 6, 7}, ""},
  {"TriangleAndQuadStayPolygons", {{"coordIndex", "0 1 2 -1 3 4 5 6 -1"}},
   Geo_set::PT_POLYGONS, 2, {0, 1, 2, -1, 3, 4, 5, 6, -1}, ""},
  {"PentagonIsPolygon", {{"coordIndex", "0 1 2 3 4 -1"}},
   Geo_set::PT_POLYGONS, 1, {0, 1, 2, 3, 4, -1}, ""},
  {"LastFaceWithoutTerminatorIsClosed", {{"coordIndex", "0 1 2 3 -1 4 5 6 7"}},
   Geo_set::PT_QUADS, 2, {0, 1, 2, 3, 4, 5, 6, 7}, ""},
  {"SingleFaceWithoutTerminator", {{"coordIndex", "0, 1, 2, 3, 4"}},
   Geo_set::PT_POLYGONS, 1, {0, 1, 2, 3, 4, -1}, ""},
  {"FaceOfTwoVerticesDiscardsList", {{"coordIndex", "0 1 2 -1 3 4 -1 5 6 7 -1"}},
   Geo_set::PT_POLYGONS, 0, {},
   "Geo_set::set_attributes(): coordIndex has a face of fewer than 3 vertices, list discarded (1)\n"},
  {"EmptyFaceDiscardsList", {{"coordIndex", "0 1 2 -1 -1"}}, Geo_set::PT_POLYGONS, 0, {},
   "Geo_set::set_attributes(): coordIndex has a face of fewer than 3 vertices, list discarded (1)\n"},
  {"NotAnIntegerDiscardsList", {{"coordIndex", "0 1 2.5 -1"}}, Geo_set::PT_POLYGONS, 0, {},
   "Geo_set::set_attributes(): coordIndex entry is not an index (2.5)\n"},
  {"BelowMinusOneDiscardsList", {{"coordIndex", "0 1 -2 -1"}}, Geo_set::PT_POLYGONS, 0, {},
   "Geo_set::set_attributes(): coordIndex entry is not an index (-2)\n"},
  {"LinePairs", {{"primitiveType", "lines"}, {"coordIndex", "0 1 1 2"}},
   Geo_set::PT_LINES, 2, {0, 1, 1, 2}, ""},
  {"OddLinePairsDiscarded", {{"primitiveType", "lines"}, {"coordIndex", "0 1 2"}},
   Geo_set::PT_LINES, 0, {},
   "Geo_set::set_attributes(): coordIndex has an odd number of entries for lines, list discarded (3)\n"},
  {"LineStripsKeepTerminators", {{"primitiveType", "\"lineStrips\""}, {"coordIndex", "0 1 2 -1 3 4 -1"}},
   Geo_set::PT_LINE_STRIPS, 2, {0, 1, 2, -1, 3, 4, -1}, ""},
  {"UnhandledTypeDiscardsList", {{"primitiveType", "triangleStrip"}, {"coordIndex", "0 1 2 -1"}},
   Geo_set::PT_TRIANGLE_STRIPS, 0, {},
   "Geo_set::set_attributes(): coordIndex cannot be read as triangleStrip, list discarded\n"},
  {"TypeAfterIndexDoesNotReclassify", {{"coordIndex", "0 1 2 3 4 -1"}, {"primitiveType", "lines"}},
   Geo_set::PT_LINES, 1, {0, 1, 2, 3, 4, -1}, ""},
  {"IllegalTypeNameKeepsType", {{"primitiveType", "hexagons"}, {"coordIndex", "0 1 2 -1"}},
   Geo_set::PT_TRIANGLES, 1, {0, 1, 2}, "Illegal primitive type name (hexagons)!\n"},
};

INSTANTIATE_TEST_SUITE_P(Indices, CoordIndexRead, testing::ValuesIn(index_cases),
                         [](const testing::TestParamInfo<Index_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(GeoSet, UnrecognizedColorAttachmentIsReportedAndKept)
{
  Indexed_face_set set;
  // The message quotes the value exactly as given, with its quotes, and the attachment stays
  // AT_PER_VERTEX.
  EXPECT_EQ(read(set, {{"colorAttachment", "\"perCorner\""}}),
            "Unrecognized color attachment \"\"perCorner\"\"!\n");
  EXPECT_EQ(set.get_color_attachment(), Geo_set::AT_PER_VERTEX);
  // A quoted, recognized name is accepted without any message.
  EXPECT_EQ(read(set, {{"colorAttachment", "\"perMesh\""}}), "");
  EXPECT_EQ(set.get_color_attachment(), Geo_set::AT_PER_MESH);
}

// Which lists are flattened depends on the per-vertex flags, wherever they stand.
TEST(IndexedFaceSet, FlattensOnlyPerVertexLists)
{
  // Runs once with the flags before the lists and once after, to show that the result does not
  // depend on attribute order.
  for (bool flags_first : {true, false}) {
    Attributes flags = {{"normalPerVertex", "FALSE"}, {"colorPerVertex", "TRUE"}};
    Attributes lists = {{"coordIndex", "0 1 2 -1 2 3 0 -1"}, {"normalIndex", "1 0"},
                        {"colorIndex", "3 2 1 -1 0 1 2"}, {"texCoordIndex", "0 1 2 -1 2 3 0 -1"}};
    Attributes all = flags_first ? flags : lists;
    // Appends whichever group was not placed first, so all holds both groups in the chosen order.
    all.insert(all.end(), (flags_first ? lists : flags).begin(), (flags_first ? lists : flags).end());
    Indexed_face_set set;
    EXPECT_EQ(read(set, all), "");
    // normalPerVertex FALSE keeps "1 0" as written, one entry per face, not flattened.
    EXPECT_EQ(entries(set.get_normal_indices()), (std::vector<long>{1, 0})) << flags_first;
    // colorPerVertex TRUE flattens colorIndex like two triangles: terminators dropped and the
    // unterminated last face closed.
    EXPECT_EQ(entries(set.get_color_indices()), (std::vector<long>{3, 2, 1, 0, 1, 2})) << flags_first;
    // texCoordIndex has no flag of its own here and is flattened like coordIndex.
    EXPECT_EQ(entries(set.get_tex_coord_indices()), (std::vector<long>{0, 1, 2, 2, 3, 0}));
    EXPECT_FALSE(set.is_normal_per_vertex());
  }
}

// Normal generation ---------------------------------------------------------

// A unit cube around the origin, six quads counter-clockwise from outside.
std::string cube(const std::string& extra)
{
  // extra is placed inside the IndexedFaceSet body. Face order is -z, +z, -y, +y, +x, -x; e.g. 0 3
  // 2 1 runs (-1,-1,-1), (-1,1,-1), (1,1,-1), (1,-1,-1), whose normal is (0,0,-1).
  return "Shape { geometry DEF F IndexedFaceSet {\n"
         " coord Coordinate { point [ -1 -1 -1, 1 -1 -1, 1 1 -1, -1 1 -1,\n"
         "                            -1 -1 1, 1 -1 1, 1 1 1, -1 1 1 ] }\n"
         " coordIndex [ 0 3 2 1 -1, 4 5 6 7 -1, 0 1 5 4 -1, 2 3 7 6 -1, 1 2 6 5 -1, 3 0 4 7 -1 ]\n" +
         extra + "\n} }\n";
}

struct Normal_case {
  const char* name;
  const char* extra;
  // Whether clean() should leave the normals bound per vertex rather than per face.
  bool per_vertex;
  // Expected normals in order: one per face for per-face binding, one per coordinate for
  // per-vertex binding.
  std::vector<Vector3f> normals;
};

void PrintTo(const Normal_case& c, std::ostream* out) { *out << c.name; }

class CubeNormals : public testing::TestWithParam<Normal_case> {};

TEST_P(CubeNormals, AreGeneratedOnClean)
{
  const Normal_case& c = GetParam();
  Loaded_scene scene(cube(c.extra));
  Indexed_face_set* set = scene.get<Indexed_face_set>("F");
  ASSERT_NE(set, nullptr);
  // A set that is only loaded has no normal array; clean() is what generates it.
  EXPECT_EQ(set->get_normal_array(), nullptr);
  set->clean();
  EXPECT_TRUE(set->is_drawable());
  EXPECT_FALSE(set->is_dirty());
  ASSERT_NE(set->get_normal_array(), nullptr);
  EXPECT_EQ(set->is_normal_per_vertex(), c.per_vertex);
  const VESK::Normal_array& normals = *set->get_normal_array();
  // The cube gives 6 per-face normals or 8 per-vertex ones.
  ASSERT_EQ(normals.size(), c.normals.size());
  for (unsigned i = 0; i < normals.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(normals[i][k], c.normals[i][k], 1e-5) << i << "," << k;
}

// Each cube corner touches three faces with axis normals, e.g. corner 0 touches -x, -y and -z;
// their sum (-1,-1,-1) normalized is (-s,-s,-s) with s = 1/sqrt(3).
const float s = float(1 / std::sqrt(3.0));
// Crease angle 0 gives per-face normals, the positive value used here gives smoothed per-vertex
// ones, and ccw FALSE negates every expected normal.
const Normal_case normal_cases[] = {
  {"PerFaceForCreaseAngleZero", "", false,
   {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}}},
  {"PerFaceReversedWhenClockwise", "ccw FALSE", false,
   {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}}},
  {"SmoothForPositiveCreaseAngle", "creaseAngle 0.5", true,
   {{-s, -s, -s}, {s, -s, -s}, {s, s, -s}, {-s, s, -s}, {-s, -s, s}, {s, -s, s}, {s, s, s}, {-s, s, s}}},
  {"SmoothReversedWhenClockwise", "creaseAngle 0.5 ccw FALSE", true,
   {{s, s, s}, {-s, s, s}, {-s, -s, s}, {s, -s, s}, {s, s, -s}, {-s, s, -s}, {-s, -s, -s}, {s, -s, -s}}},
};

INSTANTIATE_TEST_SUITE_P(Normals, CubeNormals, testing::ValuesIn(normal_cases),
                         [](const testing::TestParamInfo<Normal_case>& info) {
                           return std::string(info.param.name);
                         });

// A small face weighs more than a large one in the normal of a vertex they share.
TEST(IndexedFaceSet, SmoothNormalsFavourSmallFaces)
{
  // Face 0 1 2 has area 0.005 and normal +z. Face 0 4 3 has area 50: (0,10,0) x (0,0,-10) =
  // (-100,0,0), normal -x. A sum weighted by area would point almost along -x at vertex 0, but the
  // expected result is mostly +z with a small -x part.
  Loaded_scene scene(
    "Shape { geometry DEF F IndexedFaceSet { creaseAngle 1\n"
    " coord Coordinate { point [ 0 0 0, 0.1 0 0, 0 0.1 0, 0 0 -10, 0 10 0 ] }\n"
    " coordIndex [ 0 1 2 -1, 0 4 3 -1 ] } }\n");  // normals +z (small) and -x (large)
  Indexed_face_set* set = scene.get<Indexed_face_set>("F");
  set->clean();
  const Vector3f n = (*set->get_normal_array())[0];
  EXPECT_NEAR(n.length(), 1, 1e-5);
  EXPECT_GT(n[2], 0.9f);
  EXPECT_LT(n[0], 0);
}

// Faces of zero area give no normal, and no NaN reaches the normals.
TEST(IndexedFaceSet, DegenerateFacesGiveNoNaN)
{
  for (const char* crease : {"0", "0.5"}) {
    // Face 3 3 3 repeats one point, and 0 3 4 runs along the line through (1,1,1), so both have
    // zero area; this is checked for per-face and smoothed normals alike.
    Loaded_scene scene(
      std::string("Shape { geometry DEF F IndexedFaceSet { creaseAngle ") + crease +
      " coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 2 2 2, 3 3 3 ] }\n"
      " coordIndex [ 0 1 2 -1, 3 3 3 -1, 0 3 4 -1 ] } }\n");
    Indexed_face_set* set = scene.get<Indexed_face_set>("F");
    set->clean();
    ASSERT_TRUE(set->is_drawable());
    const VESK::Normal_array& normals = *set->get_normal_array();
    for (unsigned i = 0; i < normals.size(); ++i)
      for (int k = 0; k < 3; ++k) EXPECT_FALSE(std::isnan(normals[i][k])) << crease << " " << i;
    // Vertex 0 is shared by the first face and the collinear third face, so its unit length shows
    // the zero-area face added nothing.
    EXPECT_NEAR(normals[0].length(), 1, 1e-5) << crease;  // from the first face alone
  }
}

TEST(IndexedFaceSet, ColorsNeedNoNormals)
{
  // Per-face colors, with all six faces using color 0.
  Loaded_scene scene(cube("color Color { color [ 1 0 0 ] } colorPerVertex FALSE colorIndex [ 0 0 0 0 0 0 ]"));
  Indexed_face_set* set = scene.get<Indexed_face_set>("F");
  set->clean();
  EXPECT_TRUE(set->is_drawable());
  // With colors present, clean() generates no normals at all.
  EXPECT_EQ(set->get_normal_array(), nullptr);
  EXPECT_TRUE(set->has_color());
}

// Index checks ----------------------------------------------------------------

struct Fault_case {
  const char* name;
  // Each text is appended after a Coordinate of four points, so valid coordinate indices are 0 to
  // 3.
  const char* geometry;  // fields of an IndexedFaceSet with four points
  std::string err;       // the whole output on std::cerr, load and clean
};

void PrintTo(const Fault_case& c, std::ostream* out) { *out << c.name; }

class UntrustedIndices : public testing::TestWithParam<Fault_case> {};

TEST_P(UntrustedIndices, AreReportedOnceAndNotDrawn)
{
  const Fault_case& c = GetParam();
  // Started before loading, so messages from reading the scene and from both clean() calls are all
  // captured.
  Cerr_capture capture;
  Loaded_scene scene(std::string("Shape { geometry DEF F IndexedFaceSet {\n"
                                 " coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n") +
                     c.geometry + "\n} }\n");
  Indexed_face_set* set = scene.get<Indexed_face_set>("F");
  ASSERT_NE(set, nullptr);
  set->clean();
  // The second clean() must add nothing: each expected text holds exactly one line.
  set->clean();
  EXPECT_FALSE(set->is_drawable());
  EXPECT_EQ(capture.str(), c.err);
}

// The number in parentheses is, depending on the message, the offending entry, the count of
// entries in the named array, or the length of the index list. E.g. index 4 with four points, 2
// normals for a quad, or 5 entries in "0 1 2 3 -1" read as triangles.
const Fault_case fault_cases[] = {
  {"CoordIndexOutOfRange", "coordIndex [ 0 1 4 -1 ]",
   "Indexed_face_set::clean(): coordIndex entry out of range (4)\n"},
  {"CoordIndexNotAnInteger", "coordIndex [ 0 1 2.5 -1 ]",
   "Geo_set::set_attributes(): coordIndex entry is not an index (2.5)\n"},
  {"ColorIndexNotAnInteger", "coordIndex [ 0 1 2 -1 ] color Color { color [ 1 0 0 ] } colorIndex [ 0 1e3 0 ]",
   "Geo_set::set_attributes(): colorIndex entry is not an index (1e3)\n"},
  {"NormalIndexOutOfRange",
   "coordIndex [ 0 1 2 -1 ] normal Normal { vector [ 0 0 1, 0 0 1 ] } normalIndex [ 0 1 2 -1 ]",
   "Indexed_face_set::clean(): normalIndex entry out of range (2)\n"},
  {"TooFewNormals", "coordIndex [ 0 1 2 3 -1 ] normal Normal { vector [ 0 0 1, 0 0 1 ] }",
   "Indexed_face_set::clean(): too few entries for the faces in normal (2)\n"},
  {"PerVertexColorIndexTooShort",
   "coordIndex [ 0 1 2 -1 0 2 3 -1 ] color Color { color [ 1 0 0 ] } colorIndex [ 0 0 0 -1 0 0 ]",
   "Indexed_face_set::clean(): colorIndex does not match coordIndex (7)\n"},
  {"PerVertexColorIndexMisplacedEnd",
   "coordIndex [ 0 1 2 3 -1 0 1 2 -1 ] color Color { color [ 1 0 0 ] } colorIndex [ 0 0 0 -1 0 0 0 0 -1 ]",
   "Indexed_face_set::clean(): colorIndex entry out of range (-1)\n"},
  {"PerFaceColorIndexTooShort",
   "coordIndex [ 0 1 2 -1 0 2 3 -1 ] color Color { color [ 1 0 0 ] } colorPerVertex FALSE colorIndex [ 0 ]",
   "Indexed_face_set::clean(): colorIndex is shorter than the faces (1)\n"},
  {"TooFewPerFaceColors",
   "coordIndex [ 0 1 2 -1 0 2 3 -1 ] color Color { color [ 1 0 0 ] } colorPerVertex FALSE",
   "Indexed_face_set::clean(): too few entries for the faces in color (1)\n"},
  {"TooFewTextureCoordinates", "coordIndex [ 0 1 2 -1 ] texCoord TextureCoordinate { point [ 0 0 ] }",
   "Indexed_face_set::clean(): too few entries for the faces in texCoord (1)\n"},
  {"TypeGivenAfterIndexNeedsWholeTriangles", "coordIndex [ 0 1 2 3 -1 ] primitiveType \"triangles\"",
   "Indexed_face_set::clean(): coordIndex does not hold whole triangles (5)\n"},
  {"TypeGivenAfterIndexIsNotTrusted", "coordIndex [ 0 1 2 -1 0 2 3 -1 ] primitiveType \"quads\"",
   "Indexed_face_set::clean(): coordIndex entry out of range (-1)\n"},
};

INSTANTIATE_TEST_SUITE_P(Faults, UntrustedIndices, testing::ValuesIn(fault_cases),
                         [](const testing::TestParamInfo<Fault_case>& info) {
                           return std::string(info.param.name);
                         });

// The drawing mode is the one of the configuration read before the node.
TEST(IndexedFaceSet, TakesDrawingModeFromConfigurationReadBefore)
{
  // A configuration node affects only the nodes read after it; BEFORE keeps vertex-array drawing
  // mode.
  Loaded_scene scene("DEF BEFORE IndexedFaceSet { }\n"
                     "veskConfiguration { geometryDrawingMode \"direct\" }\n"
                     "DEF AFTER IndexedFaceSet { }\n");
  ASSERT_TRUE(scene.get<Indexed_face_set>("BEFORE") && scene.get<Indexed_face_set>("AFTER"));
  EXPECT_EQ(scene.get<Indexed_face_set>("BEFORE")->get_drawing_mode(), VESK::Configuration::GDM_VERTEX_ARRAY);
  EXPECT_EQ(scene.get<Indexed_face_set>("AFTER")->get_drawing_mode(), VESK::Configuration::GDM_DIRECT);
}

// clear and the shared arrays ---------------------------------------------------

const char* s_shared_coordinates =
  "DEF S Shape { geometry DEF F1 IndexedFaceSet {\n"
  " coord DEF C Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } coordIndex [ 0 1 2 3 -1 ] } }\n"
  "Shape { geometry DEF F2 IndexedFaceSet { coord USE C coordIndex [ 0 1 2 -1 0 2 3 -1 ] } }\n"
  "ROUTE S.veskVisible TO F1.invalidate\n";

// C is shared by F1 and F2, and the route lets S's veskVisible field invalidate F1 alone.
TEST(IndexedFaceSet, RoutedInvalidateKeepsInputsAndSharedArrays)
{
  Loaded_scene scene(s_shared_coordinates);
  Indexed_face_set* f1 = scene.get<Indexed_face_set>("F1");
  Indexed_face_set* f2 = scene.get<Indexed_face_set>("F2");
  VESK::Coord_array* coords = scene.get<VESK::Coord_array>("C");
  ASSERT_TRUE(f1 && f2 && coords);
  f1->clean();
  f2->clean();
  // Asserting that normals were generated here makes their removal below visible.
  ASSERT_TRUE(f1->has_generated_normals());

  // Firing the field sends its value along the route to F1.invalidate.
  scene.get<VESK::Shape>("S")->add_field("veskVisible")->cascade();

  EXPECT_TRUE(f1->is_dirty());
  EXPECT_FALSE(f2->is_dirty());
  // Invalidating drops only what clean() generated: the shared coordinates and both index lists
  // stay as read.
  EXPECT_EQ(f1->get_normal_array(), nullptr);  // generated normals dropped
  ASSERT_EQ(coords->size(), 4u);
  EXPECT_EQ((*coords)[2], Vector3f(1, 1, 0));
  EXPECT_EQ(entries(f1->get_coord_indices()), (std::vector<long>{0, 1, 2, 3}));
  EXPECT_EQ(entries(f2->get_coord_indices()), (std::vector<long>{0, 1, 2, 0, 2, 3}));
  f1->clean();
  EXPECT_TRUE(f1->is_drawable());
  ASSERT_NE(f1->get_normal_array(), nullptr);
  // Cleaning again regenerates the normals: one per-face normal for the single quad.
  EXPECT_EQ(f1->get_normal_array()->size(), 1u);
}

TEST(IndexedFaceSet, RoutedCoordinatesAreUsedAfterClean)
{
  // F's list "0 1 2 3" names a fourth point that its three-point Coordinate lacks; the
  // unterminated face counts as closed.
  Loaded_scene scene(
    "DEF F IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ 0 1 2 3 ] }\n"
    "DEF G IndexedFaceSet { coord DEF C Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } }\n"
    "ROUTE G.coord TO F.coord\n");
  Indexed_face_set* f = scene.get<Indexed_face_set>("F");
  ASSERT_NE(f, nullptr);
  Cerr_capture capture;
  f->clean();
  EXPECT_FALSE(f->is_drawable());
  EXPECT_EQ(capture.str(), "Indexed_face_set::clean(): coordIndex entry out of range (3)\n");
  // Cascading G's coord field sends C along the route, and F then refers to the same Coord_array
  // object, not a copy.
  scene.get<Indexed_face_set>("G")->add_field("coord")->cascade();
  EXPECT_EQ(f->get_coord_array(), scene.get<VESK::Coord_array>("C"));
  // A new coordinate array marks F dirty, so the next clean() checks the indices again, this time
  // against four points.
  EXPECT_TRUE(f->is_dirty());
  f->clean();
  EXPECT_TRUE(f->is_drawable());
}

} // namespace
