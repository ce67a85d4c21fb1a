#ifndef VESK_EXACT_NEF_POLYHEDRON_H
#define VESK_EXACT_NEF_POLYHEDRON_H

#include "nodes/Mesh_set.h"

#include <cstddef>
#include <memory>

namespace VESK {

class Container_proto;
class Draw_action;
class Isect_action;

/*! @brief A geometry (tag "veskExactNefPolyhedron") that builds an exact
 *  polyhedron from its float coordinates and coordinate index list, turns
 *  it into a Nef polyhedron and draws the Nef polyhedron's outer boundary.
 *
 * Each float coordinate becomes the rational of exactly its value. The
 * index list must describe a closed, valid polyhedral surface that does not
 * cross itself, whose facets each have three vertices off one line and lie
 * in one plane; coordinates must be finite. Otherwise one
 * line on std::cerr names what was wrong and the node stays empty. The Nef
 * polyhedron merges coplanar neighbouring facets and drops vertices that
 * lie inside a facet.
 *
 * It rebuilds lazily: a new coordinate array or an "invalidate" event only
 * clears it; the next draw, pick, bound request or `print_stat` rebuilds
 * the polyhedron, then the Nef polyhedron, timing both. Drawing converts
 * the exact points and planes to floats each frame. The polyhedra are owned
 * and kept out of this header.
 */
class Exact_nef_polyhedron : public Mesh_set {
public:
  static const char* s_tag;
  static Container_proto* s_prototype;

  explicit Exact_nef_polyhedron(bool proto = false);
  ~Exact_nef_polyhedron() override;
  //! A new empty node; nothing is copied.
  Container* clone() override;

  //! An empty table whose parent is the mesh set's.
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  const char* get_tag() const override;

  /// \name Drawing, picking and bound
  /// @{
  /*! Each halffacet bounding the outer volume, by its first cycle, as a
   *  polygon with its unit normal. \pre the node is clean and not empty */
  void draw_geometry(Draw_action* action) override;
  //! Cleans a dirty node, then the same polygons without normals.
  void isect(Isect_action* action) override;
  /*! While the bound is dirty: cleans a dirty node, then, unless the bound
   *  is preset (it then stays dirty), the smallest sphere around the Nef
   *  polyhedron's vertices. \return whether the bound was dirty */
  bool calculate_sphere_bound() override;
  /// @}

  /// \name Lazy rebuild
  /// @{
  //! Rebuilds the polyhedron when it is dirty, then the Nef polyhedron; marks the node clean.
  void clean() override;
  /*! Builds the exact polyhedron and its facet planes from the coordinates
   *  and checks it; a polyhedron that fails is reported and emptied. */
  void clean_polyhedron();
  //! Empties both polyhedra and marks them dirty.
  void clear() override;
  //! Whether the Nef polyhedron is empty.
  bool is_empty() override;
  /// @}

  //! Cleans a dirty node, then writes "No statistics available!" on std::cout.
  void print_stat();

  /// \name The Nef polyhedron as it stands
  /// @{
  std::size_t get_num_vertices() const;
  std::size_t get_num_halffacets() const;
  //! The number of polygons `draw_geometry` sends.
  std::size_t get_num_outer_facets() const;
  /// @}
  //! Seconds the last `clean` took (processor time).
  float get_time() const { return m_time; }

private:
  struct Nef_holder;

  std::unique_ptr<Nef_holder> m_nef;  // owned: the builder and both polyhedra
  bool m_dirty_polyhedron;
  float m_time;
};

} // namespace VESK

#endif
