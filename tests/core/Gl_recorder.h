#ifndef VESK_TEST_GL_RECORDER_H
#define VESK_TEST_GL_RECORDER_H

#include <iosfwd>
#include <string>
#include <vector>

namespace vesk_test {

//! One recorded OpenGL (or gl2ps) call: its name and its arguments as numbers.
struct Gl_call {
  std::string name;
  std::vector<double> args;  // enums and integers as numbers; arrays inline

  bool operator==(const Gl_call& other) const
  { return name == other.name && args == other.args; }
  bool operator!=(const Gl_call& other) const { return !(*this == other); }
};

std::ostream& operator<<(std::ostream& os, const Gl_call& call);
//! Prints one call per line, so that a failing comparison shows both lists.
void PrintTo(const std::vector<Gl_call>& calls, std::ostream* os);

/*! Records the state calls the library makes while it lives.
 *
 * The test binary is linked with `--wrap` for each recorded entry point
 * (see tests.cmake), so every call from the library and the test reaches
 * a recording wrapper that forwards to the real function: the library
 * itself carries no recording cost. Queries (glGet*) are forwarded and
 * recorded by name only.
 */
class Gl_recording {
public:
  Gl_recording();
  ~Gl_recording();
  Gl_recording(const Gl_recording&) = delete;
  Gl_recording& operator=(const Gl_recording&) = delete;

  //! The calls recorded so far.
  const std::vector<Gl_call>& calls() const;
  //! The calls recorded so far, leaving out queries.
  std::vector<Gl_call> state_calls() const;
  //! The queries (glGet*, glIsEnabled) recorded so far.
  std::vector<Gl_call> queries() const;
  /*! The recorded calls that set a piece of render state to the value the
   *  last recorded call for it set: the same capability switched the same
   *  way, the same client array switched the same way, the same light or
   *  material parameter of the same face to the same
   *  values (a light's position and spot direction only under the same
   *  modelview matrix, which the recorder reads from OpenGL for them), the
   *  same blend pair, the same current colour (glColor3f, glColor4f and
   *  glColor4fv; colours per vertex through glColor3fv are vertex data and
   *  not recorded), and so on. State set before the recording began is
   *  not known: record two frames to see what every frame sends again.
   *  Matrix-stack calls, translations and the clear values are not counted
   *  as state. */
  std::vector<Gl_call> redundant_state_calls() const;
  //! How many recorded calls set render state (as counted above).
  std::size_t num_render_state_calls() const;
  //! Forgets what was recorded.
  void clear();
};

} // namespace vesk_test

#endif
