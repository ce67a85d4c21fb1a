#ifndef VESK_ARRAY_H
#define VESK_ARRAY_H

namespace VESK {

/*! @brief A minimal growable array of plain values: vertex attributes,
 *  index lists, interpolator keys.
 *
 * `resize` never copies: growing beyond the capacity frees the old storage
 * and allocates new default-constructed elements (vectors are zero, float
 * and unsigned int are left uninitialised), so callers resize first and fill
 * afterwards. Shrinking keeps the storage and the first elements.
 *
 * Instantiated for float, unsigned int, `Vector2f`, `Vector3f` and `Rotation`.
 */
template <class T>
class Array {
public:
  Array() : m_size(0), m_capacity(0), m_vector(nullptr) {}
  //! Frees the storage.
  virtual ~Array();
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;

  //! The number of elements in use.
  unsigned size() const { return m_size; }
  //! The number of elements allocated.
  unsigned capacity() const { return m_capacity; }
  bool empty() const { return m_size == 0; }

  /*! Makes the array hold \p n elements. Growing beyond the capacity loses
   *  every element; otherwise the first \p n are kept. */
  void resize(unsigned n);
  //! Frees the storage; size and capacity become 0.
  void clear();

  //! The storage (null when nothing is allocated).
  T* get_vector() { return m_vector; }
  const T* get_vector() const { return m_vector; }
  //! Element \p i. \pre \p i is below `size()`.
  T& operator[](unsigned i) { return m_vector[i]; }
  const T& operator[](unsigned i) const { return m_vector[i]; }
  T* begin() { return m_vector; }
  T* end() { return m_vector + m_size; }
  const T* begin() const { return m_vector; }
  const T* end() const { return m_vector + m_size; }

private:
  unsigned m_size;
  unsigned m_capacity;
  T* m_vector;  // owned, allocated with new[]
};

} // namespace VESK

#endif
