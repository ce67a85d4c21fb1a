// The shared quadric meshes against GLU's own quadrics: the same vertex
// stream, bit for bit, and the same pixels, for each surface the primitives
// draw.
//
// The vertex entry points GLU calls are interposed here (the test program
// exports them), so that a GLU call is recorded as the immediate-mode stream
// it sends and then passed on to OpenGL.
#include "nodes/Cone.h"
#include "nodes/Cylinder.h"
#include "nodes/Quadric_mesh.h"
#include "nodes/Sphere.h"
#include "support/Case_name.h"
#include "support/Cerr_capture.h"
#include "support/Gl_test.h"
#include "support/Next_symbol.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

//! One vertex as sent: the primitive it starts (or 0) and its attributes.
struct Sent_vertex {
  GLenum begin;  // the mode of the glBegin before it, or ~0u
  GLfloat normal[3];
  GLfloat tex_coord[2];
  GLfloat vertex[3];
  bool ends;  // a glEnd follows it
};

bool s_recording = false;
std::vector<Sent_vertex> s_sent;
GLenum s_pending_begin = ~0u;
GLfloat s_normal[3] = {0, 0, 1};
GLfloat s_tex_coord[2] = {0, 0};

void record_vertex(GLfloat x, GLfloat y, GLfloat z)
{
  if (!s_recording) return;
  Sent_vertex v{s_pending_begin, {s_normal[0], s_normal[1], s_normal[2]},
                {s_tex_coord[0], s_tex_coord[1]}, {x, y, z}, false};
  s_sent.push_back(v);
  s_pending_begin = ~0u;
}

} // namespace

extern "C" {

void glBegin(GLenum mode)
{
  static auto real_call = vesk_test::next_symbol<void (*)(GLenum)>("glBegin");
  s_pending_begin = mode;
  real_call(mode);
}

void glEnd()
{
  static auto real_call = vesk_test::next_symbol<void (*)()>("glEnd");
  if (s_recording && !s_sent.empty()) s_sent.back().ends = true;
  real_call();
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
  static auto real_call =
    vesk_test::next_symbol<void (*)(GLfloat, GLfloat, GLfloat)>("glNormal3f");
  s_normal[0] = x;
  s_normal[1] = y;
  s_normal[2] = z;
  real_call(x, y, z);
}

void glTexCoord2f(GLfloat s, GLfloat t)
{
  static auto real_call = vesk_test::next_symbol<void (*)(GLfloat, GLfloat)>("glTexCoord2f");
  s_tex_coord[0] = s;
  s_tex_coord[1] = t;
  real_call(s, t);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
  static auto real_call =
    vesk_test::next_symbol<void (*)(GLfloat, GLfloat, GLfloat)>("glVertex3f");
  record_vertex(x, y, z);
  real_call(x, y, z);
}

} // extern "C"

