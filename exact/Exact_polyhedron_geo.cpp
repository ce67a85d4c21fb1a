#include "exact/Exact_polyhedron_geo.h"

#include "core/Attribute_text.h"
#include "core/Container_factory.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Vector3f.h"
#include "exact/Double_hull.h"
#include "exact/Exact_conversion.h"
#include "exact/Exact_coord_array.h"
#include "exact/Exact_kernel.h"
#include "exact/Integer_coordinates.h"
#include "exact/Min_sphere_bound.h"
#include "exact/Mpz_scratch.h"
#include "nodes/Coord_array.h"

#include <CGAL/HalfedgeDS_face_base.h>
#include <CGAL/HalfedgeDS_items_decorator.h>
#include <CGAL/HalfedgeDS_vertex_base.h>
#include <CGAL/Modifier_base.h>
#include <CGAL/Polyhedron_3.h>
#include <CGAL/Polyhedron_items_3.h>
#include <CGAL/convex_hull_3.h>

#include <GL/gl.h>

#include <gmp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace VESK {

namespace {

//! A vertex with a float copy of its point, for drawing.
template <class Refs, class Traits>
struct My_vertex : public CGAL::HalfedgeDS_vertex_base<Refs, CGAL::Tag_true, typename Traits::Point_3> {
  typedef CGAL::HalfedgeDS_vertex_base<Refs, CGAL::Tag_true, typename Traits::Point_3> Base;
  My_vertex() = default;
  explicit My_vertex(const typename Traits::Point_3& p) : Base(p) {}
  Vector3f m_float_point;
};

//! A facet with its exact plane and a float unit normal, for drawing.
template <class Refs, class Traits>
struct My_face : public CGAL::HalfedgeDS_face_base<Refs, CGAL::Tag_true, typename Traits::Plane_3> {
  Vector3f m_normal;
};

struct My_items : public CGAL::Polyhedron_items_3 {
  template <class Refs, class Traits> struct Vertex_wrapper {
    typedef My_vertex<Refs, Traits> Vertex;
  };
  template <class Refs, class Traits> struct Face_wrapper {
    typedef My_face<Refs, Traits> Face;
  };
};

typedef CGAL::Polyhedron_3<Exact_kernel, My_items> Polyhedron;

/*! Empties \p polyhedron and normalizes its border, as that of every
 *  polyhedron the node holds is: CGAL takes even an empty one for
 *  normalized only once it has been told to normalize it. */
void make_empty(Polyhedron& polyhedron)
{
  polyhedron.clear();
  polyhedron.normalize_border();
}

//! \p q through double, then float.
float to_float(const Exact_number_type& q) { return static_cast<float>(CGAL::to_double(q)); }

//! Whether the points span a plane or space, so that they have a hull.
bool has_hull(Double_hull::Span span)
{ return span == Double_hull::SOLID || span == Double_hull::PLANAR; }

/*! What the node makes of points that have no hull, for its line on
 *  std::cerr: nothing for points that span space or a plane (CGAL's polygon). */
const char* span_text(Double_hull::Span span)
{
  switch (span) {
  case Double_hull::SOLID:
  case Double_hull::PLANAR: break;
  case Double_hull::TOO_FEW_POINTS: return "fewer than three points, the polyhedron is left empty";
  case Double_hull::EQUAL: return "the points are all equal, the polyhedron is left empty";
  case Double_hull::COLLINEAR: return "the points lie on one line, the polyhedron is left empty";
  }
  return nullptr;
}

/*! The polyhedron's hull of [first, last): a solid, a polygon of triangles
 *  for points on one plane, else empty; then its planes, normals and float
 *  points. \return what the points allow */
template <class Iterator>
Double_hull::Span hull_of(Iterator first, Iterator last, Polyhedron& polyhedron)
{
  polyhedron.clear();
  const Double_hull::Span span = Double_hull::span(first, last);
  if (!has_hull(span)) return span;
  CGAL::convex_hull_3(first, last, polyhedron);
  for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f) {
    auto h = f->halfedge();
    f->plane() = Exact_kernel::Plane_3(h->vertex()->point(), h->next()->vertex()->point(),
                                       h->next()->next()->vertex()->point());
    f->m_normal = unit_direction(f->plane().a(), f->plane().b(), f->plane().c());
  }
  for (auto v = polyhedron.vertices_begin(); v != polyhedron.vertices_end(); ++v) {
    const Exact_point& p = v->point();
    v->m_float_point.set(to_float(p.x()), to_float(p.y()), to_float(p.z()));
  }
  return span;
}

