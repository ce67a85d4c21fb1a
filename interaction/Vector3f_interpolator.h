#ifndef VESK_INTERACTION_VECTOR3F_INTERPOLATOR_H
#define VESK_INTERACTION_VECTOR3F_INTERPOLATOR_H

#include "core/Node.h"
#include "core/Vector3f.h"
#include "interaction/Interpolator_keys.h"
#include "nodes/Array.h"

namespace VESK {

class Container_proto;
class Element;
class Field_info;
class Scene_graph;

/*! @brief Maps a fraction to a 3D vector through a table of keys and key
 *  values, linearly between two keys or, without interpolation, as steps.
 *
 * A fraction arriving in `set_fraction` is turned into `value_changed`,
 * which is cascaded; nothing is computed while `value_changed` has no live
 * field (nothing routed from it and nobody asked for it). Fractions outside
 * the keys give the end values. Not registered with the factory: scene
 * files name the `Position_interpolator`.
 */
class Vector3f_interpolator : public Node {
public:
  enum Field_id { SET_FRACTION = 1, VALUE_CHANGED = 4 };

  static const char* s_tag;
  static Container_proto* s_prototype;
  static const float s_def_fraction;

  /*! @param interpolate false: step from key value to key value
   *  @param proto true for the factory's prototype instance */
  Vector3f_interpolator(bool interpolate, bool proto);

  //! A new interpolating instance.
  Container* clone() override;
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;
  /*! The node's attributes, then `key`, `keyValue` (three numbers a value;
   *  a last incomplete one is ignored) and `enbInterpolateFlag`; fewer key
   *  values than keys are reported on one line. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override { return s_tag; }
  void draw(Draw_action* action) override;

  //! Change callback of `set_fraction`: computes and cascades `value_changed`.
  virtual void execute(Field_info* info);

  /// \name Accessors
  /// @{
  float get_fraction() const { return m_fraction; }
  const Vector3f& get_value() const { return m_value; }
  bool is_interpolate() const { return m_interpolate; }
  unsigned get_num_keys() const { return m_keys.size(); }
  unsigned get_num_key_values() const { return m_key_values.size(); }
  /// @}

private:
  float m_fraction;
  Vector3f m_value;

  Interpolator_keys m_keys;
  Array<Vector3f> m_key_values;
  bool m_interpolate;
};

} // namespace VESK

#endif
