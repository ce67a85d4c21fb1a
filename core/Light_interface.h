#ifndef VESK_LIGHT_INTERFACE_H
#define VESK_LIGHT_INTERFACE_H

namespace VESK {

/*! @brief What the core needs of a light node.
 *
 * The light classes derive from `Node` and from this interface; the render
 * context hands out OpenGL light slots by it (`Context::get_light_target`)
 * and groups recognise a light child by it (lights go first). Keeping it
 * here spares `core/` any dependency on the light classes.
 */
class Light_interface {
public:
  virtual ~Light_interface() = default;

  //! Whether the light is switched on.
  virtual bool get_on() const = 0;
};

} // namespace VESK

#endif
