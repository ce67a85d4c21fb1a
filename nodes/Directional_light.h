#ifndef VESK_DIRECTIONAL_LIGHT_H
#define VESK_DIRECTIONAL_LIGHT_H

#include "core/Vector3f.h"
#include "nodes/Light.h"

namespace VESK {

//! @brief A light from one direction, infinitely far (tag "DirectionalLight").
class Directional_light : public Light {
public:
  enum Field_id { DIRECTION = 5 };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const Vector3f s_def_direction;

  explicit Directional_light(bool proto = false);
  ~Directional_light() override;
  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads the light's attributes and "direction", then tells the scene
   *  graph that it has lights (so it adds no head light). */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  //! While on: the light's slot and colours, then the direction toward the light.
  void draw(Draw_action* action) override;

  //! The direction the light shines in.
  const Vector3f& get_direction() const { return m_direction; }
  void set_direction(const Vector3f& direction) { m_direction = direction; }

private:
  Vector3f m_direction;
};

} // namespace VESK

#endif
