#ifndef VESK_TEST_TOKEN_BOUND_H
#define VESK_TEST_TOKEN_BOUND_H

#include "core/wrl_scanner.h"

#include <cstddef>

namespace vesk_test {

/*! Sets the longest name or number that the scanner takes for its lifetime,
 *  so that a test reaches the bound with a token of a few kilobytes; the
 *  bound before comes back on destruction. */
class Token_bound {
public:
  explicit Token_bound(std::size_t bound) : m_saved(VESK::wrl::s_max_token_length)
  {
    VESK::wrl::s_max_token_length = bound;
  }
  ~Token_bound() { VESK::wrl::s_max_token_length = m_saved; }
  Token_bound(const Token_bound&) = delete;
  Token_bound& operator=(const Token_bound&) = delete;

private:
  std::size_t m_saved;
};

} // namespace vesk_test

#endif
