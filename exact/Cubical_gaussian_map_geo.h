#ifndef VESK_CUBICAL_GAUSSIAN_MAP_GEO_H
#define VESK_CUBICAL_GAUSSIAN_MAP_GEO_H

#include "core/Vector3f.h"
#include "nodes/Array.h"
#include "nodes/Mesh_set.h"

#include <memory>
#include <vector>

namespace VESK {

class Cgm_geo_map;
struct Cgm_geo_draw_cache;
class Container_proto;
class Coord_array;
class Cylinder;
class Draw_action;
class Element;
class Field_info;
class Isect_action;
class Scene_graph;
class Sphere;

/*! @brief The scene file's veskCubicalGaussianMap: the cubical Gaussian map
 *  of a convex polyhedron, drawn primal, dual on the cube, or unfolded.
 *
 * Without "geometries" the node builds the map of its own coordinates and
 * coordinate index (construction mode); with it, the map of the Minkowski
 * sum of its first two children (Minkowski mode). The map is rebuilt in
 * `clean` when the node is dirty; a sum does not watch its operands: whoever
 * changes an operand marks the sum dirty too (route to "invalidate"). The
 * sum holds its own copy of the records, never the operands'.
 *
 * One primal vertex, edge and facet can be marked by index and stepped
 * through with the increase triggers. The exact map (`Cgm_geo_map`, in
 * Cgm_geo_map.h) is kept out of this header so that includers do not parse
 * the arrangement templates.
 */
class Cubical_gaussian_map_geo : public Mesh_set {
public:
  enum Field_id {
    DRAW_DUAL = 18, DRAW_DUAL_OPAQUE, DRAW_DUAL_HALOED, DRAW_DUAL_UNFOLDED, DRAW_DUAL_CUBE,
    DUAL_LINE_WIDTH,
    DUAL_LINE_COLOR1 = 25, DUAL_LINE_COLOR2,
    TRANSLATED = 28, ROTATED, TRUE_DRAW_PRIMAL, TRUE_DRAW_DUAL, TRUE_DRAW_DUAL_UNFOLDED, EXPORT,
    INCREASE_VERTEX_INDEX, INCREASE_EDGE_INDEX, INCREASE_FACET_INDEX
  };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const bool s_def_draw_dual;
  static const bool s_def_draw_dual_opaque;
  static const bool s_def_draw_dual_haloed;
  static const bool s_def_draw_dual_unfolded;
  static const bool s_def_draw_dual_cube;
  static const bool s_def_draw_marked_vertex;
  static const bool s_def_draw_marked_edge;
  static const bool s_def_draw_marked_facet;
  static const float s_def_dual_line_width;
  static const float s_def_dual_line_width_scale;
  static const Vector3f s_def_dual_line_color;
  static const Vector3f s_def_dual_cube_color;
  static const Vector3f s_def_marked_vertex_color;
  static const Vector3f s_def_marked_edge_color;
  static const Vector3f s_def_marked_facet_color;
  static const float s_def_vertex_radius_scale;
  static const float s_def_edge_radius_scale;

  explicit Cubical_gaussian_map_geo(bool proto = false);
  //! Clears the map and deletes the marker nodes; the children are not owned.
  ~Cubical_gaussian_map_geo() override;
  Container* clone() override;
  //! A new prototype instance, for the factory.
  static Cubical_gaussian_map_geo* prototype() { return new Cubical_gaussian_map_geo(true); }

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! The mesh's attributes, then the drawing options, the marked features
   *  and "geometries" (which selects Minkowski mode even when empty; a
   *  child that is not a cubical Gaussian map is reported and skipped). */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /// \name Drawing and picking
  /// @{
  //! The dual when drawDual is set, else the primal. \pre clean and not empty
  void draw_geometry(Draw_action* action) override;
  //! One flat polygon per primal facet, with the marked vertex and edge.
  void draw_primal(Draw_action* action);
  void draw_primal_marked_vertex(Draw_action* action);
  void draw_primal_marked_edge(Draw_action* action);
  /*! The map on the cube (translucent or opaque) or unfolded, scaled by
   *  dualScale. The scale is multiplied onto the current matrix, which the
   *  draw traversal reloads for every shape. */
  void draw_dual(Draw_action* action);
  void draw_dual_opaque(Draw_action* action);
  /*! The six faces as a flat cross, x in [0, 8] and y in [0, 6]; cleans a
   *  dirty node first. Leaves depth test and lighting on. */
  void draw_dual_unfolded(Draw_action* action);
  //! The edges of face \p face, real ones @p width x dualLineWidthScale wide.
  void draw_projection(Draw_action* action, unsigned face, float width);
  void draw_cube_face(unsigned face);
  void draw_dual_marked_vertex(unsigned face);
  void draw_dual_marked_edge(unsigned face);
  void draw_dual_marked_facet(unsigned face);
  //! The primal polygons for colour picking, whatever is displayed.
  void isect(Isect_action* action) override;
  void isect_primary();
  /// @}

