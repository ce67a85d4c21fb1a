// The node of the Gaussian map on the sphere. The map's overlay is compiled
// in exact/Nef_gaussian_map.cpp; this file only calls it.

#include "exact/Nef_gaussian_map_geo.h"

#include "core/Attribute_text.h"
#include "core/Container_factory.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_declarer.h"
#include "core/Rotation.h"
#include "core/Vector4ub.h"
#include "exact/Build_surface.h"
#include "exact/Exact_conversion.h"
#include "exact/Gaussian_map_attribute_reader.h"
#include "exact/Min_sphere_bound.h"
#include "exact/Nef_gaussian_map.h"
#include "nodes/Sphere.h"

#include <GL/gl.h>

#include <cmath>
#include <ctime>
#include <iostream>
#include <string>

namespace VESK {

// Short name for the exact polyhedron type that the builder fills, the primal view draws and the
// bound measures.
typedef Nef_gaussian_map::Polyhedron Ngm_polyhedron;

// Keeps the exact types out of the header; the polyhedron is filled either by clean_polyhedron
// from this node's coordinates or by the map's to_polyhedron after a Minkowski sum.
struct Nef_gaussian_map_geo::Holder {
  // The builder reads this node's own mesh data, prefixes its messages with the given text and
  // works in CLOSED_SURFACE mode; the map starts empty, so drawing and the count accessors have a
  // map before the first clean.
  explicit Holder(const Geo_set* mesh) :
    builder(mesh, "Nef_gaussian_map_geo::clean_polyhedron()",
            Build_surface<Ngm_polyhedron::HalfedgeDS>::CLOSED_SURFACE),
    map(new Nef_gaussian_map)
  {}
  Build_surface<Ngm_polyhedron::HalfedgeDS> builder;
  Ngm_polyhedron polyhedron;
  // Replaced whole by clean in construction mode; cleared and refilled in place in Minkowski mode.
  std::unique_ptr<Nef_gaussian_map> map;  // owned
};

const char* Nef_gaussian_map_geo::s_tag = "veskNefGaussianMap";
// Built on first use by get_prototype and shared by every instance.
Container_proto* Nef_gaussian_map_geo::s_prototype = nullptr;

const bool Nef_gaussian_map_geo::s_def_draw_dual = false;
const bool Nef_gaussian_map_geo::s_def_draw_dual_sphere = true;
const bool Nef_gaussian_map_geo::s_def_draw_dual_opaque = false;
const bool Nef_gaussian_map_geo::s_def_draw_dual_haloed = true;
const float Nef_gaussian_map_geo::s_def_dual_line_width = 1.0f;
const Vector3f Nef_gaussian_map_geo::s_def_dual_line_color(1, 1, 1);
const Vector3f Nef_gaussian_map_geo::s_def_dual_sphere_color(0.5f, 0.5f, 0.5f);
// A step of 0.1 rad puts points at 0.1, 0.2 … 1.5 on a quarter circle (about 1.571 rad), so it is
// drawn with 15 inner points plus its two ends.
const float Nef_gaussian_map_geo::s_def_delta_angle = 0.1f;
// At this minimum a half circle of about 3.14 rad is drawn with about 3141 inner points.
const float Nef_gaussian_map_geo::s_min_delta_angle = 1e-3f;
const bool Nef_gaussian_map_geo::s_def_draw_marked_vertex = false;
const bool Nef_gaussian_map_geo::s_def_draw_marked_edge = false;
const bool Nef_gaussian_map_geo::s_def_draw_marked_facet = false;
const Vector3f Nef_gaussian_map_geo::s_def_marked_vertex_color(0.5f, 0, 0);
const Vector3f Nef_gaussian_map_geo::s_def_marked_edge_color(0, 0.5f, 0);
const Vector3f Nef_gaussian_map_geo::s_def_marked_facet_color(0, 0, 0.5f);

namespace {

// Goes through double, so the exact rational is rounded twice.
float to_float(const CGAL::Gmpq& q) { return static_cast<float>(CGAL::to_double(q)); }

Vector3f to_vector(const Exact_kernel::Point_3& p)
{ return Vector3f(to_float(p.x()), to_float(p.y()), to_float(p.z())); }

//! The direction of \p p (a point of the sphere map) as a float unit vector.
template <class Point>
Vector3f unit_direction_of(const Point& p)
{ return unit_direction(p.x(), p.y(), p.z()); }

//! The vertices of facet \p f as glVertex3f calls.
void send_facet(Ngm_polyhedron::Facet_const_handle f)
{
  // A do-while, because the circulator starts at facet_begin and the loop ends on coming back to
  // it.
  auto h = f->facet_begin();
  do {
    const Vector3f p = to_vector(h->vertex()->point());
    glVertex3f(p[0], p[1], p[2]);
  } while (++h != f->facet_begin());
}

} // namespace

// m_draw_primal starts as the complement of m_draw_dual, and m_dirty_polyhedron starts true, so
// the first clean builds the polyhedron from the coordinates.
Nef_gaussian_map_geo::Nef_gaussian_map_geo(bool proto) :
  Mesh_set(proto),
  m_holder(new Holder(this)),
  m_dirty_polyhedron(true),
  m_time(0),
  m_minkowski_mode(false),
  m_sphere(new Sphere),
  m_draw_dual(s_def_draw_dual),
  m_draw_primal(!s_def_draw_dual),
  m_draw_dual_opaque(s_def_draw_dual_opaque),
  m_draw_dual_haloed(s_def_draw_dual_haloed),
  m_draw_dual_sphere(s_def_draw_dual_sphere),
  m_dual_line_width(s_def_dual_line_width),
  m_dual_line_color(s_def_dual_line_color),
  m_dual_sphere_color(s_def_dual_sphere_color),
  m_delta_angle(s_def_delta_angle),
  m_draw_marked_vertex(s_def_draw_marked_vertex),
  m_draw_marked_edge(s_def_draw_marked_edge),
  m_draw_marked_facet(s_def_draw_marked_facet),
  m_marked_vertex_color(s_def_marked_vertex_color),
  m_marked_edge_color(s_def_marked_edge_color),
  m_marked_facet_color(s_def_marked_facet_color),
  m_marked_vertex_index(0),
  m_marked_edge_index(0),
  m_marked_facet_index(0),
  m_increase_vertex_index(false),
  m_increase_edge_index(false),
  m_increase_facet_index(false),
  m_cleaning(false),
  m_bad_input_reported(false)
{
  // Resolution of the unit sphere drawn under the arcs in the dual view.
  m_sphere->set_stacks(32);
  m_sphere->set_slices(32);
}

Nef_gaussian_map_geo::~Nef_gaussian_map_geo() = default;

Container* Nef_gaussian_map_geo::clone() { return new Nef_gaussian_map_geo(false); }

// Derives from Mesh_set's prototype so the inherited fields remain; only the first call builds it.
void Nef_gaussian_map_geo::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Mesh_set::get_prototype());
  typedef Nef_gaussian_map_geo C;
  Field_declarer<C> declare_field(s_prototype);
  //            id                     name                   member                        on change
  declare_field(DRAW_DUAL,             "drawDual",            &C::m_draw_dual,              &C::draw_changed);
  declare_field(DRAW_DUAL_SPHERE,      "drawDualSphere",      &C::m_draw_dual_sphere,       nullptr);
  declare_field(DRAW_DUAL_OPAQUE,      "drawDualOpaque",      &C::m_draw_dual_opaque,       nullptr);
  declare_field(DRAW_DUAL_HALOED,      "drawDualHaloed",      &C::m_draw_dual_haloed,       nullptr);
  declare_field(TRUE_DRAW_PRIMAL,      "trueDrawPrimal",      &C::m_draw_primal,            nullptr);
  declare_field(TRUE_DRAW_DUAL,        "trueDrawDual",        &C::m_draw_dual,              nullptr);
  // The three increase fields act as events: each change runs a step callback, and the stored bool
  // is not read anywhere in this file.
  declare_field(INCREASE_VERTEX_INDEX, "increaseVertexIndex", &C::m_increase_vertex_index,  &C::increase_vertex_index);
  declare_field(INCREASE_EDGE_INDEX,   "increaseEdgeIndex",   &C::m_increase_edge_index,    &C::increase_edge_index);
  declare_field(INCREASE_FACET_INDEX,  "increaseFacetIndex",  &C::m_increase_facet_index,   &C::increase_facet_index);
}

