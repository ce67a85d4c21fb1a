#include "tests/core/Gl_recorder.h"

#include <GL/gl.h>

#include <cassert>
#include <initializer_list>
#include <ostream>

namespace vesk_test {

namespace {

std::vector<Gl_call> s_calls;
bool s_recording = false;

void record(const char* name, std::initializer_list<double> args)
{
  if (s_recording) s_calls.push_back(Gl_call{ name, std::vector<double>(args) });
}

void record(const char* name, std::initializer_list<double> head, const GLfloat* values, int n)
{
  if (!s_recording) return;
  Gl_call call{ name, std::vector<double>(head) };
  for (int i = 0; i < n; ++i) call.args.push_back(values[i]);
  s_calls.push_back(call);
}

} // namespace

std::ostream& operator<<(std::ostream& os, const Gl_call& call)
{
  os << call.name << '(';
  for (std::size_t i = 0; i < call.args.size(); ++i) os << (i ? ", " : "") << call.args[i];
  return os << ')';
}

void PrintTo(const std::vector<Gl_call>& calls, std::ostream* os)
{
  *os << calls.size() << " calls";
  for (const Gl_call& call : calls) *os << "\n  " << call;
}

Gl_recording::Gl_recording()
{
  assert(!s_recording);
  s_calls.clear();
  s_recording = true;
}

Gl_recording::~Gl_recording()
{
  s_recording = false;
  s_calls.clear();
}

const std::vector<Gl_call>& Gl_recording::calls() const { return s_calls; }

std::vector<Gl_call> Gl_recording::state_calls() const
{
  std::vector<Gl_call> result;
  for (const Gl_call& call : s_calls)
    if (call.name.compare(0, 5, "glGet") != 0) result.push_back(call);
  return result;
}

void Gl_recording::clear() { s_calls.clear(); }

} // namespace vesk_test

using vesk_test::record;

// The wrappers: each records, then calls the real entry point.
extern "C" {

#define VESK_WRAP1(NAME, T1)                                                    \
  void __real_##NAME(T1);                                                       \
  void __wrap_##NAME(T1 a) { record(#NAME, { double(a) }); __real_##NAME(a); }
#define VESK_WRAP2(NAME, T1, T2)                                                \
  void __real_##NAME(T1, T2);                                                   \
  void __wrap_##NAME(T1 a, T2 b)                                                \
  { record(#NAME, { double(a), double(b) }); __real_##NAME(a, b); }
#define VESK_WRAP4(NAME, T1, T2, T3, T4)                                        \
  void __real_##NAME(T1, T2, T3, T4);                                           \
  void __wrap_##NAME(T1 a, T2 b, T3 c, T4 d)                                    \
  { record(#NAME, { double(a), double(b), double(c), double(d) });              \
    __real_##NAME(a, b, c, d); }

VESK_WRAP1(glEnable, GLenum)
VESK_WRAP1(glDisable, GLenum)
VESK_WRAP1(glShadeModel, GLenum)
VESK_WRAP1(glDepthFunc, GLenum)
VESK_WRAP1(glDepthMask, GLboolean)
VESK_WRAP1(glCullFace, GLenum)
VESK_WRAP1(glLineWidth, GLfloat)
VESK_WRAP1(glPointSize, GLfloat)
VESK_WRAP1(glMatrixMode, GLenum)
VESK_WRAP1(glClear, GLbitfield)
VESK_WRAP1(glClearDepth, GLclampd)
VESK_WRAP2(glBlendFunc, GLenum, GLenum)
VESK_WRAP2(glAlphaFunc, GLenum, GLclampf)
VESK_WRAP2(glPolygonMode, GLenum, GLenum)
VESK_WRAP2(glLineStipple, GLint, GLushort)
VESK_WRAP2(glColorMaterial, GLenum, GLenum)
VESK_WRAP2(glLightModeli, GLenum, GLint)
VESK_WRAP4(glColorMask, GLboolean, GLboolean, GLboolean, GLboolean)
VESK_WRAP4(glViewport, GLint, GLint, GLsizei, GLsizei)
VESK_WRAP4(glClearColor, GLclampf, GLclampf, GLclampf, GLclampf)
VESK_WRAP4(glColor4f, GLfloat, GLfloat, GLfloat, GLfloat)

void __real_glPushMatrix();
void __wrap_glPushMatrix() { record("glPushMatrix", {}); __real_glPushMatrix(); }
void __real_glPopMatrix();
void __wrap_glPopMatrix() { record("glPopMatrix", {}); __real_glPopMatrix(); }
void __real_glLoadIdentity();
void __wrap_glLoadIdentity() { record("glLoadIdentity", {}); __real_glLoadIdentity(); }

void __real_glTexEnvi(GLenum, GLenum, GLint);
void __wrap_glTexEnvi(GLenum a, GLenum b, GLint c)
{ record("glTexEnvi", { double(a), double(b), double(c) }); __real_glTexEnvi(a, b, c); }

void __real_glTexEnvfv(GLenum, GLenum, const GLfloat*);
void __wrap_glTexEnvfv(GLenum a, GLenum b, const GLfloat* v)
{ record("glTexEnvfv", { double(a), double(b) }, v, 4); __real_glTexEnvfv(a, b, v); }

void __real_glLightModelfv(GLenum, const GLfloat*);
void __wrap_glLightModelfv(GLenum a, const GLfloat* v)
{ record("glLightModelfv", { double(a) }, v, 4); __real_glLightModelfv(a, v); }

void __real_glLoadMatrixf(const GLfloat*);
void __wrap_glLoadMatrixf(const GLfloat* m)
{ record("glLoadMatrixf", {}, m, 16); __real_glLoadMatrixf(m); }

void __real_glMultMatrixf(const GLfloat*);
void __wrap_glMultMatrixf(const GLfloat* m)
{ record("glMultMatrixf", {}, m, 16); __real_glMultMatrixf(m); }

void __real_glGetIntegerv(GLenum, GLint*);
void __wrap_glGetIntegerv(GLenum a, GLint* v)
{ record("glGetIntegerv", { double(a) }); __real_glGetIntegerv(a, v); }

GLint __real_gl2psLineWidth(GLfloat);
GLint __wrap_gl2psLineWidth(GLfloat w)
{ record("gl2psLineWidth", { double(w) }); return __real_gl2psLineWidth(w); }

GLint __real_gl2psPointSize(GLfloat);
GLint __wrap_gl2psPointSize(GLfloat s)
{ record("gl2psPointSize", { double(s) }); return __real_gl2psPointSize(s); }

#undef VESK_WRAP1
#undef VESK_WRAP2
#undef VESK_WRAP4

} // extern "C"
