#ifndef VESK_FIELD_INFO_TEMPLATE_H
#define VESK_FIELD_INFO_TEMPLATE_H

#include "core/Container.h"
#include "core/Field_info.h"
#include "core/Value_holder_specific.h"

#include <string>
#include <type_traits>

namespace VESK {

class Vector2f;
class Vector3f;
class Vector4f;
class Rotation;

/*! The type id of a field value type; only the types below may be field
 *  values. A pointer to any container class has the id of `Container*`. */
template <class T> struct Field_type_id {
  static_assert(sizeof(T) == 0, "this type cannot be the value of a field");
};
template <> struct Field_type_id<bool> { static constexpr unsigned value = 1; };
template <> struct Field_type_id<float> { static constexpr unsigned value = 2; };
template <> struct Field_type_id<int> { static constexpr unsigned value = 4; };
template <> struct Field_type_id<unsigned int> { static constexpr unsigned value = 4; };
template <> struct Field_type_id<double> { static constexpr unsigned value = 5; };
template <> struct Field_type_id<Vector2f> { static constexpr unsigned value = 6; };
template <> struct Field_type_id<Vector3f> { static constexpr unsigned value = 7; };
template <> struct Field_type_id<Vector4f> { static constexpr unsigned value = 9; };
template <> struct Field_type_id<Rotation> { static constexpr unsigned value = 10; };
template <> struct Field_type_id<std::string> { static constexpr unsigned value = 12; };
template <class C> struct Field_type_id<C*> {
  static_assert(std::is_base_of<Container, C>::value,
                "a pointer field must point to a Container class");
  static constexpr unsigned value = 13;
};

/*! Descriptor of a field whose value has type \p T and type id \p TYPE_ID.
 *  The member locator is a pointer to a member of `Container` (a member
 *  pointer of a subclass converted to the base), so it reaches the member in
 *  any instance of the declaring class and of its subclasses; it may be null
 *  when the class keeps no member for the field.
 *
 *  Declare fields through `Field_declarer`, which deduces both arguments. */
template <class T, unsigned TYPE_ID>
class Field_info_template : public Field_info {
public:
  typedef T Container::*Member;

  Field_info_template(unsigned id, const std::string& name, Member member,
                      Execution_function execution = nullptr, bool blocked = false)
    : Field_info(id, name, execution, blocked), m_member(member) {}

  unsigned get_type_id() const override { return TYPE_ID; }

  /*! A holder designating the member of \p container, or owning a default
   *  value when there is no member; an initial value, when given, is then
   *  assigned through it.
   *  \pre \p container is an instance of the declaring class. */
  Value_holder* create_value_holder(Container* container) override;

  //! Gives the value that every field made from now on is set to.
  void set_initial_value(const T& value)
  {
    m_initial = value;
    m_has_initial = true;
  }

  Member get_member() const { return m_member; }

private:
  Member m_member;
  T m_initial{};
  bool m_has_initial = false;
};

template <class T, unsigned TYPE_ID>
Value_holder* Field_info_template<T, TYPE_ID>::create_value_holder(Container* container)
{
  auto* holder = new Value_holder_specific<T>(m_member ? &(container->*m_member) : nullptr);
  if (m_has_initial) *holder->get_value() = m_initial;
  return holder;
}

} // namespace VESK

#endif
