#ifndef VESK_PIECE_H
#define VESK_PIECE_H

#include "nodes/Array.h"
#include "nodes/Indexed_face_set.h"

namespace VESK {

class Container_proto;
class Element;
class Scene_graph;

/*! @brief A composition of unit cubes on a width x height x depth grid
 *  (tag "Piece"), shown as the closed surface between filled cells and
 *  empty cells or the outside.
 *
 * The composition lists the cells x fastest, then y, then z; an entry other
 * than 0 fills its cell (and is stored as 1), and cells beyond the end of a short composition are
 * empty. The coordinates are the (width+1)(height+1)(depth+1) lattice
 * corners, x fastest; each boundary face is a quad, counter-clockwise seen
 * from outside, written cell by cell in the order -z, +z, -y, +y, -x, +x.
 * The unit size is stored but does not scale the mesh. The dimensions and
 * composition are read from the scene file; changing them by code takes
 * effect after `clear`.
 */
class Piece : public Indexed_face_set {
public:
  enum Field_id { UNIT_SIZE = 20 };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const unsigned s_def_unit_size;
  static const unsigned s_def_width;
  static const unsigned s_def_height;
  static const unsigned s_def_depth;

  explicit Piece(bool proto = false);
  ~Piece() override;
  Container* clone() override;
  //! A new prototype instance, for the factory.
  static Piece* prototype() { return new Piece(true); }

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! The face set's attributes, then "size", "width", "height", "depth"
   *  and "composition". */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  //! Generates the lattice and the boundary quads (solid), then the face set's `clean`.
  void clean() override;

  /// \name Accessors
  /// @{
  unsigned get_unit_size() const { return m_unit_size; }
  unsigned get_width() const { return m_width; }
  void set_width(unsigned width) { m_width = width; }
  unsigned get_height() const { return m_height; }
  void set_height(unsigned height) { m_height = height; }
  unsigned get_depth() const { return m_depth; }
  void set_depth(unsigned depth) { m_depth = depth; }
  Array<unsigned>& get_composition() { return m_composition; }
  /// @}

private:
  //! Whether cell (\p x, \p y, \p z) of the grid is filled. \pre it is on the grid
  bool is_filled(unsigned x, unsigned y, unsigned z) const;

  unsigned m_unit_size;
  unsigned m_width;
  unsigned m_height;
  unsigned m_depth;
  Array<unsigned> m_composition;  // owned
};

} // namespace VESK

#endif
