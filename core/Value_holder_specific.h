#ifndef VESK_VALUE_HOLDER_SPECIFIC_H
#define VESK_VALUE_HOLDER_SPECIFIC_H

#include "core/Container.h"
#include "core/Value_holder.h"

#include <type_traits>

namespace VESK {

/*! Holder of a value of type \p T: either a member of a container (not
 *  owned) or a value it allocated itself (owned).
 *
 *  For a pointer to a container class the specialisation below is used. */
template <class T>
class Value_holder_specific : public Value_holder {
public:
  /*! \param value the value to designate (not owned); when null the holder
   *  allocates a default-constructed value and owns it. */
  explicit Value_holder_specific(T* value = nullptr)
    : m_value(value ? value : new T()), m_owned(value == nullptr) {}
  ~Value_holder_specific() override { if (m_owned) delete m_value; }

  bool set(const Value_holder* other) override;
  Value_holder* clone() const override { return new Value_holder_specific(*m_value); }

  //! The designated value.
  T* get_value() const { return m_value; }
  //! Whether the holder allocated (and deletes) the value.
  bool is_owned() const { return m_owned; }

private:
  //! Holder owning a copy of \p value.
  explicit Value_holder_specific(const T& value) : m_value(new T(value)), m_owned(true) {}

  T* m_value;
  bool m_owned;
};

template <class T>
bool Value_holder_specific<T>::set(const Value_holder* other)
{
  if (auto* same = dynamic_cast<const Value_holder_specific<T>*>(other)) {
    *m_value = *same->get_value();
    return true;
  }
  // int and unsigned int share a type id, so routes between them are made.
  if constexpr (std::is_same<T, int>::value || std::is_same<T, unsigned int>::value) {
    typedef typename std::conditional<std::is_same<T, int>::value, unsigned int, int>::type Other;
    if (auto* sibling = dynamic_cast<const Value_holder_specific<Other>*>(other)) {
      *m_value = static_cast<T>(*sibling->get_value());
      return true;
    }
  }
  return false;
}

/*! Common base of the holders of container pointers, whatever the pointee
 *  class, so that they can copy among themselves. */
class Container_pointer_holder : public Value_holder {
public:
  //! The designated pointer, as a container.
  virtual Container* get_container() const = 0;
};

/*! Holder of a pointer to a container class \p C (type id 13). Copying from
 *  another container-pointer holder takes the pointer when it is null or
 *  designates a \p C; a container of another class is not taken. */
template <class C>
class Value_holder_specific<C*> : public Container_pointer_holder {
  static_assert(std::is_base_of<Container, C>::value,
                "a pointer field must point to a Container class");

public:
  explicit Value_holder_specific(C** value = nullptr)
    : m_value(value ? value : new C*(nullptr)), m_owned(value == nullptr) {}
  ~Value_holder_specific() override { if (m_owned) delete m_value; }

  bool set(const Value_holder* other) override
  {
    auto* holder = dynamic_cast<const Container_pointer_holder*>(other);
    if (!holder) return false;
    Container* container = holder->get_container();
    if (!container) {
      *m_value = nullptr;
      return true;
    }
    C* typed = dynamic_cast<C*>(container);
    if (!typed) return false;
    *m_value = typed;
    return true;
  }
  Value_holder* clone() const override
  {
    auto* copy = new Value_holder_specific();
    *copy->m_value = *m_value;
    return copy;
  }
  Container* get_container() const override { return *m_value; }

  C** get_value() const { return m_value; }
  bool is_owned() const { return m_owned; }

private:
  C** m_value;
  bool m_owned;
};

} // namespace VESK

#endif
