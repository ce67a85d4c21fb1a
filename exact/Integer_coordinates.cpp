// Exact computations on rationals that are integers.

#include "exact/Integer_coordinates.h"

#include "exact/Mpz_scratch.h"

#include <gmp.h>

namespace VESK {

namespace {

Mpz_scratch& scratch()
{
  thread_local Mpz_scratch s_scratch;
  return s_scratch;
}

mpz_srcptr num(const CGAL::Gmpq* q) { return mpq_numref(q->mpq()); }

/*! r = a b - c d, with \p t as scratch (distinct from \p r and the
 *  operands). */
void cross_term(mpz_ptr r, mpz_srcptr a, mpz_srcptr b, mpz_srcptr c, mpz_srcptr d, mpz_ptr t)
{
  mpz_mul(t, c, d);
  mpz_mul(r, a, b);
  mpz_sub(r, r, t);
}

}

void integer_direction(const CGAL::Gmpq& x, const CGAL::Gmpq& y, const CGAL::Gmpq& z,
                       CGAL::Gmpq& X, CGAL::Gmpq& Y, CGAL::Gmpq& Z)
{
  mpq_srcptr in[3] = {x.mpq(), y.mpq(), z.mpq()};
  // Fresh rationals (denominator 1) own their numbers: fill them in place.
  CGAL::Gmpq out[3];
  Mpz_scratch& s = scratch();
  mpz_ptr lcd = s[0], g = s[1];
  mpz_set_ui(lcd, 1);
  mpz_set_ui(g, 0);
  for (mpq_srcptr q : in)
    if (mpq_sgn(q) != 0) mpz_lcm(lcd, lcd, mpq_denref(q));
  for (int i = 0; i < 3; ++i) {
    mpz_ptr n = mpq_numref(out[i].mpq());
    mpz_divexact(n, lcd, mpq_denref(in[i]));
    mpz_mul(n, n, mpq_numref(in[i]));
    mpz_gcd(g, g, n);
  }
  if (mpz_cmp_ui(g, 1) > 0)
    for (CGAL::Gmpq& q : out) mpz_divexact(mpq_numref(q.mpq()), mpq_numref(q.mpq()), g);
  X = out[0];
  Y = out[1];
  Z = out[2];
}

CGAL::Sign integer_orientation(const CGAL::Gmpq* const c[12])
{
  Mpz_scratch& s = scratch();
  // Rows u = q - p, v = r - p, w = s - p in scratch 0-8.
  for (int row = 0; row < 3; ++row)
    for (int k = 0; k < 3; ++k) mpz_sub(s[3 * row + k], num(c[3 * (row + 1) + k]), num(c[k]));
  mpz_ptr m = s[9], t = s[10], det = s[11];
  // det = u . (v x w)
  cross_term(m, s[4], s[8], s[5], s[7], t);
  mpz_mul(det, s[0], m);
  cross_term(m, s[5], s[6], s[3], s[8], t);
  mpz_addmul(det, s[1], m);
  cross_term(m, s[3], s[7], s[4], s[6], t);
  mpz_addmul(det, s[2], m);
  return CGAL::Sign(mpz_sgn(det));
}

void integer_plane_through(mpz_srcptr const p[9], mpz_ptr a, mpz_ptr b, mpz_ptr c, mpz_ptr d)
{
  Mpz_scratch& s = scratch();
  // rp = p - r in scratch 0-2, rq = q - r in 3-5.
  for (int k = 0; k < 3; ++k) {
    mpz_sub(s[k], p[k], p[6 + k]);
    mpz_sub(s[3 + k], p[3 + k], p[6 + k]);
  }
  mpz_ptr t = s[6];
  cross_term(a, s[1], s[5], s[4], s[2], t);
  cross_term(b, s[2], s[3], s[5], s[0], t);
  cross_term(c, s[0], s[4], s[3], s[1], t);
  // d = -(a rx + b ry + c rz)
  mpz_mul(d, a, p[6]);
  mpz_addmul(d, b, p[7]);
  mpz_addmul(d, c, p[8]);
  mpz_neg(d, d);
}

namespace {

//! Sets \p z to \p v.
void set_int128(mpz_ptr z, __int128 v)
{
  static_assert(GMP_NUMB_BITS == 64 && sizeof(mp_limb_t) == 8 && sizeof(long) == 8,
                "64-bit limbs and longs");
  const unsigned __int128 magnitude =
    v < 0 ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
  const mp_limb_t low = static_cast<mp_limb_t>(magnitude);
  const mp_limb_t high = static_cast<mp_limb_t>(magnitude >> 64);
  const mp_size_t size = high != 0 ? 2 : (low != 0 ? 1 : 0);
  mp_limb_t* limbs = mpz_limbs_write(z, 2);
  limbs[0] = low;
  limbs[1] = high;
  mpz_limbs_finish(z, v < 0 ? -size : size);
}

} // namespace

void integer_plane_through(const std::int64_t p[9], mpz_ptr a, mpz_ptr b, mpz_ptr c, mpz_ptr d)
{
  // rp = p - r, rq = q - r: below 2^62 in magnitude.
  std::int64_t rp[3], rq[3];
  for (int k = 0; k < 3; ++k) {
    rp[k] = p[k] - p[6 + k];
    rq[k] = p[3 + k] - p[6 + k];
  }
  // Each product below 2^124, each difference below 2^125.
  const auto cross = [](std::int64_t w, std::int64_t x, std::int64_t y, std::int64_t z) {
    return static_cast<__int128>(w) * x - static_cast<__int128>(y) * z;
  };
  set_int128(a, cross(rp[1], rq[2], rq[1], rp[2]));
  set_int128(b, cross(rp[2], rq[0], rq[2], rp[0]));
  set_int128(c, cross(rp[0], rq[1], rq[0], rp[1]));
  // d = -(a rx + b ry + c rz)
  mpz_mul_si(d, a, static_cast<long>(p[6]));
  Mpz_scratch& s = scratch();
  mpz_mul_si(s[0], b, static_cast<long>(p[7]));
  mpz_add(d, d, s[0]);
  mpz_mul_si(s[0], c, static_cast<long>(p[8]));
  mpz_add(d, d, s[0]);
  mpz_neg(d, d);
}

void integer_plane_through(const CGAL::Gmpq* const p[9], CGAL::Gmpq& a, CGAL::Gmpq& b,
                           CGAL::Gmpq& c, CGAL::Gmpq& d)
{
  mpz_srcptr coordinates[9];
  for (int k = 0; k < 9; ++k) coordinates[k] = num(p[k]);
  // Fresh rationals (denominator 1) own their numbers: fill them in place.
  CGAL::Gmpq ra, rb, rc, rd;
  integer_plane_through(coordinates, mpq_numref(ra.mpq()), mpq_numref(rb.mpq()),
                        mpq_numref(rc.mpq()), mpq_numref(rd.mpq()));
  a = ra;
  b = rb;
  c = rc;
  d = rd;
}

CGAL::Sign cross_term_sign(const CGAL::Gmpq& a, const CGAL::Gmpq& b, const CGAL::Gmpq& c,
                           const CGAL::Gmpq& d)
{
  Mpz_scratch& s = scratch();
  mpz_ptr ad = s[0], bc = s[1];
  mpz_mul(ad, num(&a), num(&d));
  mpz_mul(bc, num(&b), num(&c));
  if (!is_integer(a) || !is_integer(b) || !is_integer(c) || !is_integer(d)) {
    // a d - b c = (na nd) / (Da Dd) - (nb nc) / (Db Dc); the product of the
    // four (positive) denominators keeps the sign.
    mpz_mul(ad, ad, mpq_denref(b.mpq()));
    mpz_mul(ad, ad, mpq_denref(c.mpq()));
    mpz_mul(bc, bc, mpq_denref(a.mpq()));
    mpz_mul(bc, bc, mpq_denref(d.mpq()));
  }
  const int cmp = mpz_cmp(ad, bc);
  return cmp > 0 ? CGAL::POSITIVE : (cmp < 0 ? CGAL::NEGATIVE : CGAL::ZERO);
}

}
