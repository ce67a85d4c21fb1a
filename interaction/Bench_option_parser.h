#ifndef VESK_INTERACTION_BENCH_OPTION_PARSER_H
#define VESK_INTERACTION_BENCH_OPTION_PARSER_H

#include <boost/program_options/options_description.hpp>

namespace VESK {

/*! @brief The bench options; the programs read the members once the parse
 *  has notified them.
 */
class Bench_option_parser {
public:
  static const bool s_def_header;
  static const unsigned int s_def_name_length;
  static const unsigned int s_def_samples;
  static const unsigned int s_def_seconds;
  static const unsigned int s_def_iterations;

  Bench_option_parser();
  virtual ~Bench_option_parser();

  bool is_header() const { return m_header; }
  unsigned int get_name_length() const { return m_name_length; }
  unsigned int get_samples() const { return m_samples; }
  unsigned int get_seconds() const { return m_seconds; }
  unsigned int get_iterations() const { return m_iterations; }

protected:
  //! The group "VESK bench options".
  boost::program_options::options_description m_bench_opts;

  bool m_header;              //!< print a header line
  unsigned int m_name_length; //!< width of the name field
  unsigned int m_samples;
  unsigned int m_seconds;
  unsigned int m_iterations;
};

} // namespace VESK

#endif
