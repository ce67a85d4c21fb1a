#ifndef VESK_EXTRUSION_H
#define VESK_EXTRUSION_H

#include "core/Rotation.h"
#include "core/Vector2f.h"
#include "core/Vector3f.h"
#include "nodes/Array.h"
#include "nodes/Indexed_face_set.h"

namespace VESK {

class Container_proto;
class Element;
class Scene_graph;

/*! @brief A 2D cross-section swept along a 3D spine (tag "Extrusion"), made
 *  into an indexed face set of quads and optional caps.
 *
 * A cross-section point (u, v) is the local point (u, 0, v); the local +y
 * axis is carried along the spine by a rotation-minimising frame: each
 * segment adds the rotation turning the previous direction onto its own,
 * and an interior ring takes the rotation halfway between the rotations of
 * its two segments. The cross-section is always closed. The orientation
 * list is read but not used. The mesh is solid exactly when both caps are
 * on.
 *
 * A spine of fewer than 2 points or an empty cross-section gives an empty
 * mesh; a segment of length 0 keeps the direction of the one before it.
 * The arrays are read from the scene file; changing them by code takes
 * effect after `clear`.
 */
class Extrusion : public Indexed_face_set {
public:
  enum Field_id { BEGIN_CAP = 20, END_CAP, LOOP };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const bool s_def_begin_cap;
  static const bool s_def_end_cap;
  static const bool s_def_loop;

  explicit Extrusion(bool proto = false);
  ~Extrusion() override;
  Container* clone() override;
  //! A new prototype instance, for the factory.
  static Extrusion* prototype() { return new Extrusion(true); }

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! The face set's attributes, then "beginCap", "endCap", "loop",
   *  "crossSection" (pairs), "orientation" (axis and angle, the axis
   *  normalised), "scale" (pairs) and "spine" (triples). */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  //! Sweeps the cross-section along the spine, then the face set's `clean`.
  void clean() override;

  /*! The rotation turning unit direction \p u onto unit direction \p v: the
   *  identity for (nearly) equal directions; for opposite ones a half turn
   *  about (0,0,1), angle -pi, or, when \p u is not perpendicular to z,
   *  about the axis perpendicular to \p u nearest to z. */
  static Rotation segment_rotation(const Vector3f& u, const Vector3f& v);

  /// \name Accessors
  /// @{
  bool get_begin_cap() const { return m_begin_cap; }
  void set_begin_cap(bool cap) { m_begin_cap = cap; }
  bool get_end_cap() const { return m_end_cap; }
  void set_end_cap(bool cap) { m_end_cap = cap; }
  bool get_loop() const { return m_loop; }
  void set_loop(bool loop) { m_loop = loop; }
  Array<Vector2f>& get_cross_section() { return m_cross_section; }
  Array<Rotation>& get_orientation() { return m_orientation; }
  Array<Vector2f>& get_scale() { return m_scale; }
  Array<Vector3f>& get_spine() { return m_spine; }
  /// @}

protected:
  bool m_begin_cap;
  bool m_end_cap;
  bool m_loop;
  Array<Vector2f> m_cross_section;  // owned
  Array<Rotation> m_orientation;    // owned; read, not used
  Array<Vector2f> m_scale;          // owned
  Array<Vector3f> m_spine;          // owned
};

} // namespace VESK

#endif
