#include "exact/Triangulation_geo.h"

#include "core/Attribute_text.h"
#include "core/Container_factory.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "core/Vector3f.h"
#include "core/Vector4ub.h"
#include "exact/Exact_conversion.h"
#include "exact/Min_sphere_bound.h"
#include "nodes/Color_array.h"
#include "nodes/Coord_array.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
// Inserting a point first locates it, which sets the locate type and the
// indices that the insertion then reads for that type only; GCC does not see
// through the locate and takes them for possibly unset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Triangulation_3.h>
#pragma GCC diagnostic pop
#include <CGAL/Triangulation_data_structure_3.h>
#include <CGAL/Triangulation_vertex_base_with_info_3.h>

#include <GL/gl.h>

#include <ctime>
#include <iostream>
#include <map>
#include <vector>

namespace VESK {

namespace {

/*! The kernel of the triangulation: exact predicates on double
 *  coordinates. A plain triangulation only compares and orients points, it
 *  constructs none; every point it gets is a float, whose value a double
 *  holds exactly, so these predicates decide as a rational kernel's do on
 *  the floats' exact values, and the triangulation is the one the
 *  rationals give, built from machine numbers without making any rational. */
typedef CGAL::Exact_predicates_inexact_constructions_kernel Double_kernel;
typedef Double_kernel::Point_3 Double_point;

//! What a vertex keeps for drawing.
struct Vertex_data {
  Vector3f m_point;  // the vertex's point in floats
  Vector3f m_color;
};

typedef CGAL::Triangulation_vertex_base_with_info_3<Vertex_data, Double_kernel> Vertex_base;
typedef CGAL::Triangulation_data_structure_3<Vertex_base> Tds;
typedef CGAL::Triangulation_3<Double_kernel, Tds> Triangulation;

//! Orders pointers to points by the points, lexicographically by x, y, z.
struct Point_cmp {
  bool operator()(const Double_point* p, const Double_point* q) const
  { return CGAL::compare_xyz(*p, *q) == CGAL::SMALLER; }
};

/*! Inserts \p points into the empty \p triangulation in order and gives
 *  the vertices their float points and, with \p colors, the colour of their
 *  point's index (of equal points, the last). */
void triangulate(const std::vector<Double_point>& points, const Color_array* colors,
                 Triangulation& triangulation)
{
  for (const Double_point& p : points) triangulation.insert(p);

  std::map<const Double_point*, unsigned, Point_cmp> index_of;
  if (colors) {
    for (unsigned i = 0; i < points.size(); ++i) index_of[&points[i]] = i;
  }
  for (auto v = triangulation.finite_vertices_begin(); v != triangulation.finite_vertices_end(); ++v) {
    const Double_point& p = v->point();
    v->info().m_point.set(float(p.x()), float(p.y()), float(p.z()));
    if (!colors) continue;
    // A point past the end of the colours is white.
    const auto found = index_of.find(&p);
    const unsigned i = found != index_of.end() ? found->second : colors->size();
    v->info().m_color = i < colors->size() ? (*colors)[i] : Vector3f(1, 1, 1);
  }
}

} // namespace

struct Triangulation_geo::Triangulation_holder {
  Triangulation triangulation;
};

const char* Triangulation_geo::s_tag = "veskTriangulation";
Container_proto* Triangulation_geo::s_prototype = nullptr;

const float Triangulation_geo::s_def_line_width = 1;
const bool Triangulation_geo::s_def_draw_haloed = true;

Triangulation_geo::Triangulation_geo(bool proto) :
  Geometry(proto),
  m_triangulation(new Triangulation_holder),
  m_coord_array(nullptr),
  m_color_array(nullptr),
  m_line_width(s_def_line_width),
  m_draw_haloed(s_def_draw_haloed),
  m_dirty(true),
  m_time(0)
{}

Triangulation_geo::~Triangulation_geo() = default;

Container* Triangulation_geo::clone() { return new Triangulation_geo(false); }

void Triangulation_geo::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto();
  Field_declarer<Triangulation_geo> declare_field(s_prototype);
  //            id           name          member                           on change
  declare_field(COORD_ARRAY, "coord",      &Triangulation_geo::m_coord_array, &Triangulation_geo::coord_changed);
  declare_field(LINE_WIDTH,  "lineWidth",  &Triangulation_geo::m_line_width,  nullptr);
  declare_field(DRAW_HALOED, "drawHaloed", &Triangulation_geo::m_draw_haloed, nullptr);
}

void Triangulation_geo::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Triangulation_geo::get_prototype()
{
  if (!s_prototype) Triangulation_geo::init_prototype();
  return s_prototype;
}

