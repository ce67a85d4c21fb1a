/*
 * Declares the rendering options and applies them to a configuration. Four settings can be given
 * under a long or a second name, but only the long name is bound to a member. So
 * resolve_second_names must copy the winning value into the long name before notify, and configure
 * then reads only the long names from the map.
 */
#include "interaction/Conf_option_parser.h"

#include "core/Configuration.h"
#include "core/Gfx_conf.h"
#include "nodes/Accumulation.h"

#include <string>

namespace po = boost::program_options;

namespace VESK {

namespace {

//! A second option name and the long name whose setting it gives.
struct Second_name {
  const char* m_second;
  const char* m_long;
};

// Each pair links a second name to its long name; given_names and resolve_second_names both walk
// this table.
const Second_name s_second_names[] = {
  {"va", "use-vertex-array"},
  {"vbo", "use-vertex-buffer-object"},
  {"tm", "map-texture"},
  {"dfps", "fps-display"},
};

} // namespace

const bool Conf_option_parser::s_def_accumulate = false;
const bool Conf_option_parser::s_def_use_vertex_array = true;
const bool Conf_option_parser::s_def_use_vertex_buffer_object = true;
const bool Conf_option_parser::s_def_map_texture = true;
const bool Conf_option_parser::s_def_fps_display = false;

Conf_option_parser::Conf_option_parser()
  : m_conf_opts("VESK configuration options", 80),
    m_accumulate(s_def_accumulate),
    m_use_vertex_array(s_def_use_vertex_array),
    m_use_vertex_buffer_object(s_def_use_vertex_buffer_object),
    m_map_texture(s_def_map_texture),
    m_fps_display(s_def_fps_display)
{
  // The second names carry defaults too, so that help shows them; the value
  // that applies is copied to the long name (resolve_second_names).
  m_conf_opts.add_options()
    ("accumulate,A", po::value<bool>(&m_accumulate)->default_value(s_def_accumulate), "accumulate")
    ("use-vertex-array", po::value<bool>(&m_use_vertex_array)->default_value(s_def_use_vertex_array),
     "use vertex array")
    ("va", po::value<bool>()->default_value(s_def_use_vertex_array), "use vertex array")
    ("use-vertex-buffer-object",
     po::value<bool>(&m_use_vertex_buffer_object)->default_value(s_def_use_vertex_buffer_object),
     "use vertex buffer object")
    ("vbo", po::value<bool>()->default_value(s_def_use_vertex_buffer_object),
     "use vertex buffer object")
    ("map-texture", po::value<bool>(&m_map_texture)->default_value(s_def_map_texture), "map texture")
    ("tm", po::value<bool>()->default_value(s_def_map_texture), "map texture")
    ("fps-display", po::value<bool>(&m_fps_display)->default_value(s_def_fps_display), "display FPS")
    ("dfps", po::value<bool>()->default_value(s_def_fps_display), "display FPS");
}

Conf_option_parser::~Conf_option_parser() = default;

std::set<std::string> Conf_option_parser::given_names(const po::variables_map& variable_map)
{
  std::set<std::string> names;
  for (const Second_name& name : s_second_names)
    for (const char* option : {name.m_long, name.m_second})
      if (variable_map.count(option) && !variable_map[option].defaulted()) names.insert(option);
  return names;
}

void Conf_option_parser::resolve_second_names(po::variables_map& variable_map,
                                              const std::set<std::string>& on_command_line)
{
  const std::set<std::string> given = given_names(variable_map);
  for (const Second_name& name : s_second_names) {
    const char* source = name.m_long;
    // The first matching test sets the source, so a long name on the command line beats
    // everything; with nothing given, source stays the long name and its default stands.
    if (on_command_line.count(name.m_long)) source = name.m_long;
    else if (on_command_line.count(name.m_second)) source = name.m_second;
    else if (given.count(name.m_long)) source = name.m_long;
    else if (given.count(name.m_second)) source = name.m_second;
    // Example: the file gives use-vertex-buffer-object=1 and the command line gives vbo=0; vbo is
    // on the command line, so source is vbo and the long name takes 0.
    if (source != name.m_long) variable_map.at(name.m_long).value() = variable_map[source].value();
  }
}

void Conf_option_parser::configure(const po::variables_map& variable_map, Configuration* conf)
{
  if (!conf) return;
  if (Accumulation_interface* accumulation = conf->get_accumulation())
    accumulation->set_enabled(variable_map["accumulate"].as<bool>());
  // Every option has a default, so once this parser's options were stored, each of these lookups
  // finds a bool.
  conf->set_texture_map(variable_map["map-texture"].as<bool>());
  if (!variable_map["use-vertex-buffer-object"].as<bool>())
    Gfx_conf::get_instance()->set_vertex_buffer_object_supported(false);
  conf->set_display_fps(variable_map["fps-display"].as<bool>());
}

} // namespace VESK
