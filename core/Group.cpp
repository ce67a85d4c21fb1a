#include "core/Group.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Cull_context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "core/Light_interface.h"
#include "core/Touch_sensor_interface.h"

#include <algorithm>
#include <cassert>

namespace VESK {

const char* Group::s_tag = "veskGroup";
Container_proto* Group::s_prototype = nullptr;
const bool Group::s_def_visible = true;

Group::Group(bool proto) :
  Node(proto),
  m_is_visible(s_def_visible),
  m_selection_id(0),
  m_has_touch_sensor(false),
  m_has_lights(false)
{}

Group::Group(const Group& other) :
  Node(false),
  m_is_visible(other.m_is_visible),
  m_selection_id(other.m_selection_id),
  m_has_touch_sensor(false),
  m_has_lights(other.m_has_lights)
{}

Group::~Group()
{
  for (Node* child : children()) child->remove_parent(this);
  m_children.clear();
}

Container* Group::clone() { return new Group(false); }

void Group::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(nullptr);
  Field_declarer<Group> declare_field(s_prototype);
  //            id       name           member             on change
  declare_field(VISIBLE, "veskVisible", &Group::m_is_visible, &Node::set_sphere_bound_modified);
}

void Group::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Group::get_prototype()
{
  if (!s_prototype) Group::init_prototype();
  return s_prototype;
}

void Group::set_attributes(Element* elem, Scene_graph* sg)
{
  Node::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    if (elem->is_marked(ai) || elem->get_name(ai) != "veskVisible") continue;
    // Only a false text changes the flag: a later TRUE does not show the group again.
    if (!compare_to_true(elem->get_value(ai))) set_visible(false);
    elem->mark_delete(ai);
  }
  for (auto ai = elem->cont_attrs_begin(); ai != elem->cont_attrs_end(); ++ai) {
    if (elem->is_marked(ai) || elem->get_name(ai) != "children") continue;
    if (Node* node = dynamic_cast<Node*>(elem->get_value(ai))) add_child(node);
    elem->mark_delete(ai);
  }
  for (auto ai = elem->multi_cont_attrs_begin(); ai != elem->multi_cont_attrs_end(); ++ai) {
    if (elem->is_marked(ai) || elem->get_name(ai) != "children") continue;
    for (Container* container : elem->get_value(ai))
      if (Node* node = dynamic_cast<Node*>(container)) add_child(node);
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

void Group::apply_children(Draw_action* action)
{
  for (Node* child : children()) action->apply(child);
}

void Group::draw(Draw_action* action)
{
  if (!m_is_visible || !action) return;
  Context* context = action->get_context();
  if (!context) return;
  if (m_has_lights) context->push_lights();
  apply_children(action);
  if (m_has_lights) context->pop_lights();
}

void Group::cull(Cull_context& collector)
{
  if (!m_is_visible) return;
  for (Node* child : children()) child->cull(collector);
}

void Group::isect_children(Isect_action* action, Node* const* first, Node* const* last)
{
  if (m_selection_id != 0) action->set_current_id(m_selection_id);
  for (; first != last; ++first) action->apply(*first);
  // Later siblings are picked with id 0, whatever an enclosing group had set.
  action->set_current_id(0);
}

void Group::isect(Isect_action* action)
{
  if (!m_is_visible || !action) return;
  const std::vector<Node*>& list = children();
  isect_children(action, list.data(), list.data() + list.size());
}

void Group::collect_child_bounds(Node* const* first, Node* const* last,
                                 std::vector<const Sphere_bound*>& spheres)
{
  // One read per child: a clean child hands back its stored sphere, so a
  // child held twice (through USE) is not computed twice.
  for (; first != last; ++first) {
    const Sphere_bound& bound = (*first)->get_sphere_bound();
    if (bound.get_radius() != 0.0f) spheres.push_back(&bound);
  }
}

bool Group::calculate_sphere_bound()
{
  if (!m_dirty_sphere_bound) return false;
  m_dirty_sphere_bound = false;
  if (!m_is_visible) {
    if (m_sphere_bound.get_radius() == 0.0f) return false;
    m_sphere_bound.set_radius(0.0f);
    return true;
  }
  std::vector<const Sphere_bound*> spheres;
  const std::vector<Node*>& list = children();
  collect_child_bounds(list.data(), list.data() + list.size(), spheres);
  m_sphere_bound.set_around(spheres);
  return true;
}

int Group::attach_context(Context* context)
{
  for (Node* child : children()) child->attach_context(context);
  return 0;
}

int Group::detach_context(Context* context)
{
  for (Node* child : children()) child->detach_context(context);
  return 0;
}

void Group::add_child(Node* child)
{
  assert(child);
  if (!child) return;
  // A new node may have the address of a destroyed child still listed.
  children();
  child->add_parent(this);
  set_sphere_bound_modified();
  if (dynamic_cast<Light_interface*>(child)) {
    m_children.insert(m_children.begin(), child);
    m_has_lights = true;
    return;
  }
  if (const auto* sensor = dynamic_cast<const Touch_sensor_interface*>(child))
    set_has_touch_sensor(sensor->get_first_selection_id());
  m_children.push_back(child);
}

void Group::remove_child(Node* child)
{
  children();
  auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it == m_children.end()) return;
  m_children.erase(it);
  child->remove_parent(this);
  set_sphere_bound_modified();
}

void Group::forget_child(Node* child)
{
  // Dropped from the list at its next use, all destroyed children in one
  // pass: a graph is torn down in time linear in its size, in any order.
  // The bound is marked stale once for them all; it cannot have been
  // recomputed through this group since, or the list would be clean.
  if (m_forgotten.empty()) set_sphere_bound_modified();
  m_forgotten.insert(child);
}

const std::vector<Node*>& Group::children() const
{
  if (!m_forgotten.empty()) {
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                    [this](const Node* c) { return m_forgotten.count(c) != 0; }),
                     m_children.end());
    m_forgotten.clear();
  }
  return m_children;
}

Node* Group::get_child(unsigned i) const
{
  const std::vector<Node*>& list = children();
  return i < list.size() ? list[i] : nullptr;
}

void Group::set_visible(bool visible)
{
  if (visible == m_is_visible) return;
  m_is_visible = visible;
  set_sphere_bound_modified();
}

void Group::set_has_touch_sensor(unsigned id)
{
  m_has_touch_sensor = true;
  m_selection_id = id;
}

} // namespace VESK
