/*
 * Implements a scene-graph geometry node that keeps a float-coordinate half-edge polyhedron and
 * rebuilds it only on demand. clean() runs the stored surface builder into the polyhedron,
 * normalises its border and writes each facet's unit normal into the facet's plane slot.
 * draw_geometry then sends each facet as an OpenGL polygon with that normal, and isect sends the
 * polygons without normals. The sphere bound is recomputed from the vertices only while it is
 * marked dirty, and every clean() marks it dirty. A static registrar adds a prototype node to the
 * container factory at static initialisation.
 */
#include "exact/Polyhedron_geo.h"

#include "core/Container_factory.h"
#include "core/Container_proto.h"
#include "exact/Build_surface.h"
#include "exact/Min_sphere_bound.h"

#include <CGAL/Cartesian.h>
#include <CGAL/Polyhedron_3.h>
#include <CGAL/Polyhedron_traits_with_normals_3.h>

#include <GL/gl.h>

#include <cassert>
#include <cmath>
#include <iterator>
#include <vector>

namespace VESK {

namespace {

typedef CGAL::Cartesian<float> Float_kernel;
//! Facets carry a normal vector in place of a plane.
typedef CGAL::Polyhedron_traits_with_normals_3<Float_kernel> Traits;
typedef CGAL::Polyhedron_3<Traits> Polyhedron;

//! The unit normal of \p f at its first non-collinear corner, or zero.
Float_kernel::Vector_3 normal_vector(Polyhedron::Facet_handle f)
{
  const Polyhedron::Halfedge_handle h = non_collinear_halfedge(f);
  if (h == Polyhedron::Halfedge_handle()) return Float_kernel::Vector_3(0, 0, 0);
  const Float_kernel::Point_3& p = h->vertex()->point();
  const Float_kernel::Point_3& q = h->next()->vertex()->point();
  const Float_kernel::Point_3& r = h->next()->next()->vertex()->point();
  // Cross product of the two edges meeting at q; e.g. p=(0,0,0), q=(1,0,0), r=(1,1,0) gives
  // (1,0,0)x(0,1,0)=(0,0,1), length 1, so the normal is (0,0,1).
  const Float_kernel::Vector_3 m = CGAL::cross_product(q - p, r - q);
  const float length = std::sqrt(m.squared_length());
  // A zero-length product would divide by zero, so it yields the zero normal instead.
  return length == 0 ? Float_kernel::Vector_3(0, 0, 0) : m / length;
}

//! The vertices of \p f from its halfedge on, as glVertex3f calls.
void send_facet_vertices(Polyhedron::Facet_const_handle f)
{
  auto h = f->facet_begin();
  // The do-while visits each halfedge of the facet once and stops on returning to the start.
  do {
    const Float_kernel::Point_3& p = h->vertex()->point();
    glVertex3f(p.x(), p.y(), p.z());
  } while (++h != f->facet_begin());
}

} // namespace

struct Polyhedron_geo::Polyhedron_holder {
  // The builder is given the node itself, so each delegate() reads the node's current coordinates.
  explicit Polyhedron_holder(const Geo_set* mesh) :
    builder(mesh, "Polyhedron_geo::clean()", Build_surface<Polyhedron::HalfedgeDS>::ANY_SURFACE)
  {}
  Polyhedron polyhedron;
  Build_surface<Polyhedron::HalfedgeDS> builder;
};

const char* Polyhedron_geo::s_tag = "veskPolyhedron";
Container_proto* Polyhedron_geo::s_prototype = nullptr;

Polyhedron_geo::Polyhedron_geo(bool proto) :
  Mesh_set(proto),
  m_polyhedron(new Polyhedron_holder(this))
{}

Polyhedron_geo::~Polyhedron_geo() = default;

Container* Polyhedron_geo::clone() { return new Polyhedron_geo(false); }

void Polyhedron_geo::init_prototype()
{
  // Repeated calls keep the first prototype.
  if (s_prototype) return;
  s_prototype = new Container_proto(Mesh_set::get_prototype());
}

void Polyhedron_geo::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Polyhedron_geo::get_prototype()
{
  if (!s_prototype) Polyhedron_geo::init_prototype();
  return s_prototype;
}

const char* Polyhedron_geo::get_tag() const { return s_tag; }

void Polyhedron_geo::draw_geometry(Draw_action* /* action */)
{
  const Polyhedron& polyhedron = m_polyhedron->polyhedron;
  for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f) {
    glBegin(GL_POLYGON);
    // With these traits plane() holds the normal vector that clean() stored; this method does not
    // clean, so a dirty node draws stale or no facets.
    const Float_kernel::Vector_3& n = f->plane();
    glNormal3f(n.x(), n.y(), n.z());
    send_facet_vertices(f);
    glEnd();
  }
}

