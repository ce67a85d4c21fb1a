// Matrices, rotations and frustum projections checked against OpenGL's own
// matrix stack, read back with glGetFloatv.
#include "core/Frustum.h"
#include "core/Matrix4f.h"
#include "core/Rotation.h"

#include "support/Gl_test.h"
#include "Math_test_util.h"

#include <GL/gl.h>

#include <cmath>
#include <sstream>
#include <ostream>
#include <string>

using namespace VESK;
using vesk_test::sides_frustum;

namespace {

// Degrees per radian (180/pi), used to turn the radian angles that make_rot, pre_rot and Rotation
// take into the degrees glRotatef takes.
const float s_rad_to_deg = 57.29577951f;

Matrix4f read_gl(GLenum which)
{
  // GL returns the sixteen values in its column-major order, and Matrix4f is built from them
  // unchanged, so index i here is index i of GL's array.
  float m[16];
  glGetFloatv(which, m);
  return Matrix4f(m);
}

// A few affine matrices built by GL itself (fourth row 0, 0, 0, 1).
Matrix4f gl_affine(int k)
{
  // Leaves the matrix mode at GL_MODELVIEW, so later glLoadMatrixf and glMultMatrixf calls in the
  // tests act on the matrix read_gl(GL_MODELVIEW_MATRIX) returns.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  switch (k) {
  case 0: glTranslatef(1, -2, 3); glRotatef(30, 1, 2, 3); glScalef(2, 0.5f, -1); break;
  case 1: glRotatef(-70, 0, 1, 0); glTranslatef(-4, 0.25f, 7); break;
  case 2: glScalef(3, 3, 3); glRotatef(145, -1, 0.5f, 0.2f); glTranslatef(0.5f, 6, -2); break;
  default: glTranslatef(-1, 0, 0); glScalef(1, -2, 0.75f); break;
  }
  return read_gl(GL_MODELVIEW_MATRIX);
}

::testing::AssertionResult matrix_near(const Matrix4f& got, const Matrix4f& want, float eps = 1e-5f)
{
  // The tolerance is relative above magnitude 1: with eps 1e-5 and want 200 the allowed gap is
  // 2e-3, and an eps of 0 demands exact equality; the negated comparison also fails on NaN.
  for (int i = 0; i < 16; ++i) {
    const float tol = eps * std::max(1.0f, std::fabs(want[i]));
    if (!(std::fabs(got[i] - want[i]) <= tol)) {
      std::ostringstream os;
      os << "index " << i << ": " << got[i] << " vs " << want[i] << "\ngot\n" << got << "want\n" << want;
      return ::testing::AssertionFailure() << os.str();
    }
  }
  return ::testing::AssertionSuccess();
}

class MathGl : public vesk_test::Gl_test {};

} // namespace

TEST_F(MathGl, AffineProductMatchesMultMatrix)
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // gl_affine(j) reloads the modelview matrix, so a has to be loaded again afterwards;
      // glMultMatrixf multiplies on the right, giving want = a·b.
      const Matrix4f a = gl_affine(i), b = gl_affine(j);
      glLoadMatrixf(a.data());
      glMultMatrixf(b.data());
      const Matrix4f want = read_gl(GL_MODELVIEW_MATRIX);
      Matrix4f m;
      m.mult(a, b);
      EXPECT_TRUE(matrix_near(m, want)) << i << " x " << j;
      // Either operand may be the result.
      Matrix4f left = a, right = b;
      // The result aliases an operand here, so mult must not overwrite values it still has to
      // read.
      left.mult(left, b);
      right.mult(a, right);
      EXPECT_TRUE(matrix_near(left, want));
      EXPECT_TRUE(matrix_near(right, want));
    }
  // GL keeps its error flag until queried, so this one check after the loop catches an error from
  // any call made in it.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MathGl, SquareIntoItself)
{
  Matrix4f a = gl_affine(2);
  glLoadMatrixf(a.data());
  glMultMatrixf(a.data());
  const Matrix4f want = read_gl(GL_MODELVIEW_MATRIX);
  // All three arguments are the same object.
  a.mult(a, a);
  EXPECT_TRUE(matrix_near(a, want));
}

