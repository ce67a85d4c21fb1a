#include "nodes/Jpeg_error.h"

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

} // namespace

jpeg_error_mgr* Jpeg_error::init()
{
  jpeg_error_mgr* manager = jpeg_std_error(&m_manager);
  manager->error_exit = jpeg_error_exit;
  manager->output_message = print_jpeg_message;
  return manager;
}

} // namespace VESK