void Polyhedron_geo::isect(Isect_action* /* action */)
{
  // Unlike drawing, picking brings a dirty node up to date first.
  if (is_dirty()) clean();
  if (is_empty()) return;
  const Polyhedron& polyhedron = m_polyhedron->polyhedron;
  for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f) {
    glBegin(GL_POLYGON);
    send_facet_vertices(f);
    glEnd();
  }
}

bool Polyhedron_geo::calculate_sphere_bound()
{
  // False tells the caller that the bound is already current.
  if (!m_dirty_sphere_bound) return false;
  if (is_dirty()) clean();
  const Polyhedron& polyhedron = m_polyhedron->polyhedron;
  // A preset bound, or an empty polyhedron, leaves m_sphere_bound as it was, yet the bound is
  // still marked current below.
  if (!m_bb_is_pre_set && polyhedron.size_of_halfedges() > 0) {
    std::vector<Vector3f> points;
    points.reserve(polyhedron.size_of_vertices());
    for (auto v = polyhedron.vertices_begin(); v != polyhedron.vertices_end(); ++v)
      points.emplace_back(v->point().x(), v->point().y(), v->point().z());
    set_min_sphere_bound(points, m_sphere_bound);
  }
  m_dirty_sphere_bound = false;
  return true;
}

void Polyhedron_geo::clean()
{
  Polyhedron& polyhedron = m_polyhedron->polyhedron;
  polyhedron.delegate(m_polyhedron->builder);
  // Moves border halfedges after the others, which CGAL requires before its border queries.
  polyhedron.normalize_border();
  for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f)
    f->plane() = normal_vector(f);
  // The bound follows the polyhedron.
  m_dirty_sphere_bound = true;
  m_dirty = false;
}

void Polyhedron_geo::clear()
{
  m_polyhedron->polyhedron.clear();
  // The next draw, pick or bound request rebuilds from the coordinates.
  m_dirty = true;
}

bool Polyhedron_geo::is_empty() { return m_polyhedron->polyhedron.size_of_halfedges() == 0; }

std::size_t Polyhedron_geo::get_num_vertices() const
{ return m_polyhedron->polyhedron.size_of_vertices(); }

std::size_t Polyhedron_geo::get_num_halfedges() const
{ return m_polyhedron->polyhedron.size_of_halfedges(); }

std::size_t Polyhedron_geo::get_num_facets() const
{ return m_polyhedron->polyhedron.size_of_facets(); }

Vector3f Polyhedron_geo::get_facet_normal(std::size_t i) const
{
  assert(i < get_num_facets());
  // Facets are reached by walking the list, so this takes time linear in i.
  auto f = m_polyhedron->polyhedron.facets_begin();
  std::advance(f, i);
  const Float_kernel::Vector_3& n = f->plane();
  return Vector3f(n.x(), n.y(), n.z());
}

} // namespace VESK

namespace VESK {

//! Registers a prototype of the class with the factory during static initialisation.
class Reg_Polyhedron_geo {
public:
  // The registered node is built as a prototype (proto true).
  Reg_Polyhedron_geo() { Container_factory::get_instance()->doregister(new Polyhedron_geo(true)); }
  virtual ~Reg_Polyhedron_geo() = default;
};

static Reg_Polyhedron_geo instance_Polyhedron_geo;

} // namespace VESK
