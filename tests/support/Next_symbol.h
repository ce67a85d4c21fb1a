#ifndef VESK_TEST_NEXT_SYMBOL_H
#define VESK_TEST_NEXT_SYMBOL_H

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>

namespace vesk_test {

/*! The next definition of \p name after the calling program's (OpenGL's own,
 *  for a program that interposes a GL entry point); aborts when there is none. */
template <class F>
F next_symbol(const char* name)
{
  F f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
  if (!f) {
    std::cerr << "no next definition of " << name << std::endl;
    std::abort();
  }
  return f;
}

} // namespace vesk_test

#endif
