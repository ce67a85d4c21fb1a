#ifndef VESK_FILTERED_RATIONAL_KERNEL_H
#define VESK_FILTERED_RATIONAL_KERNEL_H

/*! \file
 * CGAL's Cartesian kernel over GMP rationals with filtered predicates.
 *
 * Coordinates and constructions stay exact rationals. A predicate is first
 * evaluated in interval arithmetic on intervals read off the leading bits of
 * each rational's numerator and denominator (a few nanoseconds, where a
 * correctly rounded conversion divides the full numbers); only when the
 * intervals cannot decide the sign is it evaluated again on the rationals
 * themselves, without conversion. Bounding boxes use the same intervals.
 *
 * Lines through two points get integer coefficients, a positive multiple of
 * the usual ones (same oriented line), so that intersecting and comparing
 * them multiplies integers instead of reducing fractions at every step.
 *
 * Where every coordinate is an integer, the exact stage of the orientation
 * of four points and the plane through three points compute on integers
 * (exact/Integer_coordinates.h): the same results without fractions.
 * Equality of two directions is filtered as well: unequal directions are
 * told apart by the intervals. Default-constructed objects share one
 * representation per type instead of allocating their own.
 */

#include "exact/Integer_coordinates.h"
#include "exact/Integer_line_through.h"

#include <CGAL/Bbox_2.h>
#include <CGAL/Cartesian.h>
#include <CGAL/Filtered_predicate.h>
#include <CGAL/Gmpq.h>
#include <CGAL/Handle_for.h>
#include <CGAL/Interval_nt.h>
#include <CGAL/Kernel/Type_equality_wrapper.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Cartesian_converter.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

