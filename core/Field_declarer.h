#ifndef VESK_FIELD_DECLARER_H
#define VESK_FIELD_DECLARER_H

#include "core/Container_proto.h"
#include "core/Field_info_template.h"

#include <cassert>
#include <cstddef>
#include <type_traits>

namespace VESK {

/*! Adds the fields of class \p Class to its class table, one call per field,
 *  deducing the descriptor's value type and type id from the member pointer,
 *  so that the two can never disagree:
 *
 *  \code
 *  void Cone::init_prototype()
 *  {
 *    if (s_prototype) return;
 *    s_prototype = new Container_proto(Geometry::get_prototype());
 *    Field_declarer<Cone> declare_field(s_prototype);
 *    //            id      name      member          on change
 *    declare_field(HEIGHT, "height", &Cone::m_height, &Cone::set_sphere_bound_modified);
 *    declare_field(SIDE,   "side",   &Cone::m_side,   &Cone::set_rendering_required);
 *    declare_field(BOTTOM, "bottom", &Cone::m_bottom, nullptr);
 *  }
 *  \endcode
 *
 *  The member and the callback may belong to \p Class or to any of its
 *  (non-virtual) bases; anything else does not compile. A last argument
 *  `true` creates the field blocked. */
template <class Class>
class Field_declarer {
  static_assert(std::is_base_of<Container, Class>::value,
                "fields are declared for Container classes");

public:
  //! \pre \p table is not null; it takes ownership of each descriptor.
  explicit Field_declarer(Container_proto* table) : m_table(table) { assert(table); }

  //! Declares a field with a change callback.
  template <class T, class Owner, class Callee>
  void operator()(unsigned id, const char* name, T Owner::*member,
                  void (Callee::*on_change)(Field_info*), bool blocked = false) const
  {
    static_assert(std::is_base_of<Callee, Class>::value,
                  "the change callback must be a member of the class or of a base");
    static_assert(std::is_base_of<Container, Callee>::value,
                  "the change callback must be a member of a Container class");
    add<T, Owner>(id, name, member, static_cast<Execution_function>(on_change), blocked);
  }

  //! Declares a field without a change callback.
  template <class T, class Owner>
  void operator()(unsigned id, const char* name, T Owner::*member, std::nullptr_t,
                  bool blocked = false) const
  {
    add<T, Owner>(id, name, member, nullptr, blocked);
  }

private:
  template <class T, class Owner>
  void add(unsigned id, const char* name, T Owner::*member, Execution_function on_change,
           bool blocked) const
  {
    static_assert(!std::is_function<T>::value, "the member must be a data member");
    static_assert(std::is_base_of<Owner, Class>::value,
                  "the member must belong to the class or to a base");
    static_assert(std::is_base_of<Container, Owner>::value,
                  "the member must belong to a Container class");
    typedef Field_info_template<T, Field_type_id<T>::value> Info;
    m_table->add_field_info(new Info(id, name, static_cast<T Container::*>(member), on_change,
                                     blocked));
  }

  Container_proto* m_table;
};

} // namespace VESK

#endif
