#ifndef VESK_BUILD_SURFACE_H
#define VESK_BUILD_SURFACE_H

/*! \file
 * The builder that turns a mesh's coordinates and coordinate index list into
 * a CGAL half-edge polyhedron, shared by the polyhedron nodes. Include only
 * from exact/ sources: it parses CGAL's incremental builder.
 */

#include "core/Attribute_text.h"
#include "core/Vector3f.h"
#include "exact/Exact_conversion.h"
#include "nodes/Array.h"
#include "nodes/Coord_array.h"
#include "nodes/Geo_set.h"

#include <CGAL/Kernel/global_functions.h>
#include <CGAL/Modifier_base.h>
#include <CGAL/Polyhedron_incremental_builder_3.h>

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace VESK {

/*! @brief A CGAL modifier that fills a half-edge data structure with the
 *  polyhedral surface of a geo set: one vertex per coordinate, in array
 *  order, and one facet per primitive, read from the coordinate index list
 *  up to each -1.
 *
 * Each float coordinate becomes the number of the polyhedron's kernel that
 * has exactly its value, through the conversion door of
 * exact/Exact_conversion.h (`to_kernel_point`): the rational of the float
 * for a kernel over GMP rationals, the float itself for a float or double
 * kernel; the door accepts no other kernel.
 *
 * The input is checked before and while it is built: a coordinate that is
 * NaN or infinite, a primitive type that is not polygonal, an index outside
 * the coordinates, a facet of fewer than three vertices or that repeats
 * one, a list that ends before the -1 of its last facet, a surface that is
 * not an oriented 2-manifold, and, when a closed surface is asked for, a
 * border. Any of these writes one line on std::cerr, "OWNER: what was
 * wrong (where), the polyhedron is left empty (NAME)", NAME being the geo
 * set's DEF name, leaves the data structure empty and sets the sticky
 * `error()` flag; the incremental builder is always rolled back, never left
 * open. Without a coordinate array nothing is built and nothing is
 * reported.
 *
 * The geo set is read when the modifier is applied, so a node can own one
 * builder pointing back to itself. The data structure is emptied first.
 */
template <class HDS>
class Build_surface : public CGAL::Modifier_base<HDS> {
public:
  //! What kind of surface the polyhedron must be.
  enum Surface {
    ANY_SURFACE,    //!< borders allowed; unused coordinates stay isolated vertices
    CLOSED_SURFACE  //!< no border; unused coordinates are dropped
  };

  /*! \param mesh the geo set whose coordinates and index list are read (not
   *         owned; usually the node that owns this builder)
   *  \param owner the "Class::function()" that starts each error line
   *  \param surface whether a border is an error */
  Build_surface(const Geo_set* mesh, const char* owner, Surface surface = ANY_SURFACE) :
    m_mesh(mesh), m_owner(owner), m_surface(surface), m_error(false)
  {}

  //! Empties \p hds, then builds the mesh's surface in it, or leaves it empty on error.
  void operator()(HDS& hds) override;

  //! Whether the last application met an error (the data structure is then empty).
  bool error() const { return m_error; }

private:
  typedef typename HDS::Vertex::Point Point;

  //! Checks the index list; fills \p facets with each facet's indices. \return the error text, or ""
  std::string read_facets(unsigned num_coords, std::vector<std::vector<std::size_t>>& facets) const;
  //! Reports \p what, empties \p hds and sets the error flag.
  void fail(HDS& hds, const std::string& what);

  const Geo_set* m_mesh;  // not owned
  const char* m_owner;
  Surface m_surface;
  bool m_error;
};

template <class HDS>
std::string Build_surface<HDS>::read_facets(unsigned num_coords,
                                            std::vector<std::vector<std::size_t>>& facets) const
{
  const Array<unsigned>& indices = m_mesh->get_coord_indices();
  if (indices.empty()) return "";
  const Geo_set::Primitive_type type = m_mesh->get_primitive_type();
  if (type != Geo_set::PT_POLYGONS && type != Geo_set::PT_TRIANGLES && type != Geo_set::PT_QUADS)
    return std::string("coordIndex is read as ") + Geo_set::s_primitive_type_names[type] +
           ", not as polygons";

  std::ostringstream what;
  unsigned next = 0;  // the walk never leaves the list
  const unsigned num_facets = m_mesh->get_num_primitives();
  facets.resize(num_facets);
  for (unsigned f = 0; f < num_facets; ++f) {
    std::vector<std::size_t>& facet = facets[f];
    while (next < indices.size() && indices[next] != Geo_set::s_terminator) {
      const unsigned index = indices[next++];
      if (index >= num_coords) {
        what << "coordIndex refers to coordinate " << index << " of " << num_coords << " (facet "
             << f << ")";
        return what.str();
      }
      facet.push_back(index);
    }
    if (next == indices.size()) {
      what << "coordIndex misses the final -1 (facet " << f << ")";
      return what.str();
    }
    ++next;  // the -1
    if (facet.size() < 3) {
      what << "coordIndex has a facet of fewer than 3 vertices (facet " << f << ")";
      return what.str();
    }
    std::vector<std::size_t> sorted(facet);
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
      what << "coordIndex has a facet that repeats a vertex (facet " << f << ")";
      return what.str();
    }
  }
  return "";
}

