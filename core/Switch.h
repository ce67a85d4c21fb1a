#ifndef VESK_SWITCH_H
#define VESK_SWITCH_H

#include "core/Group.h"

namespace VESK {

/*! @brief A group that draws, culls, picks and bounds only its chosen child.
 *
 * The choice index selects the child; an index that is negative or not
 * below the number of children chooses nothing.
 */
class Switch : public Group {
public:
  enum Field_id { WHICH_CHOICE = 3 };

  static const char* s_tag;
  static Container_proto* s_prototype;
  static const int s_def_which_choice;

  explicit Switch(bool proto = false);
  ~Switch() override;

  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  //! The group's attributes, then `whichChoice` (a decimal integer).
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override { return s_tag; }

  /// \name Traversals of the chosen child
  /// @{
  void draw(Draw_action* action) override;
  void cull(Cull_context& collector) override;
  void isect(Isect_action* action) override;
  bool calculate_sphere_bound() override;
  /// @}

  //! The child at the choice index, or null when nothing is chosen.
  virtual Node* get_choice();

  int get_which_choice() const { return m_which_choice; }
  //! Marks the bound stale when the index changes.
  void set_which_choice(int choice);

protected:
  int m_which_choice;
};

} // namespace VESK

#endif
