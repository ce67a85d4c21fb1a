#ifndef VESK_COORD_MINKOWSKI_H
#define VESK_COORD_MINKOWSKI_H

#include "nodes/Coord_engine.h"

namespace VESK {

class Container_proto;
class Coord_array;
class Element;
class Field_info;
class Scene_graph;

/*! @brief Coordinate engine (tag "CoordinateMinkowski") that forms all
 *  pairwise sums of two coordinate sets: output point i * t + j is the
 *  first operand's point i plus the second's point j, t being the second's
 *  size. Their convex hull is the Minkowski sum of the operands' hulls.
 *
 * The operands are shared, not owned. No hull is taken and duplicate sums
 * stay. The exact engine derives from this one and falls back to it.
 */
class Coord_minkowski : public Coord_engine {
public:
  enum Field_id { ENABLED = 0, EXECUTE, CHANGED, COORD1, COORD2, COORD_CHANGED };

  static const char* s_tag;
  static Container_proto* s_prototype;

  explicit Coord_minkowski(bool proto = false);
  ~Coord_minkowski() override;
  Container* clone() override;

  //! The fields, without parent table.
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads "enabled" and the nodes "coord1" and "coord2" (no operand unless
   *  it is a coordinate array). Calls no base reader and does not execute. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /*! Unless disabled or missing an operand, sets the output to the pairwise
   *  sums in single precision and announces it through "coord_changed" and
   *  "changed"; an empty operand gives an empty output, still announced. A
   *  count the output array cannot hold is refused with one line on
   *  std::cerr. \p info may be null (a direct call). */
  void execute(Field_info* info = nullptr);

  //! The operands (not owned), or null. Setting one does not execute.
  Coord_array* get_coord1() const { return m_coord1; }
  Coord_array* get_coord2() const { return m_coord2; }
  void set_coord1(Coord_array* coord) { m_coord1 = coord; }
  void set_coord2(Coord_array* coord) { m_coord2 = coord; }

protected:
  Coord_array* m_coord1;  // not owned: the scene graph's
  Coord_array* m_coord2;  // not owned: the scene graph's
};

} // namespace VESK

#endif