/*! @brief The coordinates of a hull's vertices as integers at one scale, a
 *  power of two: each double is an odd integer times a power of two, and
 *  every one is an integer times 2^low, with low the smallest of those
 *  powers (and at most 0, so that integers are taken as they are). A plane
 *  through three vertices is then computed on integers, without the
 *  reductions of rational arithmetic. The integers are read off the doubles
 *  when asked for. */
class Dyadic_coordinates {
public:
  explicit Dyadic_coordinates(const std::vector<Double_hull::Point>& points) : m_points(points)
  {
    m_low = 0;
    long high = LONG_MIN;  // the most bits past 2^0 of any coordinate
    for (const Double_hull::Point& p : points)
      for (double x : p) {
        std::int64_t odd;
        const long power = split(x, odd);
        if (odd == 0) continue;
        m_low = std::min(m_low, power);
        high = std::max(high, power + bit_length(odd));
      }
    m_bits = high == LONG_MIN ? 0 : high - m_low;
  }

  //! \return low, the power of two of the scale
  long low() const { return m_low; }
  //! Sets \p z to coordinate \p axis of vertex \p i times 2^-low.
  void get(mpz_ptr z, std::size_t i, int axis) const
  {
    std::int64_t odd;
    const long power = split(m_points[i][axis], odd);
    mpz_set_si(z, static_cast<long>(odd));
    if (odd != 0) mpz_mul_2exp(z, z, static_cast<mp_bitcnt_t>(power - m_low));
  }
  //! Whether every coordinate times 2^-low is below 2^`s_small_coordinate_bits`.
  bool small() const { return m_bits <= s_small_coordinate_bits; }
  /*! Coordinate \p axis of vertex \p i times 2^-low: a power of two times
   *  the double, exact. \pre `small()` */
  std::int64_t small_integer(std::size_t i, int axis) const
  { return static_cast<std::int64_t>(std::ldexp(m_points[i][axis], static_cast<int>(-m_low))); }

private:
  /*! Splits the finite \p x into \p odd times 2^e, \p odd an odd integer
   *  of at most 53 bits (0 for x = 0). \return e */
  static long split(double x, std::int64_t& odd)
  {
    if (x == 0) {
      odd = 0;
      return 0;
    }
    int e = 0;
    const double m = std::frexp(x, &e);  // x = m 2^e, 1/2 <= |m| < 1
    const std::int64_t n = static_cast<std::int64_t>(std::ldexp(m, 53));  // exact, not 0
    const int zeros = __builtin_ctzll(static_cast<unsigned long long>(n));
    odd = n / (std::int64_t(1) << zeros);
    return long(e) - 53 + zeros;
  }

  //! The number of bits of |\p n|, \p n not 0.
  static long bit_length(std::int64_t n)
  {
    const std::uint64_t magnitude =
      n < 0 ? -static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    return 64 - __builtin_clzll(magnitude);
  }

  const std::vector<Double_hull::Point>& m_points;
  long m_low;
  long m_bits;  // the most bits of any coordinate times 2^-low
};

/*! Sets \p q to \p n times 2^\p power (\p power at most 0) in lowest
 *  terms: only factors of two can be shared, so they are shifted out
 *  instead of dividing by a greatest common divisor. */
void set_dyadic(mpq_ptr q, mpz_srcptr n, long power)
{
  const mp_bitcnt_t down = static_cast<mp_bitcnt_t>(-power);
  const mp_bitcnt_t twos = mpz_sgn(n) == 0 ? down : std::min<mp_bitcnt_t>(mpz_scan1(n, 0), down);
  mpz_tdiv_q_2exp(mpq_numref(q), n, twos);
  mpz_set_ui(mpq_denref(q), 1);
  if (mpz_sgn(n) != 0) mpz_mul_2exp(mpq_denref(q), mpq_denref(q), down - twos);
}

