#ifndef CGAL_NEF_GAUSSIAN_MAP_H
#define CGAL_NEF_GAUSSIAN_MAP_H

/*! \file
 * The Gaussian map of a convex polyhedron on the unit sphere, kept in a CGAL
 * sphere map whose marks are exact points: one svertex per facet (its outward
 * normal), one sedge pair per edge, one sface per vertex (marked with the
 * vertex). Two maps overlaid, with the marks of overlapping regions added,
 * give the map of the Minkowski sum of their polyhedra.
 *
 * Heavy: the member bodies are in Nef_gaussian_map_impl.h and are
 * instantiated for the exact kernel in one source file
 * (exact/Nef_gaussian_map.cpp); other sources include this header only and
 * see the instantiation through the extern declaration at the end. Include
 * only from exact/ sources and tests.
 */

#include "exact/Exact_kernel.h"
#include "exact/Sphere_point_predicates.h"

#include <CGAL/Modifier_base.h>
#include <CGAL/Nef_S2/SM_decorator.h>
#include <CGAL/Nef_S2/SM_items.h>
#include <CGAL/Nef_S2/Sphere_geometry.h>
#include <CGAL/Nef_S2/Sphere_map.h>
#include <CGAL/Polyhedron_3.h>
#include <CGAL/Unique_hash_map.h>

#include <memory>
#include <string>

