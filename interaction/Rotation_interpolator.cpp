#include "interaction/Rotation_interpolator.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_declarer.h"

#include <cmath>
#include <string>
#include <vector>

namespace VESK {

const char* Rotation_interpolator::s_tag = "veskOrientationInterpolator";
Container_proto* Rotation_interpolator::s_prototype = nullptr;
const float Rotation_interpolator::s_def_fraction = 0;

namespace {

const char* const s_where = "Rotation_interpolator::set_attributes";

const double s_pi = 3.14159265358979323846;

} // namespace

Rotation_interpolator::Rotation_interpolator(bool interpolate, bool proto) :
  Node(proto),
  m_fraction(s_def_fraction),
  m_interpolate(interpolate)
{}

Container* Rotation_interpolator::clone() { return new Rotation_interpolator(true, false); }

void Rotation_interpolator::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(nullptr);
  Field_declarer<Rotation_interpolator> declare_field(s_prototype);
  //            id             name             member                                on change
  declare_field(SET_FRACTION,  "set_fraction",  &Rotation_interpolator::m_fraction,   &Rotation_interpolator::execute);
  declare_field(VALUE_CHANGED, "value_changed", &Rotation_interpolator::m_value,      nullptr);
}

void Rotation_interpolator::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Rotation_interpolator::get_prototype()
{
  if (!s_prototype) Rotation_interpolator::init_prototype();
  return s_prototype;
}

void Rotation_interpolator::set_attributes(Element* elem, Scene_graph* sg)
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
        m_key_values.resize(static_cast<unsigned>(numbers.size() / 4));
        for (unsigned i = 0; i < m_key_values.size(); ++i) {
          const double* v = &numbers[4 * i];
          Vector3f axis(static_cast<float>(v[0]), static_cast<float>(v[1]),
                        static_cast<float>(v[2]));
          axis.normalize();
          m_key_values[i].set(axis, static_cast<float>(v[3]));
        }
      }
    }
    else if (name == "veskInterpolateFlag") {
      m_interpolate = compare_to_true(value);
    }
    else continue;
    elem->mark_delete(ai);
  }
  elem->delete_marked();
  m_keys.check_values(s_where, m_key_values.size());
}

void Rotation_interpolator::draw(Draw_action* /* action */) {}

void Rotation_interpolator::execute(Field_info* /* info */)
{
  Field* output = get_field(VALUE_CHANGED);
  if (!output) return;
  Interpolator_keys::Segment segment;
  if (!m_keys.locate(m_fraction, m_key_values.size(), segment)) m_value = Rotation();
  else if (!segment.between || !m_interpolate) m_value = m_key_values[segment.index];
  else interpolate(segment.index, segment.t);
  output->cascade();
}

void Rotation_interpolator::interpolate(unsigned i, float t)
{
  Rotation r0 = m_key_values[i];
  Rotation r1 = m_key_values[i + 1];
  if (r0.get_axis().dot(r1.get_axis()) < 0) {
    // The same rotation, written about the opposite axis.
    Vector3f axis;
    axis.negate(r0.get_axis());
    r0.set(axis, static_cast<float>(2 * s_pi) - r0.get_angle());
  }
  // Whole turns added to the smaller angle until the two are at most half
  // a turn apart, counted at once: a step at a time would never end for an
  // angle so large that a turn is below its precision.
  const double a0 = r0.get_angle();
  const double a1 = r1.get_angle();
  const double gap = std::fabs(a1 - a0);
  if (gap > s_pi && std::isfinite(gap)) {
    const double turns = std::ceil((gap - s_pi) / (2 * s_pi));
    Rotation& smaller = a0 < a1 ? r0 : r1;
    smaller.set_angle(static_cast<float>(smaller.get_angle() + turns * 2 * s_pi));
  }
  m_value.slerp(t, r0, r1);
}

} // namespace VESK