TEST_F(MathGl, AffineProductIgnoresFourthRow)
{
  // With projective operands the product still has the affine fourth row.
  float pa[16], pb[16];
  for (int i = 0; i < 16; ++i) {
    pa[i] = 0.5f + i;
    pb[i] = 1.0f - 0.25f * i;
  }
  Matrix4f a(pa), b(pb);
  Matrix4f aff_a = a, aff_b = b;
  // GL multiplies the full matrices, so the stored fourth rows are forced to 0, 0, 0, 1 here;
  // mult(a, b) is expected to give that affine product from the raw a and b.
  for (Matrix4f* m : {&aff_a, &aff_b}) {
    (*m)[3] = (*m)[7] = (*m)[11] = 0;
    (*m)[15] = 1;
  }
  glLoadMatrixf(aff_a.data());
  glMultMatrixf(aff_b.data());
  Matrix4f m;
  m.mult(a, b);
  EXPECT_TRUE(matrix_near(m, read_gl(GL_MODELVIEW_MATRIX)));
}

TEST_F(MathGl, FullProductsMatchMultMatrix)
{
  float pa[16], pb[16];
  for (int i = 0; i < 16; ++i) {
    pa[i] = std::sin(1.0f + i);
    pb[i] = std::cos(2.0f * i);
  }
  const Matrix4f a(pa), b(pb);
  glLoadMatrixf(a.data());
  glMultMatrixf(b.data());
  const Matrix4f ab = read_gl(GL_MODELVIEW_MATRIX);
  glLoadMatrixf(b.data());
  glMultMatrixf(a.data());
  const Matrix4f ba = read_gl(GL_MODELVIEW_MATRIX);
  Matrix4f m = a;
  // m holds a, so pre_mult(b) must give a·b, what loading a and then multiplying by b gives;
  // post_mult(b) must give b·a.
  m.pre_mult(b);
  EXPECT_TRUE(matrix_near(m, ab));
  m = a;
  m.post_mult(b);
  EXPECT_TRUE(matrix_near(m, ba));
}

TEST_F(MathGl, RotationMatrixMatchesRotatef)
{
  const float cases[][4] = {{1, 0, 0, 0.5f}, {0, 0, 1, -2.0f}, {1, 2, 3, 1.0f}, {-0.3f, 5, 0.1f, 3.0f}};
  for (const auto& c : cases) {
    glLoadIdentity();
    // glRotatef takes degrees and normalises a non-unit axis such as (1, 2, 3), so both make_rot
    // forms must do the same with radians.
    glRotatef(c[3] * s_rad_to_deg, c[0], c[1], c[2]);
    Matrix4f m;
    m.make_rot(c[0], c[1], c[2], c[3]);
    EXPECT_TRUE(matrix_near(m, read_gl(GL_MODELVIEW_MATRIX)));
    m.make_rot(Vector3f(c[0], c[1], c[2]), c[3]);
    EXPECT_TRUE(matrix_near(m, read_gl(GL_MODELVIEW_MATRIX)));
  }
}

TEST_F(MathGl, TranslateAndScaleMatchGl)
{
  glLoadIdentity();
  glTranslatef(1, -2, 3.5f);
  Matrix4f m;
  m.make_trans(Vector3f(1, -2, 3.5f));
  EXPECT_TRUE(matrix_near(m, read_gl(GL_MODELVIEW_MATRIX)));
  glLoadIdentity();
  glScalef(2, -0.5f, 4);
  // m still holds the translation from make_trans, so the match requires make_scale to set all
  // sixteen values.
  m.make_scale(2, -0.5f, 4);
  EXPECT_TRUE(matrix_near(m, read_gl(GL_MODELVIEW_MATRIX)));
}