namespace CGAL {

namespace internal {

/*! Owns the sphere map of a Gaussian map; a base placed before the
 *  decorator so that the map exists when the decorator is given it. */
template <class SphereMap>
struct Nef_gaussian_map_storage {
  Nef_gaussian_map_storage() : m_owned(new SphereMap()) {}
  std::unique_ptr<SphereMap> m_owned;  // owned
};

}

/*! @brief The Gaussian map of a closed convex polyhedron on the unit sphere.
 *
 * A decorator of the sphere map that it owns. Every svertex and sedge of a
 * map built from a polyhedron is marked with the origin; every sface with
 * the point of its vertex.
 */
template <class Kernel_>
class Nef_gaussian_map
  : private internal::Nef_gaussian_map_storage<
      Sphere_map<Sphere_geometry<Kernel_>, SM_items, typename Kernel_::Point_3> >,
    public SM_decorator<
      Sphere_map<Sphere_geometry<Kernel_>, SM_items, typename Kernel_::Point_3> > {
public:
  typedef Kernel_ Kernel;
  typedef typename Kernel::Point_3 Point_3;
  typedef typename Kernel::Vector_3 Vector_3;
  typedef typename Kernel::Plane_3 Plane_3;
  typedef Sphere_geometry<Kernel> Sphere_kernel;
  typedef CGAL::Sphere_map<Sphere_kernel, SM_items, Point_3> Map;
  typedef SM_decorator<Map> Base;
  typedef Nef_gaussian_map<Kernel> Self;
  /*! The polyhedra the map is built from and converted back to: CGAL's
   *  standard items, with a plane per facet. */
  typedef Polyhedron_3<Kernel> Polyhedron;

  typedef typename Base::SVertex_handle SVertex_handle;
  typedef typename Base::SHalfedge_handle SHalfedge_handle;
  typedef typename Base::SFace_handle SFace_handle;
  typedef typename Base::SVertex_iterator SVertex_iterator;
  typedef typename Base::SHalfedge_iterator SHalfedge_iterator;
  typedef typename Base::SFace_iterator SFace_iterator;
  typedef typename Base::SVertex_const_handle SVertex_const_handle;
  typedef typename Base::SHalfedge_const_handle SHalfedge_const_handle;
  typedef typename Base::SFace_const_handle SFace_const_handle;
  typedef typename Base::SVertex_const_iterator SVertex_const_iterator;
  typedef typename Base::SHalfedge_const_iterator SHalfedge_const_iterator;
  typedef typename Base::SFace_const_iterator SFace_const_iterator;
  typedef typename Sphere_kernel::Sphere_point Sphere_point;
  typedef typename Sphere_kernel::Sphere_circle Sphere_circle;

  /*! The marks of an overlay: the mark from the first map plus the mark
   *  from the second, taken as a vector. */
  struct VECTOR_ADDITION {
    Point_3 operator()(const Point_3& m0, const Point_3& m1) const
    {
      // The origin (the mark of every svertex and sedge) adds nothing: the
      // sum shares the other mark's numbers.
      if (is_origin(m1)) return m0;
      if (is_origin(m0)) return m1;
      return m0 + (m1 - ORIGIN);
    }
    static bool is_origin(const Point_3& p)
    { return CGAL::is_zero(p.x()) && CGAL::is_zero(p.y()) && CGAL::is_zero(p.z()); }
  };

  /// \name Creation
  /// @{
  /*! An empty map. */
  Nef_gaussian_map();
  /*! The map of \p P.
   *  \pre \p P is closed and strictly convex, its facet planes are set
   *  (see `polyhedron_fault` and `set_facet_planes`). */
  explicit Nef_gaussian_map(const Polyhedron& P);
  Nef_gaussian_map(const Nef_gaussian_map&) = delete;
  Nef_gaussian_map& operator=(const Nef_gaussian_map&) = delete;
  /// @}

  /// \name Operations
  /// @{
  /*! Makes this map the map of the Minkowski sum of the polyhedra of \p M0
   *  and \p M1: their overlay, each object marked by `VECTOR_ADDITION`,
   *  then `simplify`.
   *  \pre this map is empty; \p M0 and \p M1 are not this map. */
  void minkowski_sum(const Nef_gaussian_map& M0, const Nef_gaussian_map& M1);
  /*! Removes what an overlay leaves inside regions of equal marks: sedge
   *  pairs between sfaces of equal marks, then isolated svertices, then
   *  svertices where exactly two sedge pairs meet, then the merged sfaces. */
  void simplify();
  /*! Empties the sphere map. */
  void clear() { this->sphere_map().clear(); }
  /*! Adds the polyhedron of this map to \p P: a vertex at the mark of each
   *  sface, a facet around each svertex, facet planes set. Leaves \p P
   *  empty (and returns false) when the map is not that of a closed
   *  polyhedron. \pre \p P is empty. */
  bool to_polyhedron(Polyhedron& P) const;
  /// @}

  /// \name Access
  /// @{
  Map& sphere_map() { return *this->m_owned; }
  const Map& sphere_map() const { return *this->m_owned; }
  /// @}

  /// \name Checks on polyhedra to build maps from
  /// @{
  /*! Sets the plane of every facet of \p P through three of its vertices
   *  that are not collinear, the first such triple from the facet's
   *  halfedge on. \return false when a facet has no such triple (its plane
   *  is then left as it was). */
  static bool set_facet_planes(Polyhedron& P);
  /*! What keeps \p P from being the closed, strictly convex polyhedron the
   *  map is built from, or null: not valid, empty, not closed, a facet
   *  whose vertices are collinear, off its plane or not strictly convex, or
   *  a vertex not strictly below the plane of a facet it is not on; a facet
   *  is named by its index in \p P. \return the fault, or "" when none.
   *  \pre the facet planes of \p P are set by `set_facet_planes`. */
  static std::string polyhedron_fault(const Polyhedron& P);
  /// @}
};

/*! @brief Adds the polyhedron of a Gaussian map to a half-edge data
 *  structure: the vertex of each sface at its mark, in list order; the facet
 *  of each svertex through the sfaces around it in the map's cyclic order.
 *  The caller empties the polyhedron before and sets facet planes after. */
template <class Kernel, class HDS>
class gausian_map_to_polyhedron_3 : public Modifier_base<HDS> {
public:
  typedef Nef_gaussian_map<Kernel> Gausian_map;

  explicit gausian_map_to_polyhedron_3(const Gausian_map& G) : m_map(&G) {}
  /*! Builds through CGAL's incremental builder in verbose mode; on a
   *  builder error the structure is rolled back to empty. */
  void operator()(HDS& hds) override;
  /*! Whether the last build failed. */
  bool error() const { return m_error; }

private:
  const Gausian_map* m_map;  // not owned
  Unique_hash_map<typename Gausian_map::SFace_const_handle, int> m_sface_index;
  bool m_error = false;
};

extern template class Nef_gaussian_map<VESK::Exact_kernel>;

}

namespace VESK {

/*! The Gaussian map over the exact kernel. */
typedef CGAL::Nef_gaussian_map<Exact_kernel> Nef_gaussian_map;

}

#endif