void Triangulation_geo::set_attributes(Element* elem, Scene_graph* sg)
{
  Geometry::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "lineWidth")
      read_attribute("Triangulation_geo::set_attributes", name, value, m_line_width);
    else if (name == "drawHaloed") m_draw_haloed = compare_to_true(value);
    else continue;
    elem->mark_delete(ai);
  }
  for (auto ai = elem->cont_attrs_begin(); ai != elem->cont_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    Container* value = elem->get_value(ai);
    if (name == "coord") set_coord_array(dynamic_cast<Coord_array*>(value));
    else if (name == "color") set_color_array(dynamic_cast<Color_array*>(value));
    else continue;
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

const char* Triangulation_geo::get_tag() const { return s_tag; }

void Triangulation_geo::draw(Draw_action* action)
{
  if (m_dirty) clean();
  Context* context = action->get_context();
  if (m_draw_haloed) {
    // The halo: a wide depth-only pass, pushed back a little, so that the
    // lines drawn next in front of it hide what passes behind them.
    context->draw_line_width(8 * m_line_width);
    context->draw_color_mask(Vector4ub(0, 0, 0, 0));
    context->draw_depth_enable(true);
    glDepthRange(0.1, 1);
    draw_geometry(action);
    context->draw_line_width(m_line_width);
    glDepthRange(0, 1);
    context->draw_color_mask(Vector4ub(255, 255, 255, 255));
    context->draw_depth_func(Gfx::DF_LEQUAL);
    draw_geometry(action);
    context->draw_depth_func(Gfx::DF_LESS);
  }
  else {
    context->draw_line_width(m_line_width);
    draw_geometry(action);
  }
  context->draw_line_width(1);
  context->draw_color(Vector4f(1, 1, 1, 1));
}

void Triangulation_geo::draw_geometry(Draw_action* action)
{
  const bool colored = has_color();
  Context* context = action->get_context();
  if (colored) context->draw_light_enable(false);
  const Triangulation& triangulation = m_triangulation->triangulation;
  glBegin(GL_LINES);
  for (auto e = triangulation.finite_edges_begin(); e != triangulation.finite_edges_end(); ++e) {
    const Triangulation::Cell_handle cell = e->first;
    for (int i : {e->second, e->third}) {
      const Vertex_data& data = cell->vertex(i)->info();
      if (colored) glColor3fv(data.m_color.data());
      glVertex3fv(data.m_point.data());
    }
  }
  glEnd();
  if (colored) {
    context->invalidate_color();
    context->draw_color(Vector4f(1, 1, 1, 1));
    context->draw_light_enable(true);
  }
}

void Triangulation_geo::isect(Isect_action* /* action */) {}

void Triangulation_geo::cull(Cull_context& /* cull_context */) {}

bool Triangulation_geo::calculate_sphere_bound()
{
  if (!m_dirty_sphere_bound) return false;
  if (m_dirty) clean();
  const Triangulation& triangulation = m_triangulation->triangulation;
  std::vector<Vector3f> points;
  points.reserve(triangulation.number_of_vertices());
  for (auto v = triangulation.finite_vertices_begin(); v != triangulation.finite_vertices_end(); ++v)
    points.push_back(v->info().m_point);
  set_min_sphere_bound(points, m_sphere_bound);
  m_dirty_sphere_bound = false;
  return true;
}

bool Triangulation_geo::has_color() { return m_color_array != nullptr; }

void Triangulation_geo::clean()
{
  const std::clock_t start = std::clock();
  Triangulation& triangulation = m_triangulation->triangulation;
  triangulation.clear();
  std::vector<Double_point> points;
  if (m_coord_array) {
    // NaN and infinity are refused as the rational nodes refuse them.
    const Vector3f* coords = m_coord_array->get_vector();
    const std::size_t size = m_coord_array->size();
    if (admit_points(coords, size, "Triangulation_geo::clean()", "triangulation", get_name())) {
      points.reserve(size);
      for (std::size_t i = 0; i < size; ++i)
        points.emplace_back(double(coords[i][0]), double(coords[i][1]), double(coords[i][2]));
    }
  }
  triangulate(points, m_color_array, triangulation);
  m_dirty = false;
  m_dirty_sphere_bound = true;
  m_time = static_cast<float>(std::clock() - start) / 1000000.0f;
}

void Triangulation_geo::clear()
{
  m_triangulation->triangulation.clear();
  m_dirty = true;
}

void Triangulation_geo::coord_changed(Field_info* /* info */) { clear(); }

void Triangulation_geo::print_stat()
{
  if (m_dirty) clean();
  std::cout << "no. tetrahedrons: " << m_triangulation->triangulation.number_of_finite_cells()
            << std::endl;
  std::cout << "Construction took " << static_cast<double>(m_time) << " seconds to compute"
            << std::endl;
}

void Triangulation_geo::set_coord_array(Coord_array* coord_array)
{
  m_coord_array = coord_array;
  clear();
}

std::size_t Triangulation_geo::get_num_vertices() const
{ return m_triangulation->triangulation.number_of_vertices(); }

std::size_t Triangulation_geo::get_num_finite_edges() const
{ return m_triangulation->triangulation.number_of_finite_edges(); }

std::vector<std::pair<Vector3f, Vector3f>> Triangulation_geo::get_finite_edges() const
{
  const Triangulation& triangulation = m_triangulation->triangulation;
  std::vector<std::pair<Vector3f, Vector3f>> edges;
  edges.reserve(triangulation.number_of_finite_edges());
  for (auto e = triangulation.finite_edges_begin(); e != triangulation.finite_edges_end(); ++e)
    edges.emplace_back(e->first->vertex(e->second)->info().m_point,
                       e->first->vertex(e->third)->info().m_point);
  return edges;
}

std::size_t Triangulation_geo::get_num_tetrahedra() const
{ return m_triangulation->triangulation.number_of_finite_cells(); }

} // namespace VESK

namespace VESK {

//! Registers a prototype of the class with the factory during static initialisation.
class Reg_Triangulation_geo {
public:
  Reg_Triangulation_geo() { Container_factory::get_instance()->doregister(new Triangulation_geo(true)); }
  virtual ~Reg_Triangulation_geo() = default;
};

static Reg_Triangulation_geo instance_Triangulation_geo;

} // namespace VESK