TEST_F(MathGl, PreAndPostOperationsOrder)
{
  const Matrix4f base = gl_affine(0);
  struct Step {
    const char* name;
    void (*gl)();
    // When pre is set, the GL step is loaded first and base multiplied after it (step·base);
    // otherwise base is loaded first (base·step).
    bool pre;  // the GL step comes before (outside) the base matrix
    void (*ours)(Matrix4f&, const Matrix4f&);
  };
  const Step steps[] = {
    {"pre_scale", [] { glScalef(2, 3, -1); }, true,
     [](Matrix4f& r, const Matrix4f& m) { r.pre_scale(2, 3, -1, m); }},
    {"post_scale", [] { glScalef(2, 3, -1); }, false,
     [](Matrix4f& r, const Matrix4f& m) { r.post_scale(m, 2, 3, -1); }},
    {"pre_trans", [] { glTranslatef(5, -1, 2); }, true,
     [](Matrix4f& r, const Matrix4f& m) { r.pre_trans(5, -1, 2, m); }},
    {"post_trans", [] { glTranslatef(5, -1, 2); }, false,
     [](Matrix4f& r, const Matrix4f& m) { r.post_trans(m, 5, -1, 2); }},
    {"pre_rot", [] { glRotatef(40, 0, 1, 1); }, true,
     [](Matrix4f& r, const Matrix4f& m) { r.pre_rot(0, 1, 1, 40 / s_rad_to_deg, m); }},
    {"post_rot", [] { glRotatef(40, 0, 1, 1); }, false,
     [](Matrix4f& r, const Matrix4f& m) { r.post_rot(m, 0, 1, 1, 40 / s_rad_to_deg); }},
  };
  for (const Step& s : steps) {
    glLoadIdentity();
    if (s.pre) {
      s.gl();
      glMultMatrixf(base.data());
    } else {
      glLoadMatrixf(base.data());
      s.gl();
    }
    const Matrix4f want = read_gl(GL_MODELVIEW_MATRIX);
    Matrix4f m;
    s.ours(m, base);
    EXPECT_TRUE(matrix_near(m, want)) << s.name;
    Matrix4f self = base;
    // Result and operand are the same object.
    s.ours(self, self);
    EXPECT_TRUE(matrix_near(self, want)) << s.name << " into its operand";
  }
}

TEST_F(MathGl, AffineInverseUndoesMatrix)
{
  for (int k = 0; k < 4; ++k) {
    const Matrix4f a = gl_affine(k);
    Matrix4f inv;
    // Each product must come out as the identity, which a default-constructed Matrix4f is compared
    // as.
    ASSERT_TRUE(inv.invert_affine(a));
    glLoadMatrixf(a.data());
    glMultMatrixf(inv.data());
    EXPECT_TRUE(matrix_near(read_gl(GL_MODELVIEW_MATRIX), Matrix4f(), 1e-5f)) << k;
    glLoadMatrixf(inv.data());
    glMultMatrixf(a.data());
    EXPECT_TRUE(matrix_near(read_gl(GL_MODELVIEW_MATRIX), Matrix4f(), 1e-5f)) << k;
    Matrix4f self = a;
    // An in-place inverse must match the one written into a separate matrix.
    self.invert_affine(self);
    EXPECT_TRUE(matrix_near(self, inv)) << k;
  }
}

TEST_F(MathGl, SingularInverseGivesIdentity)
{
  Matrix4f flat;
  // A zero y scale makes the matrix singular; index 12 gets a translation so the input is not the
  // identity.
  flat.make_scale(1, 0, 1);
  flat[12] = 3;
  Matrix4f inv = flat;
  EXPECT_FALSE(inv.invert_affine(flat));
  // inv started as a copy of flat, so with a tolerance of 0 this passes only if the failing
  // invert_affine writes the exact identity.
  EXPECT_TRUE(matrix_near(inv, Matrix4f(), 0));
}

