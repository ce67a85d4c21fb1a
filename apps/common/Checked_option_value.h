#ifndef VESK_APPS_COMMON_CHECKED_OPTION_VALUE_H
#define VESK_APPS_COMMON_CHECKED_OPTION_VALUE_H

#include <boost/any.hpp>
#include <boost/program_options/errors.hpp>
#include <boost/program_options/value_semantic.hpp>

#include <string>
#include <vector>

namespace VESK {

/*! @brief An option value of type T that the option library parses as usual
 *  and then hands to a check: a value the check refuses is an invalid option
 *  value, reported by the library with the option's name as the user wrote
 *  it (on the command line or in the configuration file).
 */
template <typename T>
class Checked_option_value : public boost::program_options::typed_value<T> {
public:
  //! Whether the value parsed from @p text is accepted.
  using Check = bool (*)(const std::string& text, const T& value);

  //! @p store receives the value, as with `boost::program_options::value`.
  Checked_option_value(T* store, Check check)
    : boost::program_options::typed_value<T>(store), m_check(check) {}

  //! Parses as the library does, then applies the check.
  void xparse(boost::any& value_store, const std::vector<std::string>& new_tokens) const override;

private:
  Check m_check;
};

template <typename T>
void Checked_option_value<T>::xparse(boost::any& value_store,
                                     const std::vector<std::string>& new_tokens) const
{
  boost::any parsed;
  boost::program_options::typed_value<T>::xparse(parsed, new_tokens);
  const std::string text = new_tokens.empty() ? std::string() : new_tokens.front();
  if (!m_check(text, boost::any_cast<const T&>(parsed)))
    throw boost::program_options::invalid_option_value(text);
  value_store = parsed;
}

} // namespace VESK

#endif