void Nef_gaussian_map_geo::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Nef_gaussian_map_geo::get_prototype()
{
  if (!s_prototype) Nef_gaussian_map_geo::init_prototype();
  return s_prototype;
}

// The base class reads the mesh attributes first; each attribute consumed here is marked and
// removed at the end, while unknown ones stay on the element.
void Nef_gaussian_map_geo::set_attributes(Element* elem, Scene_graph* sg)
{
  static const char* where = "Nef_gaussian_map_geo::set_attributes";
  Mesh_set::set_attributes(elem, sg);
  typedef Gaussian_map_attribute_reader<int> Reader;
  const Reader shared(where, Reader::Targets{
    &m_draw_dual, &m_draw_primal, &m_draw_dual_opaque, &m_draw_dual_haloed, &m_dual_line_width,
    &m_dual_line_color,
    {&m_draw_marked_vertex, &m_draw_marked_edge, &m_draw_marked_facet},
    {&m_marked_vertex_color, &m_marked_edge_color, &m_marked_facet_color},
    {&m_marked_vertex_index, &m_marked_edge_index, &m_marked_facet_index}});
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    // The shared reader returns true when it took the name; the empty branch then falls through to
    // mark_delete.
    if (shared.read(name, value)) {}
    else if (name == "drawDualSphere") m_draw_dual_sphere = compare_to_true(value);
    else if (name == "deltaAngle") {
      // A step of zero, or a tiny one, would never end an arc.
      float angle = m_delta_angle;
      // angle starts as the current value, so a parse failure leaves m_delta_angle as it was;
      // "0.0001" parses but is below 1e-3 and is reported, and NaN or infinity fail isfinite,
      // keeping 0.1.
      if (read_attribute(where, name, value, angle)) {
        if (std::isfinite(angle) && angle >= s_min_delta_angle) m_delta_angle = angle;
        else
          std::cerr << where << "(): deltaAngle must be at least " << s_min_delta_angle << " ("
                    << message_text(value) << ")" << std::endl;
      }
    }
    else if (name == "dualSphereColor") read_attribute(where, name, value, m_dual_sphere_color.data(), 3);
    else continue;
    // Reached only for names handled above, since the final else continues past it.
    elem->mark_delete(ai);
  }
  // Any "geometries" list switches to Minkowski mode, even an empty one; children that are not Nef
  // Gaussian maps and this node itself are skipped, but a child listed twice is appended twice,
  // and the list is appended to, not replaced.
  for (auto mi = elem->multi_cont_attrs_begin(); mi != elem->multi_cont_attrs_end(); ++mi) {
    if (elem->get_name(mi) != "geometries") continue;
    m_minkowski_mode = true;
    for (Container* child : elem->get_value(mi)) {
      auto* map = dynamic_cast<Nef_gaussian_map_geo*>(child);
      if (map && map != this) m_children.push_back(map);
    }
    elem->mark_delete(mi);
  }
  // Marked attributes are removed only after both loops have finished walking the lists.
  elem->delete_marked();
}