namespace VESK {

/*! @return the double next to \p x towards +infinity (\p x finite, not
 * zero), in any rounding mode. */
inline double next_up(double x)
{
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits += x > 0.0 ? 1 : -1;
  std::memcpy(&x, &bits, sizeof bits);
  return x;
}

/*! @return the double next to \p x towards -infinity (\p x finite, not
 * zero), in any rounding mode. */
inline double next_down(double x) { return -next_up(-x); }

/*! @return 2^\p e, for \p e within the exponents of normal doubles. */
inline double two_to_the(long e)
{
  const std::uint64_t bits = static_cast<std::uint64_t>(e + 1023) << 52;
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

/*! @brief An interval that contains the integer \p z of at most 960 bits,
 * valid in any rounding mode: the integer itself when it has at most 53
 * bits, else its 53 leading bits and the next number of 53 bits, scaled.
 *
 * Read straight off the limbs: the shared integers of the exact kernel are
 * mostly a few limbs long, and this is the conversion its filters make
 * most. */
inline std::pair<double, double> integer_interval(mpz_srcptr z)
{
  static_assert(GMP_NUMB_BITS == 64 && sizeof(mp_limb_t) == sizeof(std::uint64_t),
                "64-bit limbs without nails");
  const std::size_t n = mpz_size(z);
  if (n == 0) return std::make_pair(0.0, 0.0);
  const std::uint64_t top = mpz_getlimbn(z, n - 1);
  const int zeros = __builtin_clzll(top);
  const long bits = 64 * static_cast<long>(n) - zeros;
  double low, high;
  if (bits <= 53) {
    low = high = static_cast<double>(top);  // exact
  } else {
    // The 64 leading bits, then the 53 leading ones: |z| lies in
    // [m, m + 1) 2^(bits - 53), and both ends are doubles.
    std::uint64_t lead = top << zeros;
    if (zeros != 0 && n > 1) lead |= mpz_getlimbn(z, n - 2) >> (64 - zeros);
    const std::uint64_t m = lead >> 11;
    const double scale = two_to_the(bits - 53);
    low = static_cast<double>(m) * scale;
    high = static_cast<double>(m + 1) * scale;
  }
  return mpz_sgn(z) > 0 ? std::make_pair(low, high) : std::make_pair(-high, -low);
}

/*! @brief An interval that contains the rational \p q, valid in any
 * rounding mode.
 *
 * An integer of at most 960 bits goes through `integer_interval`.
 * Otherwise the interval is built from the 53 leading bits of the
 * numerator and of the denominator (GMP truncates them towards zero), so it
 * is a few ulps wide. */
inline std::pair<double, double> rational_interval(const CGAL::Gmpq& q)
{
  mpz_srcptr numerator = mpq_numref(q.mpq());
  mpz_srcptr denominator = mpq_denref(q.mpq());
  if (mpz_size(denominator) == 1 && mpz_getlimbn(denominator, 0) == 1 && mpz_size(numerator) <= 15)
    return integer_interval(numerator);
  long num_exp = 0, den_exp = 0;
  // 0.5 <= |n| < 1 and 0.5 <= d < 1, each short of the true value by less
  // than one ulp, 2^-53.
  const double n = mpz_get_d_2exp(&num_exp, numerator);
  if (n == 0.0) return std::make_pair(0.0, 0.0);
  const double d = mpz_get_d_2exp(&den_exp, mpq_denref(q.mpq()));
  const long exponent = num_exp - den_exp;
  // Beyond this range scaling could overflow or lose bits: round exactly.
  if (exponent > 960 || exponent < -960) return CGAL::to_interval(q);
  const double ulp = 0x1p-53;
  // The extreme quotients, each computed within one ulp in any rounding
  // mode, then moved outwards by one ulp.
  const double low = n > 0.0 ? n / (d + ulp) : (n - ulp) / d;
  const double high = n > 0.0 ? (n + ulp) / d : n / (d + ulp);
  // Scaling by a power of two in the normal range is exact.
  const double scale = std::ldexp(1.0, static_cast<int>(exponent));
  return std::make_pair(next_down(low) * scale, next_up(high) * scale);
}

/*! @brief Number converter from GMP rationals to the filter's intervals. */
struct Gmpq_to_filter_interval {
  CGAL::Interval_nt_advanced operator()(const CGAL::Gmpq& q) const
  { return CGAL::Interval_nt_advanced(rational_interval(q)); }
};

/*! @brief Hands a predicate's arguments through unchanged: the exact stage
 * evaluates the kernel's own predicate on the rationals. */
struct Identity_converter {
  template <class T> const T& operator()(const T& t) const { return t; }
};

/*! @return true for the predicates that only compare coordinates. Comparing
 * two rationals is cheap, and equal coordinates (shared endpoints, points on
 * one square side) are common here and always defeat the filter, so these
 * stay exact. */
constexpr bool compares_coordinates_only(const char* name)
{
  constexpr const char* s_names[] = {
    "Compare_x_2", "Compare_y_2", "Compare_xy_2", "Compare_yx_2", "Compare_x_3", "Compare_y_3",
    "Compare_z_3", "Compare_xy_3", "Compare_xyz_3", "Equal_2", "Equal_3", "Equal_x_2",
    "Equal_y_2", "Equal_x_3", "Equal_y_3", "Equal_z_3", "Equal_xy_3", "Less_x_2", "Less_y_2",
    "Less_xy_2", "Less_yx_2", "Less_x_3", "Less_y_3", "Less_z_3", "Less_xy_3", "Less_xyz_3"};
  for (const char* candidate : s_names) {
    const char* a = candidate;
    const char* b = name;
    while (*a != '\0' && *a == *b) ++a, ++b;
    if (*a == *b) return true;
  }
  return false;
}

/*! @brief The orientation of four points of the Cartesian kernel base
 * \p CK, on integers when every coordinate is one; the exact stage of the
 * filtered orientation. */
template <class CK>
struct Integer_orientation_3 : public CK::Orientation_3 {
  typedef typename CK::Orientation_3 Base;
  typedef typename CK::Point_3 Point_3;
  using Base::operator();
  typename Base::result_type operator()(const Point_3& p, const Point_3& q, const Point_3& r,
                                        const Point_3& s) const
  {
    const CGAL::Gmpq* const c[12] = {&p.x(), &p.y(), &p.z(), &q.x(), &q.y(), &q.z(),
                                     &r.x(), &r.y(), &r.z(), &s.x(), &s.y(), &s.z()};
    for (const CGAL::Gmpq* x : c)
      if (!is_integer(*x)) return Base::operator()(p, q, r, s);
    return integer_orientation(c);
  }
};

/*! @brief The predicates of the filtering layer over a Cartesian kernel
 * base \p CK (already bound to the final kernel type). */
template <class CK>
struct Filtered_rational_kernel_predicates : public CK {
  typedef CGAL::Simple_cartesian<CGAL::Interval_nt_advanced> Approximate_kernel;
  typedef CGAL::Cartesian_converter<CK, Approximate_kernel, Gmpq_to_filter_interval> C2F;

#define CGAL_Kernel_pred(P, Pf)                                                          \
  typedef typename std::conditional<                                                     \
    compares_coordinates_only(#P), typename CK::P,                                        \
    CGAL::Filtered_predicate<typename CK::P, typename Approximate_kernel::P,             \
                             Identity_converter, C2F> >::type P;                          \
  P Pf() const { return P(); }
#define CGAL_Kernel_pred_RT(P, Pf) CGAL_Kernel_pred(P, Pf)
#define CGAL_Kernel_cons(Y, Z)
#include <CGAL/Kernel/interface_macros.h>
};

/*! @brief The filtering layer over a Cartesian kernel base \p CK (already
 * bound to the final kernel type): its predicates, and the functors below
 * in place of the base's. */
template <class CK>
struct Filtered_rational_kernel_base : public Filtered_rational_kernel_predicates<CK> {
  typedef Filtered_rational_kernel_predicates<CK> Predicates;
  typedef typename Predicates::Approximate_kernel Approximate_kernel;
  typedef typename Predicates::C2F C2F;

  /*! The orientation of four points: intervals first, then integers where
   * the coordinates are integers, else the rationals. */
  typedef CGAL::Filtered_predicate<Integer_orientation_3<CK>, typename Approximate_kernel::Orientation_3,
                                   Identity_converter, C2F>
    Orientation_3;
  Orientation_3 orientation_3_object() const { return Orientation_3(); }

  /*! Equality as in the base kernel, and for directions: equal
   * coordinates, else intervals, else the rationals. */
  struct Equal_3 : public CK::Equal_3 {
    typedef typename CK::Direction_3 Direction_3;
    using CK::Equal_3::operator();
    typename CK::Boolean operator()(const Direction_3& d, const Direction_3& e) const
    {
      if (d.dx() == e.dx() && d.dy() == e.dy() && d.dz() == e.dz()) return true;
      return CGAL::Filtered_predicate<typename CK::Equal_3, typename Approximate_kernel::Equal_3,
                                      Identity_converter, C2F>()(d, e);
    }
  };
  Equal_3 equal_3_object() const { return Equal_3(); }

  /*! Planes through three points with integer coordinates computed on
   * integers (the same coefficients); other arguments as in the base
   * kernel. */
  struct Construct_plane_3 : public CK::Construct_plane_3 {
    typedef typename CK::Point_3 Point_3;
    typedef typename CK::Plane_3 Plane_3;
    using CK::Construct_plane_3::operator();
    typename Plane_3::Rep operator()(CGAL::Return_base_tag tag, const Point_3& p, const Point_3& q,
                                     const Point_3& r) const
    {
      const CGAL::Gmpq* const c[9] = {&p.x(), &p.y(), &p.z(), &q.x(), &q.y(),
                                      &q.z(), &r.x(), &r.y(), &r.z()};
      for (const CGAL::Gmpq* x : c)
        if (!is_integer(*x)) return CK::Construct_plane_3::operator()(tag, p, q, r);
      CGAL::Gmpq a, b, cc, d;
      integer_plane_through(c, a, b, cc, d);
      return typename Plane_3::Rep(a, b, cc, d);
    }
    Plane_3 operator()(const Point_3& p, const Point_3& q, const Point_3& r) const
    { return operator()(CGAL::Return_base_tag(), p, q, r); }
  };
  Construct_plane_3 construct_plane_3_object() const { return Construct_plane_3(); }

  /*! Bounding boxes of points from the same intervals; other objects as in
   * the base kernel. */
  struct Construct_bbox_2 : public CK::Construct_bbox_2 {
    using CK::Construct_bbox_2::operator();
    CGAL::Bbox_2 operator()(const typename CK::Point_2& p) const
    {
      const std::pair<double, double> x = rational_interval(p.x());
      const std::pair<double, double> y = rational_interval(p.y());
      return CGAL::Bbox_2(x.first, y.first, x.second, y.second);
    }
  };
  Construct_bbox_2 construct_bbox_2_object() const { return Construct_bbox_2(); }

  /*! Lines through two points with integer coefficients; horizontal and
   * vertical lines and other arguments as in the base kernel. */
  struct Construct_line_2 : public CK::Construct_line_2 {
    typedef typename CK::Point_2 Point_2;
    typedef typename CK::Line_2 Line_2;
    using CK::Construct_line_2::operator();
    typename Line_2::Rep operator()(CGAL::Return_base_tag tag, const Point_2& p,
                                    const Point_2& q) const
    {
      if (p.x() == q.x() || p.y() == q.y()) return CK::Construct_line_2::operator()(tag, p, q);
      CGAL::Gmpq a, b, c;
      integer_line_through(p.x(), p.y(), q.x(), q.y(), a, b, c);
      return typename Line_2::Rep(a, b, c);
    }
    Line_2 operator()(const Point_2& p, const Point_2& q) const
    { return operator()(CGAL::Return_base_tag(), p, q); }
  };
  Construct_line_2 construct_line_2_object() const { return Construct_line_2(); }
};

/*! @brief The allocator of the kernel's reference-counted objects: the
 * standard one, under a type of its own, so that the handles of the kernel
 * are types of their own too (see `shared_default_handle`). */
template <class T>
struct Kernel_allocator : public std::allocator<T> {
  Kernel_allocator() = default;
  template <class U>
  Kernel_allocator(const Kernel_allocator<U>&) noexcept
  {}
  template <class U>
  struct rebind {
    typedef Kernel_allocator<U> other;
  };
};

/*! @return the one representation that default-constructed kernel objects
 * held through the handle type \p H share. */
template <class H>
const H& shared_default_handle()
{
  static const H s_default{typename H::element_type()};
  return s_default;
}

}

namespace CGAL {

// Default-constructed points, vectors, directions and planes of the kernel
// share one representation per type: sphere maps and their overlay
// default-construct a point for every mark of every record before they
// assign it, each of which would otherwise allocate an array and its
// rationals. Sharing is safe: a handle copies before it writes into a
// shared representation.
#define VESK_SHARED_DEFAULT_HANDLE(N)                                                     \
  template <>                                                                           \
  inline Handle_for<std::array<Gmpq, N>, VESK::Kernel_allocator<std::array<Gmpq, N> > >::Handle_for() \
    : Handle_for(VESK::shared_default_handle<Handle_for>())                               \
  {}
VESK_SHARED_DEFAULT_HANDLE(2)
VESK_SHARED_DEFAULT_HANDLE(3)
VESK_SHARED_DEFAULT_HANDLE(4)
#undef VESK_SHARED_DEFAULT_HANDLE

}

namespace VESK {

/*! @brief CGAL's reference-counted Cartesian kernel base over GMP rationals,
 * its objects held through handles with the `Kernel_allocator`. */
template <class Kernel>
struct Shared_default_cartesian_base : public CGAL::Cartesian_base_ref_count<CGAL::Gmpq, Kernel> {
  template <class T>
  struct Handle {
    typedef CGAL::Handle_for<T, Kernel_allocator<T> > type;
  };
  template <class Kernel2>
  struct Base {
    typedef Shared_default_cartesian_base<Kernel2> Type;
  };
};

/*! @brief The Cartesian kernel over GMP rationals with filtered predicates. */
struct Filtered_rational_kernel
  : public Filtered_rational_kernel_base<CGAL::Type_equality_wrapper<
      Shared_default_cartesian_base<Filtered_rational_kernel>, Filtered_rational_kernel> > {
};

}

#endif
