/*
 * Initialises every scratch integer on construction and clears each on destruction.
 */
#include "exact/Mpz_scratch.h"

namespace VESK {

Mpz_scratch::Mpz_scratch()
{
  for (mpz_t& z : m_z) mpz_init(z);
}

Mpz_scratch::~Mpz_scratch()
{
  for (mpz_t& z : m_z) mpz_clear(z);
}

} // namespace VESK
