// The shared polyhedron builder: what it builds from a coordinate index
// list, and that every bad list gives one line and an empty polyhedron.

#include "core/Vector3f.h"
#include "exact/Build_surface.h"
#include "exact/Exact_kernel.h"
#include "nodes/Coord_array.h"
#include "nodes/Mesh_set.h"
#include "support/Cerr_capture.h"

#include <CGAL/Cartesian.h>
#include <CGAL/Polyhedron_3.h>

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vesk_test::Cerr_capture;
using VESK::Geo_set;
using VESK::Vector3f;

// Every case runs on both a float polyhedron and one over the exact kernel, so both instantiations
// of the builder are covered.
typedef CGAL::Polyhedron_3<CGAL::Cartesian<float>> Float_polyhedron;
typedef CGAL::Polyhedron_3<VESK::Exact_kernel> Exact_polyhedron;

//! A mesh whose coordinates and raw index list are set directly.
class Raw_mesh : public VESK::Mesh_set {
public:
  Raw_mesh()
  {
    // The mesh points at its own coordinate member; the destructor clears that pointer before the
    // member goes away.
    set_coord_array(&m_coords);
    set_name("M");  // errors end with the mesh's name
  }
  ~Raw_mesh() override { set_coord_array(nullptr); }

  /*! Coordinates \p coords, the index list \p indices (-1 ends a facet)
   *  and \p num_facets primitives of type \p type; a negative count is the
   *  number of -1 in the list. */
  void set(const std::vector<Vector3f>& coords, const std::vector<int>& indices,
           Primitive_type type = PT_POLYGONS, int num_facets = -1)
  {
    m_coords.resize(coords.size());
    for (unsigned i = 0; i < coords.size(); ++i) m_coords[i] = coords[i];
    m_coord_indices.resize(indices.size());
    unsigned terminators = 0;
    for (unsigned i = 0; i < indices.size(); ++i) {
      // Any negative index becomes the terminator, not only -1.
      m_coord_indices[i] = indices[i] < 0 ? s_terminator : unsigned(indices[i]);
      if (indices[i] < 0) ++terminators;
    }
    // Worked: the cube list has six -1, giving six primitives. MissingFinalTerminator passes 2
    // against one -1, and CountBeyondTheList passes 7.
    m_num_primitives = num_facets < 0 ? terminators : unsigned(num_facets);
    m_primitive_type = type;
  }
  Container* clone() override { return new Raw_mesh; }
  const char* get_tag() const override { return "RawMesh"; }
  void isect(VESK::Isect_action*) override {}
  void draw_geometry(VESK::Draw_action*) override {}
  bool is_empty() override { return true; }

private:
  VESK::Coord_array m_coords;
};

// Corners 0 to 3 lie at z = 0 and 4 to 7 at z = 1, each layer counter-clockwise seen from +z.
const std::vector<Vector3f> s_cube = {
  Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0),
  Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 1, 1), Vector3f(0, 1, 1)};
//! The cube's six squares, counter-clockwise seen from outside.
const std::vector<int> s_cube_faces = {
  0, 3, 2, 1, -1, 4, 5, 6, 7, -1, 0, 1, 5, 4, -1,
  1, 2, 6, 5, -1, 2, 3, 7, 6, -1, 3, 0, 4, 7, -1};

//! "V / H / F" of \p p.
template <class P> std::string counts(const P& p)
{
  std::ostringstream text;
  // Worked: a closed cube gives "8 / 24 / 6", two halfedges for each of its twelve edges.
  text << p.size_of_vertices() << " / " << p.size_of_halfedges() << " / " << p.size_of_facets();
  return text.str();
}

struct Build_case {
  const char* name;
  std::vector<Vector3f> coords;
  std::vector<int> indices;
  Geo_set::Primitive_type type;
  int num_facets;  // negative: the number of -1 in the list
  bool closed;
  const char* counts;  // what is built
  const char* error;   // the whole line on std::cerr, or ""
};

// gtest prints the parameter through this operator, showing just its name.
std::ostream& operator<<(std::ostream& out, const Build_case& c) { return out << c.name; }

// Every error line begins with this owner.
const char* s_owner = "Test::build()";
// The unit square's corners plus (5,5,5), which the square facets never use. So
// OpenSquareKeepsUnusedVertex gives 5 vertices, 8 halfedges and 1 facet.
const std::vector<Vector3f> s_square = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0),
                                        Vector3f(0, 1, 0), Vector3f(5, 5, 5)};

