#ifndef VESK_TEX_GEN_INTERFACE_H
#define VESK_TEX_GEN_INTERFACE_H

namespace VESK {

class Context;

/*! @brief What the render context needs of a texture-coordinate generator.
 *
 * The generator class derives from `Container` and from this interface. A
 * coordinate whose mode is 0 is not generated; the context enables the
 * generation of the others.
 */
class Tex_gen_interface {
public:
  virtual ~Tex_gen_interface() = default;

  //! Sends the generation modes to OpenGL.
  virtual void draw(Context* context) = 0;
  /// \name Generation modes of the s, t, r and q coordinates (0: not generated)
  /// @{
  virtual int get_modes() const = 0;
  virtual int get_modet() const = 0;
  virtual int get_moder() const = 0;
  virtual int get_modeq() const = 0;
  /// @}
};

} // namespace VESK

#endif
