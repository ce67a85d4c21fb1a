/*
 * Reads exact rational points for a coordinate array from scene-file text and keeps them beside
 * the float points of the base `Coord_array`. `set_attributes` lets the base class read first,
 * then hands each "fltPoint" or "ratPoint" text to `read_points`. `read_points` splits the text
 * into tokens, turns each token into a `CGAL::Gmpq` with that attribute's reader, and makes one
 * exact point of every three. Afterwards the float and exact lists are brought to one count.
 */
#include "exact/Exact_coord_array.h"

#include "core/Attribute_text.h"
#include "core/Container_factory.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "exact/Exact_conversion.h"
#include "exact/Exact_kernel.h"

#include <gmpxx.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <new>
#include <string>

namespace VESK {

const char* Exact_coord_array::s_tag = "ExactCoordinate";
Container_proto* Exact_coord_array::s_prototype = nullptr;

namespace {

const char* const s_reader = "Exact_coord_array::set_attributes(): ";

//! The largest decimal exponent a rational may be written with.
const long s_max_exponent = 1000;

//! Splits \p text at blanks, commas and double quotes (the quotes of a string value).
std::vector<std::string> tokens_of(const std::string& text)
{
  std::vector<std::string> tokens;
  std::string token;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '"') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    }
    else token += c;
  }
  // The last token has no separator after it, so it is pushed here; a text of separators only
  // gives no token.
  if (!token.empty()) tokens.push_back(token);
  return tokens;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

//! The length of the run of digits of \p s from \p i.
std::size_t digits_from(const std::string& s, std::size_t i)
{
  std::size_t n = 0;
  while (i + n < s.size() && is_digit(s[i + n])) ++n;
  return n;
}

/*! Reads \p token as a rational: an integer, n/d, or a decimal with an
 *  optional exponent. \return an empty string on success, else what was
 *  wrong with it */
std::string read_rational(const std::string& token, CGAL::Gmpq& value)
{
  std::size_t i = 0;
  bool negative = false;
  // A sign is taken only at the front of the whole token, so it applies to n/d as a whole: "-1/3"
  // reads as -1/3, while "1/-3" finds no denominator digits and is refused.
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  const std::size_t int_digits = digits_from(token, i);
  const std::string int_part = token.substr(i, int_digits);
  i += int_digits;

  mpz_class numerator, denominator(1);
  if (i < token.size() && token[i] == '/') {
    ++i;
    const std::size_t den_digits = digits_from(token, i);
    // Both parts need digits and the denominator must end the token, so "/3", "1/" and "1/3x" are
    // all refused.
    if (int_digits == 0 || den_digits == 0 || i + den_digits != token.size())
      return "not a rational";
    denominator.set_str(token.substr(i, den_digits), 10);
    if (denominator == 0) return "zero denominator";
    numerator.set_str(int_part, 10);
  }
  else {
    std::string frac_part;
    if (i < token.size() && token[i] == '.') {
      ++i;
      const std::size_t frac_digits = digits_from(token, i);
      frac_part = token.substr(i, frac_digits);
      i += frac_digits;
    }
    if (int_digits == 0 && frac_part.empty()) return "not a rational";
    long exponent = 0;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
      ++i;
      bool negative_exponent = false;
      if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        negative_exponent = token[i++] == '-';
      const std::size_t exp_digits = digits_from(token, i);
      if (exp_digits == 0 || i + exp_digits != token.size()) return "not a rational";
      // Compared digit by digit, so that no size of exponent overflows.
      std::size_t first = i;
      while (first + 1 < i + exp_digits && token[first] == '0') ++first;
      const std::string magnitude = token.substr(first, i + exp_digits - first);
      // With leading zeros gone ("e0005" gives "5"), any magnitude of more than four digits lies
      // above 1000 and is refused by its length alone, before std::stol sees it.
      if (magnitude.size() > 4 || std::stol(magnitude) > s_max_exponent)
        return "exponent out of range";
      exponent = std::stol(magnitude);
      if (negative_exponent) exponent = -exponent;
      i += exp_digits;
    }
    if (i != token.size()) return "not a rational";
    // The digits on both sides of the point form one integer, and the exponent drops by the count
    // of fraction digits: "-1.25e1" gives 125 with exponent 1 - 2 = -1, so 125/10, which the sign
    // and canonicalize make -25/2.
    numerator.set_str(int_part + frac_part, 10);
    exponent -= static_cast<long>(frac_part.size());
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(exponent)));
    if (exponent >= 0) numerator *= power;
    else denominator = power;
  }
  if (negative) numerator = -numerator;
  mpq_class q(numerator, denominator);
  // An mpq_class built from two integers is not reduced by itself; this brings it to lowest terms
  // with a positive denominator.
  q.canonicalize();
  value = CGAL::Gmpq(q.get_mpq_t());
  return std::string();
}

/*! Reads \p token as a float (finite, the whole token) and truncates it
 *  toward zero to thousandths, exactly. \return whether it was read */