namespace {

using VESK::Quadric_mesh;

//! One surface: the GLU call and the mesh that replaces it.
struct Quadric_case {
  std::string name;
  std::function<void(GLUquadric*)> glu;
  std::function<std::shared_ptr<const Quadric_mesh>(bool tex_coords)> mesh;
  bool inside;
  bool visible = true;  // false: GLU's surface is degenerate
};

void PrintTo(const Quadric_case& c, std::ostream* os) { *os << c.name; }

std::vector<Quadric_case> quadric_cases()
{
  return {
    {"default_sphere", [](GLUquadric* q) { gluSphere(q, 0.8, 16, 16); },
     [](bool t) { return Quadric_mesh::sphere(0.8, 16, 16, t); }, false},
    {"sphere_few_stacks", [](GLUquadric* q) { gluSphere(q, 0.7, 20, 5); },
     [](bool t) { return Quadric_mesh::sphere(0.7, 20, 5, t); }, false},
    {"sphere_two_stacks", [](GLUquadric* q) { gluSphere(q, 0.9, 3, 2); },
     [](bool t) { return Quadric_mesh::sphere(0.9, 3, 2, t); }, false},
    {"sphere_one_stack", [](GLUquadric* q) { gluSphere(q, 0.9, 8, 1); },
     [](bool t) { return Quadric_mesh::sphere(0.9, 8, 1, t); }, false, false},
    {"sphere_odd_radius", [](GLUquadric* q) { gluSphere(q, 0.3333, 31, 17); },
     [](bool t) { return Quadric_mesh::sphere(0.3333, 31, 17, t); }, false},
    {"cylinder", [](GLUquadric* q) { gluCylinder(q, 0.6, 0.6, 1.3, 20, 1); },
     [](bool t) { return Quadric_mesh::cylinder(0.6, 0.6, 1.3, 20, 1, t); }, false},
    {"cylinder_stacks", [](GLUquadric* q) { gluCylinder(q, 0.7, 0.3, 1.1, 13, 4); },
     [](bool t) { return Quadric_mesh::cylinder(0.7, 0.3, 1.1, 13, 4, t); }, false},
    {"cone", [](GLUquadric* q) { gluCylinder(q, 0, 0.8, 1.6, 20, 3); },
     [](bool t) { return Quadric_mesh::cylinder(0, 0.8, 1.6, 20, 3, t); }, false},
    {"flat_cone", [](GLUquadric* q) { gluCylinder(q, 0, 0.8, 0, 9, 1); },
     [](bool t) { return Quadric_mesh::cylinder(0, 0.8, 0, 9, 1, t); }, false},
    {"disk", [](GLUquadric* q) { gluDisk(q, 0, 0.85, 20, 1); },
     [](bool t) { return Quadric_mesh::disk(0.85, 20, false, t); }, false},
    {"disk_inside", [](GLUquadric* q) { gluDisk(q, 0, 0.85, 7, 1); },
     [](bool t) { return Quadric_mesh::disk(0.85, 7, true, t); }, true},
  };
}

//! GLU's smooth filled quadric with the case's orientation and texture coordinates.
std::unique_ptr<GLUquadric, void (*)(GLUquadric*)> glu_quadric(bool inside, bool tex_coords)
{
  std::unique_ptr<GLUquadric, void (*)(GLUquadric*)> q(gluNewQuadric(), gluDeleteQuadric);
  gluQuadricOrientation(q.get(), inside ? GLU_INSIDE : GLU_OUTSIDE);
  gluQuadricNormals(q.get(), GLU_SMOOTH);
  gluQuadricDrawStyle(q.get(), GLU_FILL);
  gluQuadricTexture(q.get(), tex_coords ? GL_TRUE : GL_FALSE);
  return q;
}

//! The mesh as the immediate-mode stream it stands for.
std::vector<Sent_vertex> stream_of(const Quadric_mesh& mesh)
{
  std::vector<Sent_vertex> stream;
  const bool textured = !mesh.tex_coords().empty();
  for (const Quadric_mesh::Run& run : mesh.runs())
    for (GLint i = run.first; i < run.first + run.count; ++i) {
      const GLfloat* n = &mesh.normals()[3 * i];
      const GLfloat* v = &mesh.vertices()[3 * i];
      const GLfloat* t = textured ? &mesh.tex_coords()[2 * i] : s_tex_coord;
      stream.push_back(Sent_vertex{i == run.first ? run.mode : ~0u, {n[0], n[1], n[2]},
                                   {t[0], t[1]}, {v[0], v[1], v[2]},
                                   i + 1 == run.first + run.count});
    }
  return stream;
}

std::string describe(const Sent_vertex& v)
{
  std::string s = v.begin != ~0u ? "begin " + std::to_string(v.begin) + " " : "";
  auto put = [&s](const char* what, const GLfloat* x, int n) {
    s += what;
    for (int i = 0; i < n; ++i) s += " " + std::to_string(x[i]);
  };
  put("n", v.normal, 3);
  put(" t", v.tex_coord, 2);
  put(" v", v.vertex, 3);
  return s + (v.ends ? " end" : "");
}

bool same_bits(const GLfloat* a, const GLfloat* b, int n)
{
  for (int i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

class QuadricMeshGl : public vesk_test::Gl_test,
                      public ::testing::WithParamInterface<Quadric_case> {
protected:
  void SetUp() override
  {
    Gl_test::SetUp();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1, 1, -1, 1, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    // Seen obliquely, so that the caps, the side and the rim all show.
    glRotatef(35, 1, 0.4f, 0);
    // Both sides show, lit each with its own normal, so that a face wound
    // the other way would be lit differently.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    const GLfloat position[] = {0.3f, 0.6f, 1, 0}, specular[] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 40);
  }

  void TearDown() override
  {
    if (m_texture) glDeleteTextures(1, &m_texture);
    glPopAttrib();
    Gl_test::TearDown();
  }

  //! A 4 x 4 checker texture, modulating the lit colour.
  void checker_texture()
  {
    GLubyte texels[4 * 4 * 3];
    for (int i = 0; i < 16; ++i)
      for (int c = 0; c < 3; ++c) texels[3 * i + c] = ((i / 4 + i % 4) % 2) ? 255 : GLubyte(60 * c);
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    glEnable(GL_TEXTURE_2D);
  }

  GLuint m_texture = 0;
};

TEST_P(QuadricMeshGl, SendsTheVerticesGluSends)
{
  const Quadric_case& c = GetParam();
  for (bool tex_coords : {false, true}) {
    SCOPED_TRACE(tex_coords ? "with texture coordinates" : "without texture coordinates");
    auto q = glu_quadric(c.inside, tex_coords);
    s_sent.clear();
    s_normal[0] = s_normal[1] = s_normal[2] = 0;
    s_tex_coord[0] = s_tex_coord[1] = 0;
    s_recording = true;
    c.glu(q.get());
    s_recording = false;
    const std::vector<Sent_vertex> mesh = stream_of(*c.mesh(tex_coords));
    ASSERT_EQ(mesh.size(), s_sent.size());
    ASSERT_GT(mesh.size(), 0u);
    EXPECT_EQ(c.mesh(tex_coords)->tex_coords().empty(), !tex_coords);
    for (std::size_t i = 0; i < mesh.size(); ++i) {
      const Sent_vertex &got = mesh[i], &want = s_sent[i];
      const bool same = got.begin == want.begin && got.ends == want.ends &&
                        same_bits(got.normal, want.normal, 3) &&
                        same_bits(got.vertex, want.vertex, 3) &&
                        (!tex_coords || same_bits(got.tex_coord, want.tex_coord, 2));
      ASSERT_TRUE(same) << "vertex " << i << "\n  mesh " << describe(got) << "\n  GLU  "
                        << describe(want);
    }
  }
}

TEST_P(QuadricMeshGl, DrawsTheSamePixelsAsGlu)
{
  const Quadric_case& c = GetParam();
  for (bool tex_coords : {false, true}) {
    SCOPED_TRACE(tex_coords ? "textured" : "untextured");
    if (tex_coords) checker_texture();
    auto q = glu_quadric(c.inside, tex_coords);
    clear(0, 0, 0.2f);
    c.glu(q.get());
    const std::vector<std::uint8_t> want = read_pixels(0, 0, width(), height());
    clear(0, 0, 0.2f);
    c.mesh(tex_coords)->draw();
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const std::vector<std::uint8_t> got = read_pixels(0, 0, width(), height());
    std::size_t differ = 0, covered = 0;
    for (std::size_t i = 0; i < got.size(); i += 4) {
      differ += got[i] != want[i] || got[i + 1] != want[i + 1] || got[i + 2] != want[i + 2];
      covered += want[i + 2] != 51;
    }
    EXPECT_EQ(differ, 0u);
    if (c.visible) {
      EXPECT_GT(covered, 20u) << "the surface must show";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, QuadricMeshGl, ::testing::ValuesIn(quadric_cases()),
                         vesk_test::Case_name());

// Dimensions GLU rejects draw nothing, as GLU draws nothing for them.
TEST(QuadricMesh, RejectedDimensionsGiveAnEmptyMesh)
{
  EXPECT_TRUE(Quadric_mesh::sphere(1, 1, 8, false)->runs().empty());
  EXPECT_TRUE(Quadric_mesh::sphere(1, 8, 0, false)->runs().empty());
  EXPECT_TRUE(Quadric_mesh::sphere(-1, 8, 8, true)->runs().empty());
  EXPECT_TRUE(Quadric_mesh::cylinder(1, 1, -1, 8, 1, false)->runs().empty());
  EXPECT_TRUE(Quadric_mesh::cylinder(0, 0, 0, 8, 1, false)->runs().empty());
  EXPECT_TRUE(Quadric_mesh::cylinder(-1, 1, 1, 8, 1, false)->runs().empty());
  EXPECT_TRUE(Quadric_mesh::disk(0, 8, false, false)->runs().empty());
  EXPECT_TRUE(Quadric_mesh::disk(1, 1, true, false)->runs().empty());
  // Slices and stacks past GLU's cap are capped, not grown without bound.
  EXPECT_EQ(Quadric_mesh::sphere(1, 100000, 100000, true)->runs().size(), 239u);
}

// A cylinder's stacks are not capped as GLU caps slices: a mesh no scene
// needs is refused on one line, once while it is held, and draws nothing.
TEST(QuadricMesh, RefusesAMeshTooLargeOnceWhileItIsHeld)
{
  vesk_test::Cerr_capture err;
  auto cylinder = Quadric_mesh::cylinder(1, 1, 2, 1000, 100000, true);
  auto again = Quadric_mesh::cylinder(1, 1, 2, 1000, 100000, true);
  auto cone = Quadric_mesh::cylinder(1, 0, 2, 20, 200000, false);
  EXPECT_TRUE(cylinder->runs().empty());
  EXPECT_TRUE(cylinder->vertices().empty());
  EXPECT_TRUE(cone->runs().empty());
  // Slices capped at 239: 100000 stacks of 240 vertex pairs; 200000 of 21 pairs.
  EXPECT_EQ(err.str(), "Quadric_mesh::cylinder(): mesh too large (48000000 vertices)\n"
                       "Quadric_mesh::cylinder(): mesh too large (8400000 vertices)\n");
  // Thousands of stacks are still drawn.
  EXPECT_EQ(Quadric_mesh::cylinder(1, 1, 2, 20, 5000, false)->runs().size(), 5000u);
}

// Nodes of one size share one mesh; the last holder frees it.
TEST(QuadricMesh, NodesOfOneSizeShareAMesh)
{
  const std::size_t before = Quadric_mesh::num_shared();
  {
    auto a = Quadric_mesh::sphere(0.25, 12, 6, false);
    auto b = Quadric_mesh::sphere(0.25, 12, 6, false);
    auto textured = Quadric_mesh::sphere(0.25, 12, 6, true);
    auto other = Quadric_mesh::sphere(0.26, 12, 6, false);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, textured);
    EXPECT_NE(a, other);
    EXPECT_EQ(Quadric_mesh::num_shared(), before + 3);
  }
  EXPECT_EQ(Quadric_mesh::num_shared(), before);
}

} // namespace
