#ifndef VESK_CONFIGURATION_H
#define VESK_CONFIGURATION_H

#include "core/Container.h"
#include "core/Gfx.h"

#include <string>

namespace VESK {

class Accumulation_interface;
class Container_proto;
class Element;
class Scene_graph;

/*! @brief The drawing settings of a scene: polygon mode, how indexed face
 *  sets send their vertices, frame-rate display, head light, texture mapping,
 *  navigation speed, minimum zoom distance, verbosity and antialiasing.
 *
 * A scene file may hold one; otherwise the scene graph makes a default one.
 * The options of the programs are applied to it after loading.
 */
class Configuration : public Container {
public:
  //! Field ids; there is no field 6.
  enum Field_id {
    POLY_MODE = 0,
    DISPLAY_FPS = 1,
    FIXED_HEAD_LIGHT = 2,
    MIN_FRAME_RATE = 3,
    MIN_ZOOM_DISTANCE = 4,
    SPEED_FACTOR = 5,
    TEXTURE_MAP = 7,
    VERBOSITY_LEVEL = 8
  };

  //! How indexed face sets send their vertices.
  enum Geometry_drawing_mode { GDM_DIRECT = 0, GDM_DISPLAY_LIST, GDM_VERTEX_ARRAY };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const Geometry_drawing_mode s_def_geometry_drawing_mode;
  static const bool s_def_are_global_lights_stationary;
  static const bool s_def_texture_map;
  static const bool s_def_is_fixed_head_light;
  static const float s_def_min_frame_rate;
  static const Gfx::Poly_mode s_def_poly_mode;
  static const bool s_def_display_fps;
  static const float s_def_min_zoom_distance;
  static const float s_def_speed_factor;
  static const unsigned int s_def_verbose_level;

  //! "direct", "displayList", "vertexArray", indexed by `Geometry_drawing_mode`.
  static const char* s_geometry_drawing_mode_names[3];

  explicit Configuration(bool proto = false);
  ~Configuration() override;
  Container* clone() override;

  /// \name Class field table
  /// @{
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;
  /// @}

  /*! Reads the settings from the attributes, then becomes \p sg's
   *  configuration (when \p sg is given). An unknown `polyMode` is reported
   *  on std::cerr and keeps the mode ("fill" is the default and has no
   *  text); an unknown `geometryDrawingMode` is ignored. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /*! Gives the accumulation node, when there is one, its defaults, then
   *  stores the seven settings. */
  void set_default(Geometry_drawing_mode mode, bool global_lights_stationary,
                   bool fixed_head_light, float min_frame_rate, Gfx::Poly_mode poly_mode,
                   bool display_fps, float min_zoom_distance);

  /// \name Settings
  /// @{
  //! The antialiasing node (not owned), or null.
  Accumulation_interface* get_accumulation() const { return m_accumulation; }
  void set_accumulation(Accumulation_interface* acc) { m_accumulation = acc; }
  Geometry_drawing_mode get_geometry_drawing_mode() const { return m_geometry_drawing_mode; }
  void set_geometry_drawing_mode(Geometry_drawing_mode mode) { m_geometry_drawing_mode = mode; }
  bool are_global_lights_stationary() const { return m_are_global_lights_stationary; }
  void set_global_lights_stationary(bool flag) { m_are_global_lights_stationary = flag; }
  bool is_texture_map() const { return m_texture_map; }
  void set_texture_map(bool flag) { m_texture_map = flag; }
  bool is_fixed_head_light() const { return m_is_fixed_head_light; }
  void set_fixed_head_light(bool flag) { m_is_fixed_head_light = flag; }
  float get_min_frame_rate() const { return m_min_frame_rate; }
  void set_min_frame_rate(float rate) { m_min_frame_rate = rate; }
  Gfx::Poly_mode get_poly_mode() const { return static_cast<Gfx::Poly_mode>(m_poly_mode); }
  void set_poly_mode(Gfx::Poly_mode mode) { m_poly_mode = mode; }
  bool is_display_fps() const { return m_display_fps; }
  void set_display_fps(bool flag) { m_display_fps = flag; }
  float get_min_zoom_distance() const { return m_min_zoom_distance; }
  void set_min_zoom_distance(float distance) { m_min_zoom_distance = distance; }
  const std::string& get_max_model_name() const { return m_max_model_name; }
  void set_max_model_name(const std::string& name) { m_max_model_name = name; }
  //! The divisor of the navigation speed (see `Scene_graph::compute_speed_factor`).
  float get_speed_factor() const { return m_speed_factor; }
  void set_speed_factor(float factor) { m_speed_factor = factor; }
  unsigned int get_verbosity_level() const { return m_verbosity_level; }
  //! Stores the level and cascades `verbosityLevel` when that field exists.
  void set_verbosity_level(unsigned int level);
  /// @}

private:
  Accumulation_interface* m_accumulation;  // not owned
  Geometry_drawing_mode m_geometry_drawing_mode;
  bool m_are_global_lights_stationary;
  bool m_texture_map;
  bool m_is_fixed_head_light;
  float m_min_frame_rate;
  int m_poly_mode;  // a Gfx::Poly_mode; int as its field
  bool m_display_fps;
  float m_min_zoom_distance;
  std::string m_max_model_name;
  float m_speed_factor;
  unsigned int m_verbosity_level;
};

} // namespace VESK

#endif
