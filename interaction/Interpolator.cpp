/*
 * Implements the interpolator template shared by the vector and rotation interpolators.
 * set_attributes fills the keys and the key values, and each set_fraction change runs execute.
 * execute places the fraction among the keys, then picks or blends key values and cascades
 * value_changed. The prototype is built lazily, once for each Derived class.
 */
#include "interaction/Interpolator.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_declarer.h"
#include "interaction/Refused_value.h"
#include "interaction/Rotation_interpolator.h"
#include "interaction/Vector3f_interpolator.h"

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace VESK {

template <class Derived, class Value>
const float Interpolator<Derived, Value>::s_def_fraction = 0;

template <class Derived, class Value>
Interpolator<Derived, Value>::Interpolator(bool interpolate, bool proto) :
  Node(proto),
  m_fraction(s_def_fraction),
  m_value(Derived::empty_value()),
  m_accepted_fraction(s_def_fraction),
  m_interpolate(interpolate)
{}

template <class Derived, class Value>
void Interpolator<Derived, Value>::init_prototype()
{
  if (Derived::s_prototype) return;
  Derived::s_prototype = new Container_proto(nullptr);
  // set_fraction's change callback is execute, so every fraction written recomputes the output;
  // value_changed has no callback.
  Field_declarer<Derived> declare_field(Derived::s_prototype);
  //            id                      name             member                    on change
  declare_field(Derived::SET_FRACTION,  "set_fraction",  &Interpolator::m_fraction, &Interpolator::execute);
  declare_field(Derived::VALUE_CHANGED, "value_changed", &Interpolator::m_value,    nullptr);
}

template <class Derived, class Value>
void Interpolator<Derived, Value>::delete_prototype()
{
  delete Derived::s_prototype;
  Derived::s_prototype = nullptr;
}

template <class Derived, class Value>
Container_proto* Interpolator<Derived, Value>::get_prototype()
{
  if (!Derived::s_prototype) Interpolator::init_prototype();
  return Derived::s_prototype;
}

template <class Derived, class Value>
void Interpolator<Derived, Value>::set_attributes(Element* elem, Scene_graph* sg)
{
  Node::set_attributes(elem, sg);
  // Attributes that are already marked are skipped; each one consumed here is marked and then
  // deleted after the loop, and unknown names are left in place.
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    if (elem->is_marked(ai)) continue;
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "key") {
      m_keys.read(Derived::s_where, value);
    }
    else if (name == "keyValue") {
      std::vector<double> numbers;
      if (Interpolator_keys::read_values(Derived::s_where, name, value, numbers)) {
        const unsigned width = Derived::s_value_width;
        // A last incomplete value is dropped: width 3 and 7 numbers give 2 values, read from
        // numbers 0 to 2 and 3 to 5.
        m_key_values.resize(static_cast<unsigned>(numbers.size() / width));
        for (unsigned i = 0; i < m_key_values.size(); ++i)
          Derived::read_value(&numbers[width * i], m_key_values[i]);
      }
    }
    else if (name == Derived::s_flag_name) {
      m_interpolate = compare_to_true(value);
    }
    else continue;
    elem->mark_delete(ai);
  }
  elem->delete_marked();
  // It runs after the loop, so the counts compared are the final ones whatever order the
  // attributes came in.
  m_keys.check_values(Derived::s_where, m_key_values.size());
}

template <class Derived, class Value>
void Interpolator<Derived, Value>::draw(Draw_action* /* action */) {}

namespace {

bool is_finite(const Vector3f& v)
{
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool is_finite(const Rotation& r) { return is_finite(r.get_axis()) && std::isfinite(r.get_angle()); }

} // namespace

template <class Derived, class Value>
void Interpolator<Derived, Value>::execute(Field_info* /* info */)
{
  Field* output = get_field(Derived::VALUE_CHANGED);
  if (!output) return;
  if (!accept_finite(Derived::s_execute, "set_fraction", m_fraction, m_accepted_fraction)) return;
  Interpolator_keys::Segment segment;
  Value value;
  // locate fails when there are no keys or no values, giving empty_value. A fraction at or past an
  // end key, or interpolation turned off, takes the key value at the segment's index. Otherwise
  // two neighbouring values are blended: keys 0, 0.5 and 1 with fraction 0.75 give index 1 and t
  // 0.5.
  if (!m_keys.locate(m_fraction, m_key_values.size(), segment)) value = Derived::empty_value();
  else if (!segment.between || !m_interpolate) value = m_key_values[segment.index];
  else {
    Derived::interpolate(m_key_values[segment.index], m_key_values[segment.index + 1], segment.t,
                         value);
  }
  // Finite key values far apart can still overflow between them.
  if (!is_finite(value)) {
    std::cerr << Derived::s_execute << ": value_changed not finite at set_fraction "
              << m_fraction << "; not cascaded" << std::endl;
    return;
  }
  // m_value changes only for a finite result, so the last finite output stays readable after a
  // refused one.
  m_value = value;
  output->cascade();
}

// The member templates are defined only in this file, so these two instantiations are the ones
// other files link against.
template class Interpolator<Vector3f_interpolator, Vector3f>;
template class Interpolator<Rotation_interpolator, Rotation>;

} // namespace VESK
