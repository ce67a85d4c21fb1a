/*
 * Declares zonix's own option group, whose range-checked values are written straight into the
 * parser's members. After the library's parse, it locates the input file along a search path and
 * sets the window size. init must add the group to the library's option sets before operator()
 * parses, and operator() reads the variables map that the base parse fills. The two validate
 * overloads let the option library read rotations and vectors from text.
 */
#include "apps/zonix/Zonix_option_parser.h"

#include "apps/common/Checked_option_value.h"
#include "apps/common/Option_checks.h"
#include "core/Attribute_text.h"
#include "interaction/Sim.h"

#include <boost/program_options/value_semantic.hpp>

#include <sys/stat.h>

#include <cstdlib>
#include <iostream>

namespace po = boost::program_options;

namespace {

// Each helper wraps a store in a checked value, so a number out of range is refused at parse time
// by the named check.
po::typed_value<unsigned int>* window_size_value(unsigned int* store)
{
  return new VESK::Checked_option_value<unsigned int>(store, VESK::is_window_size);
}

po::typed_value<float>* positive_value(float* store)
{
  return new VESK::Checked_option_value<float>(store, VESK::is_positive);
}

po::typed_value<float>* field_of_view_value(float* store)
{
  return new VESK::Checked_option_value<float>(store, VESK::is_field_of_view);
}

//! Whether @p path names an existing file that is not a directory.
bool is_file(const std::string& path)
{
  // A failing stat, such as for a missing file, and a directory both count as not a file.
  struct stat info;
  return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

} // namespace

const unsigned int Zonix_option_parser::s_def_width = 720;
const unsigned int Zonix_option_parser::s_def_height = 576;
const bool Zonix_option_parser::s_def_batch = false;
const bool Zonix_option_parser::s_def_grid = false;
const bool Zonix_option_parser::s_def_mink = false;
const bool Zonix_option_parser::s_def_origin_draw = true;
const bool Zonix_option_parser::s_def_immediate_update = false;
const bool Zonix_option_parser::s_def_dual_background_draw = true;
const bool Zonix_option_parser::s_def_dual_haloed_draw = true;
const float Zonix_option_parser::s_def_dual_radius_scale = 1.1f;
const float Zonix_option_parser::s_def_primal_radius_scale = 1.1f;
const float Zonix_option_parser::s_def_dual_fov = 0.785398f;
const VESK::Rotation Zonix_option_parser::s_def_rotation(0, 0, 1, 0);
const VESK::Vector3f Zonix_option_parser::s_def_dual_line_color(0, 0, 0);

// The 80 is the width that the group's help text wraps to.
Zonix_option_parser::Zonix_option_parser()
  : m_zonix_opts("Zonix options", 80),
    m_width(s_def_width),
    m_height(s_def_height),
    m_batch(s_def_batch),
    m_grid(s_def_grid),
    m_mink(s_def_mink),
    m_origin_draw(s_def_origin_draw),
    m_immediate_update(s_def_immediate_update),
    m_dual_background_draw(s_def_dual_background_draw),
    m_dual_haloed_draw(s_def_dual_haloed_draw),
    m_dual_radius_scale(s_def_dual_radius_scale),
    m_primal_radius_scale(s_def_primal_radius_scale),
    m_dual_fov(s_def_dual_fov),
    m_rotation(s_def_rotation),
    m_dual_line_color(s_def_dual_line_color)
{
  // Boolean options use po::value<bool>, so each one needs an explicit value. The rotation and
  // colour defaults carry a second argument, the text that help shows for them, written in the
  // same number form that the validators read.
  m_zonix_opts.add_options()
    ("width,W", window_size_value(&m_width)->default_value(s_def_width), "window width")
    ("height,H", window_size_value(&m_height)->default_value(s_def_height), "window height")
    ("batch,B", po::value<bool>(&m_batch)->default_value(s_def_batch), "run batch")
    ("grid,G", po::value<bool>(&m_grid)->default_value(s_def_grid), "draw grid")
    ("mink", po::value<bool>(&m_mink)->default_value(s_def_mink), "compute Minkowski sum")
    ("origin-draw", po::value<bool>(&m_origin_draw)->default_value(s_def_origin_draw),
     "draw origin")
    ("immediate-update",
     po::value<bool>(&m_immediate_update)->default_value(s_def_immediate_update),
     "update Mink. sum immediately")
    ("dual-background-draw",
     po::value<bool>(&m_dual_background_draw)->default_value(s_def_dual_background_draw),
     "draw dual background in the configuration space")
    ("dual-haloed-draw",
     po::value<bool>(&m_dual_haloed_draw)->default_value(s_def_dual_haloed_draw),
     "draw dual lines haloed in the configuration space")
    ("dual-radius-scal",
     positive_value(&m_dual_radius_scale)->default_value(s_def_dual_radius_scale),
     "scale radius of dual bounding sphere")
    ("primal-radius-scal",
     positive_value(&m_primal_radius_scale)->default_value(s_def_primal_radius_scale),
     "scale radius of primal bounding sphere")
    ("dual-fov", field_of_view_value(&m_dual_fov)->default_value(s_def_dual_fov),
     "set configuration-space FOV")
    ("rotation",
     po::value<VESK::Rotation>(&m_rotation)->default_value(s_def_rotation, "0 0 1 0"), "rotate")
    ("dual-line-color",
     po::value<VESK::Vector3f>(&m_dual_line_color)->default_value(s_def_dual_line_color, "0 0 0"),
     "color dual lines");

  // Only these fixed directories are known at construction; input-path directories can be added
  // only once the command line has been parsed.
  m_dirs.add(".");
  if (const char* root = std::getenv("ROOT"))
    m_dirs.add((std::string(root) + "/data/vrml").c_str());
}

Zonix_option_parser::~Zonix_option_parser() = default;

void Zonix_option_parser::init()
{
  // Each set gets the same group, so a value lands in the same member whichever source supplies
  // it.
  for (po::options_description* set :
       {&m_visible_opts, &m_cmd_line_opts, &m_config_file_opts, &m_environment_opts})
    set->add(m_zonix_opts);
}

void Zonix_option_parser::operator()(int argc, char** argv)
{
  // The base parse fills m_variable_map, which everything below reads.
  VESK::Option_parser::operator()(argc, argv);
  const std::string file_name = get_file_name();
  // An input-file entry with an empty name also counts as missing.
  if (file_name.empty()) throw Input_file_missing_error();

  if (m_variable_map.count("input-path")) {
    for (const std::string& dir : m_variable_map["input-path"].as<std::vector<std::string>>())
      m_dirs.add(dir.c_str());
  }
  std::string full_name;
  // An absolute name is taken as it is, but it must name a file all the same.
  if (!m_dirs.find(file_name.c_str(), full_name) || !is_file(full_name)) {
    // The message names the file as typed, not any searched path.
    std::cerr << "cannot find file " << file_name << "!" << std::endl;
    throw Error_exception();
  }
  m_full_name = full_name;
  // Only the size is passed on; this group has no position or full-screen option.
  VESK::Sim::set_window_size(m_width, m_height);
}

std::string Zonix_option_parser::get_file_name() const
{
  // Only the first input file is used; any further names are ignored.
  if (!m_variable_map.count("input-file")) return std::string();
  const auto& files = m_variable_map["input-file"].as<std::vector<std::string>>();
  return files.empty() ? std::string() : files.front();
}

namespace VESK {

void validate(boost::any& value, const std::vector<std::string>& values, Rotation*, int)
{
  // A second occurrence of the option is refused by check_first_occurrence, and a value in several
  // tokens by get_single_string, each with the option library's own exception.
  po::validators::check_first_occurrence(value);
  const std::string& text = po::validators::get_single_string(values);
  float v[4];
  // A text that read_numbers rejects becomes invalid_option_value, which carries that text.
  if (!read_numbers(text, v, 4)) throw po::invalid_option_value(text);
  Vector3f axis(v[0], v[1], v[2]);
  axis.normalize();
  // Example: "0 0 2 1.5708" gives the axis (0, 0, 1) and an angle of 1.5708 radian.
  value = boost::any(Rotation(axis, v[3]));
}

void validate(boost::any& value, const std::vector<std::string>& values, Vector3f*, int)
{
  // The same rules of single occurrence and single token hold here as for rotations.
  po::validators::check_first_occurrence(value);
  const std::string& text = po::validators::get_single_string(values);
  float v[3];
  if (!read_numbers(text, v, 3)) throw po::invalid_option_value(text);
  value = boost::any(Vector3f(v[0], v[1], v[2]));
}

} // namespace VESK
