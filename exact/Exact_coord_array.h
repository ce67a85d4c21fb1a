#ifndef VESK_EXACT_COORD_ARRAY_H
#define VESK_EXACT_COORD_ARRAY_H

#include "exact/Exact_kernel_fwd.h"
#include "nodes/Coord_array.h"

#include <cstddef>
#include <string>
#include <vector>

namespace VESK {

class Container_proto;
class Element;
class Scene_graph;

/*! @brief A coordinate array (tag "ExactCoordinate") that holds, beside its
 *  float points, exact rational points. The exact-geometry nodes use the
 *  exact points when their coordinate input is of this class.
 *
 * Scene-file attributes, besides "point":
 * - "fltPoint": numbers, three per point, each read as a float and
 *   truncated toward zero to thousandths exactly (0.7 becomes 699/1000,
 *   since the float 0.7 lies just below it);
 * - "ratPoint": rationals, three per point, each an integer, n/d, or a
 *   decimal with an optional exponent. Written bare, "n/d" does not scan,
 *   so the text may be quoted (`ratPoint "1/3 0 0"`, or `ratPoint ["1/3 0
 *   0" "1 1 1"]`); the quotes are dropped.
 * A token that cannot be read stops the reading with one line on std::cerr
 * naming it; the whole points before it remain.
 *
 * Float points are derived from the exact ones (through double, then float)
 * when the node has exact points and no float point. When a node holds both
 * and their counts differ, that is reported and the longer list is cut to
 * the shorter.
 *
 * Accessors for readers: `get_exact_points()` (the exact points, in order)
 * and, from `Coord_array`, `size()`, `operator[]` and `get_vector()` (the
 * float points, in order). Engines that write the exact points call
 * `derive_float_points()` afterwards, so that the two lists agree.
 */
class Exact_coord_array : public Coord_array {
public:
  static const char* s_tag;
  static Container_proto* s_prototype;

  explicit Exact_coord_array(bool proto = false);
  //! Destroys the exact points, then the float ones.
  ~Exact_coord_array() override;
  //! A new empty exact array.
  Container* clone() override;
  //! A new prototype instance, for the factory.
  static Exact_coord_array* prototype();

  //! An empty table whose parent is the coordinate array's.
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads "point", then "fltPoint" and "ratPoint" in the order they stand
   *  (a later one replaces the exact points of an earlier one), then
   *  derives the float points when there are none, or reconciles the two
   *  counts. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /// \name Exact points
  /// @{
  //! The exact points, in order (possibly empty).
  std::vector<Exact_point>& get_exact_points() { return m_exact_points; }
  const std::vector<Exact_point>& get_exact_points() const { return m_exact_points; }
  std::size_t get_num_exact_points() const;
  //! Drops the exact points; the float points stay.
  void clear_exact_points();
  /*! Makes the float points the exact ones converted (each coordinate
   *  through double, then float), as many as there are exact points.
   *  \return false, after one line on std::cerr, when the float array
   *  cannot hold them; it is then left empty */
  bool derive_float_points();
  /// @}

  /// \name Readers of the exact attributes (exposed for tests and tools)
  /// @{
  /*! Replaces the exact points by the "fltPoint" numbers of \p text.
   *  \return whether every token was read */
  bool read_float_points(const std::string& text);
  /*! Replaces the exact points by the "ratPoint" rationals of \p text.
   *  \return whether every token was read */
  bool read_rational_points(const std::string& text);
  /// @}

private:
  /*! Replaces the exact points by the triples that \p read makes of the
   *  tokens of \p text (it returns what is wrong with a token, or nothing);
   *  the tokens after the last whole triple are checked when \p check_tail
   *  is set. \return whether every checked token was read */
  template <class Reader>
  bool read_points(const std::string& text, const char* attribute, bool check_tail, Reader read);

  std::vector<Exact_point> m_exact_points;
};

} // namespace VESK

#endif
