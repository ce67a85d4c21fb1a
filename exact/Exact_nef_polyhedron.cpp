// The only translation unit that parses CGAL's Nef polyhedra: they compile
// slowly, so nothing else includes them.

#include "exact/Exact_nef_polyhedron.h"

#include "core/Attribute_text.h"
#include "core/Container_factory.h"
#include "core/Container_proto.h"
#include "exact/Build_surface.h"
#include "exact/Exact_conversion.h"
#include "exact/Min_sphere_bound.h"

#include <CGAL/Cartesian.h>
#include <CGAL/Gmpq.h>
#include <CGAL/Nef_polyhedron_3.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Polygon_mesh_processing/triangulate_faces.h>
#include <CGAL/Polyhedron_3.h>

#include <GL/gl.h>

#include <cmath>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace VESK {

namespace {

typedef CGAL::Cartesian<CGAL::Gmpq> Kernel;
typedef CGAL::Polyhedron_3<Kernel> Polyhedron;
typedef CGAL::Nef_polyhedron_3<Kernel> Nef_polyhedron;

float to_float(const CGAL::Gmpq& q) { return static_cast<float>(CGAL::to_double(q)); }

/*! Gives each facet of \p polyhedron its plane, through the first three of
 *  its vertices off one line. \return what is wrong with the polyhedron
 *  for a Nef polyhedron (not valid, a facet on one line or not plane,
 *  a surface that crosses itself), or "" */
std::string set_planes(Polyhedron& polyhedron)
{
  if (!polyhedron.is_valid()) return "the polyhedron is not valid";
  std::size_t i = 0;
  for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f, ++i) {
    const Polyhedron::Halfedge_handle h = non_collinear_halfedge(f);
    std::ostringstream what;
    if (h == Polyhedron::Halfedge_handle()) {
      what << "facet " << i << " has all its vertices on one line";
      return what.str();
    }
    f->plane() = Kernel::Plane_3(h->vertex()->point(), h->next()->vertex()->point(),
                                 h->next()->next()->vertex()->point());
    auto g = f->facet_begin();
    do {
      if (!f->plane().has_on(g->vertex()->point())) {
        what << "facet " << i << " is not planar";
        return what.str();
      }
    } while (++g != f->facet_begin());
  }
  // Closed but crossing itself (two overlapping solids in one list, say):
  // the Nef polyhedron would keep only part of it. Decided on a copy cut
  // into triangles, which the test needs.
  Polyhedron triangles(polyhedron);
  if (!CGAL::Polygon_mesh_processing::triangulate_faces(triangles) ||
      CGAL::Polygon_mesh_processing::does_self_intersect(triangles))
    return "the surface intersects itself";
  return "";
}

/*! Calls \p send with each halffacet of \p nef that bounds its outer
 *  volume and whose first cycle is a cycle of sedges, and that cycle. */
template <class Send>
void for_each_outer_facet(const Nef_polyhedron& nef, Send send)
{
  if (nef.number_of_volumes() == 0) return;
  const Nef_polyhedron::Volume_const_handle outer = nef.volumes_begin();
  for (auto f = nef.halffacets_begin(); f != nef.halffacets_end(); ++f) {
    if (f->incident_volume() != outer) continue;
    auto cycle = f->facet_cycles_begin();
    if (cycle == f->facet_cycles_end() || !cycle.is_shalfedge()) continue;
    const Nef_polyhedron::SHalfedge_const_handle first(cycle);
    send(f, first);
  }
}

//! The vertices of the cycle from \p first, as glVertex3f calls.
void send_cycle(Nef_polyhedron::SHalfedge_const_handle first)
{
  Nef_polyhedron::SHalfedge_around_facet_const_circulator h(first), end(h);
  CGAL_For_all(h, end) {
    const Kernel::Point_3& p = h->source()->center_vertex()->point();
    glVertex3f(to_float(p.x()), to_float(p.y()), to_float(p.z()));
  }
}

} // namespace

struct Exact_nef_polyhedron::Nef_holder {
  explicit Nef_holder(const Geo_set* mesh) :
    builder(mesh, "Exact_nef_polyhedron::clean_polyhedron()",
            Build_surface<Polyhedron::HalfedgeDS>::CLOSED_SURFACE)
  {}
  Build_surface<Polyhedron::HalfedgeDS> builder;
  Polyhedron polyhedron;
  Nef_polyhedron nef;
};

const char* Exact_nef_polyhedron::s_tag = "veskExactNefPolyhedron";
Container_proto* Exact_nef_polyhedron::s_prototype = nullptr;

Exact_nef_polyhedron::Exact_nef_polyhedron(bool proto) :
  Mesh_set(proto),
  m_nef(new Nef_holder(this)),
  m_dirty_polyhedron(true),
  m_time(0)
{}

