#ifndef VESK_COORD_TRANSFORMER_H
#define VESK_COORD_TRANSFORMER_H

#include "core/Rotation.h"
#include "core/Transform.h"
#include "core/Vector3f.h"
#include "nodes/Coord_engine.h"

namespace VESK {

class Container_proto;
class Coord_array;
class Element;
class Field_info;
class Scene_graph;

/*! @brief Coordinate engine (tag "CoordinateTransformer") that moves a
 *  coordinate set by a translation and a rotation, or reflects it through
 *  the origin.
 *
 * The translation and rotation are kept in an embedded transform: a point
 * is rotated first, then translated. With reflection on, every point is
 * negated and the translation and rotation are ignored. The input is shared,
 * not owned. The engine has no place in the node tree; it works through its
 * fields, routes and direct calls.
 */
class Coord_transformer : public Coord_engine {
public:
  enum Field_id {
    ENABLED = 0, EXECUTE, CHANGED, COORD, COORD_CHANGED, TRANSLATION, ROTATION,
    TRANSLATED, ROTATED
  };

  static const char* s_tag;
  static Container_proto* s_prototype;

  explicit Coord_transformer(bool proto = false);
  ~Coord_transformer() override;
  Container* clone() override;

  //! The fields, without parent table.
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads "translation" (x y z), "rotation" (axis x y z, angle in radians;
   *  the axis is normalised unless its length is 0), "reflection",
   *  "enabled" and the node "coord" (no input unless it is a coordinate
   *  array). Calls no base reader and does not execute. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /// \name Change callbacks
  /// @{
  /*! Unless disabled or without input, sets the output to the input moved
   *  (or reflected) and announces it through "coord_changed" and "changed".
   *  \p info may be null (a direct call). */
  virtual void execute(Field_info* info = nullptr);
  //! Takes the translation into the transform, executes, sends "translated".
  void translate(Field_info* info = nullptr);
  //! Takes the rotation into the transform, executes, sends "rotated".
  void rotate(Field_info* info = nullptr);
  /// @}

  /// \name Moves (each runs the engine at once)
  /// @{
  void set_translation(float x, float y, float z);
  void set_translation(const Vector3f& translation);
  //! The axis is normalised unless its length is 0; the angle is in radians.
  void set_rotation(float x, float y, float z, float angle);
  void set_rotation(const Rotation& rotation);
  /// @}

  const Vector3f& get_translation() const { return m_translation; }
  const Rotation& get_rotation() const { return m_rotation; }
  bool is_reflection() const { return m_reflection; }
  void set_reflection(bool reflection) { m_reflection = reflection; }
  //! The input array (not owned), or null.
  Coord_array* get_input() const { return m_input; }
  //! Does not execute.
  void set_input(Coord_array* input) { m_input = input; }

private:
  bool m_reflection;
  bool m_translated;
  bool m_rotated;
  Transform m_transform;
  Rotation m_rotation;
  Vector3f m_translation;
  Coord_array* m_input;  // not owned: the scene graph's
};

} // namespace VESK

#endif
