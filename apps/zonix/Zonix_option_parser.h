#ifndef VESK_APPS_ZONIX_ZONIX_OPTION_PARSER_H
#define VESK_APPS_ZONIX_ZONIX_OPTION_PARSER_H

#include "core/Dir_search.h"
#include "core/Rotation.h"
#include "core/Vector3f.h"
#include "interaction/Option_parser.h"

#include <boost/any.hpp>
#include <boost/program_options/errors.hpp>
#include <boost/program_options/options_description.hpp>

#include <string>
#include <vector>

/*! @brief The options of zonix: the library's and the group "Zonix options";
 *  also finds the input file.
 *
 * Boolean options take a value ("--mink true"); they are not switches. The
 * input file is looked up in ".", then in `$ROOT/data/vrml` when the
 * environment variable `ROOT` is set, then in each `input-path` directory.
 */
class Zonix_option_parser : public VESK::Option_parser {
public:
  //! No input file was named on the command line.
  class Input_file_missing_error : public boost::program_options::error {
  public:
    Input_file_missing_error() : boost::program_options::error("input file missing!") {}
  };
  //! The input file was found nowhere ("cannot find file" has been written).
  class Error_exception {};

  static const unsigned int s_def_width;
  static const unsigned int s_def_height;
  static const bool s_def_batch;
  static const bool s_def_grid;
  static const bool s_def_mink;
  static const bool s_def_origin_draw;
  static const bool s_def_immediate_update;
  static const bool s_def_dual_background_draw;
  static const bool s_def_dual_haloed_draw;
  static const float s_def_dual_radius_scale;
  static const float s_def_primal_radius_scale;
  static const float s_def_dual_fov;
  static const VESK::Rotation s_def_rotation;
  static const VESK::Vector3f s_def_dual_line_color;

  Zonix_option_parser();
  ~Zonix_option_parser() override;

  /*! @brief Adds the group "Zonix options" to each of the library's option
   *  sets: the command line, the configuration file and help know it.
   *  \pre called once, right after construction and before the parse
   */
  void init();

  /*! @brief Parses @p argv and `.vesk.cfg` (see `VESK::Option_parser`),
   *  finds the input file and sizes the windows.
   *
   * Option errors propagate as the option library's exceptions.
   * @throws Input_file_missing_error when no input file was named
   * @throws Error_exception when it is found nowhere (after writing
   *         "cannot find file <name>!" on standard error)
   */
  void operator()(int argc, char** argv);

  //! The first input file named, as typed, or an empty string.
  std::string get_file_name() const;
  //! The path under which the input file was found; empty before.
  const char* get_full_name() const { return m_full_name.c_str(); }

  unsigned int get_width() const { return m_width; }
  unsigned int get_height() const { return m_height; }
  bool is_batch() const { return m_batch; }
  bool is_grid() const { return m_grid; }
  bool is_mink() const { return m_mink; }
  bool is_origin_draw() const { return m_origin_draw; }
  bool is_immediate_update() const { return m_immediate_update; }
  bool is_dual_background_draw() const { return m_dual_background_draw; }
  bool is_dual_haloed_draw() const { return m_dual_haloed_draw; }
  float get_dual_radius_scale() const { return m_dual_radius_scale; }
  float get_primal_radius_scale() const { return m_primal_radius_scale; }
  float get_dual_fov() const { return m_dual_fov; }
  const VESK::Rotation& get_rotation() const { return m_rotation; }
  const VESK::Vector3f& get_dual_line_color() const { return m_dual_line_color; }

protected:
  //! The group "Zonix options".
  boost::program_options::options_description m_zonix_opts;
  std::string m_full_name;
  VESK::Dir_search m_dirs;

  unsigned int m_width;
  unsigned int m_height;
  bool m_batch;
  bool m_grid;
  bool m_mink;
  bool m_origin_draw;
  bool m_immediate_update;
  bool m_dual_background_draw;
  bool m_dual_haloed_draw;
  float m_dual_radius_scale;
  float m_primal_radius_scale;
  float m_dual_fov;
  VESK::Rotation m_rotation;
  VESK::Vector3f m_dual_line_color;
};

namespace VESK {

/*! @brief Reads an option value "x y z angle" (radians) into a rotation;
 *  the axis is normalised unless its length is 0. Any other count of
 *  numbers, or a word that is not a number, is an invalid option value.
 */
void validate(boost::any& value, const std::vector<std::string>& values, Rotation*, int);
//! Reads an option value of exactly three numbers into a vector.
void validate(boost::any& value, const std::vector<std::string>& values, Vector3f*, int);

} // namespace VESK

#endif
