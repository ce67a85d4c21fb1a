#ifndef VESK_JPEG_ERROR_H
#define VESK_JPEG_ERROR_H

#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>

namespace VESK {

/*! @brief libjpeg's standard error manager, made to print its messages on
 *  std::cerr and to jump back to the caller instead of ending the process.
 *
 * The code that calls `setjmp` on `m_jump` must hold no object with a
 * destructor while libjpeg runs: the jump skips destructors.
 */
struct Jpeg_error {
  jpeg_error_mgr m_manager;
  std::jmp_buf m_jump;
  //! When set, the message of a fatal error is kept in m_message, not printed.
  bool m_quiet = false;
  //! The message of the last fatal error.
  char m_message[JMSG_LENGTH_MAX] = "";
  /*! When set, a warning that data is missing inside a scan (the Huffman
   *  decoder meets a marker, the arithmetic decoder a bad code) is fatal:
   *  its message is kept in m_message, not printed, m_ended_early is set
   *  and the manager jumps back. So is the end of the file while
   *  m_stop_at_end_of_file is set; otherwise the end of the file only sets
   *  m_end_of_file (libjpeg then reads an end-of-image marker there), and
   *  the caller judges whether anything was missing. */
  bool m_stop_at_early_end = false;
  bool m_stop_at_end_of_file = false;
  bool m_ended_early = false;
  bool m_end_of_file = false;

  //! Installs the manager on \p info (a compressor or decompressor).
  template <class Info>
  void install(Info& info) { info.err = init(); }

  //! libjpeg's own handling of messages, for those not taken over.
  void (*m_emit_message)(j_common_ptr, int) = nullptr;

private:
  jpeg_error_mgr* init();
};

} // namespace VESK

#endif
