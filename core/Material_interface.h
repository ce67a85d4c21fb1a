#ifndef VESK_MATERIAL_INTERFACE_H
#define VESK_MATERIAL_INTERFACE_H

namespace VESK {

class Context;

/*! @brief What the render context needs of a material.
 *
 * The material class derives from `Container` and from this interface; the
 * context sends a material again only when the pointer changes or the
 * material reports a change.
 */
class Material_interface {
public:
  //! The face a material is sent for: GL_FRONT, GL_BACK, GL_FRONT_AND_BACK.
  enum Face { FRONT = 0, BACK = 1, FRONT_AND_BACK = 2 };

  virtual ~Material_interface() = default;

  //! Whether the material changed since the last call; the call clears the flag.
  virtual bool is_changed() = 0;
  //! Sends the material's colours for \p face to OpenGL.
  virtual void draw(Face face, Context* context) = 0;
};

} // namespace VESK

#endif
