#ifndef VESK_TEST_HELP_TEXT_H
#define VESK_TEST_HELP_TEXT_H

#include <string>

namespace vesk_test {

//! What the window manager's `h` key prints, byte for byte, before the
//! scene's own help, for a program started as \p program.
inline std::string window_manager_help(const std::string& program)
{
  return "  h\t- display help\n"
         "  r\t- resume\n"
         "  s\t- suspend\n"
         "  n\t- next\n"
         "  p\t- previous (not supported yet)\n"
         "\n"
         "  R\t-start simulation\n"
         "  S\t-stop simulation\n"
         "\n"
         "  E\t-output encapsulated postscript\n"
         "  P\t-output pdf\n"
         "  V\t-output VRML format (not supported yet)\n"
         "  X\t-output X3D format (not supported yet)\n"
         "  Esc\t-exit " + program + "\n";
}

} // namespace vesk_test

#endif