/*! @brief Builds a polyhedron from the vertices and triangles of a hull,
 *  with the exact points, the float copies, the facet planes and normals.
 *
 * The halfedge structure is linked directly: the triangles of a hull are
 * an oriented surface, so the twin of the halfedge from a to b is the one
 * from b to a, found among the halfedges leaving b, sorted by their
 * target. A halfedge without a twin (the rim of a polygon) gets a border
 * halfedge, linked to the border halfedge that leaves its target.
 *
 * Each plane is the one through the points of its facet, scaled by a
 * positive power of two (the same oriented plane): computed on the integer
 * coordinates of `Dyadic_coordinates`, its coefficients a, b, c are
 * integers and d a rational whose denominator is a power of two. */
class Build_hull : public CGAL::Modifier_base<Polyhedron::HalfedgeDS> {
public:
  explicit Build_hull(const Double_hull& hull) : m_hull(hull) {}

  void operator()(Polyhedron::HalfedgeDS& hds) override
  {
    link(hds);
    // The vertices and facets are in the order of the hull's, so the
    // geometry is filled in walking both lists, once the linking tables
    // are freed.
    const std::vector<Double_hull::Point>& vertices = m_hull.vertices();
    auto v = hds.vertices_begin();
    for (const Double_hull::Point& p : vertices) {
      v->point() = Exact_point(exact_value(p[0]), exact_value(p[1]), exact_value(p[2]));
      v->m_float_point.set(float(p[0]), float(p[1]), float(p[2]));
      ++v;
    }
    const Dyadic_coordinates integers(vertices);
    mpz_t* xyz = m_scratch.data();
    mpz_srcptr corners[9];
    for (int k = 0; k < 9; ++k) corners[k] = xyz[k];
    const bool small = integers.small();
    auto f = hds.faces_begin();
    for (const Double_hull::Triangle& corner : m_hull.triangles()) {
      // Fresh rationals (denominator 1) own their numbers: fill them in place.
      Exact_number_type a, b, c, d;
      mpz_ptr nd = m_scratch[9];
      if (small) {
        std::int64_t p[9];
        for (int k = 0; k < 9; ++k) p[k] = integers.small_integer(corner[k / 3], k % 3);
        integer_plane_through(p, mpq_numref(a.mpq()), mpq_numref(b.mpq()), mpq_numref(c.mpq()),
                              nd);
      }
      else {
        for (int k = 0; k < 9; ++k) integers.get(xyz[k], corner[k / 3], k % 3);
        integer_plane_through(corners, mpq_numref(a.mpq()), mpq_numref(b.mpq()),
                              mpq_numref(c.mpq()), nd);
      }
      // a x + b y + c z + d' 2^low = 0 for x, y, z at their own scale.
      set_dyadic(d.mpq(), nd, integers.low());
      f->plane() = Exact_kernel::Plane_3(a, b, c, d);
      f->m_normal = unit_direction(a, b, c);
      ++f;
    }
  }

private:
  typedef Polyhedron::HalfedgeDS HDS;

