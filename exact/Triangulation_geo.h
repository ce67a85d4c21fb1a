#ifndef VESK_TRIANGULATION_GEO_H
#define VESK_TRIANGULATION_GEO_H

#include "core/Vector3f.h"
#include "nodes/Geometry.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace VESK {

class Color_array;
class Container_proto;
class Coord_array;
class Cull_context;
class Draw_action;
class Element;
class Field_info;
class Isect_action;
class Scene_graph;

/*! @brief A geometry (tag "veskTriangulation") that inserts the points of
 *  its coordinate array, in array order, into a 3D triangulation decided
 *  by exact predicates on the floats' values, and draws the
 *  triangulation's finite edges as lines. The triangulation is the one
 *  that the rationals of exactly those values give; the floats go in as
 *  they are (a triangulation constructs no point), and a NaN or infinite
 *  coordinate is refused as the rational nodes refuse it.
 *
 * With a colour array each vertex takes the colour of its point's index
 * (of equal points, the last index); a point whose index has no colour is
 * white. With "drawHaloed" a depth-only pass eight times as wide is drawn
 * first, slightly behind, so that a line passing behind another shows a
 * gap. A triangulation never shows in the pick image.
 *
 * It rebuilds lazily: a new coordinate array only clears it; the next draw,
 * bound request or `print_stat` rebuilds it, timing the insertion. The
 * triangulation is owned and kept out of this header; the arrays are not
 * owned.
 */
class Triangulation_geo : public Geometry {
public:
  enum Field_id { COORD_ARRAY = 2, LINE_WIDTH = 4, DRAW_HALOED };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const float s_def_line_width;
  static const bool s_def_draw_haloed;

  explicit Triangulation_geo(bool proto = false);
  ~Triangulation_geo() override;
  //! A new node with the defaults; nothing is copied.
  Container* clone() override;

  //! "coord", "lineWidth" and "drawHaloed".
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! The geometry's attributes, then "lineWidth" (a float), "drawHaloed" (a
   *  boolean) and the nodes "coord" and "color"; a node of another type
   *  leaves the node without that array. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /// \name Drawing, picking and bound
  /// @{
  //! Cleans a dirty node, then draws its edges, with their halo when asked.
  void draw(Draw_action* action) override;
  //! The finite edges as lines, coloured per vertex when there are colours.
  void draw_geometry(Draw_action* action);
  //! Nothing: a triangulation is not picked.
  void isect(Isect_action* action) override;
  //! Nothing.
  void cull(Cull_context& cull_context);
  /*! While the bound is dirty: cleans a dirty node, then the smallest
   *  sphere around the finite vertices, also when the bound was preset.
   *  \return whether the bound was dirty */
  bool calculate_sphere_bound() override;
  bool has_color() override;
  /// @}

  /// \name Lazy rebuild
  /// @{
  //! Inserts the points afresh and gives the vertices their float points and colours.
  void clean();
  //! Empties the triangulation and marks the node dirty.
  void clear();
  //! Clears the node; change callback of "coord".
  void coord_changed(Field_info* info = nullptr);
  bool is_dirty() const { return m_dirty; }
  /// @}

  /*! Cleans a dirty node, then writes on std::cout the number of
   *  tetrahedra and the time the last rebuild took. */
  void print_stat();

  void set_coord_array(Coord_array* coord_array);
  Coord_array* get_coord_array() const { return m_coord_array; }
  //! Takes effect at the next rebuild.
  void set_color_array(Color_array* color_array) { m_color_array = color_array; }
  Color_array* get_color_array() const { return m_color_array; }
  float get_line_width() const { return m_line_width; }
  void set_line_width(float width) { m_line_width = width; }
  bool is_draw_haloed() const { return m_draw_haloed; }
  void set_draw_haloed(bool haloed) { m_draw_haloed = haloed; }

  /// \name The triangulation as it stands
  /// @{
  std::size_t get_num_vertices() const;
  std::size_t get_num_finite_edges() const;
  //! The finite edges' end points (in floats), in the order in which they are drawn.
  std::vector<std::pair<Vector3f, Vector3f>> get_finite_edges() const;
  std::size_t get_num_tetrahedra() const;
  /// @}
  //! Seconds the last `clean` took (processor time).
  float get_time() const { return m_time; }

private:
  struct Triangulation_holder;

  std::unique_ptr<Triangulation_holder> m_triangulation;  // owned
  Coord_array* m_coord_array;  // not owned: the scene graph's
  Color_array* m_color_array;  // not owned: the scene graph's
  float m_line_width;
  bool m_draw_haloed;
  bool m_dirty;
  float m_time;
};

} // namespace VESK

#endif
