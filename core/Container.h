#ifndef VESK_CONTAINER_H
#define VESK_CONTAINER_H

#include <map>
#include <memory>
#include <string>

namespace VESK {

class Container_proto;
class Context;
class Element;
class Field;
class Field_info;
class Scene_graph;

/*! Base class of every object a scene file can name. A container has a DEF
 *  name and creates the live `Field` of one of its class's fields only when
 *  somebody asks for it (`add_field`).
 *
 *  Every container class follows one pattern:
 *  - `static const char* s_tag;` defined in the source as
 *    `const char* Cone::s_tag = "Cone";` (constant-initialised, so it holds
 *    its text before any static constructor runs); `get_tag()` returns it;
 *  - `static Container_proto* s_prototype;`, null until first use;
 *  - a constructor taking the prototype flag (true only for the instances
 *    the factory keeps);
 *  - `init_prototype()` building `s_prototype` once, chained to the parent's
 *    `get_prototype()`, one `Field_declarer` line per field;
 *    `get_prototype()` calling `init_prototype()` when `s_prototype` is null;
 *    `delete_prototype()` deleting it and resetting the pointer;
 *  - `clone()` returning a new default instance (flag false);
 *  - `set_attributes()` calling the parent's first (see `Element`).
 *
 *  Containers are neither copied nor moved (`clone` exists). */
class Container {
public:
  //! \param proto whether this is a prototype instance; the base ignores it
  explicit Container(bool proto = false);
  //! Deletes the container's fields.
  virtual ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  /// \name Class pattern
  /// @{
  //! A new default instance of the same class (caller owns it); nothing of this one is copied.
  virtual Container* clone() = 0;
  //! Builds the class field table when it does not exist yet. The base has none.
  virtual void init_prototype();
  //! Deletes the class field table, so that `get_prototype` builds it again.
  virtual void delete_prototype();
  //! The class field table, built on first use; null for a class without fields.
  virtual Container_proto* get_prototype();
  /*! Reads the attributes this class knows from \p elem, consuming them
   *  (see `Element`). The base consumes nothing. */
  virtual void set_attributes(Element* elem, Scene_graph* sg);
  //! The reverse hook; does nothing.
  virtual void get_attributes(Element* elem, Scene_graph* sg);
  //! The class's tag `s_tag`: the factory key and the scene-file node name.
  virtual const char* get_tag() const = 0;
  //! Change callback of fields that only affect drawing; no effect.
  virtual void set_rendering_required(Field_info* info);
  //! Called when a render context is attached; the base does nothing and returns 0.
  virtual int attach_context(Context* context);
  //! Called when a render context is detached; the base does nothing and returns 0.
  virtual int detach_context(Context* context);
  /// @}

  /// \name Fields
  /// @{
  //! The descriptor of field \p id of this class, or null.
  Field_info* get_field_info(unsigned id);
  //! The descriptor named \p name, or null.
  Field_info* get_field_info(const std::string& name);
  //! The existing field of \p info, or null; never creates one.
  Field* get_field(Field_info* info) const;
  Field* get_field(unsigned id);
  Field* get_field(const std::string& name);
  /*! The field of \p info, created (and owned by this container) on first
   *  request; null for a null descriptor. */
  Field* add_field(Field_info* info);
  //! As above; null when the class has no field \p id.
  Field* add_field(unsigned id);
  //! As above; null when the class has no field \p name.
  Field* add_field(const std::string& name);

  /*! The field a route reads from: \p name, else \p name less a "_changed"
   *  suffix; null (and a message on std::cerr) when neither exists. */
  Field* get_source_field(const std::string& name);
  /*! The field a route writes to: \p name, else \p name less a "set_"
   *  prefix; null (and a message on std::cerr) when neither exists. */
  Field* get_destination_field(const std::string& name);
  /// @}

  //! The DEF name (empty when the container was not named).
  const std::string& get_name() const { return m_name; }
  void set_name(const std::string& name) { m_name = name; }

private:
  std::string m_name;
  std::map<Field_info*, std::unique_ptr<Field>> m_fields;
};

} // namespace VESK

#endif