const char* Nef_gaussian_map_geo::get_tag() const { return s_tag; }

void Nef_gaussian_map_geo::draw_geometry(Draw_action* action)
{
  // Neither view cleans the node; each draws the polyhedron or map as it stands.
  if (m_draw_dual) draw_dual(action);
  else draw_primal(action);
  // The views set colours through glColor directly, so the context's cached colour no longer
  // matches GL state.
  if (Context* context = action->get_context()) context->invalidate_color();
}

void Nef_gaussian_map_geo::draw_primal(Draw_action* /* action */)
{
  const Ngm_polyhedron& polyhedron = m_holder->polyhedron;
  for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f) {
    glBegin(GL_POLYGON);
    // One flat normal per facet, from the exact plane's orthogonal vector, scaled to unit length
    // before glNormal3f.
    const Exact_kernel::Vector_3 v = f->plane().orthogonal_vector();
    const Vector3f n = unit_direction_of(v);
    glNormal3f(n[0], n[1], n[2]);
    send_facet(f);
    glEnd();
  }
}

void Nef_gaussian_map_geo::draw_dual(Draw_action* action)
{
  if (m_draw_dual_opaque) {
    draw_dual_opaque(action);
    return;
  }
  Context* context = action->get_context();
  if (!context) return;
  // Depth testing is off while the sphere is drawn, so its faces blend in drawing order instead of
  // hiding one another.
  context->draw_depth_enable(false);
  if (m_draw_dual_sphere) {
    // The translucent sphere, its inside first.
    context->draw_material_mode_enable(Gfx::MM_COLOR_MATERIAL);
    glColor4f(m_dual_sphere_color[0], m_dual_sphere_color[1], m_dual_sphere_color[2], 0.5f);
    context->draw_transp_enable(true);
    context->draw_light_model_sides(Gfx::LMS_TWO_SIDED);
    // Culling front faces draws the far, inner half first with two-sided lighting; the near half
    // is then drawn over it with back faces culled, so the blend comes out back to front.
    context->draw_cull_face(Gfx::CF_FRONT);
    m_sphere->draw(action);
    context->draw_light_model_sides(Gfx::LMS_ONE_SIDED);
    context->draw_cull_face(Gfx::CF_BACK);
    m_sphere->draw(action);
    context->draw_transp_enable(false);
    context->draw_material_mode_enable(Gfx::MM_OFF);
  }
  // Lighting is off so the arcs show their flat line colour.
  context->draw_light_enable(false);
  if (m_draw_dual_haloed) {
    // Wide depth-only strips first, slightly behind, so that an arc crossing
    // in front of another leaves a gap in it.
    context->draw_depth_enable(true);
    // Eight times wider with every colour channel masked, so only depth is written, and the depth
    // range 0.1..1 puts those strips behind the arcs drawn next.
    context->draw_line_width(8 * m_dual_line_width);
    context->draw_color_mask(Vector4ub(0, 0, 0, 0));
    glDepthRange(0.1, 1);
    draw_dual_edges();
    context->draw_line_width(m_dual_line_width);
    glDepthRange(0, 1);
    context->draw_color_mask(Vector4ub(0xff, 0xff, 0xff, 0xff));
    context->draw_depth_func(Gfx::DF_LEQUAL);
    draw_dual_edges();
    // Leaves the depth function at DF_LESS and depth testing on.
    context->draw_depth_func(Gfx::DF_LESS);
  }
  else {
    context->draw_line_width(m_dual_line_width);
    draw_dual_edges();
    // Here the arcs were drawn with depth testing off, so every arc shows, the far side included;
    // depth testing is turned back on afterwards.
    context->draw_depth_enable(true);
  }
  // Restores the width of 1 and lighting for the next node.
  context->draw_line_width(1);
  context->draw_light_enable(true);
}

