#include "interaction/Vector3f_interpolator.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_declarer.h"

#include <string>
#include <vector>

namespace VESK {

const char* Vector3f_interpolator::s_tag = "veskVector3fInterpolator";
Container_proto* Vector3f_interpolator::s_prototype = nullptr;
const float Vector3f_interpolator::s_def_fraction = 0;

namespace {

const char* const s_where = "Vector3f_interpolator::set_attributes";

} // namespace

Vector3f_interpolator::Vector3f_interpolator(bool interpolate, bool proto) :
  Node(proto),
  m_fraction(s_def_fraction),
  m_value(0, 0, 0),
  m_interpolate(interpolate)
{}

Container* Vector3f_interpolator::clone() { return new Vector3f_interpolator(true, false); }

void Vector3f_interpolator::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(nullptr);
  Field_declarer<Vector3f_interpolator> declare_field(s_prototype);
  //            id             name             member                                on change
  declare_field(SET_FRACTION,  "set_fraction",  &Vector3f_interpolator::m_fraction,   &Vector3f_interpolator::execute);
  declare_field(VALUE_CHANGED, "value_changed", &Vector3f_interpolator::m_value,      nullptr);
}

void Vector3f_interpolator::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Vector3f_interpolator::get_prototype()
{
  if (!s_prototype) Vector3f_interpolator::init_prototype();
  return s_prototype;
}

void Vector3f_interpolator::set_attributes(Element* elem, Scene_graph* sg)
{
  Node::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    if (elem->is_marked(ai)) continue;
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "key") {
      m_keys.read(s_where, value);
    }
    else if (name == "keyValue") {
      std::vector<double> numbers;
      if (Interpolator_keys::read_values(s_where, name, value, numbers)) {
        m_key_values.resize(static_cast<unsigned>(numbers.size() / 3));
        for (unsigned i = 0; i < m_key_values.size(); ++i)
          for (unsigned c = 0; c < 3; ++c)
            m_key_values[i][c] = static_cast<float>(numbers[3 * i + c]);
      }
    }
    else if (name == "enbInterpolateFlag") {
      m_interpolate = compare_to_true(value);
    }
    else continue;
    elem->mark_delete(ai);
  }
  elem->delete_marked();
  m_keys.check_values(s_where, m_key_values.size());
}

void Vector3f_interpolator::draw(Draw_action* /* action */) {}

void Vector3f_interpolator::execute(Field_info* /* info */)
{
  Field* output = get_field(VALUE_CHANGED);
  if (!output) return;
  Interpolator_keys::Segment segment;
  if (!m_keys.locate(m_fraction, m_key_values.size(), segment)) {
    m_value.set(0, 0, 0);
  }
  else if (!segment.between || !m_interpolate) {
    m_value = m_key_values[segment.index];
  }
  else {
    const Vector3f& from = m_key_values[segment.index];
    Vector3f step;
    step.sub(m_key_values[segment.index + 1], from);
    m_value.add_scaled(from, segment.t, step);
  }
  output->cascade();
}

} // namespace VESK
