#ifndef VESK_POINT_LIGHT_H
#define VESK_POINT_LIGHT_H

#include "core/Head_light_interface.h"
#include "nodes/Spot_light.h"

namespace VESK {

/*! @brief A light at a point shining in every direction (tag "PointLight"):
 *  a spot light drawn with a cut-off of 180 degrees. It shares the spot
 *  light's fields and attributes; direction, beam width and cut-off are
 *  accepted and not sent. */
class Point_light : public Spot_light, public Head_light_interface {
public:
  static const char* s_tag;

  explicit Point_light(bool proto = false);
  ~Point_light() override;
  Container* clone() override;

  //! Does nothing: the table is the spot light's.
  void delete_prototype() override;
  const char* get_tag() const override;

  //! While on: the light's slot and colours, then its location, cut-off 180 and attenuations.
  void draw(Draw_action* action) override;

  /// \name As the graph's head light
  /// @{
  void set_ambient_intensity(float intensity) override { Spot_light::set_ambient_intensity(intensity); }
  void set_location(const Vector3f& location) override { Spot_light::set_location(location); }
  /// @}
};

} // namespace VESK

#endif
