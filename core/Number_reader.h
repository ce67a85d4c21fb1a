#ifndef VESK_NUMBER_READER_H
#define VESK_NUMBER_READER_H

#include <string>

namespace VESK {

/*! @brief Reads the numbers of an attribute text one token at a time.
 *
 *  Tokens are the maximal runs of characters other than comma, blank, tab,
 *  line feed and carriage return (those `get_num_tokens` counts). Each
 *  number is converted once, straight from the text, without a copy of its
 *  token: readers of long lists (coordinates, index lists) store the values
 *  into their own arrays as they come.
 *
 *  A number is written as the scene scanner reads it: an optional sign, then
 *  digits with an optional fraction ("." and digits, possibly none) or "."
 *  and at least one digit, then an optional exponent (e or E, optional sign,
 *  digits); or 0x or 0X followed by hexadecimal digits. It is rounded once,
 *  from all its digits, as `strtod` rounds it (`strtof` for a float): to
 *  the nearest value, ties to even, hexadecimal constants beyond 2^53
 *  included; a value beyond the range becomes an infinity. An integer is a
 *  number without fraction or exponent.
 *
 *  The text is not copied: it is expected to outlive the reader, unchanged.
 */
class Number_reader {
public:
  //! What a call found.
  enum Result {
    END,           //!< no token is left
    READ,          //!< the token was read into the value
    NOT_A_NUMBER   //!< the token is not of the kind asked for (see `token`)
  };

  //! Reads \p text from its start.
  explicit Number_reader(const std::string& text);
  //! A temporary text would be gone before it is read.
  explicit Number_reader(std::string&&) = delete;

  //! The next token as a number into \p value (unchanged unless `READ`).
  Result next_number(double& value);
  /*! As above, rounded once to float, as `strtof` rounds it (not through a
   *  double, whose rounding could move a value onto a tie between floats). */
  Result next_number(float& value);
  /*! The next token as an integer within the range of long into \p value
   *  (unchanged unless `READ`); a token beyond that range is `NOT_A_NUMBER`. */
  Result next_integer(long& value);

  //! The token the last call took (empty before the first and at the end).
  std::string token() const;

private:
  //! Moves to the next token; \return false when none is left.
  bool next_token();
  //! `next_number` for double or float.
  template <typename T>
  Result next_real(T& value);

  const char* m_next;        // where the next token is looked for
  const char* m_end;         // the end of the text
  const char* m_token;       // the token last taken
  const char* m_token_end;
};

} // namespace VESK

#endif