  //! Makes the vertices, halfedges and facets, linked, without geometry.
  void link(HDS& hds) const
  {
    typedef HDS::Halfedge_handle Halfedge_handle;
    typedef HDS::Halfedge::Base HBase;  // the polyhedron keeps next() to its modifiers
    const CGAL::HalfedgeDS_items_decorator<HDS> decorator;
    const std::vector<Double_hull::Triangle>& triangles = m_hull.triangles();
    const std::size_t count = m_hull.vertices().size();
    const std::size_t sides = 3 * triangles.size();

    std::vector<HDS::Vertex_handle> vertex(count);
    for (std::size_t i = 0; i < count; ++i) vertex[i] = hds.vertices_push_back(HDS::Vertex());

    // Side s of the triangles runs from corner s % 3 of triangle s / 3 to
    // the next corner. The sides leaving each vertex, by target: target
    // times the number of sides plus the side, in one integer.
    const auto source = [&](std::size_t s) { return triangles[s / 3][s % 3]; };
    const auto target = [&](std::size_t s) { return triangles[s / 3][(s + 1) % 3]; };
    std::vector<std::size_t> first(count + 1, 0);
    for (std::size_t s = 0; s < sides; ++s) ++first[source(s) + 1];
    for (std::size_t i = 0; i < count; ++i) first[i + 1] += first[i];
    std::vector<std::uint64_t> leaving(sides);
    {
      std::vector<std::size_t> next(first.begin(), first.end() - 1);
      for (std::size_t s = 0; s < sides; ++s) leaving[next[source(s)]++] = target(s) * sides + s;
    }
    for (std::size_t i = 0; i < count; ++i)
      std::sort(leaving.begin() + first[i], leaving.begin() + first[i + 1]);

    // Each side and its twin make one edge; a side without a twin gets a
    // border halfedge from its target to its source.
    std::vector<Halfedge_handle> halfedge(sides);
    struct Border {
      std::size_t from, to;
      Halfedge_handle halfedge;
    };
    std::vector<Border> border;
    for (std::size_t s = 0; s < sides; ++s) {
      if (halfedge[s] != Halfedge_handle()) continue;
      const Halfedge_handle h = hds.edges_push_back(HDS::Halfedge(), HDS::Halfedge());
      halfedge[s] = h;
      const std::size_t a = source(s), b = target(s);
      const auto begin = leaving.begin() + first[b], end = leaving.begin() + first[b + 1];
      const auto twin = std::lower_bound(begin, end, a * sides);
      if (twin != end && *twin / sides == a) halfedge[*twin % sides] = h->opposite();
      else {
        decorator.set_vertex(h->opposite(), vertex[a]);
        border.push_back({b, a, h->opposite()});
      }
    }
    // A border halfedge from b to a goes on with the one that leaves a.
    if (!border.empty()) {
      std::vector<Halfedge_handle> border_from(count);
      for (const Border& g : border) border_from[g.from] = g.halfedge;
      for (const Border& g : border) {
        const Halfedge_handle after = border_from[g.to];
        g.halfedge->HBase::set_next(after);
        decorator.set_prev(after, g.halfedge);
      }
    }

    for (std::size_t t = 0; t < triangles.size(); ++t) {
      const auto f = hds.faces_push_back(HDS::Face());
      decorator.set_face_halfedge(f, halfedge[3 * t]);
      for (int k = 0; k < 3; ++k) {
        const Halfedge_handle h = halfedge[3 * t + k];
        const HDS::Vertex_handle to = vertex[triangles[t][(k + 1) % 3]];
        h->HBase::set_next(halfedge[3 * t + (k + 1) % 3]);
        decorator.set_prev(h, halfedge[3 * t + (k + 2) % 3]);
        decorator.set_face(h, f);
        decorator.set_vertex(h, to);
        decorator.set_vertex_halfedge(to, h);
      }
    }
  }

  const Double_hull& m_hull;
  Mpz_scratch m_scratch;
};

/*! The hull of the \p n points of \p xyz (x, y, z of each), decided on
 *  their exact values, into \p polyhedron with its planes, normals and
 *  float points. \return what the points allow */
template <class T> Double_hull::Span hull_of(const T* xyz, std::size_t n, Polyhedron& polyhedron)
{
  polyhedron.clear();
  Double_hull hull;
  const Double_hull::Span span = hull.build(xyz, n);
  if (!has_hull(span)) return span;
  Build_hull build(hull);
  polyhedron.delegate(build);
  return span;
}

/*! Sets \p xyz to the coordinates of \p points (x, y, z of each) when
 *  every one is exactly a double. \return whether they all are */
bool exact_doubles(const std::vector<Exact_point>& points, std::vector<double>& xyz)
{
  xyz.resize(3 * points.size());
  double* c = xyz.data();
  for (const Exact_point& p : points) {
    if (!exact_double(p.x(), c[0]) || !exact_double(p.y(), c[1]) ||
        !exact_double(p.z(), c[2]))
      return false;
    c += 3;
  }
  return true;
}

} // namespace

struct Exact_polyhedron_geo::Polyhedron_holder {
  Polyhedron_holder() { make_empty(polyhedron); }
  Polyhedron polyhedron;
};

