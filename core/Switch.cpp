/*
 * Loads a switch from its element and sends the draw, cull, pick and bound traversals to the one
 * child at the choice index. A change of index, through the setter or the whichChoice field, marks
 * the bound stale, so the next calculate_sphere_bound rebuilds it from the new choice.
 */
#include "core/Switch.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Cull_context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field_declarer.h"

#include <climits>
#include <cstdlib>

namespace VESK {

const char* Switch::s_tag = "Switch";
Container_proto* Switch::s_prototype = nullptr;
const int Switch::s_def_which_choice = -1;

Switch::Switch(bool proto) : Group(proto), m_which_choice(s_def_which_choice) {}

Switch::~Switch() = default;

Container* Switch::clone() { return new Switch(false); }

void Switch::init_prototype()
{
  // The prototype is built once, on top of the group's prototype, and is shared by every switch.
  if (s_prototype) return;
  s_prototype = new Container_proto(Group::get_prototype());
  Field_declarer<Switch> declare_field(s_prototype);
  //            id            name           member                   on change
  declare_field(WHICH_CHOICE, "whichChoice", &Switch::m_which_choice, &Node::set_sphere_bound_modified);
}

void Switch::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Switch::get_prototype()
{
  if (!s_prototype) Switch::init_prototype();
  return s_prototype;
}

void Switch::set_attributes(Element* elem, Scene_graph* sg)
{
  Group::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    // Attributes already marked, or with another name, are left as they are.
    if (elem->is_marked(ai) || elem->get_name(ai) != "whichChoice") continue;
    int choice = m_which_choice;
    // Reading starts from the current index, so a failed read leaves the index alone. The
    // attribute is marked for deletion either way.
    if (read_attribute("Switch::set_attributes", "whichChoice", elem->get_value(ai), choice))
      set_which_choice(choice);
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

Node* Switch::get_choice()
{
  // A negative index, taken as unsigned, is never below the count.
  return get_child(static_cast<unsigned>(m_which_choice));
}

void Switch::draw(Draw_action* action)
{
  if (!m_is_visible || !action) return;
  if (Node* choice = get_choice()) action->apply(choice);
}

void Switch::cull(Cull_context& collector)
{
  if (!m_is_visible) return;
  if (Node* choice = get_choice()) choice->cull(collector);
}

void Switch::isect(Isect_action* action)
{
  if (!m_is_visible || !action) return;
  Node* choice = get_choice();
  // The children are passed as a range of pointers. One choice makes a one-element range, and no
  // choice makes an empty one.
  isect_children(action, &choice, choice ? &choice + 1 : &choice);
}

bool Switch::calculate_sphere_bound()
{
  // An invisible switch falls back on the group's own bound computation.
  if (!m_is_visible) return Group::calculate_sphere_bound();
  if (!m_dirty_sphere_bound) return false;
  m_dirty_sphere_bound = false;
  Node* choice = get_choice();
  if (!choice) return false;  // the previous sphere stays
  std::vector<const Sphere_bound*> spheres;
  collect_child_bounds(&choice, &choice + 1, spheres);
  m_sphere_bound.set_around(spheres);
  return true;
}

void Switch::set_which_choice(int choice)
{
  // An unchanged index leaves the bound's dirty flag alone.
  if (choice == m_which_choice) return;
  m_which_choice = choice;
  set_sphere_bound_modified();
}

} // namespace VESK