TEST_F(MathGl, TransposeMatchesLoadTransposeMatrix)
{
  float p[16];
  // i·i − 7.5 gives sixteen distinct values, so any element moved to the wrong place shows;
  // transposing only moves values, so the tolerance is 0.
  for (int i = 0; i < 16; ++i) p[i] = float(i * i) - 7.5f;
  const Matrix4f a(p);
  // glLoadTransposeMatrixf takes its input in row-major order, so reading the matrix back gives
  // the transpose of a's storage.
  glLoadTransposeMatrixf(a.data());
  const Matrix4f want = read_gl(GL_MODELVIEW_MATRIX);
  Matrix4f t;
  t.transpose(a);
  EXPECT_TRUE(matrix_near(t, want, 0));
  Matrix4f self = a;
  self.transpose();
  EXPECT_TRUE(matrix_near(self, want, 0));
}

TEST_F(MathGl, StreamOutputFourStoredValuesPerLine)
{
  float p[16];
  for (int i = 0; i < 16; ++i) p[i] = i + 0.5f;
  std::ostringstream os;
  os << Matrix4f(p);
  // Values are printed in storage order, four per line and separated by ", ".
  EXPECT_EQ(os.str(),
            "0.5, 1.5, 2.5, 3.5\n4.5, 5.5, 6.5, 7.5\n8.5, 9.5, 10.5, 11.5\n12.5, 13.5, 14.5, 15.5\n");
}

TEST_F(MathGl, RotationRotateMatchesRotatef)
{
  const Rotation rotations[] = {Rotation(0, 0, 1, 1.5708f), Rotation(0.6f, 0, 0.8f, -0.9f),
                                Rotation(1, 1, 1, 2.5f)};
  const Vector3f v(0.3f, -1.2f, 2.0f);
  for (const Rotation& r : rotations) {
    glLoadIdentity();
    glRotatef(r.get_angle() * s_rad_to_deg, r.get_axis()[0], r.get_axis()[1], r.get_axis()[2]);
    Vector3f want;
    // want is v transformed by the matrix GL built from the same axis and angle.
    want.xform_vec(v, read_gl(GL_MODELVIEW_MATRIX));
    Vector3f got;
    r.rotate(v, got);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << r.get_text();
  }
}

TEST_F(MathGl, RotationProductMatchesSuccessiveRotatef)
{
  // glRotatef(r1) then glRotatef(r2) applies r2 to a vertex first.
  const Rotation pairs[][2] = {
    {Rotation(1, 0, 0, 1.5708f), Rotation(0, 0, 1, 1.5708f)},
    {Rotation(0, 0.6f, 0.8f, 0.7f), Rotation(0.8f, 0.6f, 0, -2.1f)},
    {Rotation(0, 1, 0, 3.0f), Rotation(0, 1, 0, 0.5f)},
  };
  for (const auto& p : pairs) {
    glLoadIdentity();
    for (const Rotation& r : p)
      glRotatef(r.get_angle() * s_rad_to_deg, r.get_axis()[0], r.get_axis()[1], r.get_axis()[2]);
    const Matrix4f want = read_gl(GL_MODELVIEW_MATRIX);
    Rotation r;
    // Successive glRotatef calls give R0·R1. The comparison goes through make_rot, so r only has
    // to yield the same matrix; for the third pair that is 3.0 + 0.5 = 3.5 rad about y, in
    // whatever axis and angle form mult stores it.
    r.mult(p[0], p[1]);
    Matrix4f m;
    m.make_rot(r.get_axis(), r.get_angle());
    EXPECT_TRUE(matrix_near(m, want, 1e-5f)) << p[0].get_text() << " * " << p[1].get_text();
  }
}

struct Projection_case {
  const char* name;
  void (*setup)(Frustum&);
  bool ortho;
  // The bounds passed to glOrtho or glFrustum to build the expected projection.
  double l, r, b, t, n, f;
};

// Names the case in test listings.
void PrintTo(const Projection_case& c, std::ostream* os) { *os << c.name; }

class FrustumApply : public vesk_test::Gl_test,
                     public ::testing::WithParamInterface<Projection_case> {};