  /*! The bound of what is drawn: the primal's smallest enclosing sphere,
   *  or the cube's or the unfolded cross's circumscribed circle, scaled by
   *  dualScale. Cleans a dirty node first. */
  bool calculate_sphere_bound() override;

  /// \name The map
  /// @{
  /*! Builds the map of the coordinates, or the sum of the first two
   *  children (cleaning them first), then the normals and primal counts,
   *  and clamps the marked indices to the counts. Bad input is reported on
   *  one line of std::cerr and leaves an empty (clean) map. A refusal is
   *  reported once an episode: until a build succeeds again, the builds
   *  that are refused (an operand dragged while it is not convex, a sum
   *  whose operand is refused) say nothing more.
   *
   *  When the inputs are those of the last build (the same coordinate
   *  values, exact points, index list and marked indices; or the same
   *  builds of the same two operands), the map of that build is taken back
   *  instead, with its drawing arrays. */
  void clean() override;
  /*! Empties the map and marks the node dirty. While the inputs are still
   *  those of the last build, the map is set aside, not destroyed, for
   *  `clean` to take back if they stay so; once they changed, it is freed. */
  void clear() override;
  //! Whether no arrangement holds anything (never built, or cleared).
  bool is_empty() override;
  //! The map (owned); see Cgm_geo_map.h.
  Cgm_geo_map& get_cgm() { return *m_cgm; }
  //! Stores the unit float normal of every real map vertex.
  void process_facets();
  /*! Timing and the sizes of the six arrangements, the whole map and the
   *  primal polyhedron on std::cout; cleans a dirty node first. */
  void print_stat();
  /*! Makes the coordinate index @p indices reversed: every facet's
   *  vertices and the facets in reverse order, -1 last. A list without a
   *  final -1 is taken as if it had one; an empty list changes nothing.
   *  Does not mark the node dirty. */
  void set_reverse_coord_indices(const Array<unsigned>& indices);
  /// @}

  /// \name Field callbacks
  /// @{
  //! draw primal = not draw dual; the bound changes; cascades the outputs.
  void draw_changed(Field_info* info = nullptr);
  //! The six arrangements in CGAL's text format on std::cout; does not clean.
  void output(Field_info* info = nullptr);
  //! Steps the marked index, wrapping at the count of the last build; clears.
  void increase_vertex_index(Field_info* info = nullptr);
  void increase_edge_index(Field_info* info = nullptr);
  void increase_facet_index(Field_info* info = nullptr);
  /// @}

  /// \name Accessors
  /// @{
  //! Sets drawDual as the field would (`draw_changed` runs on a change).
  void set_draw_dual(bool draw_dual);
  bool is_draw_dual() const { return m_draw_dual; }
  bool is_draw_primal() const { return m_draw_primal; }
  bool is_draw_dual_unfolded() const { return m_draw_dual_unfolded; }
  void set_draw_dual_unfolded(bool unfolded) { m_draw_dual_unfolded = unfolded; }
  bool is_minkowski_mode() const { return m_minkowski_mode; }
  //! The operands of a sum (not owned: the scene graph's).
  const std::vector<Cubical_gaussian_map_geo*>& get_children() const { return m_children; }
  float get_dual_scale() const { return m_dual_scale; }
  unsigned get_marked_vertex_index() const { return m_marked_vertex_index; }
  unsigned get_marked_edge_index() const { return m_marked_edge_index; }
  unsigned get_marked_facet_index() const { return m_marked_facet_index; }
  void set_marked_vertex_index(unsigned index) { m_marked_vertex_index = index; }
  void set_marked_edge_index(unsigned index) { m_marked_edge_index = index; }
  void set_marked_facet_index(unsigned index) { m_marked_facet_index = index; }
  //! Processor seconds of the last construction or sum.
  float get_time() const { return m_time; }
  /*! Names the last build: a number no other construction or sum in the
   *  process has had (0 before the first). A `clean` that takes back the
   *  map of unchanged inputs keeps it. */
  unsigned long get_build_serial() const { return m_build_serial; }
  //! Primal counts of the last build (0 before).
  unsigned get_num_vertices() const { return m_num_vertices; }
  unsigned get_num_edges() const { return m_num_edges; }
  unsigned get_num_facets() const { return m_num_facets; }
  /// @}

private:
  struct Build_input;

