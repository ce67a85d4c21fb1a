/*
 * Records OpenGL and gl2ps calls made while a Gl_recording object exists, then answers questions
 * about them. Each __wrap_ function turns its arguments into doubles, appends them with the
 * entry-point name to the file-static list s_calls, and only then forwards to the __real_
 * function. The list is filled only while s_recording is true; the constructor sets it and the
 * destructor clears it, so only one recording can be live at a time. Gl_recording's methods read
 * the shared list: they split queries from state calls, or replay the list through state_set_by to
 * find calls that set state to a value it already had.
 */
#include "tests/core/Gl_recorder.h"

#include <GL/gl.h>

#include <cassert>
#include <initializer_list>
#include <map>
#include <ostream>
#include <set>

namespace vesk_test {

namespace {

// Shared by every wrapper and by every Gl_recording method; emptied when a recording starts and
// when it ends, so calls made between recordings never pile up.
std::vector<Gl_call> s_calls;
// Gate for record(): true only between a Gl_recording's construction and destruction.
bool s_recording = false;

// Scalar form: the arguments are already converted to double by the caller; when not recording,
// nothing is stored.
void record(const char* name, std::initializer_list<double> args)
{
  if (s_recording) s_calls.push_back(Gl_call{ name, std::vector<double>(args) });
}

// Array form: the scalar head comes first, then n floats read from values. values must hold at
// least n readable floats, but it is read only while recording.
void record(const char* name, std::initializer_list<double> head, const GLfloat* values, int n)
{
  if (!s_recording) return;
  Gl_call call{ name, std::vector<double>(head) };
  for (int i = 0; i < n; ++i) call.args.push_back(values[i]);
  s_calls.push_back(call);
}

} // namespace

// Prints the call as its name with comma-separated arguments in default double formatting, for
// example glColor4f(1, 0, 0, 1).
std::ostream& operator<<(std::ostream& os, const Gl_call& call)
{
  os << call.name << '(';
  for (std::size_t i = 0; i < call.args.size(); ++i) os << (i ? ", " : "") << call.args[i];
  return os << ')';
}

// Prints the count, then one indented call per line, so a failed list comparison in a test shows
// every call.
void PrintTo(const std::vector<Gl_call>& calls, std::ostream* os)
{
  *os << calls.size() << " calls";
  for (const Gl_call& call : calls) *os << "\n  " << call;
}

// The assert allows only one live recording; anything left in the list is dropped so this
// recording starts empty.
Gl_recording::Gl_recording()
{
  assert(!s_recording);
  s_calls.clear();
  s_recording = true;
}

// Stops the wrappers from storing calls and frees what was recorded.
Gl_recording::~Gl_recording()
{
  s_recording = false;
  s_calls.clear();
}

// Returns the shared list itself, so a reference held across later GL calls sees those calls too.
const std::vector<Gl_call>& Gl_recording::calls() const { return s_calls; }

namespace {

// A query is any name beginning with glGet, or glIsEnabled; gl2ps calls never count as queries.
bool is_query(const Gl_call& call)
{ return call.name.compare(0, 5, "glGet") == 0 || call.name == "glIsEnabled"; }

/*! The pieces of state a call sets, each a key (entry point and target) with
 *  its value; none for calls that set no render state. */
std::vector<std::pair<std::vector<double>, std::vector<double>>> state_set_by(const Gl_call& c)
{
  // These calls are recorded but set no render state here: matrix-stack calls, transforms, clear
  // values, and the gl2ps size calls (glLineWidth and glPointSize themselves still count).
  static const std::set<std::string> not_state = {
    "glMatrixMode", "glPushMatrix", "glPopMatrix", "glLoadIdentity", "glLoadMatrixf",
    "glMultMatrixf", "glTranslatef", "glClear", "glClearColor", "glClearDepth",
    "gl2psLineWidth", "gl2psPointSize"
  };
  // An empty result means the call sets no render state; callers skip such calls.
  std::vector<std::pair<std::vector<double>, std::vector<double>>> result;
  if (is_query(c) || not_state.count(c.name)) return result;
  // One key per entry-point family, so that glEnable and glDisable of one
  // capability, or glMaterialf and glMaterialfv of one parameter, meet.
  auto family = [](const std::string& name) -> double {
    // Static, so each base name keeps the number it got at first sight for the rest of the
    // process. emplace keeps an existing entry, and ids.size() is read before insertion, so a new
    // name gets the next free number.
    static std::map<std::string, double> ids;
    std::string base = name;
    if (base == "glDisable") base = "glEnable";
    if (base == "glDisableClientState") base = "glEnableClientState";
    // The trailing v is removed before f or i, so fv and iv suffixes both collapse. For example,
    // glMaterialfv becomes glMaterialf and then glMaterial, and glLightModeli and glLightModelfv
    // both become glLightModel.
    if (!base.empty() && base.back() == 'v') base.pop_back();
    if (!base.empty() && (base.back() == 'f' || base.back() == 'i')) base.pop_back();
    return ids.emplace(base, double(ids.size())).first->second;
  };
  // The current colour, whatever the entry point; three components set alpha 1.
  if (c.name.compare(0, 7, "glColor") == 0 && c.name.size() > 7 &&
      (c.name[7] == '3' || c.name[7] == '4')) {
    // glColor3f, glColor3fv, glColor4f and glColor4fv all share one key. Padding alpha makes
    // glColor3f(1, 0, 0) and glColor4f(1, 0, 0, 1) equal values. glColorPointer fails the digit
    // test and does not reach this branch.
    std::vector<double> rgba = c.args;
    if (rgba.size() == 3) rgba.push_back(1.0);
    result.push_back({ { family("glColor") }, rgba });
    return result;
  }
  // The family is computed only after the colour branch, which uses its own fixed key.
  const double f = family(c.name);
  if (c.name == "glEnable" || c.name == "glDisable" || c.name == "glEnableClientState" ||
      c.name == "glDisableClientState") {
    const bool on = c.name == "glEnable" || c.name == "glEnableClientState";
    // The key is the family plus the capability, and the value is 1 or 0. For example, glEnable(X)
    // after glDisable(X) is a change, while a second glEnable(X) is not.
    result.push_back({ { f, c.args[0] }, { on ? 1.0 : 0.0 } });
    return result;
  }
  // Entry points whose leading arguments name what is set.
  static const std::map<std::string, std::size_t> num_targets = {
    { "glLightfv", 2 }, { "glLightf", 2 }, { "glMaterialfv", 2 }, { "glMaterialf", 2 },
    { "glLightModeli", 1 }, { "glLightModelfv", 1 }, { "glTexEnvi", 2 }, { "glTexEnvfv", 2 },
    { "glPolygonMode", 1 }
  };
  // Entry points missing from the table have n = 0: the key is the family alone, and every
  // argument is the value (glBlendFunc(a, b) gives key {f} and value {a, b}).
  const auto it = num_targets.find(c.name);
  const std::size_t n = it == num_targets.end() ? 0 : it->second;
  std::vector<double> key = { f };
  // For glLightfv(light, GL_POSITION, ...) the key is {f, light, pname}, and the value is the four
  // coordinates followed by the 16 modelview entries the wrapper appended.
  key.insert(key.end(), c.args.begin(), c.args.begin() + std::ptrdiff_t(n));
  const std::vector<double> value(c.args.begin() + std::ptrdiff_t(n), c.args.end());
  // Both faces are two pieces of state.
  const bool both_faces = (c.name == "glMaterialfv" || c.name == "glMaterialf" ||
                           c.name == "glPolygonMode") && c.args[0] == GL_FRONT_AND_BACK;
  // Splitting GL_FRONT_AND_BACK into a GL_FRONT piece and a GL_BACK piece lets a later one-face
  // call with the same values be seen as redundant. key[1] is the face because each of these entry
  // points has at least one target argument.
  if (both_faces) {
    for (double face : { double(GL_FRONT), double(GL_BACK) }) {
      key[1] = face;
      result.push_back({ key, value });
    }
  }
  else result.push_back({ key, value });
  return result;
}

} // namespace

// Keeps every non-query in order, including calls state_set_by ignores, such as glClear, matrix
// calls and vertex colours.
std::vector<Gl_call> Gl_recording::state_calls() const
{
  std::vector<Gl_call> result;
  for (const Gl_call& call : s_calls)
    if (!is_query(call)) result.push_back(call);
  return result;
}

// Same filter as state_calls, inverted.
std::vector<Gl_call> Gl_recording::queries() const
{
  std::vector<Gl_call> result;
  for (const Gl_call& call : s_calls)
    if (is_query(call)) result.push_back(call);
  return result;
}

namespace {

/*! Whether \p call changes the current colour as vertex data (a colour per
 *  vertex, or a colour array, after which the colour is not known): it is
 *  followed, but is no render-state call of its own. */
bool is_vertex_color(const Gl_call& call)
{ return call.name == "glColor3fv" || call.name == "glColorPointer"; }

} // namespace

// Replays the recording against a map from each key to its last value. A call is redundant only
// when every piece it sets already holds that value; a key not yet seen counts as a change.
// Example: glDisable(L), glEnable(L), glEnable(L) reports only the third call.
std::vector<Gl_call> Gl_recording::redundant_state_calls() const
{
  std::map<std::vector<double>, std::vector<double>> state;
  std::vector<Gl_call> result;
  for (const Gl_call& call : s_calls) {
    // A per-vertex colour sets the current-colour key as glColor3f would (alpha 1), so a following
    // glColor4f with the same RGBA is reported. glColorPointer has no arguments, so it only erases
    // the key, and the next colour call always counts as a change. The colour branch always yields
    // exactly one piece, so front() is safe.
    if (is_vertex_color(call)) {
      const auto pieces = state_set_by(Gl_call{ "glColor3f", call.args });
      if (call.name == "glColorPointer") state.erase(pieces.front().first);
      else state[pieces.front().first] = pieces.front().second;
      continue;
    }
    const auto pieces = state_set_by(call);
    // Queries and calls listed in not_state leave the map untouched.
    if (pieces.empty()) continue;
    bool changes = false;
    for (const auto& piece : pieces) {
      auto it = state.find(piece.first);
      if (it == state.end() || it->second != piece.second) changes = true;
      // Every piece is stored even after a change has been found, so a GL_FRONT_AND_BACK call
      // updates both faces.
      state[piece.first] = piece.second;
    }
    if (!changes) result.push_back(call);
  }
  return result;
}

// Counts exactly the calls redundant_state_calls could report, so the two results can be compared
// as a share.
std::size_t Gl_recording::num_render_state_calls() const
{
  std::size_t n = 0;
  for (const Gl_call& call : s_calls)
    n += is_vertex_color(call) || state_set_by(call).empty() ? 0 : 1;
  return n;
}

// Drops the calls but leaves recording on; earlier references from calls() now see an empty list.
void Gl_recording::clear() { s_calls.clear(); }

} // namespace vesk_test

