/*
 * Implements the binding rules shared by viewpoints, backgrounds and similar nodes. The `set_bind`
 * field's callback rearranges the kind's stack through the stack helpers and changes the bound
 * state through `set_is_bound`, which calls the `enable`/`disable` hooks and cascades `isBound`.
 * Every stack helper goes through the virtual `get_stack`, so in the base class, whose stack is
 * null, they all do nothing.
 */
#include "core/Bindable_node.h"

#include "core/Bindable_stack.h"
#include "core/Container_proto.h"
#include "core/Field.h"
#include "core/Field_declarer.h"

namespace VESK {

const char* Bindable_node::s_tag = "BindableNode";
Container_proto* Bindable_node::s_prototype = nullptr;

Bindable_node::Bindable_node(bool proto) :
  Container(proto),
  m_set_bind(false),
  m_is_bound(false)
{}

Bindable_node::~Bindable_node() = default;

Container* Bindable_node::clone() { return new Bindable_node(false); }

void Bindable_node::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(nullptr);
  Field_declarer<Bindable_node> declare_field(s_prototype);
  //            id        name        member                      on change
  declare_field(SET_BIND, "set_bind", &Bindable_node::m_set_bind, &Bindable_node::set_bind);
  declare_field(IS_BOUND, "isBound",  &Bindable_node::m_is_bound, nullptr);
}

void Bindable_node::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Bindable_node::get_prototype()
{
  // The qualified call builds this class's own table even when a derived class overrides
  // `init_prototype`.
  if (!s_prototype) Bindable_node::init_prototype();
  return s_prototype;
}

void Bindable_node::set_attributes(Element* /* elem */, Scene_graph* /* sg */) {}

const char* Bindable_node::get_tag() const { return s_tag; }

Bindable_stack* Bindable_node::get_stack() { return nullptr; }

void Bindable_node::enable() {}

void Bindable_node::disable() {}

void Bindable_node::bind()
{
  if (m_is_bound) return;
  m_set_bind = true;
  set_is_bound(true);
}

void Bindable_node::set_is_bound(bool bound)
{
  // The hooks run before the flag is stored, so `is_bound()` still gives the old state inside
  // `enable` and `disable`.
  if (bound) enable();
  else disable();
  m_is_bound = bound;
  if (Field* field = get_field(IS_BOUND)) field->cascade();
}

void Bindable_node::set_bind(Field_info* /* info */)
{
  Bindable_node* top = top_stack();
  if (m_set_bind) {
    // TRUE: a node already on top stays as it is, with no second cascade; otherwise the old top is
    // unbound and this node is moved to the top, not duplicated.
    if (top == this) return;
    if (top) top->set_is_bound(false);
    erase_stack(this);
    push_stack(this);
    set_is_bound(true);
    return;
  }
  // FALSE on a node below the top only removes it from the stack; its bound state is left as it
  // is.
  if (top != this) {
    erase_stack(this);
    return;
  }
  set_is_bound(false);
  pop_stack();
  if (Bindable_node* next = top_stack()) next->set_is_bound(true);
}

void Bindable_node::push_stack(Bindable_node* node)
{
  if (Bindable_stack* stack = get_stack()) stack->push(node);
}

void Bindable_node::insert_stack(Bindable_node* node)
{
  if (Bindable_stack* stack = get_stack()) stack->insert(node);
}

void Bindable_node::pop_stack()
{
  if (Bindable_stack* stack = get_stack()) stack->pop();
}

Bindable_node* Bindable_node::top_stack()
{
  Bindable_stack* stack = get_stack();
  return stack ? stack->top() : nullptr;
}

void Bindable_node::erase_stack(Bindable_node* node)
{
  if (Bindable_stack* stack = get_stack()) stack->erase(node);
}

} // namespace VESK