  /*! What the next build reads: a copy of the coordinates, exact points,
   *  index list and marked indices, or the builds of the two operands
   *  (cleaned first). \return false, reported once on std::cerr, when
   *  there is nothing to build from */
  bool gather_input(Build_input& input);
  /*! Whether the last build is still the one its current inputs make: a
   *  construction's coordinates, indices and marks are unchanged, and a
   *  sum's operands keep their builds. Cleans nothing. */
  bool build_stands();
  //! The construction from the coordinates of @p input. \return success
  bool construct(const Build_input& input);
  //! The sum of the first two children. \return success
  bool add_children();
  //! Counts, normals and the clamp, after a successful build.
  void finish_build();
  /*! The coordinate array to build from; null without coordinates. Its
   *  exact points, when it is an exact coordinate array that has some, are
   *  read instead of its float points. */
  const Coord_array* get_points() const;
  //! Colour of an edge by the operands that contributed it.
  Vector3f operand_color(int mask) const;
  //! The float form of the map, converted on first use after a rebuild.
  const Cgm_geo_draw_cache& draw_cache();

  std::unique_ptr<Cgm_geo_map> m_cgm;  // owned
  std::unique_ptr<Cgm_geo_draw_cache> m_draw_cache;  // owned; null until drawn after a rebuild
  // owned: the last build, set aside by clear() while its inputs stood;
  // clean() takes it back when they still stand
  std::unique_ptr<Cgm_geo_map> m_restorable_cgm;
  std::unique_ptr<Cgm_geo_draw_cache> m_restorable_draw_cache;  // owned: its drawing arrays
  // owned: a build whose inputs changed, set aside by clear() never to be
  // taken back; freed by the next clean() that builds
  std::unique_ptr<Cgm_geo_map> m_stale_cgm;
  std::unique_ptr<Build_input> m_built_from;  // owned: the inputs of the last build; null when it failed
  std::unique_ptr<Build_input> m_failed_from;  // owned: the inputs of the last failed build, or null
  unsigned long m_build_serial;
  bool m_draw_dual;
  bool m_draw_primal;
  bool m_draw_dual_opaque;
  bool m_draw_dual_haloed;
  bool m_draw_dual_unfolded;
  bool m_draw_dual_cube;
  float m_dual_scale;
  bool m_draw_marked_vertex;
  bool m_draw_marked_edge;
  bool m_draw_marked_facet;
  float m_dual_line_width;
  float m_dual_line_width_scale;
  Vector3f m_dual_line_color1;
  Vector3f m_dual_line_color2;
  Vector3f m_dual_cube_color;
  Vector3f m_marked_vertex_color;
  Vector3f m_marked_edge_color;
  Vector3f m_marked_facet_color;
  bool m_translated;
  bool m_rotated;
  bool m_minkowski_mode;
  std::vector<Cubical_gaussian_map_geo*> m_children;  // not owned: the scene graph's
  float m_time;
  bool m_export;
  std::unique_ptr<Sphere> m_sphere;      // owned, created on first use
  std::unique_ptr<Cylinder> m_cylinder;  // owned, created on first use
  float m_vertex_radius_scale;
  float m_edge_radius_scale;
  unsigned m_marked_vertex_index;
  unsigned m_marked_edge_index;
  unsigned m_marked_facet_index;
  bool m_increase_vertex_index;
  bool m_increase_edge_index;
  bool m_increase_facet_index;
  Sphere_bound m_primal_bound;  // of the last build, kept while the dual is drawn
  bool m_primal_bound_valid;
  unsigned m_num_vertices;  // primal counts of the last build
  unsigned m_num_edges;
  unsigned m_num_facets;
  bool m_cleaning;             // guards against a sum that is its own operand
  bool m_no_input_reported;    // the one message of this episode without input to build from was printed
  bool m_refusal_reported;     // a build was refused and said so; quiet until one succeeds
};

} // namespace VESK

#endif
