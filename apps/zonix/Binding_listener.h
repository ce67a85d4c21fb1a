#ifndef VESK_APPS_ZONIX_BINDING_LISTENER_H
#define VESK_APPS_ZONIX_BINDING_LISTENER_H

#include "core/Container.h"

#include <functional>

namespace VESK {
class Container_proto;
class Field_info;
}

/*! @brief A container that listens to bindings: its one input field,
 *  "isBound", runs a callback whenever a value arrives. zonix routes the
 *  "isBound" outputs of the work view's navigation nodes to it, so that a
 *  navigation bound or unbound by a key while the pointer is over another
 *  view does not start listening to that view's drags.
 */
class Binding_listener : public VESK::Container {
public:
  enum Field_id { IS_BOUND = 0 };

  static const char* s_tag;
  static VESK::Container_proto* s_prototype;

  //! @p on_change runs on every value routed to "isBound".
  explicit Binding_listener(std::function<void()> on_change);
  VESK::Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  VESK::Container_proto* get_prototype() override;
  const char* get_tag() const override;

private:
  void bound_changed(VESK::Field_info* info);

  std::function<void()> m_on_change;
  bool m_is_bound;
};

#endif
