#ifndef VESK_FIELD_INFO_H
#define VESK_FIELD_INFO_H

#include <string>

namespace VESK {

class Container;
class Field_info;
class Value_holder;

/*! Change callback of a field: a member function of `Container` (or of a
 *  subclass, converted to the base) called with the field's descriptor.
 *  It may be virtual; it may be null. */
typedef void (Container::*Execution_function)(Field_info*);

/*! Description of one field of a container class: id, scene-file name,
 *  type id, change callback and initial blocked flag. Descriptors live in
 *  the class table (`Container_proto`), which owns them.
 *
 *  The only concrete descriptor is `Field_info_template` (in
 *  core/Field_info_template.h); classes declare their fields through
 *  `Field_declarer` (core/Field_declarer.h), which picks the type id from the
 *  member's type.
 *
 *  Type ids: 1 bool, 2 float, 4 int and unsigned int, 5 double, 6 Vector2f,
 *  7 Vector3f, 9 Vector4f, 10 Rotation, 12 string, 13 container pointer. */
class Field_info {
public:
  /*! \param id the field number within its class
   *  \param name the scene-file name, e.g. "translation"
   *  \param execution the change callback, or null
   *  \param blocked whether each `Field` made for this descriptor starts blocked */
  Field_info(unsigned id, const std::string& name, Execution_function execution = nullptr,
             bool blocked = false);
  virtual ~Field_info();
  Field_info(const Field_info&) = delete;
  Field_info& operator=(const Field_info&) = delete;

  //! The type id of the field's value (see the class comment).
  virtual unsigned get_type_id() const = 0;

  /*! A new holder (caller owns it) designating the value of this field in
   *  \p container, which is expected to be an instance of the declaring class
   *  or of a subclass. */
  virtual Value_holder* create_value_holder(Container* container) = 0;

  unsigned get_id() const { return m_id; }
  const std::string& get_name() const { return m_name; }
  Execution_function get_execution_function() const { return m_execution; }
  //! The blocked flag copied into every `Field` created for this descriptor.
  bool is_initially_blocked() const { return m_blocked; }

private:
  unsigned m_id;
  std::string m_name;
  Execution_function m_execution;
  bool m_blocked;
};

} // namespace VESK

#endif
