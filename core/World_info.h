#ifndef VESK_WORLD_INFO_H
#define VESK_WORLD_INFO_H

#include "core/Container.h"

#include <string>
#include <vector>

namespace VESK {

class Container_proto;

/*! @brief The `WorldInfo` node: accepted in scene files and ignored.
 *
 * Its information strings and title stay empty; its attribute reader
 * consumes nothing.
 */
class World_info : public Container {
public:
  static const char* s_tag;
  static Container_proto* s_prototype;

  explicit World_info(bool proto = false);
  ~World_info() override;

  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  const char* get_tag() const override { return s_tag; }

  const std::vector<std::string>& get_info() const { return m_info; }
  const std::string& get_title() const { return m_title; }

private:
  std::vector<std::string> m_info;
  std::string m_title;
};

} // namespace VESK

#endif
