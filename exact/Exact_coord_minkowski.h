#ifndef VESK_EXACT_COORD_MINKOWSKI_H
#define VESK_EXACT_COORD_MINKOWSKI_H

#include "nodes/Coord_minkowski.h"

#include <cstdint>

namespace VESK {

class Container_proto;
class Element;
class Field_info;
class Scene_graph;

/*! @brief The exact variant of the Minkowski coordinate engine (tag
 *  "ExactCoordinateMinkowski"): all pairwise sums of two exact point sets,
 *  computed exactly.
 *
 * Routing into "execute", "coord1" or "coord2" runs the float engine;
 * routing into "exactExecute", "exactCoord1" or "exactCoord2" (the same
 * members) runs the exact one, which falls back to the float engine when an
 * operand is not an exact array with exact points.
 *
 * The output is always an `Exact_coord_array`, made on the first run of
 * either engine and kept: its exact points are the exact sums (or none
 * after a float run), its float points the sums in floats.
 */
class Exact_coord_minkowski : public Coord_minkowski {
public:
  enum Field_id { EXACT_EXECUTE = COORD_CHANGED + 1, EXACT_COORD1, EXACT_COORD2 };

  static const char* s_tag;
  static Container_proto* s_prototype;

  explicit Exact_coord_minkowski(bool proto = false);
  ~Exact_coord_minkowski() override;
  Container* clone() override;
  //! A new prototype instance, for the factory.
  static Exact_coord_minkowski* prototype();

  //! The float engine's table as parent, plus the three exact fields.
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  //! The float engine's attributes ("enabled", "coord1", "coord2").
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /*! Writes "Exact_coord_minkowski::transform " and the enabled flag (1 or
   *  0) on a line of std::cout. Unless disabled: with two exact operands of
   *  a and b exact points, output point i * b + j is coord2's point j plus
   *  coord1's point i as a vector, exactly, and the float points follow;
   *  the output is then announced through "coord_changed" and "changed".
   *  Otherwise the float engine runs, and the output's exact points are
   *  dropped. \p info may be null (a direct call). */
  void execute(Field_info* info = nullptr);

protected:
  /*! The float engine's output preparation, making the output an
   *  `Exact_coord_array` and dropping its exact points, so that no reader
   *  takes old exact sums for the new float ones. */
  bool prepare_output(std::uint64_t count, const char* who) override;
};

} // namespace VESK

#endif
