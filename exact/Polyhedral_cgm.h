#ifndef CGAL_POLYHEDRAL_CGM_H
#define CGAL_POLYHEDRAL_CGM_H

/*! \file
 * The cubical Gaussian map of a convex polyhedron: its faces carry the exact
 * points of the primal vertices. Member bodies are in Polyhedral_cgm_impl.h.
 */

#include "exact/Cubical_gaussian_map_3.h"

namespace CGAL {

/*! \brief An operation applied to the pieces of a dual face; does nothing. */
struct Face_nop_op {
  template <class Face_handle> void operator()(Face_handle) const {}
};

template <class Kernel_, class Dcel_>
class Polyhedral_cgm : public Cubical_gaussian_map_3<Kernel_, Dcel_> {
public:
  typedef Cubical_gaussian_map_3<Kernel_, Dcel_> Base;
  typedef typename Base::Face_handle Face_handle;
  typedef typename Base::Vertex_const_handle Vertex_const_handle;

  Polyhedral_cgm() {}
  virtual ~Polyhedral_cgm() {}

  /// \name Primal counts
  //@{
  /*! \return the number of primal edges (dual arcs, each counted once however
   * many cube faces it crosses). */
  unsigned number_of_edges() const;
  /*! \return the number of primal facets: the real map vertices, the two
   * copies of a vertex on a cube edge counting once. */
  unsigned number_of_facets() const;
  /*! \return the number of primal vertices: the dual faces, each grouped
   * across the cube faces it spans. Reuses (and leaves set) the is_set flags
   * of the faces as visited marks. */
  unsigned number_of_vertices();
  //@}

  /*! Marks every piece of the dual face that \p face belongs to as visited
   * (is_set); \p op is not applied. */
  template <class Op>
  void process_boundary_faces(Face_handle face, Op op);

  /*! \return true when \p v is real, or is a square corner one of whose
   * three copies is real. */
  static bool is_effectively_real(Vertex_const_handle v);

  /*! Replaces this map by the map of the Minkowski sum of \p a and \p b,
   * overlaying them face by face.
   * \param seconds receives the processor time of the overlay and of the
   * restoration of the cube-level links, in seconds (may be null).
   * \return false, with one line on std::cerr and an empty map, when an
   * operand is empty or the sum cannot be completed; false, with one line
   * and nothing changed, when an operand is this map. */
  bool minkowski_sum(const Polyhedral_cgm& a, const Polyhedral_cgm& b, float* seconds = nullptr);
};

}

#endif
