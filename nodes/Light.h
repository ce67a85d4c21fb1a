#ifndef VESK_LIGHT_H
#define VESK_LIGHT_H

#include "core/Context.h"
#include "core/Light_interface.h"
#include "core/Node.h"
#include "core/Vector3f.h"

namespace VESK {

class Container_proto;
class Cull_context;
class Draw_action;
class Element;
class Scene_graph;

/*! @brief The base of the light nodes. Lights are global: the frame
 *  collector gathers them with their model matrices and draws them before
 *  any shape. Each light that is on takes one of the eight OpenGL lights
 *  from the render context; with all eight taken by lights that are on, a
 *  further light is not placed.
 *
 * The colour and intensities are sent when the light takes a slot or its
 * on state changes; a change while it keeps its slot shows from the next
 * such event.
 */
class Light : public Node, public Light_interface {
public:
  enum Field_id { ON = 1, INTENSITY, AMBIENT_INTENSITY, COLOR };

  static Container_proto* s_prototype;

  static const bool m_def_is_on;
  static const float m_def_intensity;
  static const float m_def_ambient_intensity;
  static const Vector3f m_def_color;

  explicit Light(bool proto = false);
  ~Light() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  //! Reads "on", "color", "intensity" and "ambientIntensity".
  void set_attributes(Element* elem, Scene_graph* sg) override;

  /*! Takes an OpenGL light from the action's context and, when the slot or
   *  the on state is new, sends ambient (ambient intensity times colour),
   *  diffuse and specular (intensity times colour). The concrete lights call
   *  it only while on, then send their placement. */
  void draw(Draw_action* action) override;
  //! Adds the light to the collector.
  void cull(Cull_context& collector) override;

  /// \name Accessors
  /// @{
  bool get_on() const override { return m_is_on; }
  void set_on(bool on) { m_is_on = on; }
  float get_intensity() const { return m_intensity; }
  void set_intensity(float intensity) { m_intensity = intensity; }
  float get_ambient_intensity() const { return m_ambient_intensity; }
  void set_ambient_intensity(float intensity) { m_ambient_intensity = intensity; }
  const Vector3f& get_color() const { return m_color; }
  void set_color(const Vector3f& color) { m_color = color; }
  //! The OpenGL light slot (0-7) taken by the last draw, or -1 when none.
  int get_light_id() const { return m_light_id; }
  /// @}

protected:
  //! The OpenGL light of the slot taken by the last draw. \pre a slot was taken
  unsigned get_gl_light() const;
  /*! Sends one parameter of the slot taken by this draw through the render
   *  context of \p action, which sends only what differs from what the slot
   *  holds (positions and directions together with their modelview).
   *  \pre a slot was taken by this draw */
  void draw_parameter(Draw_action* action, Context::Light_parameter parameter,
                      const Vector4f& value) const;

  int m_light_id;  // the slot, -1 when none
  bool m_is_on;
  float m_intensity;
  float m_ambient_intensity;
  Vector3f m_color;
};

} // namespace VESK

#endif