using vesk_test::record;

// The wrappers: each records, then calls the real entry point.
extern "C" {

// The linker's --wrap sends calls to NAME to __wrap_NAME, and __real_NAME to the real function.
// Recording before forwarding keeps the list in call order.
#define VESK_WRAP1(NAME, T1)                                                    \
  void __real_##NAME(T1);                                                       \
  void __wrap_##NAME(T1 a) { record(#NAME, { double(a) }); __real_##NAME(a); }
#define VESK_WRAP2(NAME, T1, T2)                                                \
  void __real_##NAME(T1, T2);                                                   \
  void __wrap_##NAME(T1 a, T2 b)                                                \
  { record(#NAME, { double(a), double(b) }); __real_##NAME(a, b); }
#define VESK_WRAP3(NAME, T1, T2, T3)                                            \
  void __real_##NAME(T1, T2, T3);                                               \
  void __wrap_##NAME(T1 a, T2 b, T3 c)                                          \
  { record(#NAME, { double(a), double(b), double(c) }); __real_##NAME(a, b, c); }
#define VESK_WRAP4(NAME, T1, T2, T3, T4)                                        \
  void __real_##NAME(T1, T2, T3, T4);                                           \
  void __wrap_##NAME(T1 a, T2 b, T3 c, T4 d)                                    \
  { record(#NAME, { double(a), double(b), double(c), double(d) });              \
    __real_##NAME(a, b, c, d); }

// Enums, booleans and bitfields are stored as their numeric values.
VESK_WRAP1(glEnable, GLenum)
VESK_WRAP1(glDisable, GLenum)
VESK_WRAP1(glEnableClientState, GLenum)
VESK_WRAP1(glDisableClientState, GLenum)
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
VESK_WRAP3(glTranslatef, GLfloat, GLfloat, GLfloat)

void __real_glColor4fv(const GLfloat*);
// Four floats are always read for glColor4fv and three for glColor3fv.
void __wrap_glColor4fv(const GLfloat* v) { record("glColor4fv", {}, v, 4); __real_glColor4fv(v); }
void __real_glColor3fv(const GLfloat*);
void __wrap_glColor3fv(const GLfloat* v) { record("glColor3fv", {}, v, 3); __real_glColor3fv(v); }
// The pointer and layout are not kept; redundant_state_calls uses this entry only to forget the
// current colour.
void __real_glColorPointer(GLint, GLenum, GLsizei, const void*);
void __wrap_glColorPointer(GLint a, GLenum b, GLsizei c, const void* d)
{ record("glColorPointer", {}); __real_glColorPointer(a, b, c, d); }
void __real_glColor3f(GLfloat, GLfloat, GLfloat);
void __wrap_glColor3f(GLfloat r, GLfloat g, GLfloat b)
{ record("glColor3f", { double(r), double(g), double(b) }); __real_glColor3f(r, g, b); }

// Recorded with no arguments; they appear in state_calls but are never state.
void __real_glPushMatrix();
void __wrap_glPushMatrix() { record("glPushMatrix", {}); __real_glPushMatrix(); }
void __real_glPopMatrix();
void __wrap_glPopMatrix() { record("glPopMatrix", {}); __real_glPopMatrix(); }
void __real_glLoadIdentity();
void __wrap_glLoadIdentity() { record("glLoadIdentity", {}); __real_glLoadIdentity(); }

void __real_glTexEnvi(GLenum, GLenum, GLint);
void __wrap_glTexEnvi(GLenum a, GLenum b, GLint c)
{ record("glTexEnvi", { double(a), double(b), double(c) }); __real_glTexEnvi(a, b, c); }

// Always reads four floats, whatever the parameter.
void __real_glTexEnvfv(GLenum, GLenum, const GLfloat*);
void __wrap_glTexEnvfv(GLenum a, GLenum b, const GLfloat* v)
{ record("glTexEnvfv", { double(a), double(b) }, v, 4); __real_glTexEnvfv(a, b, v); }

void __real_glLightModelfv(GLenum, const GLfloat*);
void __wrap_glLightModelfv(GLenum a, const GLfloat* v)
{ record("glLightModelfv", { double(a) }, v, 4); __real_glLightModelfv(a, v); }

// Both matrix calls record all 16 floats, though state_set_by ignores them.
void __real_glLoadMatrixf(const GLfloat*);
void __wrap_glLoadMatrixf(const GLfloat* m)
{ record("glLoadMatrixf", {}, m, 16); __real_glLoadMatrixf(m); }

void __real_glMultMatrixf(const GLfloat*);
void __wrap_glMultMatrixf(const GLfloat* m)
{ record("glMultMatrixf", {}, m, 16); __real_glMultMatrixf(m); }

// Only the parameter name is stored; the returned values are not.
void __real_glGetIntegerv(GLenum, GLint*);
void __wrap_glGetIntegerv(GLenum a, GLint* v)
{ record("glGetIntegerv", { double(a) }); __real_glGetIntegerv(a, v); }

VESK_WRAP1(glFrontFace, GLenum)
VESK_WRAP2(glLightModelf, GLenum, GLfloat)

void __real_glMaterialf(GLenum, GLenum, GLfloat);
void __wrap_glMaterialf(GLenum a, GLenum b, GLfloat c)
{ record("glMaterialf", { double(a), double(b), double(c) }); __real_glMaterialf(a, b, c); }

void __real_glMaterialfv(GLenum, GLenum, const GLfloat*);
void __wrap_glMaterialfv(GLenum a, GLenum b, const GLfloat* v)
{
  // GL_SHININESS passes one float; every other parameter is read as four.
  record("glMaterialfv", { double(a), double(b) }, v, b == GL_SHININESS ? 1 : 4);
  __real_glMaterialfv(a, b, v);
}

void __real_glLightf(GLenum, GLenum, GLfloat);
void __wrap_glLightf(GLenum a, GLenum b, GLfloat c)
{ record("glLightf", { double(a), double(b), double(c) }); __real_glLightf(a, b, c); }

// Declared ahead because the glLightfv wrapper reads the modelview matrix through the real
// function, so that read is not recorded as a query.
void __real_glGetFloatv(GLenum, GLfloat*);
void __real_glLightfv(GLenum, GLenum, const GLfloat*);
void __wrap_glLightfv(GLenum a, GLenum b, const GLfloat* v)
{
  // GL_SPOT_DIRECTION has 3 components; ambient, diffuse, specular and position have 4; every
  // other parameter has 1.
  const int n = b == GL_SPOT_DIRECTION ? 3 : (b == GL_AMBIENT || b == GL_DIFFUSE ||
                                                b == GL_SPECULAR || b == GL_POSITION) ? 4 : 1;
  // GL applies the current modelview to these two at call time, so equal numbers under different
  // matrices are different state. The 16 matrix entries follow the n values; 20 floats fit the
  // largest case, 4 + 16.
  if (b == GL_POSITION || b == GL_SPOT_DIRECTION) {
    // Sent in eye coordinates: the modelview matrix is part of the value.
    GLfloat values[20];
    for (int i = 0; i < n; ++i) values[i] = v[i];
    __real_glGetFloatv(GL_MODELVIEW_MATRIX, values + n);
    record("glLightfv", { double(a), double(b) }, values, n + 16);
  }
  else record("glLightfv", { double(a), double(b) }, v, n);
  // The caller's own array is forwarded, not the copy with the matrix.
  __real_glLightfv(a, b, v);
}

void __wrap_glGetFloatv(GLenum a, GLfloat* v)
{ record("glGetFloatv", { double(a) }); __real_glGetFloatv(a, v); }

// The query's result is passed back unchanged.
GLboolean __real_glIsEnabled(GLenum);
GLboolean __wrap_glIsEnabled(GLenum a)
{ record("glIsEnabled", { double(a) }); return __real_glIsEnabled(a); }

// The gl2ps wrappers pass back the GLint result of the real function.
GLint __real_gl2psLineWidth(GLfloat);
GLint __wrap_gl2psLineWidth(GLfloat w)
{ record("gl2psLineWidth", { double(w) }); return __real_gl2psLineWidth(w); }

GLint __real_gl2psPointSize(GLfloat);
GLint __wrap_gl2psPointSize(GLfloat s)
{ record("gl2psPointSize", { double(s) }); return __real_gl2psPointSize(s); }

#undef VESK_WRAP1
#undef VESK_WRAP2
#undef VESK_WRAP3
#undef VESK_WRAP4

} // extern "C"