const char* Exact_polyhedron_geo::s_tag = "veskExactPolyhedron";
Container_proto* Exact_polyhedron_geo::s_prototype = nullptr;

Exact_polyhedron_geo::Exact_polyhedron_geo(bool proto) :
  Mesh_set(proto),
  m_polyhedron(new Polyhedron_holder),
  m_convex_hull(false),
  m_time(0)
{}

Exact_polyhedron_geo::~Exact_polyhedron_geo() = default;

Container* Exact_polyhedron_geo::clone() { return new Exact_polyhedron_geo(false); }

Exact_polyhedron_geo* Exact_polyhedron_geo::prototype() { return new Exact_polyhedron_geo(true); }

void Exact_polyhedron_geo::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Mesh_set::get_prototype());
}

void Exact_polyhedron_geo::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Exact_polyhedron_geo::get_prototype()
{
  if (!s_prototype) Exact_polyhedron_geo::init_prototype();
  return s_prototype;
}

void Exact_polyhedron_geo::set_attributes(Element* elem, Scene_graph* sg)
{
  Mesh_set::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    if (elem->get_name(ai) != "convexHull") continue;
    m_convex_hull = compare_to_true(elem->get_value(ai));
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

const char* Exact_polyhedron_geo::get_tag() const { return s_tag; }

void Exact_polyhedron_geo::draw_geometry(Draw_action* /* action */)
{
  const Polyhedron& polyhedron = m_polyhedron->polyhedron;
  for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f) {
    glBegin(GL_POLYGON);
    glNormal3fv(f->m_normal.data());
    auto h = f->facet_begin();
    do glVertex3fv(h->vertex()->m_float_point.data());
    while (++h != f->facet_begin());
    glEnd();
  }
}

void Exact_polyhedron_geo::isect(Isect_action* /* action */)
{
  if (is_dirty()) clean();
  if (is_empty()) return;
  const Polyhedron& polyhedron = m_polyhedron->polyhedron;
  for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f) {
    glBegin(GL_POLYGON);
    auto h = f->facet_begin();
    do glVertex3fv(h->vertex()->m_float_point.data());
    while (++h != f->facet_begin());
    glEnd();
  }
}

bool Exact_polyhedron_geo::calculate_sphere_bound()
{
  if (!m_dirty_sphere_bound) return false;
  if (is_dirty()) clean();
  if (m_bb_is_pre_set) return true;

  const Polyhedron& polyhedron = m_polyhedron->polyhedron;
  std::vector<Vector3f> points;
  points.reserve(polyhedron.size_of_vertices());
  for (auto v = polyhedron.vertices_begin(); v != polyhedron.vertices_end(); ++v)
    points.push_back(v->m_float_point);
  set_min_sphere_bound(points, m_sphere_bound);
  m_dirty_sphere_bound = false;
  return true;
}

void Exact_polyhedron_geo::clean()
{
  const std::clock_t start = std::clock();
  if (m_convex_hull) convex_hull();
  m_time = static_cast<float>(std::clock() - start) / 1000000.0f;
  m_dirty = false;
}

void Exact_polyhedron_geo::clear()
{
  make_empty(m_polyhedron->polyhedron);
  m_dirty = true;
}

bool Exact_polyhedron_geo::is_empty() { return m_polyhedron->polyhedron.size_of_halfedges() == 0; }