void Nef_gaussian_map_geo::draw_dual_opaque(Draw_action* action)
{
  Context* context = action->get_context();
  if (!context) return;
  if (m_draw_dual_sphere) {
    context->draw_cull_face(Gfx::CF_BACK);
    context->draw_material_mode_enable(Gfx::MM_COLOR_MATERIAL);
    glColor4f(m_dual_sphere_color[0], m_dual_sphere_color[1], m_dual_sphere_color[2], 0.5f);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the sphere's depth back so arcs lying on its surface pass the depth test instead of
    // fighting with it.
    glPolygonOffset(2, 2);
    m_sphere->draw(action);
    glDisable(GL_POLYGON_OFFSET_FILL);
    context->draw_material_mode_enable(Gfx::MM_OFF);
  }
  context->draw_light_enable(false);
  glColor3f(m_dual_line_color[0], m_dual_line_color[1], m_dual_line_color[2]);
  context->draw_line_width(m_dual_line_width);
  draw_dual_edges();
  context->draw_line_width(1);
  context->draw_light_enable(true);
  // Leaves the current colour white.
  glColor3f(1, 1, 1);
}

void Nef_gaussian_map_geo::draw_dual_edges()
{
  glColor3f(m_dual_line_color[0], m_dual_line_color[1], m_dual_line_color[2]);
  const Nef_gaussian_map::Map& map = m_holder->map->sphere_map();
  // index counts sedge pairs from 0, matching get_num_edges and m_marked_edge_index; the loop
  // advances twice per step, which needs an even number of sedges.
  int index = 0;
  // The two sedges of a pair are neighbours in the list: take the first.
  for (auto e = map.shalfedges_begin(); e != map.shalfedges_end(); ++e, ++e, ++index) {
    // Exact directions of any size: an overlay's crossings reach far
    // beyond a float, and turned inputs give tiny coordinates.
    const Vector3f s = unit_direction_of(e->source()->point());
    // The arc's other end: the source of its twin.
    const Vector3f t = unit_direction_of(e->twin()->source()->point());
    Rotation turn;
    // turn carries the axis and the angle that take s to t. With an angle of 0.35 and a step of
    // 0.1, the strip is s, the points at 0.1, 0.2 and 0.3, then t, five vertices in all; an angle
    // no larger than the step gives just s and t.
    turn.make(s, t);
    const float angle = turn.get_angle();
    const bool marked = m_draw_marked_edge && index == m_marked_edge_index;
    if (marked) glColor3f(m_marked_edge_color[0], m_marked_edge_color[1], m_marked_edge_color[2]);
    glBegin(GL_LINE_STRIP);
    glVertex3f(s[0], s[1], s[2]);
    for (float a = m_delta_angle; a < angle; a += m_delta_angle) {
      Vector3f p;
      Rotation(turn.get_axis(), a).rotate(s, p);
      glVertex3f(p[0], p[1], p[2]);
    }
    glVertex3f(t[0], t[1], t[2]);
    glEnd();
    // Back to the line colour, so only the marked arc takes the marked colour.
    if (marked) glColor3f(m_dual_line_color[0], m_dual_line_color[1], m_dual_line_color[2]);
  }
  glColor3f(1, 1, 1);
}

