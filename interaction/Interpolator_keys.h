#ifndef VESK_INTERACTION_INTERPOLATOR_KEYS_H
#define VESK_INTERACTION_INTERPOLATOR_KEYS_H

#include "nodes/Array.h"

#include <string>
#include <vector>

namespace VESK {

/*! @brief The keys of an interpolator and the search for the pair of keys a
 *  fraction lies between.
 *
 * The search starts from the segment found last, so a sequence of rising
 * (or falling) fractions costs one step per call. An interpolator with
 * fewer key values than keys uses only as many keys as it has values.
 */
class Interpolator_keys {
public:
  //! Where a fraction lies among the keys.
  struct Segment {
    unsigned index;  //!< the key at or below the fraction, or the end key it is beyond
    float t;         //!< 0 at key `index`, 1 at key `index + 1`
    bool between;    //!< whether key `index + 1` exists and bounds the fraction
  };

  Interpolator_keys() : m_last(0) {}

  /*! Reads the whitespace-separated floats of \p text as the keys; text that
   *  does not read as numbers is reported on one line (\p where names the
   *  reader) and the keys are kept. */
  void read(const char* where, const std::string& text);

  /*! Reads the numbers of attribute \p name into \p values; reports on one
   *  line and returns false when one is not a number or not a finite float. */
  static bool read_values(const char* where, const std::string& name, const std::string& text,
                          std::vector<double>& values);

  /*! Reports on one line that there are fewer key values than keys, when
   *  \p num_values is below the number of keys. */
  void check_values(const char* where, unsigned num_values) const;

  /*! Finds where \p fraction lies among the first n keys, n the smaller of
   *  the key count and \p num_values. A fraction at or beyond an end key
   *  (or a single key) gives that key, not between two; equal adjacent keys
   *  give t = 0.
   *  \return false when there are no keys or no values */
  bool locate(float fraction, unsigned num_values, Segment& segment);

  unsigned size() const { return m_keys.size(); }
  float operator[](unsigned i) const { return m_keys[i]; }

private:
  Array<float> m_keys;
  unsigned m_last;  //!< the index of the segment found last
};

} // namespace VESK

#endif
