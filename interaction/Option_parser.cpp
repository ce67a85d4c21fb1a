/*
 * Builds the configuration and hidden option groups in the constructor, then combines them with
 * the generic and bench groups into the sets for help, the command line and the configuration
 * file. `operator()` stores the command line, then `.vesk.cfg` when it opens, then notifies the
 * bound variables, applies the results, and enables the named trace categories. The map it fills
 * is what `configure` later hands to the configuration parser.
 */
#include "interaction/Option_parser.h"

#include "core/Scene_graph.h"
#include "core/Trace.h"

#include <boost/program_options/errors.hpp>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/value_semantic.hpp>

#include <fstream>
#include <set>
#include <string>

namespace po = boost::program_options;

namespace VESK {

namespace {

//! A trace category name that is not in the table.
class Invalid_value : public po::validation_error {
public:
  Invalid_value() : po::validation_error(po::validation_error::invalid_option_value) {}
  const char* what() const noexcept override { return "invalid value"; }
};

} // namespace

const char* Option_parser::s_trace_opts[] = {
  "graphics", "vrml_parsing", "sim", "event", "ifs", "polyhedron", "cgm"};

unsigned int Option_parser::number_trace_opts()
{
  // Counts the table's entries, which is 7 for the names listed.
  return sizeof(s_trace_opts) / sizeof(s_trace_opts[0]);
}

const bool Option_parser::s_def_quite = true;
const unsigned int Option_parser::s_def_verbose_level = 0;

Option_parser::Option_parser()
  : m_config_opts("VESK configuration options", 80),
    m_hidden_opts("VESK hidden options", 80),
    m_visible_opts(80),
    m_cmd_line_opts(80),
    m_config_file_opts(80),
    m_environment_opts(80),
    m_quite(s_def_quite),
    m_verbose_level(s_def_verbose_level)
{
  // The width of 80 sets the line length used when the help text is printed.
  m_config_opts.add_options()
    ("quite,q", po::value<bool>(&m_quite)->default_value(s_def_quite), "quite mode")
    ("verbose,v", po::value<unsigned int>(&m_verbose_level)->default_value(s_def_verbose_level),
     "verbose level")
    ("input-path,I", po::value<std::vector<std::string>>()->composing(), "input path")
    ("trace,T", po::value<std::vector<Trace_id>>()->composing(),
     "trace options\n  graphics\n  vrml_parsing\n  sim\n  event\n  ifs\n  polyhedron\n  cgm\n");
  // The rendering group is nested inside the configuration group, so it is part of every set that
  // includes the configuration group.
  m_config_opts.add(m_conf_opts);

  m_hidden_opts.add_options()
    ("input-file", po::value<std::vector<std::string>>(), "input file");

  m_visible_opts.add(m_generic_opts).add(m_config_opts).add(m_bench_opts);
  m_cmd_line_opts.add(m_visible_opts).add(m_hidden_opts);
  m_config_file_opts.add(m_config_opts).add(m_bench_opts);
  m_environment_opts.add(m_config_opts).add(m_bench_opts);

  // A count of -1 sends every positional word to `input-file`, with no limit.
  m_positional_opts.add("input-file", -1);
}

Option_parser::~Option_parser() = default;

const po::options_description& Option_parser::get_visible_opts() const { return m_visible_opts; }

void Option_parser::operator()(int argc, char** argv)
{
  po::parsed_options command_line =
    po::command_line_parser(argc, argv).options(m_cmd_line_opts).positional(m_positional_opts).run();
  po::store(command_line, m_variable_map);
  // Only the long names of registered options are recorded for `is_on_command_line`.
  for (const po::option& option : command_line.options)
    if (!option.unregistered) m_command_line_names.insert(option.string_key);
  // The names are captured before the file is stored, so they reflect the command line alone.
  const std::set<std::string> on_command_line = given_names(m_variable_map);

  std::ifstream file(".vesk.cfg");
  if (file) {
    po::parsed_options config_file = po::parse_config_file(file, m_config_file_opts);
    // Boost's store keeps a value that is already set, so a value from the command line wins over
    // the same option in the file.
    po::store(config_file, m_variable_map);
  }
  resolve_second_names(m_variable_map, on_command_line);
  // `notify` runs after both sources, so the bound `m_quite` and `m_verbose_level` see the final
  // values.
  po::notify(m_variable_map);

  apply(m_variable_map);

  if (m_variable_map.count("trace")) {
    for (const Trace_id& trace : m_variable_map["trace"].as<std::vector<Trace_id>>())
      Trace::get_instance()->enable(1u << trace.m_id);
  }
}

void Option_parser::configure(Scene_graph* sg)
{
  if (!sg) return;
  Conf_option_parser::configure(m_variable_map, sg->get_configuration());
}

void validate(boost::any& value, const std::vector<std::string>& values, Option_parser::Trace_id*, int)
{
  // Rejects a second value for the same slot.
  po::validators::check_first_occurrence(value);
  const std::string& name = po::validators::get_single_string(values);
  // Names are compared exactly, in table order, and the index of the match becomes the id.
  for (unsigned int id = 0; id < Option_parser::number_trace_opts(); ++id) {
    if (name == Option_parser::s_trace_opts[id]) {
      value = Option_parser::Trace_id{id};
      return;
    }
  }
  throw Invalid_value();
}

} // namespace VESK
