#ifndef VESK_INTERACTION_ROTATION_INTERPOLATOR_H
#define VESK_INTERACTION_ROTATION_INTERPOLATOR_H

#include "core/Node.h"
#include "core/Rotation.h"
#include "interaction/Interpolator_keys.h"
#include "nodes/Array.h"

namespace VESK {

class Container_proto;
class Element;
class Field_info;
class Scene_graph;

/*! @brief Maps a fraction to a rotation through a table of keys and key
 *  values, by spherical interpolation between two keys or, without
 *  interpolation, as steps.
 *
 * Between two key values the interpolation turns the short way: a second
 * value whose axis points away from the first is compared with the first
 * written about the opposite axis, and angles more than half a turn apart
 * are brought together by whole turns. A fraction arriving in
 * `set_fraction` is turned into `value_changed`, which is cascaded;
 * nothing is computed while `value_changed` has no live field. Fractions
 * outside the keys give the end values.
 */
class Rotation_interpolator : public Node {
public:
  enum Field_id { SET_FRACTION = 1, VALUE_CHANGED = 2 };

  static const char* s_tag;
  static Container_proto* s_prototype;
  static const float s_def_fraction;

  /*! @param interpolate false: step from key value to key value
   *  @param proto true for the factory's prototype instance */
  Rotation_interpolator(bool interpolate, bool proto);

  //! A new interpolating instance.
  Container* clone() override;
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;
  /*! The node's attributes, then `key`, `keyValue` (axis and angle in
   *  radians, four numbers a value; axes are normalised, a last incomplete
   *  value is ignored) and `veskInterpolateFlag`; fewer key values than
   *  keys are reported on one line. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override { return s_tag; }
  void draw(Draw_action* action) override;

  //! Change callback of `set_fraction`: computes and cascades `value_changed`.
  virtual void execute(Field_info* info);

  /// \name Accessors
  /// @{
  float get_fraction() const { return m_fraction; }
  const Rotation& get_value() const { return m_value; }
  bool is_interpolate() const { return m_interpolate; }
  unsigned get_num_keys() const { return m_keys.size(); }
  unsigned get_num_key_values() const { return m_key_values.size(); }
  /// @}

private:
  //! Interpolates between key values \p i and \p i + 1 at \p t into `m_value`.
  void interpolate(unsigned i, float t);

  float m_fraction;
  Rotation m_value;

  Interpolator_keys m_keys;
  Array<Rotation> m_key_values;
  bool m_interpolate;
};

} // namespace VESK

#endif
