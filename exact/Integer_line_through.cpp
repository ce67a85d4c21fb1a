// Integer coefficients of the line through two rational points.

#include "exact/Integer_line_through.h"

#include <gmp.h>

namespace VESK {

namespace {

/*! The rational point (x, y) as integers (X, Y, W), W > 0, with x = X / W
 * and y = Y / W; W is the least common denominator. */
class Homogeneous_point {
public:
  Homogeneous_point(mpq_srcptr x, mpq_srcptr y)
  {
    mpz_inits(m_x, m_y, m_w, nullptr);
    mpz_srcptr x_den = mpq_denref(x);
    mpz_srcptr y_den = mpq_denref(y);
    if (mpz_cmp(x_den, y_den) == 0) {
      mpz_set(m_x, mpq_numref(x));
      mpz_set(m_y, mpq_numref(y));
      mpz_set(m_w, x_den);
      return;
    }
    mpz_gcd(m_w, x_den, y_den);
    mpz_divexact(m_x, y_den, m_w);      // the factor that brings x to W
    mpz_divexact(m_y, x_den, m_w);      // the factor that brings y to W
    mpz_mul(m_w, x_den, m_x);
    mpz_mul(m_x, m_x, mpq_numref(x));
    mpz_mul(m_y, m_y, mpq_numref(y));
  }
  ~Homogeneous_point() { mpz_clears(m_x, m_y, m_w, nullptr); }
  Homogeneous_point(const Homogeneous_point&) = delete;
  Homogeneous_point& operator=(const Homogeneous_point&) = delete;

  mpz_srcptr x() const { return m_x; }
  mpz_srcptr y() const { return m_y; }
  mpz_srcptr w() const { return m_w; }

private:
  mpz_t m_x, m_y, m_w;
};

/*! r = a1 b2 - a2 b1, with \p t as scratch. */
void cross_term(mpz_ptr r, mpz_srcptr a1, mpz_srcptr b2, mpz_srcptr a2, mpz_srcptr b1, mpz_ptr t)
{
  mpz_mul(r, a1, b2);
  mpz_mul(t, a2, b1);
  mpz_sub(r, r, t);
}

}

void integer_line_through(const CGAL::Gmpq& px, const CGAL::Gmpq& py, const CGAL::Gmpq& qx,
                          const CGAL::Gmpq& qy, CGAL::Gmpq& a, CGAL::Gmpq& b, CGAL::Gmpq& c)
{
  // The cross product of the homogeneous points is W_p W_q times the usual
  // coefficients; W_p W_q > 0 keeps the orientation.
  const Homogeneous_point p(px.mpq(), py.mpq());
  const Homogeneous_point q(qx.mpq(), qy.mpq());
  // Fresh rationals (denominator 1) own their numbers: fill them in place.
  CGAL::Gmpq ra, rb, rc;
  mpz_t t;
  mpz_init(t);
  cross_term(mpq_numref(ra.mpq()), p.y(), q.w(), p.w(), q.y(), t);
  cross_term(mpq_numref(rb.mpq()), p.w(), q.x(), p.x(), q.w(), t);
  cross_term(mpq_numref(rc.mpq()), p.x(), q.y(), p.y(), q.x(), t);
  mpz_clear(t);
  a = ra;
  b = rb;
  c = rc;
}

}
