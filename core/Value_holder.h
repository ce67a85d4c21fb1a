#ifndef VESK_VALUE_HOLDER_H
#define VESK_VALUE_HOLDER_H

namespace VESK {

/*! Holder of one field value: the means by which a cascade copies values
 *  between fields. The concrete holder is the template
 *  `Value_holder_specific` (core/Value_holder_specific.h). */
class Value_holder {
public:
  Value_holder() = default;
  virtual ~Value_holder();
  Value_holder(const Value_holder&) = delete;
  Value_holder& operator=(const Value_holder&) = delete;

  /*! Copies the value that \p other designates into the value this holder
   *  designates. Holders of different value types copy nothing (int and
   *  unsigned int convert; a container pointer is taken only when the
   *  container is of the receiving member's class, or null).
   *  \return whether the value was copied */
  virtual bool set(const Value_holder* other) = 0;

  //! A new holder (caller owns it) owning a copy of the current value.
  virtual Value_holder* clone() const = 0;
};

} // namespace VESK

#endif
