#include "exact/Exact_conversion.h"

#include "core/Attribute_text.h"

#include <gmp.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <iostream>
#include <sstream>

namespace VESK {

bool has_exact_value(double x) { return std::isfinite(x); }

CGAL::Gmpq exact_value(double x)
{
  assert(has_exact_value(x));
  if (!has_exact_value(x)) return CGAL::Gmpq(0);
  return CGAL::Gmpq(x);
}

std::size_t first_non_finite(const Vector3f* points, std::size_t size)
{
  for (std::size_t i = 0; i < size; ++i)
    for (unsigned k = 0; k < 3; ++k)
      if (!has_exact_value(points[i][k])) return i;
  return size;
}

bool admit_points(const Vector3f* points, std::size_t size, const char* owner, const char* result,
                  const std::string& name)
{
  const std::size_t i = first_non_finite(points, size);
  if (i == size) return true;
  std::ostringstream coordinates;
  for (unsigned k = 0; k < 3; ++k) {
    // A NaN's sign depends on how it arose; it is shown without one.
    if (k > 0) coordinates << " ";
    if (std::isnan(points[i][k])) coordinates << "nan";
    else coordinates << points[i][k];
  }
  std::cerr << owner << ": point " << i << " is not finite (" << coordinates.str() << "), the "
            << result << " is left empty (" << message_text(name) << ")" << std::endl;
  return false;
}

bool exact_double(const CGAL::Gmpq& q, double& d)
{
  mpq_srcptr r = q.mpq();
  mpz_srcptr num = mpq_numref(r), den = mpq_denref(r);
  if (mpz_sgn(num) == 0) {
    d = 0;
    return true;
  }
  // In lowest terms q = m * 2^e with m odd: the denominator is 2^-e when e
  // is negative, the numerator carries the factors of two otherwise.
  const mp_bitcnt_t den_twos = mpz_scan1(den, 0);
  if (den_twos + 1 != mpz_sizeinbase(den, 2)) return false;  // another prime divides it
  const mp_bitcnt_t num_twos = mpz_scan1(num, 0);  // the same for -num as for num
  const std::size_t bits = mpz_sizeinbase(num, 2) - num_twos;
  if (bits > 53) return false;
  // The lowest bit at 2^-1074 or above, the highest at 2^1023 or below.
  const long e = static_cast<long>(num_twos) - static_cast<long>(den_twos);
  if (e < -1074 || e + static_cast<long>(bits) - 1 > 1023) return false;
  // num = mantissa * 2^exponent exactly, the mantissa having at most 53 bits.
  long exponent = 0;
  const double mantissa = mpz_get_d_2exp(&exponent, num);
  d = std::ldexp(mantissa, static_cast<int>(exponent - static_cast<long>(den_twos)));
  return true;
}

namespace {

/*! Splits \p q into a mantissa and a power of two: q = m * 2^e, with |m|
 *  in [1/2, 2) (0 and LONG_MIN for q = 0), whatever the size of q. */
double split(const CGAL::Gmpq& q, long& e)
{
  mpq_srcptr r = q.mpq();
  if (mpq_sgn(r) == 0) {
    e = LONG_MIN;
    return 0;
  }
  long en = 0, ed = 0;
  const double n = mpz_get_d_2exp(&en, mpq_numref(r));
  const double d = mpz_get_d_2exp(&ed, mpq_denref(r));
  e = en - ed;
  return n / d;
}

} // namespace

Vector3f unit_direction(const CGAL::Gmpq& x, const CGAL::Gmpq& y, const CGAL::Gmpq& z)
{
  long e[3];
  const double m[3] = {split(x, e[0]), split(y, e[1]), split(z, e[2])};
  const long top = std::max(e[0], std::max(e[1], e[2]));
  if (top == LONG_MIN) return Vector3f(0, 0, 0);
  double c[3];
  for (unsigned k = 0; k < 3; ++k) {
    // A coordinate far below the largest is 0 at the precision of a float.
    const long shift = (e[k] == LONG_MIN) ? LONG_MIN : e[k] - top;
    c[k] = (shift < -2000) ? 0.0 : std::ldexp(m[k], static_cast<int>(shift));
  }
  const double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  return Vector3f(static_cast<float>(c[0] / length), static_cast<float>(c[1] / length),
                  static_cast<float>(c[2] / length));
}

} // namespace VESK