// Cleans first, unlike drawing; picking needs only the facet shapes, so no normals are sent.
void Nef_gaussian_map_geo::isect(Isect_action* /* action */)
{
  if (is_dirty()) clean();
  const Ngm_polyhedron& polyhedron = m_holder->polyhedron;
  for (auto f = polyhedron.facets_begin(); f != polyhedron.facets_end(); ++f) {
    glBegin(GL_POLYGON);
    send_facet(f);
    glEnd();
  }
}

bool Nef_gaussian_map_geo::calculate_sphere_bound()
{
  // Returns false without work while the bound is current.
  if (!m_dirty_sphere_bound) return false;
  if (is_dirty()) clean();
  std::vector<Vector3f> points;
  const Ngm_polyhedron& polyhedron = m_holder->polyhedron;
  // The bound comes from the polyhedron's vertices, even when the dual sphere is drawn.
  for (auto v = polyhedron.vertices_begin(); v != polyhedron.vertices_end(); ++v)
    points.push_back(to_vector(v->point()));
  set_min_sphere_bound(points, m_sphere_bound);
  m_dirty_sphere_bound = false;
  return true;
}

void Nef_gaussian_map_geo::clean()
{
  const std::clock_t start = std::clock();
  // Set for the whole rebuild, so a sum reached again through its own children can see that it is
  // in progress.
  m_cleaning = true;
  if (m_minkowski_mode) {
    m_holder->polyhedron.clear();
    m_holder->map->clear();
    // to_polyhedron is tried only after a sum was made; a failure is reported on every clean,
    // unlike the operand messages.
    if (add_children() && !m_holder->map->to_polyhedron(m_holder->polyhedron))
      std::cerr << "Nef_gaussian_map_geo::clean(): the sum is not a closed polyhedron ("
                << message_text(get_name()) << ")" << std::endl;
  }
  else {
    if (m_dirty_polyhedron) clean_polyhedron();
    // An empty polyhedron (input rejected or never given) gets an empty map, not a map built from
    // nothing.
    m_holder->map.reset(m_holder->polyhedron.empty() ? new Nef_gaussian_map
                                                      : new Nef_gaussian_map(m_holder->polyhedron));
  }
  m_cleaning = false;
  // Covers everything above, including the cleaning of dirty children in Minkowski mode.
  m_time = static_cast<float>(std::clock() - start) / 1000000.0f;
  // The polyhedron may have changed, so the bound is measured again when next asked for.
  m_dirty_sphere_bound = true;
  m_dirty = false;
}

