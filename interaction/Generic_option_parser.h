#ifndef VESK_INTERACTION_GENERIC_OPTION_PARSER_H
#define VESK_INTERACTION_GENERIC_OPTION_PARSER_H

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/variables_map.hpp>

namespace VESK {

/*! @brief The generic options: `help`, `version`, `author` and `license`.
 *
 * Command-line switches; the first one present prints its text and ends the
 * parse with a `Generic_option_exception` (the programs then end with
 * status 0).
 */
class Generic_option_parser {
public:
  //! Thrown once a generic option has printed its text.
  class Generic_option_exception {
  public:
    explicit Generic_option_exception(int code) : m_code(code) {}
    //! 1 help, 3 version, 0 author, 2 license.
    int get_code() const { return m_code; }

  private:
    int m_code;
  };

  Generic_option_parser();
  virtual ~Generic_option_parser();

  //! The options that help prints.
  virtual const boost::program_options::options_description& get_visible_opts() const = 0;

protected:
  /*! @brief Acts on the first generic option present in @p variable_map, in
   *  the order help, version, author, license.
   *
   * Prints its text on standard output and throws its
   * `Generic_option_exception`; does nothing when none is present.
   */
  void apply(const boost::program_options::variables_map& variable_map) const;

  //! The group "VESK generic options".
  boost::program_options::options_description m_generic_opts;
};

} // namespace VESK

#endif