bool read_thousandths(const std::string& token, CGAL::Gmpq& value)
{
  char* end = nullptr;
  errno = 0;
  // strtof also accepts "inf", "nan" and values beyond float range (which come back infinite); the
  // finiteness test refuses these, and the end test refuses text left after the number.
  const float f = std::strtof(token.c_str(), &end);
  if (end == token.c_str() || *end != '\0' || !has_exact_value(f)) return false;
  mpq_class scaled(exact_value(f).mpq());  // the float's exact value
  scaled *= 1000;
  mpz_class whole;
  // mpz_tdiv_q truncates toward zero, so the float of "-0.7", just above -0.7, gives -699
  // thousandths, not -700.
  mpz_tdiv_q(whole.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
  mpq_class q(whole, 1000);
  q.canonicalize();
  value = CGAL::Gmpq(q.get_mpq_t());
  return true;
}

} // namespace

Exact_coord_array::Exact_coord_array(bool proto) : Coord_array(proto) {}

Exact_coord_array::~Exact_coord_array() = default;

Container* Exact_coord_array::clone() { return new Exact_coord_array(false); }

Exact_coord_array* Exact_coord_array::prototype() { return new Exact_coord_array(true); }

void Exact_coord_array::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Coord_array::get_prototype());
}

void Exact_coord_array::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Exact_coord_array::get_prototype()
{
  if (!s_prototype) Exact_coord_array::init_prototype();
  return s_prototype;
}

void Exact_coord_array::set_attributes(Element* elem, Scene_graph* sg)
{
  // Runs first so that size() below counts the float points the base class read.
  Coord_array::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    if (name == "fltPoint") read_float_points(elem->get_value(ai));
    else if (name == "ratPoint") read_rational_points(elem->get_value(ai));
    else continue;
    // Only the two exact attributes are marked for deletion; any other string attribute stays in
    // the element. A text that fails to read is still marked, and the whole points read before its
    // bad token are kept.
    elem->mark_delete(ai);
  }
  elem->delete_marked();

  const std::size_t exact = m_exact_points.size();
  if (exact == 0) return;
  if (size() == 0) {
    derive_float_points();
    return;
  }
  // Both lists are cut to the shorter: 4 float points and 6 exact points keep 4 of each.
  if (size() != exact) {
    const std::size_t kept = size() < exact ? size() : exact;
    std::cerr << s_reader << size() << " points but " << exact << " exact points; the first "
              << kept << " are kept" << std::endl;
    m_exact_points.resize(kept);
    resize(static_cast<unsigned>(kept));
  }
}

const char* Exact_coord_array::get_tag() const { return s_tag; }

std::size_t Exact_coord_array::get_num_exact_points() const { return m_exact_points.size(); }

void Exact_coord_array::clear_exact_points() { m_exact_points.clear(); }

bool Exact_coord_array::derive_float_points()
{
  const std::size_t count = m_exact_points.size();
  try {
    // A count beyond what the unsigned size of the float array can index takes the same path as a
    // failed allocation.
    if (count > std::numeric_limits<unsigned>::max()) throw std::bad_alloc();
    resize(static_cast<unsigned>(count));
  }
  catch (const std::bad_alloc&) {
    std::cerr << "Exact_coord_array::derive_float_points(): cannot allocate the points ("
              << count << ")" << std::endl;
    // The float array is emptied on failure; the exact points are kept.
    resize(0);
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Each coordinate goes through CGAL::to_double and then a cast to float, so a rational such as
    // 1/3 is only approximated.
    const Exact_point& p = m_exact_points[i];
    (*this)[static_cast<unsigned>(i)].set(static_cast<float>(CGAL::to_double(p.x())),
                                          static_cast<float>(CGAL::to_double(p.y())),
                                          static_cast<float>(CGAL::to_double(p.z())));
  }
  return true;
}

bool Exact_coord_array::read_float_points(const std::string& text)
{
  return read_points(text, "fltPoint", false, [](const std::string& token, CGAL::Gmpq& value) {
    return read_thousandths(token, value) ? std::string() : std::string("not a number");
  });
}

bool Exact_coord_array::read_rational_points(const std::string& text)
{ return read_points(text, "ratPoint", true, read_rational); }

template <class Reader>
bool Exact_coord_array::read_points(const std::string& text, const char* attribute,
                                    bool check_tail, Reader read)
{
  const std::vector<std::string> tokens = tokens_of(text);
  // With 7 tokens, "fltPoint" reads 6 and "ratPoint" reads all 7, so only the latter can fail on
  // the seventh; both make 2 points, since a point is added only at every third token.
  const std::size_t checked = check_tail ? tokens.size() : tokens.size() / 3 * 3;
  // Clearing first makes a later attribute replace the points of an earlier one instead of adding
  // to them.
  m_exact_points.clear();
  m_exact_points.reserve(tokens.size() / 3);
  CGAL::Gmpq xyz[3];
  for (std::size_t t = 0; t < checked; ++t) {
    const std::string problem = read(tokens[t], xyz[t % 3]);
    if (!problem.empty()) {
      std::cerr << s_reader << problem << " in " << attribute << " ("
                << message_text(tokens[t]) << ")"
                << std::endl;
      // Points completed before the bad token stay in the list.
      return false;
    }
    if (t % 3 == 2) m_exact_points.emplace_back(xyz[0], xyz[1], xyz[2]);
  }
  return true;
}

} // namespace VESK

namespace VESK {

//! Registers a prototype of the class with the factory during static initialisation.
class Reg_Exact_coord_array {
public:
  Reg_Exact_coord_array() { Container_factory::get_instance()->doregister(Exact_coord_array::prototype()); }
  virtual ~Reg_Exact_coord_array() = default;
};

static Reg_Exact_coord_array instance_Exact_coord_array;

} // namespace VESK
