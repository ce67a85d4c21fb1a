#ifndef VESK_SPHERE_ENVIRONMENT_H
#define VESK_SPHERE_ENVIRONMENT_H

#include "nodes/Texture.h"

namespace VESK {

/*! @brief A texture meant for sphere-mapped environment reflection (tag
 *  "veskSphericalEnvironmentMap"): an appearance whose texture is one
 *  generates its s and t coordinates as a sphere map.
 *
 * Its alpha and quality are stored only; nothing draws with them.
 */
class Sphere_environment : public Texture {
public:
  enum Field_id { ALPHA = 7 };

  static const char* s_tag;
  static Container_proto* s_prototype;
  static const float m_def_alpha;
  static const bool m_def_quality;

  explicit Sphere_environment(bool proto = false);
  ~Sphere_environment() override;
  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  //! The texture's attributes, then "veskAlpha" and "quality".
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  bool is_sphere_environment() const override;

  float get_alpha() const { return m_alpha; }
  bool get_quality() const { return m_quality; }

private:
  float m_alpha;
  bool m_quality;
};

} // namespace VESK

#endif
