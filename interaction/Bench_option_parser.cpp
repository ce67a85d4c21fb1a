/*
 * Declares the bench command-line options and their defaults, kept as static constants; each
 * option is bound to a member, which it writes once a parse is notified.
 */
#include "interaction/Bench_option_parser.h"

namespace po = boost::program_options;

namespace VESK {

const bool Bench_option_parser::s_def_header = true;
const unsigned int Bench_option_parser::s_def_name_length = 32;
const unsigned int Bench_option_parser::s_def_samples = 10;
const unsigned int Bench_option_parser::s_def_seconds = 1;
const unsigned int Bench_option_parser::s_def_iterations = 1;

Bench_option_parser::Bench_option_parser()
  : m_bench_opts("VESK bench options", 80),
    m_header(s_def_header),
    m_name_length(s_def_name_length),
    m_samples(s_def_samples),
    m_seconds(s_def_seconds),
    m_iterations(s_def_iterations)
{
  // Each option has a long name and a one-letter short one; its default lets help show it and
  // fills the map when the option is not given.
  m_bench_opts.add_options()
    ("header,p", po::value<bool>(&m_header)->default_value(s_def_header), "print header")
    ("name-length,n", po::value<unsigned int>(&m_name_length)->default_value(s_def_name_length),
     "name-field length")
    ("samples,s", po::value<unsigned int>(&m_samples)->default_value(s_def_samples),
     "number of samples")
    ("seconds,t", po::value<unsigned int>(&m_seconds)->default_value(s_def_seconds),
     "number of seconds")
    ("iterations,i", po::value<unsigned int>(&m_iterations)->default_value(s_def_iterations),
     "number of iterations");
}

Bench_option_parser::~Bench_option_parser() = default;

} // namespace VESK
