#include "nodes/Jpeg_error.h"

#include <jerror.h>

#include <iostream>

namespace VESK {

namespace {

void print_jpeg_message(j_common_ptr info)
{
  char text[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, text);
  std::cerr << text << std::endl;
}

[[noreturn]] void jpeg_error_exit(j_common_ptr info)
{
  // The manager is the first member: its address is the Jpeg_error's.
  Jpeg_error* error = reinterpret_cast<Jpeg_error*>(info->err);
  (*info->err->format_message)(info, error->m_message);
  if (!error->m_quiet) std::cerr << error->m_message << std::endl;
  std::longjmp(error->m_jump, 1);
}

void jpeg_emit_message(j_common_ptr info, int level)
{
  Jpeg_error* error = reinterpret_cast<Jpeg_error*>(info->err);
  const int code = info->err->msg_code;
  // A file missing only its end-of-image marker ends too: past the last
  // scan that is no loss, and the caller may take the picture.
  if (level < 0 && error->m_stop_at_early_end && code == JWRN_JPEG_EOF &&
      !error->m_stop_at_end_of_file) {
    error->m_end_of_file = true;
    return;
  }
  // The file ends, a data segment ends at a marker, or the arithmetic
  // decoder gives up on the rest of its scan (which is how it meets the
  // end of its data): libjpeg would fill the rest of the picture with grey.
  if (level < 0 && error->m_stop_at_early_end &&
      (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_ARITH_BAD_CODE)) {
    error->m_ended_early = true;
    (*info->err->format_message)(info, error->m_message);
    std::longjmp(error->m_jump, 1);
  }
  (*error->m_emit_message)(info, level);
}

} // namespace

jpeg_error_mgr* Jpeg_error::init()
{
  jpeg_error_mgr* manager = jpeg_std_error(&m_manager);
  manager->error_exit = jpeg_error_exit;
  manager->output_message = print_jpeg_message;
  m_emit_message = manager->emit_message;
  manager->emit_message = jpeg_emit_message;
  return manager;
}

} // namespace VESK
