#include "nodes/Array.h"

#include "core/Large_pages.h"
#include "core/Rotation.h"
#include "core/Vector2f.h"
#include "core/Vector3f.h"

namespace VESK {

template <class T>
Array<T>::~Array() { clear(); }

template <class T>
void Array<T>::resize(unsigned n)
{
  if (m_capacity < n) {
    // Emptied first, so that a failed allocation leaves an empty array
    // rather than one that points to freed storage.
    clear();
    m_vector = new T[n];
    // Plain values are left uninitialised: a large array of them is then
    // filled with few page faults.
    advise_large_pages(m_vector, sizeof(T) * n);
    m_capacity = n;
  }
  m_size = n;
}

template <class T>
void Array<T>::clear()
{
  delete[] m_vector;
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
