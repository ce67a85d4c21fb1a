// Line crossings and cross products on integers, sums of dyadic rationals.

#include "exact/Cgm_arithmetic.h"

#include "exact/Integer_coordinates.h"
#include "exact/Mpz_scratch.h"

#include <gmp.h>

#include <algorithm>

namespace VESK {

namespace {

/*! r = a1 b2 - a2 b1 on the numerators of integral rationals. */
void cross_term(mpz_ptr r, const CGAL::Gmpq& a1, const CGAL::Gmpq& b2, const CGAL::Gmpq& a2,
                const CGAL::Gmpq& b1)
{
  mpz_mul(r, mpq_numref(a1.mpq()), mpq_numref(b2.mpq()));
  mpz_submul(r, mpq_numref(a2.mpq()), mpq_numref(b1.mpq()));
}

/*! Divides \p q, a fresh rational that owns its number and holds the
 * numerator, by \p denominator and reduces it. */
void set_quotient(CGAL::Gmpq& q, mpz_srcptr denominator)
{
  mpq_ptr r = q.mpq();
  mpz_set(mpq_denref(r), denominator);
  mpq_canonicalize(r);
}

/*! \return the exponent of \p d when it is a power of two, else -1. */
long power_of_two(mpz_srcptr d)
{
  const mp_bitcnt_t low = mpz_scan1(d, 0);
  return low + 1 == mpz_sizeinbase(d, 2) ? static_cast<long>(low) : -1;
}

}

void integer_normal(const CGAL::Gmpq* const c[9], CGAL::Gmpq& x, CGAL::Gmpq& y, CGAL::Gmpq& z)
{
  thread_local Mpz_scratch s_scratch;
  mpz_t* const p = s_scratch.data();  // the nine integer coordinates
  mpz_ptr lcd = s_scratch[9], t = s_scratch[10], g = s_scratch[11];
  long exponents[9];
  long top = 0;
  for (int i = 0; i < 9 && top >= 0; ++i) {
    exponents[i] = power_of_two(mpq_denref(c[i]->mpq()));
    top = exponents[i] < 0 ? -1 : std::max(top, exponents[i]);
  }
  if (top >= 0) {
    for (int i = 0; i < 9; ++i)
      mpz_mul_2exp(p[i], mpq_numref(c[i]->mpq()), static_cast<mp_bitcnt_t>(top - exponents[i]));
  }
  else {
    mpz_set_ui(lcd, 1);
    for (int i = 0; i < 9; ++i) mpz_lcm(lcd, lcd, mpq_denref(c[i]->mpq()));
    for (int i = 0; i < 9; ++i) {
      mpz_divexact(p[i], lcd, mpq_denref(c[i]->mpq()));
      mpz_mul(p[i], p[i], mpq_numref(c[i]->mpq()));
    }
  }
  // u = q - p in p[0..2], v = r - q in p[3..5].
  for (int k = 0; k < 3; ++k) {
    mpz_sub(p[k], p[3 + k], p[k]);
    mpz_sub(p[3 + k], p[6 + k], p[3 + k]);
  }
  // Fresh rationals (denominator 1) own their numbers: fill them in place.
  CGAL::Gmpq r[3];
  mpz_set_ui(g, 0);
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    mpz_ptr n = mpq_numref(r[i].mpq());
    mpz_mul(n, p[j], p[3 + k]);
    mpz_mul(t, p[k], p[3 + j]);
    mpz_sub(n, n, t);
    mpz_gcd(g, g, n);
  }
  if (mpz_cmp_ui(g, 1) > 0)
    for (CGAL::Gmpq& q : r) mpz_divexact(mpq_numref(q.mpq()), mpq_numref(q.mpq()), g);
  x = r[0];
  y = r[1];
  z = r[2];
}

Line_crossing integer_line_crossing(const CGAL::Gmpq& a1, const CGAL::Gmpq& b1,
                                    const CGAL::Gmpq& c1, const CGAL::Gmpq& a2,
                                    const CGAL::Gmpq& b2, const CGAL::Gmpq& c2, CGAL::Gmpq* x,
                                    CGAL::Gmpq* y)
{
  if (!is_integer(a1) || !is_integer(b1) || !is_integer(c1) || !is_integer(a2) ||
      !is_integer(b2) || !is_integer(c2))
    return Line_crossing::NOT_INTEGRAL;
  mpz_t d;
  mpz_init(d);
  cross_term(d, a1, b2, a2, b1);
  if (mpz_sgn(d) == 0) {
    mpz_clear(d);
    return Line_crossing::PARALLEL;
  }
  if (x != nullptr && y != nullptr) {
    // Fresh rationals own their numbers: fill them in place, then share.
    CGAL::Gmpq rx, ry;
    cross_term(mpq_numref(rx.mpq()), b1, c2, b2, c1);
    cross_term(mpq_numref(ry.mpq()), a2, c1, a1, c2);
    set_quotient(rx, d);
    set_quotient(ry, d);
    *x = rx;
    *y = ry;
  }
  mpz_clear(d);
  return Line_crossing::POINT;
}

void integer_cross_product(const CGAL::Gmpq* const u[3], const CGAL::Gmpq* const v[3],
                           CGAL::Gmpq& x, CGAL::Gmpq& y, CGAL::Gmpq& z)
{
  // Fresh rationals (denominator 1) own their numbers: fill them in place.
  CGAL::Gmpq r[3];
  for (unsigned i = 0; i < 3; ++i) {
    const unsigned j = (i + 1) % 3, k = (i + 2) % 3;
    cross_term(mpq_numref(r[i].mpq()), *u[j], *v[k], *u[k], *v[j]);
  }
  x = r[0];
  y = r[1];
  z = r[2];
}

CGAL::Gmpq rational_sum(const CGAL::Gmpq& a, const CGAL::Gmpq& b)
{
  CGAL::Gmpq sum;
  mpq_ptr r = sum.mpq();
  const long ea = power_of_two(mpq_denref(a.mpq()));
  const long eb = power_of_two(mpq_denref(b.mpq()));
  if (ea < 0 || eb < 0) {
    mpq_add(r, a.mpq(), b.mpq());
    return sum;
  }
  // a = na / 2^ea, b = nb / 2^eb: bring both to 2^e, add, then cancel the
  // powers of two that the numerator and the denominator share.
  const long e = ea > eb ? ea : eb;
  mpz_ptr num = mpq_numref(r);
  mpz_t t;
  mpz_init(t);
  mpz_mul_2exp(num, mpq_numref(a.mpq()), static_cast<mp_bitcnt_t>(e - ea));
  mpz_mul_2exp(t, mpq_numref(b.mpq()), static_cast<mp_bitcnt_t>(e - eb));
  mpz_add(num, num, t);
  mpz_clear(t);
  if (mpz_sgn(num) == 0) return sum;  // 0 / 1
  const long common = std::min(static_cast<long>(mpz_scan1(num, 0)), e);
  mpz_tdiv_q_2exp(num, num, static_cast<mp_bitcnt_t>(common));
  mpz_set_ui(mpq_denref(r), 0);
  mpz_setbit(mpq_denref(r), static_cast<mp_bitcnt_t>(e - common));
  return sum;
}

}
