#include "nodes/Array.h"

#include "core/Large_pages.h"
#include "core/Rotation.h"
#include "core/Vector2f.h"
#include "core/Vector3f.h"

#include <memory>
#include <new>
#include <type_traits>

namespace VESK {

template <class T>
Array<T>::~Array() { clear(); }

template <class T>
bool Array<T>::reserve_uninitialised(unsigned n)
{
  // The elements are plain values, never destroyed: storage that is
  // written without being constructed holds them as well.
  static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                "Array holds plain values only");
  if (m_capacity >= n) return false;
  // Emptied first, so that a failed allocation leaves an empty array
  // rather than one that points to freed storage.
  clear();
  m_vector = static_cast<T*>(::operator new(sizeof(T) * n));
  // Before any element is written: the writes are the first touch of the
  // pages, which the advice then makes large.
  advise_large_pages(m_vector, sizeof(T) * n);
  m_capacity = n;
  return true;
}

template <class T>
void Array<T>::resize(unsigned n)
{
  if (reserve_uninitialised(n)) std::uninitialized_default_construct_n(m_vector, n);
  m_size = n;
}

template <class T>
void Array<T>::resize_to_fill(unsigned n)
{
  reserve_uninitialised(n);
  m_size = n;
}

template <class T>
void Array<T>::clear()
{
  ::operator delete(m_vector);
  m_vector = nullptr;
  m_size = 0;
  m_capacity = 0;
}

template class Array<float>;
template class Array<unsigned int>;
template class Array<Vector2f>;
template class Array<Vector3f>;
template class Array<Rotation>;

} // namespace VESK