TEST_P(FrustumApply, LoadsTheProjection)
{
  const Projection_case& c = GetParam();
  Frustum f;
  c.setup(f);
  // Starting in GL_MODELVIEW makes the check below show that apply leaves GL_PROJECTION selected.
  glMatrixMode(GL_MODELVIEW);
  f.apply();
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_PROJECTION);
  const Matrix4f got = read_gl(GL_PROJECTION_MATRIX);
  glLoadIdentity();
  if (c.ortho)
    glOrtho(c.l, c.r, c.b, c.t, c.n, c.f);
  else
    glFrustum(c.l, c.r, c.b, c.t, c.n, c.f);
  // The looser 1e-4 allows for the comparison against projections built from double bounds.
  EXPECT_TRUE(matrix_near(got, read_gl(GL_PROJECTION_MATRIX), 1e-4f));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Half-height and half-width at near distance 0.1 for a 0.785398 rad vertical field of view at
// aspect 1.333333: s_t ≈ 0.041421 and s_r ≈ 0.055228.
const double s_t = 0.1 * std::tan(0.785398 / 2), s_r = s_t * 1.333333;

INSTANTIATE_TEST_SUITE_P(
  MathGl, FrustumApply,
  ::testing::Values(
    Projection_case{"Default", [](Frustum&) {}, false, -s_r, s_r, -s_t, s_t, 0.1, 1000},
    Projection_case{"PerspectiveSides",
                    [](Frustum& f) { f = sides_frustum(Frustum::PERSPECTIVE, -1, 2, -0.5f, 1.5f, 1, 50); },
                    false, -1, 2, -0.5, 1.5, 1, 50},
    Projection_case{"Orthogonal",
                    [](Frustum& f) { f = sides_frustum(Frustum::ORTHOGONAL, -3, 3, -2, 4, -5, 5); },
                    true, -3, 3, -2, 4, -5, 5},
    Projection_case{"JitterShiftsSides",
                    [](Frustum& f) {
                      f = sides_frustum(Frustum::PERSPECTIVE, -1, 1, -1, 1, 1, 10);
                      // The shift is the jitter times the full extent: a width of 2 times 0.5
                      // moves −1..1 to 0..2, and a height of 2 times −0.25 moves it to −1.5..0.5.
                      f.set_jitter(0.5f, -0.25f);
                    },
                    false, 0, 2, -1.5, 0.5, 1, 10},
    Projection_case{"OrthogonalJitter",
                    [](Frustum& f) {
                      f = sides_frustum(Frustum::ORTHOGONAL, -1, 1, -2, 2, 1, 3);
                      // Width 2 times 0.5 gives 0..2; height 4 times 0.25 moves −2..2 to −1..3.
                      f.set_jitter(0.5f, 0.25f);
                    },
                    true, 0, 2, -1, 3, 1, 3},
    Projection_case{"HorizontalFov",
                    [](Frustum& f) {
                      f.set_aspect_ratio(2);
                      f.set_fov(0.6f);
                      // The expected half-width is 0.1·tan(0.6) ≈ 0.0684, and aspect ratio 2
                      // halves it for the half-height, ≈ 0.0342.
                      f.set_aspect_mode(Frustum::HORIZ_FOV);
                    },
                    false, -0.1 * std::tan(0.6), 0.1 * std::tan(0.6), -0.05 * std::tan(0.6),
                    0.05 * std::tan(0.6), 0.1, 1000}),
  [](const auto& info) { return std::string(info.param.name); });

TEST_F(MathGl, ProjectionMatrixQueryIsTransposeOfGlFrustum)
{
  Frustum f = sides_frustum(Frustum::PERSPECTIVE, -2, 1, -1, 3, 0.5f, 20);
  f.apply();
  Matrix4f gl = read_gl(GL_PROJECTION_MATRIX);
  // get_gl_proj_mat is expected to give the transpose of GL's stored projection, that is, its
  // row-major form.
  gl.transpose();
  Matrix4f m;
  f.get_gl_proj_mat(m);
  EXPECT_TRUE(matrix_near(m, gl, 1e-5f));
}