template <class HDS>
void Build_surface<HDS>::fail(HDS& hds, const std::string& what)
{
  std::cerr << m_owner << ": " << what << ", the polyhedron is left empty ("
            << message_text(m_mesh->get_name())
            << ")" << std::endl;
  hds.clear();
  m_error = true;
}

template <class HDS>
void Build_surface<HDS>::operator()(HDS& hds)
{
  m_error = false;
  hds.clear();
  const Coord_array* coord_array = m_mesh->get_coord_array();
  if (!coord_array) return;
  const Array<Vector3f>& coords = coord_array->get_array();
  if (!admit_points(coords.begin(), coords.size(), m_owner, "polyhedron", m_mesh->get_name())) {
    m_error = true;
    return;
  }

  std::vector<std::vector<std::size_t>> facets;
  const std::string bad_list = read_facets(coords.size(), facets);
  if (!bad_list.empty()) {
    fail(hds, bad_list);
    return;
  }

  // Quiet: a failure is reported below on one line.
  CGAL::Polyhedron_incremental_builder_3<HDS> builder(hds, false);
  builder.begin_surface(coords.size(), facets.size(), 0,
                        CGAL::Polyhedron_incremental_builder_3<HDS>::RELATIVE_INDEXING);
  for (const Vector3f& v : coords) builder.add_vertex(to_kernel_point<Point>(v));
  std::size_t f = 0;
  for (; f < facets.size() && !builder.error(); ++f) {
    builder.begin_facet();
    for (std::size_t index : facets[f]) builder.add_vertex_to_facet(index);
    builder.end_facet();
  }
  if (builder.error()) {
    builder.rollback();
    std::ostringstream what;
    what << "coordIndex does not describe an oriented 2-manifold (facet " << f - 1 << ")";
    fail(hds, what.str());
    return;
  }
  if (m_surface == CLOSED_SURFACE) builder.remove_unconnected_vertices();
  builder.end_surface();

  if (m_surface == CLOSED_SURFACE) {
    for (auto h = hds.halfedges_begin(); h != hds.halfedges_end(); ++h) {
      if (!h->is_border()) continue;
      fail(hds, "the surface is not closed");
      return;
    }
  }
}

/*! The first halfedge h of facet \p f, counting from the facet's own, for
 *  which the vertices of h, h->next() and h->next()->next() are not
 *  collinear: the three points that give the facet a plane and a non-zero
 *  normal. A default (null) handle when every such triple is collinear. */
template <class Facet_handle>
auto non_collinear_halfedge(Facet_handle f) -> decltype(f->halfedge())
{
  auto h = f->halfedge();
  do {
    if (!CGAL::collinear(h->vertex()->point(), h->next()->vertex()->point(),
                         h->next()->next()->vertex()->point()))
      return h;
    h = h->next();
  } while (h != f->halfedge());
  return decltype(f->halfedge())();
}

} // namespace VESK

#endif