// IndexOutOfRange uses index 5 with coordinates 0 to 4. In NonManifoldEdge, edge 0-1 is run 0 to
// 1, 1 to 0, then 0 to 1 again. In InconsistentOrientation, facets 0 and 2 both run 0 to 1.
const Build_case s_cases[] = {
  {"ClosedCube", s_cube, s_cube_faces, Geo_set::PT_QUADS, -1, true, "8 / 24 / 6", ""},
  {"OpenSquareKeepsUnusedVertex", s_square, {0, 1, 2, 3, -1}, Geo_set::PT_QUADS, -1, false,
   "5 / 8 / 1", ""},
  {"EmptyListGivesIsolatedVertices", s_square, {}, Geo_set::PT_POLYGONS, 0, false, "5 / 0 / 0", ""},
  {"EmptyListClosedGivesNothing", s_square, {}, Geo_set::PT_POLYGONS, 0, true, "0 / 0 / 0", ""},
  {"OpenSurfaceWhereClosedAsked", s_square, {0, 1, 2, 3, -1}, Geo_set::PT_QUADS, -1, true,
   "0 / 0 / 0", "Test::build(): the surface is not closed, the polyhedron is left empty (M)\n"},
  {"IndexOutOfRange", s_square, {0, 1, 5, -1}, Geo_set::PT_TRIANGLES, -1, false, "0 / 0 / 0",
   "Test::build(): coordIndex refers to coordinate 5 of 5 (facet 0), the polyhedron is left "
   "empty (M)\n"},
  {"MissingFinalTerminator", s_square, {0, 1, 2, -1, 0, 2, 3}, Geo_set::PT_TRIANGLES, 2, false,
   "0 / 0 / 0",
   "Test::build(): coordIndex misses the final -1 (facet 1), the polyhedron is left empty (M)\n"},
  {"CountBeyondTheList", s_square, {0, 1, 2, -1}, Geo_set::PT_TRIANGLES, 7, false, "0 / 0 / 0",
   "Test::build(): coordIndex misses the final -1 (facet 1), the polyhedron is left empty (M)\n"},
  {"LineStrips", s_square, {0, 1, 2, -1}, Geo_set::PT_LINE_STRIPS, -1, false, "0 / 0 / 0",
   "Test::build(): coordIndex is read as lineStrips, not as polygons, the polyhedron is left "
   "empty (M)\n"},
  {"TriangleStripsWithoutTerminators", s_square, {0, 1, 2, 3}, Geo_set::PT_TRIANGLE_STRIPS, 4,
   false, "0 / 0 / 0",
   "Test::build(): coordIndex is read as triangleStrip, not as polygons, the polyhedron is "
   "left empty (M)\n"},
  {"TwoVertexFacet", s_square, {0, 1, -1}, Geo_set::PT_POLYGONS, -1, false, "0 / 0 / 0",
   "Test::build(): coordIndex has a facet of fewer than 3 vertices (facet 0), the polyhedron is "
   "left empty (M)\n"},
  {"RepeatedVertex", s_square, {0, 1, 2, -1, 0, 2, 3, 2, -1}, Geo_set::PT_POLYGONS, -1, false,
   "0 / 0 / 0",
   "Test::build(): coordIndex has a facet that repeats a vertex (facet 1), the polyhedron is "
   "left empty (M)\n"},
  // Three triangles on one edge, and one facet wound against its neighbour.
  {"NonManifoldEdge", s_square, {0, 1, 2, -1, 1, 0, 3, -1, 0, 1, 4, -1}, Geo_set::PT_TRIANGLES,
   -1, false, "0 / 0 / 0",
   "Test::build(): coordIndex does not describe an oriented 2-manifold (facet 2), the "
   "polyhedron is left empty (M)\n"},
  {"InconsistentOrientation", s_square, {0, 1, 2, -1, 0, 2, 3, -1, 0, 1, 3, -1},
   Geo_set::PT_TRIANGLES, -1, false, "0 / 0 / 0",
   "Test::build(): coordIndex does not describe an oriented 2-manifold (facet 2), the "
   "polyhedron is left empty (M)\n"},
};

template <class P> void check_case(const Build_case& c)
{
  Raw_mesh mesh;
  mesh.set(c.coords, c.indices, c.type, c.num_facets);
  typedef VESK::Build_surface<typename P::HalfedgeDS> Builder;
  // CLOSED_SURFACE makes an open result an error, while ANY_SURFACE accepts it.
  Builder builder(&mesh, s_owner, c.closed ? Builder::CLOSED_SURFACE : Builder::ANY_SURFACE);
  P polyhedron;
  // A polyhedron built before is replaced, never extended.
  polyhedron.make_tetrahedron();
  // Captures std::cerr only while the builder runs, so the message can be compared as a whole.
  Cerr_capture err;
  polyhedron.delegate(builder);
  EXPECT_EQ(err.str(), c.error);
  EXPECT_EQ(counts(polyhedron), c.counts);
  // The error flag must be set exactly when a message is expected.
  EXPECT_EQ(builder.error(), *c.error != '\0');
  // Validity asks every vertex to be on the surface; unused coordinates are not.
  bool connected = true;
  // A vertex with a null halfedge is isolated, as are the five unused vertices in
  // EmptyListGivesIsolatedVertices.
  for (auto v = polyhedron.vertices_begin(); v != polyhedron.vertices_end(); ++v)
    connected = connected && v->halfedge() != typename P::Halfedge_handle();
  if (connected) {
    EXPECT_TRUE(polyhedron.is_valid());
  }
  // Closedness is checked only when a closed surface was asked for and built without error.
  if (!builder.error() && polyhedron.size_of_facets() > 0 && c.closed) {
    EXPECT_TRUE(polyhedron.is_closed());
  }
}

