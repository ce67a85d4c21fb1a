#ifndef CGAL_CUBICAL_GAUSSIAN_MAP_3_H
#define CGAL_CUBICAL_GAUSSIAN_MAP_3_H

/*! \file
 * The Gaussian map of a convex polyhedron laid out on the six faces of the
 * cube [-1,1]^3: one planar arrangement of exact segments per cube face.
 *
 * Face ids are axis + 3 x side: 0 -x, 1 -y, 2 -z, 3 +x, 4 +y, 5 +z. A point
 * (x, y, z) of face f has the 2D coordinates (u, v) of to_2d(); corners of a
 * square are numbered k = 2 x (u is +1) + (v is +1).
 *
 * The member bodies are in Cubical_gaussian_map_3_impl.h, compiled once
 * for the library's record sets.
 */

#include "exact/Cgm_segment_traits_2.h"

#include <CGAL/Arrangement_2.h>

#include <utility>

namespace CGAL {

template <class Kernel_, class Dcel_>
class Cubical_gaussian_map_3 {
public:
  typedef Kernel_ Kernel;
  typedef Dcel_ Dcel;
  typedef typename Kernel::FT FT;
  typedef typename Kernel::Point_2 Point_2;
  typedef typename Kernel::Point_3 Point_3;
  typedef typename Kernel::Vector_3 Vector_3;
  typedef Cgm_segment_traits_2<Kernel> Traits;
  typedef typename Traits::X_monotone_curve_2 X_monotone_curve_2;
  typedef Arrangement_2<Traits, Dcel> Arrangement;
  typedef typename Arrangement::Vertex_handle Vertex_handle;
  typedef typename Arrangement::Halfedge_handle Halfedge_handle;
  typedef typename Arrangement::Face_handle Face_handle;
  typedef typename Arrangement::Vertex_const_handle Vertex_const_handle;
  typedef typename Arrangement::Halfedge_const_handle Halfedge_const_handle;
  typedef typename Arrangement::Face_const_handle Face_const_handle;

  /*! A (face id, corner index) pair. */
  typedef std::pair<unsigned, unsigned> Corner_id;

  enum { NUM_FACES = 6, NUM_CORNERS = 4, NUM_EDGES = 12 };

  /*! \brief A normal projected onto the cube surface, with the map vertices
   * of its point (one per axis). */
  class Projected_normal {
  public:
    Projected_normal();

    /*! Sets point, faces_mask and num_faces from the direction \p n.
     * \pre n is not the zero vector. */
    void compute_projection(const Vector_3& n);

    const Point_3& point() const { return m_point; }
    void set_point(const Point_3& point) { m_point = point; }
    unsigned faces_mask() const { return m_faces_mask; }
    unsigned num_faces() const { return m_num_faces; }
    /*! Adds face \p f to the faces that contain the point. */
    void add_face(unsigned f);
    bool is_on_face(unsigned f) const { return (m_faces_mask & face_mask(f)) != 0; }
    unsigned vertices_mask() const { return m_vertices_mask; }
    bool has_vertex(unsigned axis) const { return (m_vertices_mask & (1u << axis)) != 0; }
    /*! \return the map vertex of the point on the face of \p axis. */
    Vertex_handle vertex(unsigned axis) const { return m_vertices[axis]; }
    void set_vertex(unsigned axis, Vertex_handle v);
    bool is_real() const { return m_real; }
    void set_real(bool real) { m_real = real; }

  private:
    Point_3 m_point;
    Vertex_handle m_vertices[3];
    unsigned m_faces_mask = 0;
    unsigned m_vertices_mask = 0;
    unsigned m_num_faces = 0;
    bool m_real = false;
  };

  /*! \brief Circulates over the real halfedges into one map vertex whose
   * faces are bounded, across the copies of the vertex on other cube faces. */
  class Halfedge_around_vertex_const_circulator {
  public:
    /*! Starts at \p h (directed into the vertex); call advance() to reach
     * the first position. */
    explicit Halfedge_around_vertex_const_circulator(Halfedge_const_handle h) : m_halfedge(h) {}

    /*! Moves forward until the current halfedge is real and its face is
     * bounded. */
    void advance();
    Halfedge_around_vertex_const_circulator& operator++();
    Halfedge_const_handle operator*() const { return m_halfedge; }
    Halfedge_const_handle operator->() const { return m_halfedge; }
    bool operator==(const Halfedge_around_vertex_const_circulator& o) const
    { return m_halfedge == o.m_halfedge; }
    bool operator!=(const Halfedge_around_vertex_const_circulator& o) const
    { return m_halfedge != o.m_halfedge; }

