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
 * New storage is advised to large pages (`advise_large_pages`) before any
 * element is written. A caller that writes every element at once (a reader
 * filling an array from a long list of numbers) grows it with
 * `resize_to_fill`, which leaves even the vectors unwritten: the pages of a
 * large array are then first touched by the caller's writes, one fault per
 * large page.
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
  /*! As `resize`, but growing beyond the capacity leaves every element
   *  uninitialised, vectors included.
   *  \pre the caller writes each of the \p n elements before it is read. */
  void resize_to_fill(unsigned n);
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
  /*! Gives the array room for \p n elements, none of them constructed,
   *  when its capacity is below \p n. \return whether it did. */
  bool reserve_uninitialised(unsigned n);

  unsigned m_size;
  unsigned m_capacity;
  T* m_vector;  // owned, allocated with ::operator new
};

} // namespace VESK

#endif
