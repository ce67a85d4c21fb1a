#ifndef VESK_INTERACTION_CONF_OPTION_PARSER_H
#define VESK_INTERACTION_CONF_OPTION_PARSER_H

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/variables_map.hpp>

#include <set>
#include <string>

namespace VESK {

class Configuration;

/*! @brief The rendering options, applied to a scene's `Configuration`.
 *
 * `va`, `vbo`, `tm` and `dfps` are second names of `use-vertex-array`,
 * `use-vertex-buffer-object`, `map-texture` and `fps-display`: a value given
 * under either name applies; given under both in one source, the long name
 * wins (and the command line wins over the configuration file).
 */
class Conf_option_parser {
public:
  static const bool s_def_accumulate;
  static const bool s_def_use_vertex_array;
  static const bool s_def_use_vertex_buffer_object;
  static const bool s_def_map_texture;
  static const bool s_def_fps_display;

  Conf_option_parser();
  virtual ~Conf_option_parser();

  /*! @brief Applies the rendering options of @p variable_map to @p conf.
   *
   * In order: `accumulate` into the enabled flag of the configuration's
   * accumulation node (when it has one), `map-texture`,
   * `use-vertex-buffer-object` (false clears the graphics capability's
   * vertex-buffer-object flag; true changes nothing) and `fps-display`. Every
   * option has a default, so the options always override the scene file.
   * Nothing happens when @p conf is null.
   * \pre @p variable_map was filled and notified with this parser's options.
   */
  void configure(const boost::program_options::variables_map& variable_map, Configuration* conf);

  bool is_accumulate() const { return m_accumulate; }
  bool is_use_vertex_array() const { return m_use_vertex_array; }
  bool is_use_vertex_buffer_object() const { return m_use_vertex_buffer_object; }
  bool is_map_texture() const { return m_map_texture; }
  bool is_fps_display() const { return m_fps_display; }

protected:
  //! Option names, long and second, that hold a value given in @p variable_map.
  static std::set<std::string> given_names(const boost::program_options::variables_map& variable_map);

  /*! @brief Stores under each long name the value of its setting, however it was given.
   *
   * In order of precedence: the long name on the command line, the second
   * name on the command line, the long name in the file, the second name in
   * the file, the default.
   * @param on_command_line the names given on the command line (`given_names`
   *        right after the command line was stored)
   * \pre called before `notify`, so that the bound members take the values
   */
  static void resolve_second_names(boost::program_options::variables_map& variable_map,
                                   const std::set<std::string>& on_command_line);

  //! The group "VESK configuration options".
  boost::program_options::options_description m_conf_opts;

  bool m_accumulate;
  bool m_use_vertex_array;         //!< accepted, switches nothing
  bool m_use_vertex_buffer_object;
  bool m_map_texture;
  bool m_fps_display;
};

} // namespace VESK

#endif