class Build_surface_cases : public ::testing::TestWithParam<Build_case> {};

TEST_P(Build_surface_cases, FloatPolyhedron) { check_case<Float_polyhedron>(GetParam()); }
TEST_P(Build_surface_cases, ExactPolyhedron) { check_case<Exact_polyhedron>(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, Build_surface_cases, ::testing::ValuesIn(s_cases),
                         [](const ::testing::TestParamInfo<Build_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(BuildSurface, ConvertsFloatsExactly)
{
  Raw_mesh mesh;
  std::vector<Vector3f> coords = s_cube;
  coords[6] = Vector3f(0.1f, 1, 1);
  mesh.set(coords, s_cube_faces, Geo_set::PT_QUADS);
  VESK::Build_surface<Exact_polyhedron::HalfedgeDS> builder(&mesh, s_owner);
  Exact_polyhedron polyhedron;
  polyhedron.delegate(builder);
  ASSERT_EQ(polyhedron.size_of_vertices(), 8u);
  auto v = polyhedron.vertices_begin();
  // Coordinate 6 is expected as the seventh vertex, so vertices follow the coordinate order.
  std::advance(v, 6);
  // The rational of the float 0.1, not 1/10.
  EXPECT_EQ(v->point().x(), VESK::Exact_number_type(double(0.1f)));
  EXPECT_NE(v->point().x(), VESK::Exact_number_type(1, 10));
}

TEST(BuildSurface, WithoutCoordinatesBuildsNothingQuietly)
{
  Raw_mesh mesh;
  mesh.set(s_cube, s_cube_faces, Geo_set::PT_QUADS);
  // Removing the coordinate array after set leaves a valid index list with nothing to index.
  mesh.set_coord_array(nullptr);
  VESK::Build_surface<Float_polyhedron::HalfedgeDS> builder(&mesh, s_owner);
  Float_polyhedron polyhedron;
  Cerr_capture err;
  polyhedron.delegate(builder);
  // No coordinates gives no message, no error flag and an empty polyhedron.
  EXPECT_EQ(err.str(), "");
  EXPECT_TRUE(polyhedron.empty());
  EXPECT_FALSE(builder.error());
}

TEST(BuildSurface, ErrorIsClearedByAGoodBuild)
{
  Raw_mesh mesh;
  // Index 9 is past the five coordinates, so the first build fails.
  mesh.set(s_square, {0, 1, 9, -1});
  VESK::Build_surface<Float_polyhedron::HalfedgeDS> builder(&mesh, s_owner);
  Float_polyhedron polyhedron;
  {
    // The inner scope ends the capture before the second build.
    Cerr_capture err;
    polyhedron.delegate(builder);
  }
  ASSERT_TRUE(builder.error());
  mesh.set(s_cube, s_cube_faces, Geo_set::PT_QUADS);
  // Reusing the builder clears its error flag, and the cube replaces the failed build.
  polyhedron.delegate(builder);
  EXPECT_FALSE(builder.error());
  EXPECT_EQ(counts(polyhedron), "8 / 24 / 6");
}

TEST(BuildSurface, FindsANonCollinearCorner)
{
  // A square whose first three vertices lie on one line, then a segment
  // "facet" of collinear points only.
  const std::vector<Vector3f> coords = {Vector3f(0, 0, 0), Vector3f(0.5f, 0, 0), Vector3f(1, 0, 0),
                                        Vector3f(1, 1, 0), Vector3f(0, 1, 0), Vector3f(2, 0, 0),
                                        Vector3f(3, 0, 0), Vector3f(4, 0, 0)};
  Raw_mesh mesh;
  // Facet 0 is the square with its first three corners on the x axis; facet 1 has three points
  // that all lie on the x axis.
  mesh.set(coords, {0, 1, 2, 3, 4, -1, 5, 6, 7, -1});
  VESK::Build_surface<Exact_polyhedron::HalfedgeDS> builder(&mesh, s_owner);
  Exact_polyhedron polyhedron;
  polyhedron.delegate(builder);
  ASSERT_EQ(polyhedron.size_of_facets(), 2u);
  auto f = polyhedron.facets_begin();
  // Must pass over the collinear start of the square and find three corners that are not
  // collinear.
  auto h = VESK::non_collinear_halfedge(f);
  ASSERT_NE(h, Exact_polyhedron::Halfedge_handle());
  EXPECT_FALSE(CGAL::collinear(h->vertex()->point(), h->next()->vertex()->point(),
                               h->next()->next()->vertex()->point()));
  // Every corner of the second facet is collinear, so the null handle comes back.
  EXPECT_EQ(VESK::non_collinear_halfedge(++f), Exact_polyhedron::Halfedge_handle());
}

} // namespace
