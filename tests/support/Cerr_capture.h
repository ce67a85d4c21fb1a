#ifndef VESK_TEST_CERR_CAPTURE_H
#define VESK_TEST_CERR_CAPTURE_H

#include <iostream>
#include <sstream>
#include <string>

namespace vesk_test {

/*! Redirects a standard stream (std::cerr by default) into a string for its
 *  lifetime; the previous buffer comes back on destruction. */
class Stream_capture {
public:
  explicit Stream_capture(std::ostream& stream = std::cerr);
  ~Stream_capture();
  Stream_capture(const Stream_capture&) = delete;
  Stream_capture& operator=(const Stream_capture&) = delete;

  //! Everything written so far.
  std::string str() const { return m_buffer.str(); }

private:
  std::ostream& m_stream;
  std::ostringstream m_buffer; // declared before m_saved, which points into it
  std::streambuf* m_saved;
};

using Cerr_capture = Stream_capture;

} // namespace vesk_test

#endif