Exact_nef_polyhedron::~Exact_nef_polyhedron() = default;

Container* Exact_nef_polyhedron::clone() { return new Exact_nef_polyhedron(false); }

void Exact_nef_polyhedron::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Mesh_set::get_prototype());
}

void Exact_nef_polyhedron::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Exact_nef_polyhedron::get_prototype()
{
  if (!s_prototype) Exact_nef_polyhedron::init_prototype();
  return s_prototype;
}

const char* Exact_nef_polyhedron::get_tag() const { return s_tag; }

void Exact_nef_polyhedron::draw_geometry(Draw_action* /* action */)
{
  for_each_outer_facet(m_nef->nef, [](Nef_polyhedron::Halffacet_const_handle f,
                                      Nef_polyhedron::SHalfedge_const_handle first) {
    glBegin(GL_POLYGON);
    const Kernel::Vector_3 v = f->plane().orthogonal_vector();
    glNormal3fv(unit_direction(v.x(), v.y(), v.z()).data());
    send_cycle(first);
    glEnd();
  });
}

void Exact_nef_polyhedron::isect(Isect_action* /* action */)
{
  if (is_dirty()) clean();
  if (is_empty()) return;
  for_each_outer_facet(m_nef->nef, [](Nef_polyhedron::Halffacet_const_handle,
                                      Nef_polyhedron::SHalfedge_const_handle first) {
    glBegin(GL_POLYGON);
    send_cycle(first);
    glEnd();
  });
}

bool Exact_nef_polyhedron::calculate_sphere_bound()
{
  if (!m_dirty_sphere_bound) return false;
  if (is_dirty()) clean();
  if (m_bb_is_pre_set) return true;
  std::vector<Vector3f> points;
  const Nef_polyhedron& nef = m_nef->nef;
  for (auto v = nef.vertices_begin(); v != nef.vertices_end(); ++v)
    points.emplace_back(to_float(v->point().x()), to_float(v->point().y()),
                        to_float(v->point().z()));
  set_min_sphere_bound(points, m_sphere_bound);
  m_dirty_sphere_bound = false;
  return true;
}

void Exact_nef_polyhedron::clean()
{
  const std::clock_t start = std::clock();
  if (m_dirty_polyhedron) clean_polyhedron();
  const Polyhedron& polyhedron = m_nef->polyhedron;
  m_nef->nef = polyhedron.empty() ? Nef_polyhedron() : Nef_polyhedron(m_nef->polyhedron);
  m_time = static_cast<float>(std::clock() - start) / 1000000.0f;
  // The bound follows the Nef polyhedron.
  m_dirty_sphere_bound = true;
  m_dirty = false;
}

void Exact_nef_polyhedron::clean_polyhedron()
{
  Polyhedron& polyhedron = m_nef->polyhedron;
  polyhedron.delegate(m_nef->builder);
  polyhedron.normalize_border();
  const std::string what = set_planes(polyhedron);
  if (!what.empty()) {
    std::cerr << "Exact_nef_polyhedron::clean_polyhedron(): " << what
              << ", the polyhedron is left empty (" << message_text(get_name()) << ")"
              << std::endl;
    polyhedron.clear();
  }
  m_dirty_polyhedron = false;
}

void Exact_nef_polyhedron::clear()
{
  m_nef->polyhedron.clear();
  m_dirty_polyhedron = true;
  m_nef->nef = Nef_polyhedron();
  m_dirty = true;
}

bool Exact_nef_polyhedron::is_empty() { return m_nef->nef.is_empty(); }

void Exact_nef_polyhedron::print_stat()
{
  if (is_dirty()) clean();
  std::cout << "No statistics available!" << std::endl;
}

std::size_t Exact_nef_polyhedron::get_num_vertices() const
{ return m_nef->nef.number_of_vertices(); }

std::size_t Exact_nef_polyhedron::get_num_halffacets() const
{ return m_nef->nef.number_of_halffacets(); }

std::size_t Exact_nef_polyhedron::get_num_outer_facets() const
{
  std::size_t n = 0;
  for_each_outer_facet(m_nef->nef, [&n](Nef_polyhedron::Halffacet_const_handle,
                                        Nef_polyhedron::SHalfedge_const_handle) { ++n; });
  return n;
}

} // namespace VESK

namespace VESK {

//! Registers a prototype of the class with the factory during static initialisation.
class Reg_Exact_nef_polyhedron {
public:
  Reg_Exact_nef_polyhedron()
  { Container_factory::get_instance()->doregister(new Exact_nef_polyhedron(true)); }
  virtual ~Reg_Exact_nef_polyhedron() = default;
};

static Reg_Exact_nef_polyhedron instance_Exact_nef_polyhedron;

} // namespace VESK
