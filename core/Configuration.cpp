/*
 * Holds a scene's drawing settings. Defaults come from the `s_def_` constants, a scene file's
 * attributes override them in `set_attributes`, which then registers the node with the scene
 * graph, and the programs may overwrite them later through `set_default` and the setters. The
 * field table exposes some settings as fields; changing polygon mode, frame-rate display or the
 * head light calls `set_rendering_required`, and a verbosity change made through
 * `set_verbosity_level` is cascaded.
 */
#include "core/Configuration.h"

#include "core/Accumulation_interface.h"
#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_declarer.h"
#include "core/Scene_graph.h"

#include <cstdlib>
#include <iostream>

namespace VESK {

const char* Configuration::s_tag = "veskConfiguration";
Container_proto* Configuration::s_prototype = nullptr;

const Configuration::Geometry_drawing_mode Configuration::s_def_geometry_drawing_mode =
  Configuration::GDM_VERTEX_ARRAY;
const bool Configuration::s_def_are_global_lights_stationary = false;
const bool Configuration::s_def_texture_map = true;
const bool Configuration::s_def_is_fixed_head_light = true;
const float Configuration::s_def_min_frame_rate = 15;
const Gfx::Poly_mode Configuration::s_def_poly_mode = Gfx::PM_FILL;
const bool Configuration::s_def_display_fps = false;
const float Configuration::s_def_min_zoom_distance = 0;
const float Configuration::s_def_speed_factor = 100;
const unsigned int Configuration::s_def_verbose_level = 0;

const char* Configuration::s_geometry_drawing_mode_names[3] = {
  "direct", "displayList", "vertexArray"};

Configuration::Configuration(bool proto) :
  Container(proto),
  m_accumulation(nullptr),
  m_geometry_drawing_mode(s_def_geometry_drawing_mode),
  m_are_global_lights_stationary(s_def_are_global_lights_stationary),
  m_texture_map(s_def_texture_map),
  m_is_fixed_head_light(s_def_is_fixed_head_light),
  m_min_frame_rate(s_def_min_frame_rate),
  m_poly_mode(s_def_poly_mode),
  m_display_fps(s_def_display_fps),
  m_min_zoom_distance(s_def_min_zoom_distance),
  m_speed_factor(s_def_speed_factor),
  m_verbosity_level(s_def_verbose_level)
{}

Configuration::~Configuration() = default;

Container* Configuration::clone() { return new Configuration(false); }

void Configuration::init_prototype()
{
  if (s_prototype) return;
  // The table has no parent, so a configuration has only the fields declared here.
  s_prototype = new Container_proto(nullptr);
  Field_declarer<Configuration> declare_field(s_prototype);
  //            id                 name               member                                 on change
  declare_field(POLY_MODE,         "polyMode",        &Configuration::m_poly_mode,           &Configuration::set_rendering_required);
  declare_field(DISPLAY_FPS,       "displayFPS",      &Configuration::m_display_fps,         &Configuration::set_rendering_required);
  declare_field(FIXED_HEAD_LIGHT,  "fixedHeadLight",  &Configuration::m_is_fixed_head_light, &Configuration::set_rendering_required);
  declare_field(MIN_FRAME_RATE,    "minFrameRate",    &Configuration::m_min_frame_rate,      nullptr);
  declare_field(MIN_ZOOM_DISTANCE, "minZoomDistance", &Configuration::m_min_zoom_distance,   nullptr);
  declare_field(SPEED_FACTOR,      "speedFacotr",     &Configuration::m_speed_factor,        nullptr);
  declare_field(TEXTURE_MAP,       "textureMap",      &Configuration::m_texture_map,         nullptr);
  declare_field(VERBOSITY_LEVEL,   "verbosityLevel",  &Configuration::m_verbosity_level,     nullptr);
}

void Configuration::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Configuration::get_prototype()
{
  if (!s_prototype) Configuration::init_prototype();
  return s_prototype;
}

void Configuration::set_attributes(Element* elem, Scene_graph* sg)
{
  // The base class's attribute reading runs before the names below are matched.
  Container::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "minFrameRate") {
      // On a bad number `read_attribute` reports it and keeps the previous rate.
      read_attribute("Configuration::set_attributes", name, value, m_min_frame_rate);
    }
    else if (name == "globalLightsStationary") {
      // `compare_to_true` accepts any text that does not sort before TRUE, so "yes" gives true and
      // "no" gives false.
      m_are_global_lights_stationary = compare_to_true(value);
    }
    else if (name == "geometryDrawingMode") {
      const std::string mode = elem->get_text(ai);
      // The position of the matching name is the enum value, e.g. "displayList" gives 1,
      // GDM_DISPLAY_LIST; a name that matches none leaves the mode unchanged.
      for (int i = 0; i < 3; ++i)
        if (mode == s_geometry_drawing_mode_names[i])
          m_geometry_drawing_mode = static_cast<Geometry_drawing_mode>(i);
    }
    else if (name == "fixedHeadLight") {
      m_is_fixed_head_light = compare_to_true(value);
    }
    else if (name == "polyMode") {
      const std::string mode = elem->get_text(ai);
      // Only "line" and "point" change the mode; any other text, "fill" included, is reported and
      // the mode is kept.
      if (mode == "line") m_poly_mode = Gfx::PM_LINE;
      else if (mode == "point") m_poly_mode = Gfx::PM_POINT;
      else std::cerr << "Unrecognized polygon mode \"" << message_text(mode) << "\"!" << std::endl;
    }
    else if (name == "displayFPS") {
      m_display_fps = compare_to_true(value);
    }
    else if (name == "minZoomDistance") {
      read_attribute("Configuration::set_attributes", name, value, m_min_zoom_distance);
    }
    else if (name == "maxModelName") {
      m_max_model_name = elem->get_text(ai);
    }
    else if (name == "textureMap") {
      m_texture_map = compare_to_true(value);
    }
    else if (name == "verbosityLevel") {
      // The value is read into a copy, so a bad value leaves the level as it was, and only a good
      // one goes through `set_verbosity_level`, which cascades the field.
      unsigned int level = m_verbosity_level;
      if (read_attribute("Configuration::set_attributes", name, value, level))
        set_verbosity_level(level);
    }
    else continue;
    // Only recognised names reach this mark, so unknown attributes stay in elem after
    // `delete_marked`.
    elem->mark_delete(ai);
  }
  for (auto ai = elem->cont_attrs_begin(); ai != elem->cont_attrs_end(); ++ai) {
    if (elem->get_name(ai) != "accumulation") continue;
    // A value that is not an accumulation node casts to null, clearing any earlier one; the
    // attribute is removed either way.
    m_accumulation = dynamic_cast<Accumulation_interface*>(elem->get_value(ai));
    elem->mark_delete(ai);
  }
  // Removes the attributes marked in both loops at once.
  elem->delete_marked();
  // Without a scene graph the settings are read but the node is not registered.
  if (sg) sg->set_configuration(this);
}

const char* Configuration::get_tag() const { return s_tag; }

void Configuration::set_default(Geometry_drawing_mode mode, bool global_lights_stationary,
                                bool fixed_head_light, float min_frame_rate,
                                Gfx::Poly_mode poly_mode, bool display_fps,
                                float min_zoom_distance)
{
  // The accumulation node gets its defaults first; texture mapping, speed factor, verbosity and
  // model name are not touched here.
  if (m_accumulation) m_accumulation->set_default();
  m_geometry_drawing_mode = mode;
  m_are_global_lights_stationary = global_lights_stationary;
  m_is_fixed_head_light = fixed_head_light;
  m_min_frame_rate = min_frame_rate;
  m_poly_mode = poly_mode;
  m_display_fps = display_fps;
  m_min_zoom_distance = min_zoom_distance;
}

void Configuration::set_verbosity_level(unsigned int level)
{
  m_verbosity_level = level;
  // `get_field` may give null, in which case the level is only stored.
  if (Field* field = get_field(VERBOSITY_LEVEL)) field->cascade();
}

} // namespace VESK
