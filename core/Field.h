#ifndef VESK_FIELD_H
#define VESK_FIELD_H

#include <memory>
#include <vector>

namespace VESK {

class Container;
class Field_info;
class Value_holder;

/*! The live end of one field of one container: a value holder designating
 *  the container's member, and the fields connected to it.
 *
 *  `cascade()` publishes the member's current value: it runs the field's
 *  change callback, then, newest connection first, copies the value into
 *  each connected field that is not blocked and cascades that one, depth
 *  first. A field already cascading takes a value that comes back to it
 *  around a loop of connections but does not cascade again, so a loop stops
 *  after one round. */
class Field {
public:
  /*! Made by `Container::add_field` only.
   *  \param container the owner (not owned)
   *  \param info the descriptor (not owned), or null */
  Field(Container* container, Field_info* info);
  virtual ~Field();
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  //! Runs the callback and delivers the value along the connections.
  virtual void cascade();
  //! The holder of the value (owned by the field); null without a descriptor.
  virtual Value_holder* get_value_holder();

  /*! Adds \p destination as the newest connection (not owned). Nothing is
   *  checked: connecting twice delivers every value twice. */
  void connect(Field* destination);
  //! Removes every connection to \p destination.
  void disconnect(Field* destination);

  //! A blocked field takes no value along connections (nor cascades).
  bool is_blocked() const { return m_blocked; }
  void set_blocked(bool blocked) { m_blocked = blocked; }

  Container* get_container() const { return m_container; }
  Field_info* get_field_info() const { return m_info; }
  //! The type id of the descriptor, 0 without one.
  unsigned get_type_id() const;
  //! The connected fields, oldest first (values go newest first).
  const std::vector<Field*>& get_connections() const { return m_connections; }

private:
  Container* m_container;                      // owns this field
  Field_info* m_info;                          // owned by the class table
  std::vector<Field*> m_connections;           // oldest first; not owned
  std::unique_ptr<Value_holder> m_value_holder;
  bool m_blocked;
  bool m_cascading = false;
};

} // namespace VESK

#endif