bool Nef_gaussian_map_geo::add_children()
{
  // Only the first two children are used; any more are ignored.
  if (m_children.size() < 2) {
    if (!m_bad_input_reported)
      std::cerr << "Nef_gaussian_map_geo::clean(): a Minkowski sum needs two Nef Gaussian maps, "
                << m_children.size() << " given (" << message_text(get_name()) << ")" << std::endl;
    m_bad_input_reported = true;
    return false;
  }
  Nef_gaussian_map_geo* first = m_children[0];
  Nef_gaussian_map_geo* second = m_children[1];
  // A child that is still cleaning lies above this node in the current recursion: for a node A
  // summing A and B, first is A itself, whose m_cleaning is already true.
  if (first->m_cleaning || second->m_cleaning) {
    if (!m_bad_input_reported)
      std::cerr << "Nef_gaussian_map_geo::clean(): a Minkowski sum is its own operand ("
                << message_text(get_name()) << ")" << std::endl;
    m_bad_input_reported = true;
    return false;
  }
  // From here a missing or cyclic operand will be reported again.
  m_bad_input_reported = false;  // operands in place: a later fault is a new episode
  // The children are brought up to date before their maps are read.
  if (first->is_dirty()) first->clean();
  if (second->is_dirty()) second->clean();
  const Nef_gaussian_map& a = *first->m_holder->map;
  const Nef_gaussian_map& b = *second->m_holder->map;
  // An empty operand (rejected input) gives an empty sum; its own line
  // was written when it was built.
  if (a.sphere_map().empty() || b.sphere_map().empty()) return false;
  // Writes into this node's map, which clean has just cleared.
  m_holder->map->minkowski_sum(a, b);
  return true;
}

void Nef_gaussian_map_geo::clean_polyhedron()
{
  Ngm_polyhedron& polyhedron = m_holder->polyhedron;
  // The builder fills the halfedge structure from this node's coordinates and index list.
  polyhedron.delegate(m_holder->builder);
  if (!polyhedron.empty()) {
    polyhedron.normalize_border();
    // A facet whose vertices are all on one line has no plane, so the other checks run only after
    // all the planes were set; an empty fault string means the polyhedron passed.
    const std::string fault = Nef_gaussian_map::set_facet_planes(polyhedron)
                                ? Nef_gaussian_map::polyhedron_fault(polyhedron)
                                : "a facet has all its vertices on one line";
    if (!fault.empty()) {
      std::cerr << "Nef_gaussian_map_geo::clean_polyhedron(): " << fault
                << ", the polyhedron is left empty (" << message_text(get_name()) << ")"
                << std::endl;
      // Emptied, so clean then gives an empty map too.
      polyhedron.clear();
    }
  }
  // Cleared even after a failure, so a rejected mesh is neither rebuilt nor reported again until
  // clear marks it dirty.
  m_dirty_polyhedron = false;
}

