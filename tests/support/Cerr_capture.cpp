/*
 * Swaps in the string buffer on construction and restores the saved one on destruction.
 */
#include "support/Cerr_capture.h"

namespace vesk_test {

Stream_capture::Stream_capture(std::ostream& stream)
  : m_stream(stream), m_buffer(), m_saved(stream.rdbuf(m_buffer.rdbuf()))
{}

Stream_capture::~Stream_capture() { m_stream.rdbuf(m_saved); }

} // namespace vesk_test
