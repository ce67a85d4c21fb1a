#ifndef VESK_NEF_GAUSSIAN_MAP_GEO_H
#define VESK_NEF_GAUSSIAN_MAP_GEO_H

#include "core/Vector3f.h"
#include "nodes/Mesh_set.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace VESK {

class Container_proto;
class Draw_action;
class Element;
class Field_info;
class Isect_action;
class Scene_graph;
class Sphere;

/*! @brief The scene file's veskNefGaussianMap: a convex polyhedron with its
 *  Gaussian map on the unit sphere, drawn primal or dual.
 *
 * Without "geometries" the node builds an exact polyhedron from its float
 * coordinates and coordinate index list (each float taken as the rational
 * of exactly its value) and the map of that polyhedron (construction mode);
 * the polyhedron must be closed, valid and strictly convex, otherwise one
 * line on std::cerr says why and the node stays empty. With "geometries"
 * it holds the Minkowski sum of its first two children (Minkowski mode): the
 * overlay of their maps, simplified, and the polyhedron of the result; with
 * fewer than two children it is empty and says so once.
 *
 * The dual view is a translucent (or opaque) unit sphere with the map's
 * arcs as great-circle strips stepped by deltaAngle, optionally haloed;
 * one arc can be highlighted by index. The map and the polyhedra are owned
 * and kept out of this header.
 */
class Nef_gaussian_map_geo : public Mesh_set {
public:
  enum Field_id {
    DRAW_DUAL = 18, DRAW_DUAL_SPHERE, DRAW_DUAL_OPAQUE, DRAW_DUAL_HALOED,
    TRUE_DRAW_PRIMAL = 25, TRUE_DRAW_DUAL,
    INCREASE_VERTEX_INDEX, INCREASE_EDGE_INDEX, INCREASE_FACET_INDEX
  };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const bool s_def_draw_dual;
  static const bool s_def_draw_dual_sphere;
  static const bool s_def_draw_dual_opaque;
  static const bool s_def_draw_dual_haloed;
  static const float s_def_dual_line_width;
  static const Vector3f s_def_dual_line_color;
  static const Vector3f s_def_dual_sphere_color;
  //! Radians between the points of an arc.
  static const float s_def_delta_angle;
  //! The smallest deltaAngle accepted.
  static const float s_min_delta_angle;
  static const bool s_def_draw_marked_vertex;
  static const bool s_def_draw_marked_edge;
  static const bool s_def_draw_marked_facet;
  static const Vector3f s_def_marked_vertex_color;
  static const Vector3f s_def_marked_edge_color;
  static const Vector3f s_def_marked_facet_color;

  explicit Nef_gaussian_map_geo(bool proto = false);
  //! Deletes the map, the polyhedron and the unit sphere; the children are not owned.
  ~Nef_gaussian_map_geo() override;
  //! A new empty node; nothing is copied.
  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! The mesh's attributes, then the drawing options, the marked features
   *  and "geometries" (which selects Minkowski mode even when empty; other
   *  children than Nef Gaussian maps are skipped). A deltaAngle that is not
   *  a finite number of at least `s_min_delta_angle` is reported and the
   *  value kept. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /// \name Drawing, picking and bound
  /// @{
  //! The dual when drawDual is set, else the primal.
  void draw_geometry(Draw_action* action) override;
  //! One flat polygon per facet of the polyhedron, with its unit normal.
  void draw_primal(Draw_action* action);
  //! The translucent sphere and the arcs (or the opaque view).
  void draw_dual(Draw_action* action);
  //! The sphere once, pushed back by a polygon offset, and the arcs on it.
  void draw_dual_opaque(Draw_action* action);
  //! Each sedge pair of the map as a great-circle line strip.
  void draw_dual_edges();
  //! Cleans a dirty node, then the facets as polygons without normals.
  void isect(Isect_action* action) override;
  /*! While the bound is dirty: cleans a dirty node, then the smallest
   *  sphere around the polyhedron's vertices, in either view and even when
   *  the file preset a bound. \return whether the bound was dirty */
  bool calculate_sphere_bound() override;
  /// @}

