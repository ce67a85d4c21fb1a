#ifndef VESK_EXACT_POLYHEDRON_GEO_H
#define VESK_EXACT_POLYHEDRON_GEO_H

#include "exact/Exact_kernel_fwd.h"
#include "nodes/Mesh_set.h"

#include <cstddef>
#include <memory>

namespace VESK {

class Container_proto;
class Draw_action;
class Element;
class Isect_action;
class Scene_graph;

/*! @brief A geometry (tag "veskExactPolyhedron") holding a polyhedron with
 *  exact rational coordinates: with its convex-hull flag set, the convex
 *  hull of its coordinate array.
 *
 * The hull is taken over the exact points of an `Exact_coord_array` that
 * has some, else over the float coordinates, each taken at exactly its
 * value. Where every coordinate is exactly a double (every float is), the
 * hull is decided by exact predicates on the doubles; otherwise on
 * rationals. Points that all lie on one plane give the polygon of their
 * extreme points, cut into triangles that face one side, with an open
 * border, as CGAL's `convex_hull_3` builds it; that is a hull, and nothing
 * is printed for it. Points that span no plane (no coordinates, fewer than
 * three points, all equal or all on one line) give an empty polyhedron and
 * one line on std::cerr naming the node and the reason. The border of what
 * is built is normalized (border edges after the others).
 *
 * It rebuilds lazily: a new coordinate array (routed into "coord") or an
 * "invalidate" event only clears it; the next draw, pick, bound request or
 * `print_stat` rebuilds it, printing "Exact_polyhedron_geo::convex_hull" on
 * std::cout. Facet planes pass through the first three vertices of each
 * facet; float copies of the vertices and unit facet normals are kept for
 * drawing, which sends flat polygons with one normal each. The polyhedron
 * is owned and kept out of this header.
 */
class Exact_polyhedron_geo : public Mesh_set {
public:
  static const char* s_tag;
  static Container_proto* s_prototype;

  explicit Exact_polyhedron_geo(bool proto = false);
  ~Exact_polyhedron_geo() override;
  //! A new empty node; nothing is copied.
  Container* clone() override;
  //! A new prototype instance, for the factory.
  static Exact_polyhedron_geo* prototype();

  //! An empty table whose parent is the mesh set's.
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  //! The mesh set's attributes, then "convexHull" (a boolean).
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /// \name Drawing, picking and bound
  /// @{
  //! Each facet as a polygon with its unit normal. \pre the node is clean and not empty
  void draw_geometry(Draw_action* action) override;
  //! Cleans a dirty node, then the facets as polygons without normals.
  void isect(Isect_action* action) override;
  /*! While the bound is dirty: cleans a dirty node, then, unless the bound
   *  is preset (it then stays dirty), the smallest sphere around the
   *  vertices. \return whether the bound was dirty */
  bool calculate_sphere_bound() override;
  /// @}

  /// \name Lazy rebuild
  /// @{
  //! Rebuilds the hull when the flag is set, timing it; marks the node clean.
  void clean() override;
  //! Empties the polyhedron and marks the node dirty.
  void clear() override;
  //! Whether the polyhedron has no halfedge.
  bool is_empty() override;
  //! Replaces the polyhedron by the hull of the coordinates (called by `clean`).
  void convex_hull();
  /// @}

  //! Sets the convex-hull flag; nothing is built before the next `clean`.
  void set_convex_hull(bool convex_hull) { m_convex_hull = convex_hull; }
  bool is_convex_hull() const { return m_convex_hull; }

  /*! Writes on std::cout "Information for NAME:", cleans a dirty node, then
   *  the counts of vertices, edges (halfedges / 2) and facets and the time
   *  the last rebuild took. */
  void print_stat();

  /*! The side of \p p: +1 when some facet's plane has it on its positive
   *  (outer) side or when there is no facet, else 0 when it lies on some
   *  facet's plane, else -1 (strictly inside the hull). A polygon, which has
   *  no inside, gives 0 for a point on it and +1 for any other. Uses the
   *  polyhedron as it stands. */
  int oriented_side(const Exact_point& p) const;

  /*! Whether the polyhedron as it stands passes CGAL's combinatorial check
   *  at level 3: every link, the cycles around vertices and facets, and a
   *  normalized border. */
  bool is_valid() const;

  /// \name Counts of the polyhedron as it stands
  /// @{
  std::size_t get_num_vertices() const;
  std::size_t get_num_halfedges() const;
  std::size_t get_num_facets() const;
  /// @}
  //! Seconds the last `clean` took (processor time).
  float get_time() const { return m_time; }

private:
  struct Polyhedron_holder;

  std::unique_ptr<Polyhedron_holder> m_polyhedron;  // owned
  bool m_convex_hull;
  float m_time;
};

} // namespace VESK

#endif