// The next clean rebuilds the polyhedron from the coordinates and the map from it.
void Nef_gaussian_map_geo::clear()
{
  m_holder->polyhedron.clear();
  m_dirty_polyhedron = true;
  m_holder->map->clear();
  m_dirty = true;
  m_dirty_sphere_bound = true;
}

bool Nef_gaussian_map_geo::is_empty() { return false; }

void Nef_gaussian_map_geo::print_stat()
{
  std::cout << "Information for " << get_name() << ":" << std::endl;
  // Cleans first, so the reported time belongs to the current map.
  if (is_dirty()) clean();
  std::cout << "Construction took " << static_cast<double>(m_time) << " seconds to compute"
            << std::endl;
}

void Nef_gaussian_map_geo::draw_changed(Field_info* /* info */)
{
  m_draw_primal = !m_draw_dual;
  set_sphere_bound_modified();
  // Only the field of the view now on is cascaded.
  Field* field = get_field(m_draw_dual ? TRUE_DRAW_DUAL : TRUE_DRAW_PRIMAL);
  if (field) field->cascade();
}

void Nef_gaussian_map_geo::step(int& index, std::size_t count)
{
  // With a count of 4: 3 steps to 4 and wraps to 0; an index of 9 read from the file steps to 10
  // and also wraps; with a count of 0 the index just grows; a negative index climbs until it
  // reaches 0.
  ++index;
  // An index beyond the count (read from the file) wraps too; an empty map
  // has no count to wrap at.
  if (count > 0 && index >= 0 && static_cast<std::size_t>(index) >= count) index = 0;
}

// The counts come from the map as it stands, without cleaning, so a map not yet built gives 0 and
// the index never wraps.
void Nef_gaussian_map_geo::increase_vertex_index(Field_info* /* info */)
{ step(m_marked_vertex_index, get_num_vertices()); }

void Nef_gaussian_map_geo::increase_edge_index(Field_info* /* info */)
{ step(m_marked_edge_index, get_num_edges()); }

void Nef_gaussian_map_geo::increase_facet_index(Field_info* /* info */)
{ step(m_marked_facet_index, get_num_facets()); }

std::size_t Nef_gaussian_map_geo::get_num_vertices() const
{ return m_holder->map->sphere_map().number_of_sfaces(); }

// Halved because each edge is a twin pair: a cube's map has 24 sedges, so 12 edges.
std::size_t Nef_gaussian_map_geo::get_num_edges() const
{ return m_holder->map->sphere_map().number_of_shalfedges() / 2; }

std::size_t Nef_gaussian_map_geo::get_num_facets() const
{ return m_holder->map->sphere_map().number_of_svertices(); }

std::size_t Nef_gaussian_map_geo::get_num_polyhedron_vertices() const
{ return m_holder->polyhedron.size_of_vertices(); }

std::size_t Nef_gaussian_map_geo::get_num_polyhedron_facets() const
{ return m_holder->polyhedron.size_of_facets(); }

//! Registers a prototype of the class with the factory during static initialisation.
class Reg_Nef_gaussian_map_geo {
public:
  // Building the object registers a prototype node with the factory.
  Reg_Nef_gaussian_map_geo()
  { Container_factory::get_instance()->doregister(new Nef_gaussian_map_geo(true)); }
  virtual ~Reg_Nef_gaussian_map_geo() = default;
};

// Constructing this static object performs the registration during static initialisation.
static Reg_Nef_gaussian_map_geo instance_Nef_gaussian_map_geo;

} // namespace VESK
