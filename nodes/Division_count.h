#ifndef VESK_DIVISION_COUNT_H
#define VESK_DIVISION_COUNT_H

#include <limits>

namespace VESK {

/*! @brief How a node takes one division count of its surface (its slices or
 *  its stacks) from the value a scene or a route gave.
 *
 * A count within the surface's range is taken as given. Above it, the count
 * is capped at the most, or the surface is not drawn; below the least, the
 * surface is not drawn. Whatever is not taken as given is said in one line
 * on std::cerr naming the node's function, the field and the value given,
 * once for each value given in a row, however often the node is drawn.
 */
class Division_count {
public:
  //! What a count above the most does.
  enum Beyond { CAP, REFUSE };

  /*! @p who names the node's function ("Sphere::draw"), @p field the field
   *  ("slices"), @p shape what a refused count leaves undrawn ("sphere",
   *  "side"). The texts are kept, not copied. */
  Division_count(const char* who, const char* field, const char* shape);

  /*! @brief The count to make the surface with, from the count @p given.
   *  \return @p given from @p least to @p most; @p most above when @p beyond
   *  is CAP; 0 (nothing to draw) below @p least, and above when @p beyond
   *  is REFUSE
   *  \pre 0 < @p least <= @p most
   */
  long long take(long long given, long long least,
                 long long most = std::numeric_limits<long long>::max(), Beyond beyond = CAP);

private:
  const char* m_who;
  const char* m_field;
  const char* m_shape;
  //! Whether the last count given was reported, and which it was.
  bool m_reported;
  long long m_reported_given;
};

} // namespace VESK

#endif