  /// \name Lazy rebuild
  /// @{
  /*! Rebuilds the sum of the children (cleaning them first) or the map of
   *  the polyhedron (rebuilt first when dirty), timed; marks the node clean. */
  void clean() override;
  /*! Builds the exact polyhedron and its facet planes from the coordinates
   *  and checks it; a polyhedron that fails is reported and emptied. */
  void clean_polyhedron();
  //! Empties the polyhedron and the map and marks both dirty.
  void clear() override;
  //! Always false, so that drawing always reaches `draw_geometry`.
  bool is_empty() override;
  /// @}

  /*! "Information for NAME:", cleans a dirty node, then "Construction took
   *  T seconds to compute", on std::cout. */
  void print_stat();

  /// \name Field callbacks
  /// @{
  //! draw primal = not draw dual; the bound changes; cascades the output now on.
  void draw_changed(Field_info* info = nullptr);
  //! Steps the marked index; at the count of the current map it becomes 0.
  void increase_vertex_index(Field_info* info = nullptr);
  void increase_edge_index(Field_info* info = nullptr);
  void increase_facet_index(Field_info* info = nullptr);
  /// @}

  /// \name Accessors
  /// @{
  bool is_draw_dual() const { return m_draw_dual; }
  bool is_draw_primal() const { return m_draw_primal; }
  bool is_minkowski_mode() const { return m_minkowski_mode; }
  //! The operands of a sum (not owned: the scene graph's).
  const std::vector<Nef_gaussian_map_geo*>& get_children() const { return m_children; }
  float get_delta_angle() const { return m_delta_angle; }
  int get_marked_vertex_index() const { return m_marked_vertex_index; }
  int get_marked_edge_index() const { return m_marked_edge_index; }
  int get_marked_facet_index() const { return m_marked_facet_index; }
  //! Processor seconds of the last construction or sum.
  float get_time() const { return m_time; }
  //! Counts of the map as it stands: sfaces (primal vertices), sedge pairs, svertices.
  std::size_t get_num_vertices() const;
  std::size_t get_num_edges() const;
  std::size_t get_num_facets() const;
  //! Counts of the polyhedron as it stands.
  std::size_t get_num_polyhedron_vertices() const;
  std::size_t get_num_polyhedron_facets() const;
  /// @}

  struct Holder;

private:
  //! The sum of the first two children; false (reported once) when there is none.
  bool add_children();
  //! Steps \p index, wrapping at \p count when there is a count.
  static void step(int& index, std::size_t count);

  std::unique_ptr<Holder> m_holder;  // owned: the builder, the polyhedron and the map
  bool m_dirty_polyhedron;
  float m_time;
  bool m_minkowski_mode;
  std::vector<Nef_gaussian_map_geo*> m_children;  // not owned: the scene graph's
  std::unique_ptr<Sphere> m_sphere;  // owned: the unit sphere of the dual view
  bool m_draw_dual;
  bool m_draw_primal;
  bool m_draw_dual_opaque;
  bool m_draw_dual_haloed;
  bool m_draw_dual_sphere;
  float m_dual_line_width;
  Vector3f m_dual_line_color;
  Vector3f m_dual_sphere_color;
  float m_delta_angle;
  bool m_draw_marked_vertex;
  bool m_draw_marked_edge;
  bool m_draw_marked_facet;
  Vector3f m_marked_vertex_color;
  Vector3f m_marked_edge_color;
  Vector3f m_marked_facet_color;
  int m_marked_vertex_index;
  int m_marked_edge_index;
  int m_marked_facet_index;
  bool m_increase_vertex_index;
  bool m_increase_edge_index;
  bool m_increase_facet_index;
  bool m_cleaning;            // guards against a sum that is its own operand
  bool m_bad_input_reported;  // the one message about missing operands was printed
};

} // namespace VESK

#endif
