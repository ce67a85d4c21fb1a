#ifndef VESK_TEXTURE_INTERFACE_H
#define VESK_TEXTURE_INTERFACE_H

namespace VESK {

class Context;

/*! @brief What the render context needs of a texture.
 *
 * The texture class derives from `Container` and from this interface. The
 * context draws a texture when it becomes the current one, and again while
 * it is dirty (its image must be uploaded).
 */
class Texture_interface {
public:
  virtual ~Texture_interface() = default;

  //! Binds the texture, or uploads it when it is dirty.
  virtual void draw(Context* context) = 0;
  //! Whether the texture must be uploaded again.
  virtual bool is_dirty() const = 0;

  /// \name What an appearance asks of its texture
  /// @{
  //! Whether the texture has no image to show (asking may load the image).
  virtual bool empty() = 0;
  //! The number of colour components of the texture's image (4 with alpha).
  virtual int get_num_components() = 0;
  //! Whether the texture is a spherical environment map.
  virtual bool is_sphere_environment() const = 0;
  /// @}
};

} // namespace VESK

#endif
