#ifndef VESK_CONTAINER_FACTORY_H
#define VESK_CONTAINER_FACTORY_H

#include <map>
#include <string>
#include <vector>

namespace VESK {

class Container;

/*! Process-wide map from tag to a prototype instance of each container
 *  class; `create` clones the prototype, giving a fresh default instance.
 *
 *  The built-in classes are registered on first use (`get_instance`), by
 *  `register_builtin_types`, an explicit list kept above the node layers, so
 *  registration depends neither on static initialisation order nor on which
 *  object files the linker keeps. Other classes register
 *  through `doregister` (a later registration of a tag replaces the
 *  earlier). Prototypes live until the process ends. */
class Container_factory {
public:
  //! The factory, created with the built-in classes registered on first call.
  static Container_factory* get_instance();

  /*! Registers \p prototype (taken over for the rest of the process) under
   *  its tag, after building its class field table.
   *  \pre \p prototype is not null */
  void doregister(Container* prototype);

  /*! A new default container (caller owns it) of the class registered as
   *  \p tag, else as "vesk" followed by \p tag; null when neither is. */
  Container* create(const std::string& tag) const;

  //! The prototype registered as \p tag exactly, or null.
  Container* get_prototype(const std::string& tag) const;

private:
  Container_factory() = default;

  std::map<std::string, Container*> m_prototypes; // by tag; in m_owned
  std::vector<Container*> m_owned;                // every prototype registered, kept to the end
  static Container_factory* m_instance;
};

/*! Registers the library's built-in classes into \p factory, in their fixed
 *  order. Defined by the library's top layer (`scene/`), which knows every
 *  concrete class; the factory calls it once, from `get_instance`. */
void register_builtin_types(Container_factory& factory);

} // namespace VESK

#endif
