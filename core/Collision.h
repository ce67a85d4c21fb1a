#ifndef VESK_COLLISION_H
#define VESK_COLLISION_H

#include "core/Group.h"

namespace VESK {

/*! @brief A plain group under the `Collision` tag; its field table adds
 *  nothing to the group's.
 */
class Collision : public Group {
public:
  static const char* s_tag;
  static Container_proto* s_prototype;

  explicit Collision(bool proto = false);
  ~Collision() override;

  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  const char* get_tag() const override { return s_tag; }
};

} // namespace VESK

#endif
