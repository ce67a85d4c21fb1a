#ifndef VESK_SHAPE_INTERFACE_H
#define VESK_SHAPE_INTERFACE_H

namespace VESK {

/*! @brief What the frame collector needs of a shape node beyond `Node`.
 *
 * The shape class derives from `Node` and from this interface. A shape
 * drawn in the second pass is sorted by its distance from the eye, except a
 * text object, which is sorted as if at distance 0.
 */
class Shape_interface {
public:
  virtual ~Shape_interface() = default;

  //! Whether the shape is a text object.
  virtual bool is_text_object() const = 0;
};

} // namespace VESK

#endif
