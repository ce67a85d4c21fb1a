/*
 * Declares the four generic switches and, once the command line is parsed, prints the text of the
 * first one present and throws its exception.
 */
#include "interaction/Generic_option_parser.h"

#include <iostream>

namespace po = boost::program_options;

namespace VESK {

// 80 is the line width that the help text is wrapped to.
Generic_option_parser::Generic_option_parser()
  : m_generic_opts("VESK generic options", 80)
{
  m_generic_opts.add_options()
    ("author", "print author name(s)")
    ("help", "print help message")
    ("license", "print license")
    ("version", "print version string");
}

Generic_option_parser::~Generic_option_parser() = default;

void Generic_option_parser::apply(const po::variables_map& variable_map) const
{
  // The checks run in this order and each one throws, so when several switches are given only the
  // first one found prints.
  if (variable_map.count("help")) {
    std::cout << get_visible_opts() << std::endl;
    throw Generic_option_exception(1);
  }
  if (variable_map.count("version")) {
    std::cout << "1_00" << std::endl;
    throw Generic_option_exception(3);
  }
  if (variable_map.count("author")) {
    std::cout << "The VESK developers" << std::endl;
    throw Generic_option_exception(0);
  }
  if (variable_map.count("license")) {
    std::cout << "VESK may be used under the terms of the license that comes with it" << std::endl;
    throw Generic_option_exception(2);
  }
}

} // namespace VESK
