#ifndef VESK_CONTAINER_PROTO_H
#define VESK_CONTAINER_PROTO_H

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VESK {

class Field_info;

/*! The field table of one container class: its field descriptors by id and
 *  by name, chained to the table of the parent class. Each class builds its
 *  table once, in `init_prototype()`, and keeps it in its static
 *  `s_prototype` (see `Field_declarer` for how the fields are declared).
 *
 *  Lookup by id: ids below the first id (the size of the parent's id table
 *  when this table was made) are answered by the parent; other ids by this
 *  table alone, unless this table declares no field at all, in which case
 *  the parent answers. Lookup by name: this table, then the parent. */
class Container_proto {
public:
  //! \param parent the parent class's table (not owned), or null
  explicit Container_proto(Container_proto* parent = nullptr);
  virtual ~Container_proto();
  Container_proto(const Container_proto&) = delete;
  Container_proto& operator=(const Container_proto&) = delete;

  /*! Adds a descriptor, taking ownership. Where its id (or its name) is
   *  already present, that table keeps the descriptor it had. */
  void add_field_info(Field_info* info);

  //! The descriptor of field \p id, or null.
  Field_info* get_field_info(unsigned id) const;
  //! The descriptor named \p name (compared exactly), or null.
  Field_info* get_field_info(const std::string& name) const;

  Container_proto* get_parent() const { return m_parent; }
  //! The number of the parent's ids when this table was made.
  unsigned get_first_id() const { return m_first_id; }

  typedef std::map<unsigned, Field_info*> Id_map;
  //! This class's own descriptors by id, without the parent's.
  const Id_map& get_id_map() const { return m_ids; }

private:
  Id_map m_ids;
  std::map<std::string, Field_info*> m_names;
  std::vector<std::unique_ptr<Field_info>> m_owned; // every descriptor added
  Container_proto* m_parent;                        // not owned
  unsigned m_first_id;
};

} // namespace VESK

#endif
