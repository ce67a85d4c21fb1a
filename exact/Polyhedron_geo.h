#ifndef VESK_POLYHEDRON_GEO_H
#define VESK_POLYHEDRON_GEO_H

#include "core/Vector3f.h"
#include "nodes/Mesh_set.h"

#include <cstddef>
#include <memory>

namespace VESK {

class Container_proto;
class Draw_action;
class Isect_action;

/*! @brief A geometry (tag "veskPolyhedron") holding a half-edge polyhedron
 *  with float coordinates and one unit normal per facet, built from its
 *  coordinates and coordinate index list (facets ended by -1).
 *
 * Every coordinate is a vertex, also one that no facet uses. A border is
 * allowed and normalised. An index list that does not describe an oriented
 * surface is reported on one line of std::cerr and gives an empty node.
 * A facet's normal is taken at the first of its vertices where the two
 * edges meeting there are not collinear; a facet without one has the zero
 * normal.
 *
 * It rebuilds lazily: a new coordinate array (routed into "coord") or an
 * "invalidate" event only clears it; the next draw, pick or bound request
 * rebuilds it. It is drawn as flat polygons with one normal each. The
 * polyhedron is owned and kept out of this header.
 */
class Polyhedron_geo : public Mesh_set {
public:
  static const char* s_tag;
  static Container_proto* s_prototype;

  explicit Polyhedron_geo(bool proto = false);
  ~Polyhedron_geo() override;
  //! A new empty node; nothing is copied.
  Container* clone() override;

  //! An empty table whose parent is the mesh set's.
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  const char* get_tag() const override;

  /// \name Drawing, picking and bound
  /// @{
  //! Each facet as a polygon with its normal. \pre the node is clean and not empty
  void draw_geometry(Draw_action* action) override;
  //! Cleans a dirty node, then the facets as polygons without normals.
  void isect(Isect_action* action) override;
  /*! While the bound is dirty: cleans a dirty node, then, unless the bound
   *  is preset, the smallest sphere around the vertices. \return whether
   *  the bound was dirty */
  bool calculate_sphere_bound() override;
  /// @}

  /// \name Lazy rebuild
  /// @{
  //! Builds the polyhedron afresh from the coordinates; marks the node clean.
  void clean() override;
  //! Empties the polyhedron and marks the node dirty.
  void clear() override;
  //! Whether the polyhedron has no halfedge.
  bool is_empty() override;
  /// @}

  /// \name The polyhedron as it stands
  /// @{
  std::size_t get_num_vertices() const;
  std::size_t get_num_halfedges() const;
  std::size_t get_num_facets() const;
  //! The normal of facet \p i in list order. \pre \p i is below `get_num_facets()`
  Vector3f get_facet_normal(std::size_t i) const;
  /// @}

private:
  struct Polyhedron_holder;

  std::unique_ptr<Polyhedron_holder> m_polyhedron;  // owned, with its builder
};

} // namespace VESK

#endif