void Exact_polyhedron_geo::convex_hull()
{
  std::cout << "Exact_polyhedron_geo::convex_hull" << std::endl;
  auto* exact = dynamic_cast<Exact_coord_array*>(m_coord_array);
  const bool exact_points = exact && !exact->get_exact_points().empty();
  if (!m_coord_array || (m_coord_array->size() == 0 && !exact_points)) {
    if (m_coord_array) make_empty(m_polyhedron->polyhedron);
    std::cerr << "Exact_polyhedron_geo::convex_hull(): no coordinates to build from ("
              << get_name() << ")" << std::endl;
    return;
  }

  // Coordinates that are all exact doubles (every finite float) make a
  // hull decided on the doubles; any other go through rationals.
  Polyhedron& polyhedron = m_polyhedron->polyhedron;
  Double_hull::Span span;
  if (exact_points) {
    const std::vector<Exact_point>& points = exact->get_exact_points();
    std::vector<double> xyz;
    if (exact_doubles(points, xyz)) span = hull_of(xyz.data(), points.size(), polyhedron);
    else span = hull_of(points.begin(), points.end(), polyhedron);
  }
  else if (first_non_finite(m_coord_array->get_vector(), m_coord_array->size()) ==
           m_coord_array->size()) {
    const Coord_array& coordinates = *m_coord_array;
    static_assert(sizeof(Vector3f) == 3 * sizeof(float), "packed float triples");
    span = hull_of(coordinates.get_vector()->data(), coordinates.size(), polyhedron);
  }
  else {
    std::vector<Exact_point> points;
    if (!to_exact_points(m_coord_array->get_vector(), m_coord_array->size(), points,
                         "Exact_polyhedron_geo::convex_hull()", "polyhedron", get_name())) {
      make_empty(polyhedron);
      m_dirty_sphere_bound = true;
      return;
    }
    span = hull_of(points.begin(), points.end(), polyhedron);
  }
  // Border edges after the others: the rim of a polygon, none on a solid.
  polyhedron.normalize_border();
  if (const char* what = span_text(span))
    std::cerr << "Exact_polyhedron_geo::convex_hull(): " << what << " ("
              << message_text(get_name()) << ")"
              << std::endl;
  // The bound follows the hull.
  m_dirty_sphere_bound = true;
}

void Exact_polyhedron_geo::print_stat()
{
  std::cout << "Information for " << get_name() << ":" << std::endl;
  if (is_dirty()) clean();
  const Polyhedron& polyhedron = m_polyhedron->polyhedron;
  std::cout << "Primal" << ", no. vertices: " << polyhedron.size_of_vertices()
            << ",  no. edges: " << polyhedron.size_of_halfedges() / 2
            << ",  no. facets: " << polyhedron.size_of_facets() << std::endl;
  std::cout << "Convex hull took " << static_cast<double>(m_time) << " seconds to compute"
            << std::endl;
}

int Exact_polyhedron_geo::oriented_side(const Exact_point& p) const
{
  const Polyhedron& polyhedron = m_polyhedron->polyhedron;
  if (polyhedron.size_of_facets() == 0) return 1;
  if (!polyhedron.is_closed()) {
    // A polygon has no inside: a point is on one of its triangles or outside.
    for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f) {
      auto h = f->halfedge();
      const Exact_kernel::Triangle_3 triangle(h->vertex()->point(), h->next()->vertex()->point(),
                                              h->next()->next()->vertex()->point());
      if (triangle.has_on(p)) return 0;
    }
    return 1;
  }
  bool on_boundary = false;
  for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f) {
    const CGAL::Oriented_side side = f->plane().oriented_side(p);
    if (side == CGAL::ON_POSITIVE_SIDE) return 1;
    if (side == CGAL::ON_ORIENTED_BOUNDARY) on_boundary = true;
  }
  return on_boundary ? 0 : -1;
}

bool Exact_polyhedron_geo::is_valid() const { return m_polyhedron->polyhedron.is_valid(false, 3); }

std::size_t Exact_polyhedron_geo::get_num_vertices() const
{ return m_polyhedron->polyhedron.size_of_vertices(); }

std::size_t Exact_polyhedron_geo::get_num_halfedges() const
{ return m_polyhedron->polyhedron.size_of_halfedges(); }

std::size_t Exact_polyhedron_geo::get_num_facets() const
{ return m_polyhedron->polyhedron.size_of_facets(); }

} // namespace VESK

namespace VESK {

//! Registers a prototype of the class with the factory during static initialisation.
class Reg_Exact_polyhedron_geo {
public:
  Reg_Exact_polyhedron_geo() { Container_factory::get_instance()->doregister(Exact_polyhedron_geo::prototype()); }
  virtual ~Reg_Exact_polyhedron_geo() = default;
};

static Reg_Exact_polyhedron_geo instance_Exact_polyhedron_geo;

} // namespace VESK
