#ifndef VESK_SPOT_LIGHT_H
#define VESK_SPOT_LIGHT_H

#include "core/Vector3f.h"
#include "nodes/Light.h"

namespace VESK {

/*! @brief A light at a point shining in a cone (tag "SpotLight").
 *
 * The beam width and cut-off angle are kept in degrees; the attributes,
 * setters and getters use radians. Both are clamped into [0, 90] degrees
 * (the cones OpenGL accepts) and the exponent into [0, 128]. The radius is
 * stored and not used.
 */
class Spot_light : public Light {
public:
  enum Field_id { DIRECTION = 5, ATTENUATION, LOCATION, RADIUS, BEAM_WIDTH, CUTOFF_ANGLE };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const Vector3f s_def_attenuation;
  static const Vector3f s_def_location;
  static const float s_def_radius;
  static const Vector3f s_def_direction;
  static const float s_def_beam_width;
  static const float s_def_cutoff_angle;

  explicit Spot_light(bool proto = false);
  ~Spot_light() override;
  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads the light's attributes and "attenuation", "location", "radius",
   *  "direction", "beamWidth" and "cutOffAngle" (radians), then tells the
   *  scene graph that it has lights. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /*! While on: the light's slot and colours, then its location, direction,
   *  cut-off, attenuations and exponent. */
  void draw(Draw_action* action) override;

  /// \name Accessors
  /// @{
  const Vector3f& get_location() const { return m_location; }
  void set_location(const Vector3f& location) { m_location = location; }
  const Vector3f& get_direction() const { return m_direction; }
  void set_direction(const Vector3f& direction) { m_direction = direction; }
  //! (constant, linear, quadratic).
  const Vector3f& get_attenuation() const { return m_attenuation; }
  void set_attenuation(const Vector3f& attenuation) { m_attenuation = attenuation; }
  float get_radius() const { return m_radius; }
  void set_radius(float radius) { m_radius = radius; }
  //! \param radians stored in degrees, clamped into [0, 90]
  void set_beam_width(float radians);
  float get_beam_width() const;
  //! \param radians stored in degrees, clamped into [0, 90]
  void set_cutoff_angle(float radians);
  float get_cutoff_angle() const;
  //! 128 (1 - beam width / cut-off) when the cut-off is wider than the beam, else 0; at most 128.
  float get_exponent() const;
  /// @}

protected:
  //! Sends the location (a point) and the three attenuations.
  void draw_location_and_attenuation(Draw_action* action) const;

private:
  Vector3f m_attenuation;
  Vector3f m_location;
  float m_radius;
  Vector3f m_direction;
  float m_beam_width;    // degrees
  float m_cutoff_angle;  // degrees
};

} // namespace VESK

#endif
