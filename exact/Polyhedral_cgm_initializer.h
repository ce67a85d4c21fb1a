#ifndef CGAL_POLYHEDRAL_CGM_INITIALIZER_H
#define CGAL_POLYHEDRAL_CGM_INITIALIZER_H

/*! \file
 * Construction of the cubical Gaussian map of a closed convex polyhedron
 * given as coordinates and a facet index list. Bodies in
 * Polyhedral_cgm_initializer_impl.h.
 */

#include "exact/Cgm_initializer.h"
#include "exact/Polyhedral_cgm_polyhedron_3.h"

#include <CGAL/Modifier_base.h>

#include <cstddef>
#include <string>
#include <vector>

namespace CGAL {

/*! \brief Carries per-feature data from the polyhedron to its map while the
 * map is built; every operation of this base does nothing. */
template <class Cgm>
class Polyhedral_cgm_initializer_visitor {
public:
  typedef Polyhedral_cgm_polyhedron_3<Cgm> Polyhedron;
  typedef typename Polyhedron::Vertex_handle Polyhedron_vertex_handle;
  typedef typename Polyhedron::Facet_handle Polyhedron_facet_handle;
  typedef typename Polyhedron::Halfedge_handle Polyhedron_halfedge_handle;

  virtual ~Polyhedral_cgm_initializer_visitor() {}
  /*! The map face \p f stands for the primal vertex \p v. */
  virtual void update_dual_vertex(Polyhedron_vertex_handle, typename Cgm::Face_handle) {}
  /*! The map face \p target continues the dual face of \p source. */
  virtual void update_dual_vertex(typename Cgm::Face_handle, typename Cgm::Face_handle) {}
  /*! The map vertex stands for the primal facet. */
  virtual void update_dual_face(Polyhedron_facet_handle, typename Cgm::Vertex_handle) {}
  /*! The map halfedge is a piece of the arc of the primal halfedge. */
  virtual void update_dual_halfedge(Polyhedron_halfedge_handle, typename Cgm::Halfedge_handle) {}
};

template <class Cgm>
class Polyhedral_cgm_initializer : public Cgm_initializer<Cgm> {
public:
  typedef Cgm_initializer<Cgm> Base;
  typedef typename Base::Kernel Kernel;
  typedef typename Base::Point_3 Point_3;
  typedef typename Base::Vector_3 Vector_3;
  typedef typename Base::Halfedge_handle Halfedge_handle;
  typedef Polyhedral_cgm_polyhedron_3<Cgm> Polyhedron;
  typedef typename Polyhedron::HalfedgeDS HalfedgeDS;
  typedef Polyhedral_cgm_initializer_visitor<Cgm> Visitor;

  /*! \brief Builds the polyhedron from coordinates (exact points, or float
   * 3-vectors with operator[] converted exactly) and an index list in which
   * -1 ends a facet. Invalid input leaves the polyhedron empty and its
   * reason in problem(), which the initializer reports. */
  template <class CoordIterator>
  class Build_surface : public Modifier_base<HalfedgeDS> {
  public:
    Build_surface(CoordIterator coords_begin, CoordIterator coords_end, std::size_t num_vertices,
                  const int* indices_begin, const int* indices_end, std::size_t num_facets,
                  std::size_t marked_vertex_index, std::size_t marked_edge_index,
                  std::size_t marked_facet_index);

    void operator()(HalfedgeDS& hds) override;
    /*! \return true when the input was rejected. */
    bool error() const { return !m_problem.empty(); }
    /*! \return what was wrong with the input, or "". */
    const std::string& problem() const { return m_problem; }
    std::size_t marked_edge_index() const { return m_marked_edge_index; }

  private:
    CoordIterator m_coords_begin, m_coords_end;
    std::size_t m_num_vertices;
    const int* m_indices_begin;
    const int* m_indices_end;
    std::size_t m_num_facets;
    std::size_t m_marked_vertex_index, m_marked_edge_index, m_marked_facet_index;
    std::string m_problem;
  };

  /*! \brief The exact outward normal of a facet, not normalised. */
  struct Normal_vector {
    /*! \return the direction of (q - p) x (r - q) for the first three
     * consecutive vertices that are not collinear, as the integer vector
     * whose coordinates have no common factor; the zero vector for a
     * degenerate facet. */
    Vector_3 operator()(typename Polyhedron::Facet& facet) const;
  };

  /*! Builds into \p cgm (borrowed; emptied first); \p visitor may be null.
   * Each error line ends with " (NAME)", \p name being the DEF name of the
   * node that builds. */
  explicit Polyhedral_cgm_initializer(Cgm& cgm, Visitor* visitor = nullptr,
                                      const std::string& name = std::string())
    : Base(cgm), m_visitor(visitor), m_name(name) {}

  /*! Runs the whole construction: polyhedron, marked edge, normals, map.
   * \return false, with one line on std::cerr and an empty map, when the
   * input is not a closed convex polyhedron with finite coordinates,
   * non-degenerate facets and outward winding. */
  template <class CoordIterator>
  bool operator()(Build_surface<CoordIterator>& surface);

  /*! Builds the map of \p polyhedron, whose facet normals are set, in time
   * O(n log n) for n edges: the arcs are routed first, then each cube face
   * is built in one sweep. A polyhedron that is flat, winds inward or is not
   * convex is refused with one line on std::cerr and the map left empty
   * (error() is then true). */
  void compute_projections(Polyhedron& polyhedron);

protected:
  void handle_new_edge(Halfedge_handle h) override;
  void handle_new_boundary_edge(Halfedge_handle h) override;

private:
  void fill_empty_faces();
  /*! Reports \p what, followed by the node's name, as the error of \p function. */
  void report(const std::string& function, const std::string& what);
  /*! \return the halfedge of \p facet whose vertex and the next two are
   * the ones Normal_vector takes. */
  static typename Polyhedron::Halfedge_handle base_halfedge(typename Polyhedron::Facet& facet);
  /*! \return false, with the error set, when the polyhedron is flat, its
   * facets wind inward, or it is not convex: a facet that is not a planar
   * convex polygon facing away from the inside, or an edge that folds in. */
  bool check_convexity(Polyhedron& polyhedron);
  /*! \return true when the outward facet normals \p normals around a
   * vertex, in the polyhedron's order, go round its normal cone exactly
   * once, turning the same way at every step (or, a vertex inside a facet
   * or an edge, take fewer than three directions). Checked exactly;
   * \p normals is reduced to its distinct directions. */
  static bool turns_once(std::vector<Vector_3>& normals);

  Visitor* m_visitor;  // borrowed, may be null
  std::string m_name;
  typename Polyhedron::Vertex_handle m_vertex1;
  typename Polyhedron::Vertex_handle m_vertex2;
  typename Polyhedron::Halfedge_handle m_halfedge;
};

}

#endif