  private:
    Halfedge_const_handle m_halfedge;
  };

  /// \name Static tables
  //@{
  /*! \return the bit of face \p f in a faces mask. */
  static unsigned face_mask(unsigned f);
  /*! \return -1 for \p i = 0, +1 for \p i = 1. */
  static const FT& get_extreme_coordinate(unsigned i);
  /*! \return corner \p k of a square in its (u, v) frame. */
  static const Point_2& get_corner_point(unsigned k);
  /*! \return the next copy of the cube vertex at corner \p k of face \p f. */
  static const Corner_id& get_next_corner_id(unsigned f, unsigned k);
  /*! \return the start of the walk along cube edge \p e in its face \p j. */
  static const Corner_id& get_incident_corner_id(unsigned e, unsigned j);
  //@}

  /// \name Face frames
  //@{
  /*! \return the (u, v) coordinates of the point \p p of face \p f. */
  static Point_2 to_2d(const Point_3& p, unsigned f);
  /*! \return the 3D point of (u, v) = \p p on face \p f. */
  static Point_3 to_3d(const Point_2& p, unsigned f);
  /*! Sets \p xyz to the coordinates of (\p u, \p v) on face \p f, in any
   *  number type (floats for drawing, for instance). */
  template <class T>
  static void to_3d(const T& u, const T& v, unsigned f, T xyz[3])
  {
    xyz[f % 3] = f < 3 ? T(-1) : T(1);
    xyz[frame_axis(f, 0)] = u;
    xyz[frame_axis(f, 1)] = v;
  }
  /*! \return the index of the u axis (\p j = 0) or v axis (\p j = 1) of face \p f. */
  static unsigned frame_axis(unsigned f, unsigned j);
  //@}

  /// \name Construction
  //@{
  Cubical_gaussian_map_3() {}
  virtual ~Cubical_gaussian_map_3() {}
  Cubical_gaussian_map_3(const Cubical_gaussian_map_3&) = delete;
  Cubical_gaussian_map_3& operator=(const Cubical_gaussian_map_3&) = delete;

  /*! Empties the six arrangements and the corner table. */
  void clear();
  /*! Seeds the six arrangements with the sides of their squares.
   * \pre the arrangements are empty. */
  void init_arrangements();
  /*! Links the copies of the vertices on the 12 cube edges. */
  void process_edges();
  /*! Links the three copies of every cube vertex through the corner table. */
  void link_corners();
  /*! Of the three copies of every cube vertex, keeps only the copy in the
   * lowest face real when any copy is real. */
  void process_corner_reality();
  //@}

  /// \name Access
  //@{
  /*! \return the arrangement of face \p f (0..5). */
  Arrangement& arrangement(unsigned f) { return m_arrangements[f]; }
  const Arrangement& arrangement(unsigned f) const { return m_arrangements[f]; }
  /*! \return true when no arrangement holds anything. */
  bool is_empty() const;
  /*! \return the vertex at corner \p k of face \p f (null before seeding). */
  Vertex_handle corner_vertex(unsigned f, unsigned k) const { return m_corners[f][k]; }
  void set_corner_vertex(unsigned f, unsigned k, Vertex_handle v) { m_corners[f][k] = v; }
  //@}

  /// \name Walks
  //@{
  /*! \return the copy of \p v on another cube face (null if none). */
  static Vertex_handle adjacent_vertex(Vertex_const_handle v);
  /*! Links \p v and \p w as each other's copy. */
  static void link_vertices(Vertex_handle v, Vertex_handle w);
  /*! \return the halfedge that leaves the square corner \p c along the
   * unbounded side of its square. */
  static Halfedge_handle outer_halfedge(Vertex_handle c);
  /*! \return the halfedge into \p v that lies on the unbounded face, or an
   * empty handle. */
  static Halfedge_handle unbounded_halfedge_into(Vertex_handle v);
  /*! \return the halfedge into \p v whose twin lies on the unbounded face,
   * or an empty handle. */
  static Halfedge_handle halfedge_into_from_unbounded(Vertex_handle v);
  /*! \return the face across the square side that \p h lies on.
   * \pre h is a non-real halfedge of a bounded face on the square boundary. */
  static Face_handle face_across(Halfedge_const_handle h);
  //@}

protected:
  static Vertex_handle non_const(Vertex_const_handle v);
  static Halfedge_handle non_const(Halfedge_const_handle h);

  Arrangement m_arrangements[NUM_FACES];
  Vertex_handle m_corners[NUM_FACES][NUM_CORNERS];
};

}

#endif
