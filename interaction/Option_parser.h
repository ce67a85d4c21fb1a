#ifndef VESK_INTERACTION_OPTION_PARSER_H
#define VESK_INTERACTION_OPTION_PARSER_H

#include "interaction/Bench_option_parser.h"
#include "interaction/Conf_option_parser.h"
#include "interaction/Generic_option_parser.h"

#include <boost/any.hpp>
#include <boost/program_options/options_description.hpp>
#include <boost/program_options/positional_options.hpp>
#include <boost/program_options/variables_map.hpp>

#include <set>
#include <string>
#include <vector>

namespace VESK {

class Scene_graph;

/*! @brief The library's options: the generic, configuration, bench and
 *  hidden groups, read from the command line and then from `.vesk.cfg` in
 *  the current directory.
 *
 * A program derives its parser from this one, builds its own groups in its
 * constructor and adds them to the option sets it wants in its `init()`,
 * before the parse. The visible set (what help prints) holds the generic
 * group, the configuration group and the bench group; the command line
 * accepts the visible set and the hidden `input-file` (also every word that
 * is not an option); the configuration file accepts the configuration and
 * bench groups.
 */
class Option_parser : public Generic_option_parser,
                      public Bench_option_parser,
                      public Conf_option_parser {
public:
  //! Id of a trace category, as named by the `trace` option.
  struct Trace_id {
    unsigned int m_id;
  };

  //! Trace category names; a name's index is its id.
  static const char* s_trace_opts[];
  static unsigned int number_trace_opts();

  static const bool s_def_quite;
  static const unsigned int s_def_verbose_level;

  Option_parser();
  ~Option_parser() override;

  const boost::program_options::options_description& get_visible_opts() const override;

  /*! @brief Parses @p argv, then `.vesk.cfg` when it can be read (a value
   *  given on the command line wins), and enables the trace categories named.
   *
   * Errors of the option library (an undeclared option, a bad value, an
   * unknown trace name) propagate as its exceptions; a generic option prints
   * its text and throws a `Generic_option_exception`.
   */
  void operator()(int argc, char** argv);

  using Conf_option_parser::configure;

  /*! @brief Applies the rendering options to the configuration of @p sg,
   *  over what the scene file set. Nothing happens for a null graph or a
   *  graph without configuration.
   *  \pre the parse has run and the scene has been loaded
   */
  void configure(Scene_graph* sg);

  const boost::program_options::variables_map& get_variable_map() const { return m_variable_map; }
  /*! Whether the option named @p name (its long name) was given on the
   *  command line, rather than in the configuration file or not at all. */
  bool is_on_command_line(const std::string& name) const { return m_command_line_names.count(name) != 0; }
  bool is_quite() const { return m_quite; }
  unsigned int get_verbose_level() const { return m_verbose_level; }

protected:
  //! The group "VESK configuration options", holding the rendering group.
  boost::program_options::options_description m_config_opts;
  //! The group "VESK hidden options": `input-file`.
  boost::program_options::options_description m_hidden_opts;

  /// \name Option sets
  /// @{
  boost::program_options::options_description m_visible_opts;     //!< what help prints
  boost::program_options::options_description m_cmd_line_opts;    //!< visible + hidden
  boost::program_options::options_description m_config_file_opts; //!< configuration + bench
  boost::program_options::options_description m_environment_opts; //!< as the file set; not parsed
  /// @}

  boost::program_options::positional_options_description m_positional_opts;
  boost::program_options::variables_map m_variable_map;
  //! The long names of the options the command line gave.
  std::set<std::string> m_command_line_names;

  bool m_quite;
  unsigned int m_verbose_level;
};

/*! @brief Reads a trace category name into an `Option_parser::Trace_id`.
 *
 * The name must be one of `Option_parser::s_trace_opts`, exactly; anything
 * else is a validation error "invalid value".
 */
void validate(boost::any& value, const std::vector<std::string>& values, Option_parser::Trace_id*, int);

} // namespace VESK

#endif
