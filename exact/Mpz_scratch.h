#ifndef VESK_MPZ_SCRATCH_H
#define VESK_MPZ_SCRATCH_H

#include <gmp.h>

namespace VESK {

/*! @brief A dozen GMP integers reused from call to call.
 *
 * Exact arithmetic on integer coordinates keeps one of these per thread
 * (and per use, so that one computation never clobbers another's), so that
 * it allocates nothing once the integers have grown to the size of its
 * numbers.
 */
class Mpz_scratch {
public:
  static constexpr int s_size = 12;

  Mpz_scratch();
  ~Mpz_scratch();
  Mpz_scratch(const Mpz_scratch&) = delete;
  Mpz_scratch& operator=(const Mpz_scratch&) = delete;

  mpz_ptr operator[](int i) { return m_z[i]; }
  //! The integers as an array, for code that indexes them in runs.
  mpz_t* data() { return m_z; }

private:
  mpz_t m_z[s_size];
};

} // namespace VESK

#endif
