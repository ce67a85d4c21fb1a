#ifndef VESK_VECTOR_BASE_H
#define VESK_VECTOR_BASE_H

#include <cmath>
#include <cstddef>
#include <iosfwd>
#include <string>

namespace VESK {

/// \name Text of vector components, shared by the vector types
/// @{
//! The \p n floats of \p v, each as "%g", separated by single blanks.
std::string format_components(const float* v, std::size_t n);
/*! Reads \p n white-space separated numbers into \p v; on failure the
 *  stream's failbit is set and \p v is left unchanged. */
std::istream& read_components(std::istream& is, float* v, std::size_t n);
std::istream& read_components(std::istream& is, short* v, std::size_t n);
/*! Reads exactly \p n numbers (integers for short) from attribute \p text
 *  with `read_numbers`; false, \p v unchanged, on another count or a token
 *  that is not a number. */
bool read_components(const std::string& text, float* v, std::size_t n);
bool read_components(const std::string& text, short* v, std::size_t n);
//! Writes the \p n components separated by single blanks.
std::ostream& write_components(std::ostream& os, const float* v, std::size_t n);
std::ostream& write_components(std::ostream& os, const short* v, std::size_t n);
/// @}

/*! @brief The component-wise operations that every fixed-size vector shares.
 *
 * `Derived` is the concrete vector (`Vector2f`, `Vector3f`, ...), `T` its
 * component type and `N` its size. Operations named after a result store it
 * in the vector they are called on. The components are stored contiguously,
 * so an array of vectors is an array of `N * count` components (what
 * `glVertexPointer` and friends expect).
 */
template <typename Derived, typename T, std::size_t N>
class Vector_base {
public:
  using Component = T;
  static constexpr std::size_t s_size = N;

  /// \name Components
  /// @{
  //! Sets every component from \p v.
  void set(const Derived& v) { for (std::size_t i = 0; i < N; ++i) m_v[i] = v.m_v[i]; }
  //! Component \p i, or 0 when \p i is outside 0..N-1.
  T get(int i) const { return (i >= 0 && static_cast<std::size_t>(i) < N) ? m_v[i] : T(0); }
  //! Component \p i; \pre 0 <= i < N.
  T& operator[](std::size_t i) { return m_v[i]; }
  T operator[](std::size_t i) const { return m_v[i]; }
  //! The N contiguous components.
  T* data() { return m_v; }
  const T* data() const { return m_v; }
  /// @}

  /// \name Arithmetic (the result is stored in this vector)
  /// @{
  void add(const Derived& v) { for (std::size_t i = 0; i < N; ++i) m_v[i] += v.m_v[i]; }
  void add(const Derived& a, const Derived& b)
  { for (std::size_t i = 0; i < N; ++i) m_v[i] = a.m_v[i] + b.m_v[i]; }
  void sub(const Derived& v) { for (std::size_t i = 0; i < N; ++i) m_v[i] -= v.m_v[i]; }
  void sub(const Derived& a, const Derived& b)
  { for (std::size_t i = 0; i < N; ++i) m_v[i] = a.m_v[i] - b.m_v[i]; }
  //! this = -v.
  void negate(const Derived& v) { for (std::size_t i = 0; i < N; ++i) m_v[i] = -v.m_v[i]; }
  /// @}

  /// \name Queries
  /// @{
  //! The dot product, in the component type.
  T dot(const Derived& v) const
  { T s = 0; for (std::size_t i = 0; i < N; ++i) s = T(s + m_v[i] * v.m_v[i]); return s; }
  //! The squared distance to \p v, in the component type.
  T sqr_distance(const Derived& v) const
  {
    T s = 0;
    for (std::size_t i = 0; i < N; ++i) { T d = T(m_v[i] - v.m_v[i]); s = T(s + d * d); }
    return s;
  }
  //! Exact component-wise equality.
  bool equal(const Derived& v) const
  { for (std::size_t i = 0; i < N; ++i) if (m_v[i] != v.m_v[i]) return false; return true; }
  bool operator==(const Derived& v) const { return equal(v); }
  bool operator!=(const Derived& v) const { return !equal(v); }
  /// @}

  /// \name Text form
  /// @{
  /*! @brief Reads the components from attribute text: N numbers separated
   *  by white space (for example "1 2 3").
   *  @return true when all N numbers were read; otherwise the vector keeps
   *  its value.
   */
  bool set_text(const std::string& text) { return read_components(text, m_v, N); }
  /// @}

protected:
  Vector_base() : m_v{} {}

  T m_v[N];
};

//! Reads N components; on failure sets failbit and keeps the vector's value.
template <typename D, typename T, std::size_t N>
std::istream& operator>>(std::istream& is, Vector_base<D, T, N>& v)
{ return read_components(is, v.data(), N); }

//! Writes the components separated by single blanks.
template <typename D, typename T, std::size_t N>
std::ostream& operator<<(std::ostream& os, const Vector_base<D, T, N>& v)
{ return write_components(os, v.data(), N); }

/*! @brief The operations of float vectors on top of `Vector_base`. */
template <typename Derived, std::size_t N>
class Float_vector : public Vector_base<Derived, float, N> {
  using Base = Vector_base<Derived, float, N>;

public:
  using Base::set;

  //! Every component becomes \p s.
  void set(float s) { for (std::size_t i = 0; i < N; ++i) this->m_v[i] = s; }

  /// \name Arithmetic (the result is stored in this vector)
  /// @{
  void scale(float s) { for (std::size_t i = 0; i < N; ++i) this->m_v[i] *= s; }
  //! this = s * v.
  void scale(float s, const Derived& v)
  { for (std::size_t i = 0; i < N; ++i) this->m_v[i] = s * v[i]; }
  //! this = s divided by each component of v.
  void div(float s, const Derived& v)
  { for (std::size_t i = 0; i < N; ++i) this->m_v[i] = s / v[i]; }
  //! this = a + s * b.
  void add_scaled(const Derived& a, float s, const Derived& b)
  { for (std::size_t i = 0; i < N; ++i) this->m_v[i] = a[i] + s * b[i]; }
  //! this = s * a + t * b.
  void combine(float s, const Derived& a, float t, const Derived& b)
  { for (std::size_t i = 0; i < N; ++i) this->m_v[i] = s * a[i] + t * b[i]; }
  //! Truncates each component toward zero.
  void round() { for (std::size_t i = 0; i < N; ++i) this->m_v[i] = std::trunc(this->m_v[i]); }
  /*! Scales the vector to unit length; a vector of length 0 is left as it is.
   *  @return the length before normalisation.
   */
  float normalize()
  {
    float l = length();
    if (l != 0.0f) scale(1.0f / l);
    return l;
  }
  /// @}

  //! Euclidean length.
  float length() const { return std::sqrt(this->dot(static_cast<const Derived&>(*this))); }
  //! Euclidean distance to \p v.
  float distance(const Derived& v) const { return std::sqrt(this->sqr_distance(v)); }

protected:
  Float_vector() = default;
};

} // namespace VESK

#endif
