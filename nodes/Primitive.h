#ifndef VESK_PRIMITIVE_H
#define VESK_PRIMITIVE_H

#include "nodes/Geometry.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace VESK {

/*! @brief What the box, cone, cylinder and sphere share: drawing with
 *  normals renormalised under a scaling modelview matrix, picking with
 *  coordinates only, no colours of their own, and a bound recomputed on
 *  every request from their dimensions.
 *
 * A subclass supplies `draw_primitive` (with or without normals and texture
 * coordinates) and `compute_sphere_bound`.
 */
class Primitive : public Geometry {
public:
  explicit Primitive(bool proto = false);
  ~Primitive() override;

  /*! Draws with normals, and with texture coordinates when the render
   *  context has texturing on (always without a context); GL_NORMALIZE is
   *  on when the modelview matrix scales (see `begin_normalize`). */
  void draw(Draw_action* action) override;
  //! Draws the same surfaces for picking, coordinates only.
  void isect(Isect_action* action) override;
  /*! Sets the bound from the dimensions while it is marked dirty, which it
   *  stays: every request recomputes it. */
  bool calculate_sphere_bound() override;
  //! False: primitives have no colours of their own.
  bool has_color() override { return false; }

protected:
  /*! Draws the primitive, with normals when \p normals (not for picking)
   *  and texture coordinates when \p tex_coords. */
  virtual void draw_primitive(bool normals, bool tex_coords) = 0;
  //! The bound of the current dimensions.
  virtual void compute_sphere_bound(Sphere_bound& bound) const = 0;

  //! Reads the text of the named attribute into a member.
  typedef std::function<void(const std::string& name, const std::string& text)> Reader;
  /*! Hands each text attribute named in \p readers to its reader and consumes
   *  it; then deletes the consumed attributes and recomputes the bound. */
  void read_attributes(Element* elem,
                       std::initializer_list<std::pair<const char*, Reader>> readers);

  /// \name Readers of attribute text (a text that is not a value is reported and changes nothing)
  /// @{
  static Reader read_float(float& member);
  static Reader read_int(int& member);
  static Reader read_unsigned(unsigned& member);
  static Reader read_bool(bool& member);
  static Reader read_vector(Vector3f& member);
  /// @}
};

} // namespace VESK

#endif
