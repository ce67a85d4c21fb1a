#ifndef VESK_INTERACTION_NAVIGATION_INFO_H
#define VESK_INTERACTION_NAVIGATION_INFO_H

#include "interaction/Navigation_sensor.h"

#include <string>

namespace VESK {

/*! @brief The scene's bindable navigation information: a navigation sensor
 *  with a navigation type.
 *
 * When the type is `EXAMINE` the scene graph routes its translation and
 * rotation into the graph's navigation root, so that drags move the whole
 * scene while the camera stays where it is. Other types are stored only.
 */
class Navigation_info : public Navigation_sensor {
public:
  enum Type { NONE = 0, EXAMINE, FLY, WALK, TRANSFORM, NUM_TYPES };

  static const char* s_tag;
  static Container_proto* s_prototype;
  //! The type names, in the order of `Type`.
  static const char* s_type_strings[NUM_TYPES];

  explicit Navigation_info(bool proto = false);

  Container* clone() override;
  /*! The sensor's attributes, then `type`; then the node goes on the graph's
   *  navigation-information stack and asks the graph to route it. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;
  const char* get_tag() const override { return s_tag; }

  /*! Reads the first recognised quoted type name of @p text (or the quoted
   *  word `ANY`, which sets the any flag). Text that does not begin (after
   *  spaces) with a quote is reported as "Invalid type field!".
   *  @return 0, or -1 when the text could not be read */
  int parse_type(const std::string& text);

  Type get_type() const { return m_type; }
  void set_type(Type type) { m_type = type; }
  bool is_any() const { return m_any; }

private:
  Type m_type;
  bool m_any;
};

} // namespace VESK

#endif
