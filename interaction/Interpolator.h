#ifndef VESK_INTERACTION_INTERPOLATOR_H
#define VESK_INTERACTION_INTERPOLATOR_H

#include "core/Node.h"
#include "interaction/Interpolator_keys.h"
#include "nodes/Array.h"

namespace VESK {

class Container_proto;
class Element;
class Field_info;
class Scene_graph;

/*! @brief What the interpolators share: a table of keys and key values of
 *  type \p Value, the fraction in, the value out, and the step from one to
 *  the other.
 *
 * A fraction arriving in `set_fraction` is turned into `value_changed`,
 * which is cascaded; nothing is computed while `value_changed` has no live
 * field (nothing routed from it and nobody asked for it). Fractions outside
 * the keys give the end values; without interpolation the values go in
 * steps from key to key.
 *
 * \p Derived supplies its field ids `SET_FRACTION` and `VALUE_CHANGED`,
 * `s_prototype`, `s_where` (the reader named in messages), `s_execute`
 * (its `execute`, likewise), `s_flag_name`
 * (the attribute of the interpolation flag), `s_value_width` (the numbers
 * of one key value) and three static functions: `read_value` (one key value
 * from its numbers), `empty_value` (the value when there are no keys) and
 * `interpolate` (between two key values).
 */
template <class Derived, class Value>
class Interpolator : public Node {
public:
  static const float s_def_fraction;

  /*! @param interpolate false: step from key value to key value
   *  @param proto true for the factory's prototype instance */
  Interpolator(bool interpolate, bool proto);

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;
  /*! The node's attributes, then `key`, `keyValue` (`s_value_width`
   *  numbers a value; a last incomplete one is ignored) and the
   *  interpolation flag; fewer key values than keys are reported on one
   *  line. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  void draw(Draw_action* action) override;

  /*! Change callback of `set_fraction`: computes and cascades
   *  `value_changed`. A fraction that is not finite is refused with one line
   *  (the last good one is kept) and a value that would not be finite is
   *  reported and not cascaded. */
  virtual void execute(Field_info* info);

  /// \name Accessors
  /// @{
  float get_fraction() const { return m_fraction; }
  const Value& get_value() const { return m_value; }
  bool is_interpolate() const { return m_interpolate; }
  unsigned get_num_keys() const { return m_keys.size(); }
  unsigned get_num_key_values() const { return m_key_values.size(); }
  /// @}

private:
  float m_fraction;
  Value m_value;
  float m_accepted_fraction;  //!< the last finite fraction

  Interpolator_keys m_keys;
  Array<Value> m_key_values;
  bool m_interpolate;
};

} // namespace VESK

#endif
