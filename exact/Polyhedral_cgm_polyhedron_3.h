#ifndef CGAL_POLYHEDRAL_CGM_POLYHEDRON_3_H
#define CGAL_POLYHEDRAL_CGM_POLYHEDRON_3_H

/*! \file
 * The exact polyhedron from which a cubical Gaussian map is built: facets
 * carry their exact normal and its projection onto the cube.
 */

#include <CGAL/HalfedgeDS_face_base.h>
#include <CGAL/HalfedgeDS_halfedge_base.h>
#include <CGAL/HalfedgeDS_vertex_base.h>
#include <CGAL/Polyhedron_3.h>
#include <CGAL/Polyhedron_items_3.h>
#include <CGAL/Polyhedron_traits_with_normals_3.h>

#include <cstddef>

namespace CGAL {

/*! \brief Vertex: exact point and a marked flag. */
template <class Refs, class Point>
class Polyhedral_cgm_polyhedron_vertex : public HalfedgeDS_vertex_base<Refs, Tag_true, Point> {
public:
  Polyhedral_cgm_polyhedron_vertex() {}
  explicit Polyhedral_cgm_polyhedron_vertex(const Point& p)
    : HalfedgeDS_vertex_base<Refs, Tag_true, Point>(p) {}
  bool marked() const { return m_marked; }
  void set_marked(bool marked) { m_marked = marked; }
  /*! The position of the vertex in the polyhedron's order, as the map's
   * builder last numbered the vertices. */
  std::size_t index() const { return m_index; }
  void set_index(std::size_t index) { m_index = index; }

private:
  bool m_marked = false;
  std::size_t m_index = 0;
};

/*! \brief Halfedge: processed (the arc of its edge is inserted) and marked. */
template <class Refs>
class Polyhedral_cgm_polyhedron_halfedge : public HalfedgeDS_halfedge_base<Refs> {
public:
  bool processed() const { return m_processed; }
  void set_processed(bool processed) { m_processed = processed; }
  bool marked() const { return m_marked; }
  void set_marked(bool marked) { m_marked = marked; }

private:
  bool m_processed = false;
  bool m_marked = false;
};

/*! \brief Facet: exact normal (the plane of the traits), its projection onto
 * the cube and a marked flag. */
template <class Refs, class Plane, class Projected_normal>
class Polyhedral_cgm_polyhedron_facet : public HalfedgeDS_face_base<Refs, Tag_true, Plane> {
public:
  const Projected_normal& projected_normal() const { return m_projected_normal; }
  Projected_normal& projected_normal() { return m_projected_normal; }
  bool marked() const { return m_marked; }
  void set_marked(bool marked) { m_marked = marked; }
  /*! The projected normal that the facet shares with every facet of the
   * same direction (the first one's), as the map's builder set it; null
   * before. */
  Projected_normal* shared_normal() const { return m_shared_normal; }
  //! Sets it; \p normal is borrowed.
  void set_shared_normal(Projected_normal* normal) { m_shared_normal = normal; }

private:
  Projected_normal m_projected_normal;
  bool m_marked = false;
  Projected_normal* m_shared_normal = nullptr;  // borrowed
};

/*! \brief The item set of the polyhedron of a map type \p Cgm. */
template <class Cgm>
struct Polyhedral_cgm_polyhedron_items : public Polyhedron_items_3 {
  template <class Refs, class Traits>
  struct Vertex_wrapper {
    typedef Polyhedral_cgm_polyhedron_vertex<Refs, typename Traits::Point_3> Vertex;
  };
  template <class Refs, class Traits>
  struct Halfedge_wrapper {
    typedef Polyhedral_cgm_polyhedron_halfedge<Refs> Halfedge;
  };
  template <class Refs, class Traits>
  struct Face_wrapper {
    typedef Polyhedral_cgm_polyhedron_facet<Refs, typename Traits::Plane_3,
                                            typename Cgm::Projected_normal> Face;
  };
};

/*! \brief The exact polyhedron with facet normals of a map type \p Cgm. */
template <class Cgm>
class Polyhedral_cgm_polyhedron_3 :
  public Polyhedron_3<Polyhedron_traits_with_normals_3<typename Cgm::Kernel>,
                      Polyhedral_cgm_polyhedron_items<Cgm> > {
};

}

#endif
