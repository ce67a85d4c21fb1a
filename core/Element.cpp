/*
 * Stores each attribute as a heap-allocated pair, owned by a unique_ptr in one of three lists.
 * Consuming takes two steps: mark_delete frees the pair but leaves a null entry, so a caller's
 * loop iterators stay valid. delete_marked then erases every null entry.
 */
#include "core/Element.h"

#include "core/Attribute_text.h"

#include <cassert>

namespace VESK {

namespace {

// When back is false the entry is prepended instead. The unique_ptr built from the raw entry
// pointer takes ownership of it.
template <class List, class Value>
void add_entry(List& list, Value* entry, bool back)
{
  if (back)
    list.emplace_back(entry);
  else
    list.emplace_front(entry);
}

template <class List>
void remove_marked(List& list)
{
  // A null entry is one freed by mark_delete. remove_if erases only those and keeps the rest in
  // their order.
  list.remove_if([](const typename List::value_type& entry) { return !entry; });
}

} // namespace

Element::Element() = default;

Element::~Element() = default;

void Element::add_attribute(std::string name, std::string value, bool back)
{
  add_entry(m_str_attrs, new Str_attr(std::move(name), std::move(value)), back);
}

void Element::add_attribute(std::string name, Container* container, bool back)
{
  add_entry(m_cont_attrs, new Cont_attr(std::move(name), container), back);
}

void Element::add_attribute(std::string name, Cont_list containers, bool back)
{
  add_entry(m_multi_cont_attrs, new Multi_cont_attr(std::move(name), std::move(containers)), back);
}

const std::string& Element::get_name(Str_attr_iter ai) const
{
  assert(*ai);
  return (*ai)->first;
}

const std::string& Element::get_name(Cont_attr_iter ai) const
{
  assert(*ai);
  return (*ai)->first;
}

const std::string& Element::get_name(Multi_cont_attr_iter ai) const
{
  assert(*ai);
  return (*ai)->first;
}

const std::string& Element::get_value(Str_attr_iter ai) const
{
  assert(*ai);
  return (*ai)->second;
}

std::string Element::get_text(Str_attr_iter ai) const
{
  return strip_double_quotes(get_value(ai));
}

Container* Element::get_value(Cont_attr_iter ai) const
{
  assert(*ai);
  return (*ai)->second;
}

// It returns a non-const reference from a const method because the list lives in the owned pair,
// not in the element. A consumer can therefore move it out before marking it.
Element::Cont_list& Element::get_value(Multi_cont_attr_iter ai) const
{
  assert(*ai);
  return (*ai)->second;
}

void Element::mark_delete(Str_attr_iter& ai) { ai->reset(); }

void Element::mark_delete(Cont_attr_iter& ai) { ai->reset(); }

void Element::mark_delete(Multi_cont_attr_iter& ai) { ai->reset(); }

void Element::delete_marked()
{
  remove_marked(m_str_attrs);
  remove_marked(m_cont_attrs);
  remove_marked(m_multi_cont_attrs);
}

bool Element::empty() const
{
  return m_str_attrs.empty() && m_cont_attrs.empty() && m_multi_cont_attrs.empty();
}

} // namespace VESK
