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

  //! Installs the manager on \p info (a compressor or decompressor).
  template <class Info>
  void install(Info& info) { info.err = init(); }

private:
  jpeg_error_mgr* init();
};

} // namespace VESK

#endif
