#include "exact/Cubical_gaussian_map_geo.h"

#include "core/Attribute_text.h"
#include "core/Container_factory.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Field_declarer.h"
#include "exact/Cgm_geo_draw_cache.h"
#include "exact/Cgm_geo_map.h"
#include "exact/Exact_conversion.h"
#include "exact/Exact_coord_array.h"
#include "exact/Gaussian_map_attribute_reader.h"
#include "nodes/Coord_array.h"
#include "nodes/Cylinder.h"
#include "nodes/Sphere.h"

#include <CGAL/IO/Arr_iostream.h>
#include <CGAL/Min_sphere_of_spheres_d.h>
#include <CGAL/Min_sphere_of_spheres_d_traits_3.h>
#include <CGAL/Simple_cartesian.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace VESK {

const char* Cubical_gaussian_map_geo::s_tag = "veskCubicalGaussianMap";
Container_proto* Cubical_gaussian_map_geo::s_prototype = nullptr;

const bool Cubical_gaussian_map_geo::s_def_draw_dual = false;
const bool Cubical_gaussian_map_geo::s_def_draw_dual_opaque = false;
const bool Cubical_gaussian_map_geo::s_def_draw_dual_haloed = true;
const bool Cubical_gaussian_map_geo::s_def_draw_dual_unfolded = false;
const bool Cubical_gaussian_map_geo::s_def_draw_dual_cube = true;
const bool Cubical_gaussian_map_geo::s_def_draw_marked_vertex = false;
const bool Cubical_gaussian_map_geo::s_def_draw_marked_edge = false;
const bool Cubical_gaussian_map_geo::s_def_draw_marked_facet = false;
const float Cubical_gaussian_map_geo::s_def_dual_line_width = 1.0f;
const float Cubical_gaussian_map_geo::s_def_dual_line_width_scale = 3.0f;
const Vector3f Cubical_gaussian_map_geo::s_def_dual_line_color(1, 1, 1);
const Vector3f Cubical_gaussian_map_geo::s_def_dual_cube_color(0.3f, 0.3f, 0.3f);
const Vector3f Cubical_gaussian_map_geo::s_def_marked_vertex_color(0.5f, 0, 0);
const Vector3f Cubical_gaussian_map_geo::s_def_marked_edge_color(0, 0.5f, 0);
const Vector3f Cubical_gaussian_map_geo::s_def_marked_facet_color(0, 0, 0.5f);
const float Cubical_gaussian_map_geo::s_def_vertex_radius_scale = 0.06f;
const float Cubical_gaussian_map_geo::s_def_edge_radius_scale = 0.04f;

namespace {

typedef Cgm_geo_map::Polyhedral Cgm;

//! Carries the marked flags of the primal polyhedron onto the map.
class Cgm_geo_initializer_visitor : public Cgm_geo_map::Initializer_visitor {
public:
  void update_dual_vertex(Polyhedron_vertex_handle vertex, Cgm::Face_handle face) override
  { face->set_marked(vertex->marked()); }
  void update_dual_vertex(Cgm::Face_handle source, Cgm::Face_handle target) override
  { target->set_marked(source->marked()); }
  void update_dual_face(Polyhedron_facet_handle facet, Cgm::Vertex_handle vertex) override
  { vertex->set_marked(facet->marked()); }
  void update_dual_halfedge(Polyhedron_halfedge_handle halfedge, Cgm::Halfedge_handle h) override
  { h->set_marked(halfedge->marked()); }
};

} // namespace

/*! What a build reads, kept with the map it made so that a later `clean`
 * can tell whether building again would make the same map. Coordinates are
 * compared bit for bit and exact points by value: equal inputs build equal
 * maps. */
struct Cubical_gaussian_map_geo::Build_input {
  // Construction
  std::vector<Vector3f> points;
  std::vector<Exact_point> exact_points;  // empty: built from the float points
  std::vector<int> indices;
  unsigned primitives = 0;
  unsigned marked[3] = {0, 0, 0};  // vertex, edge and facet index
  // Sum: the builds of the two operands, in order
  bool sum = false;
  unsigned long operands[2] = {0, 0};

  bool operator==(const Build_input& other) const
  {
    if (sum != other.sum) return false;
    if (sum) return operands[0] == other.operands[0] && operands[1] == other.operands[1];
    return points.size() == other.points.size() &&
           (points.empty() ||
            std::memcmp(points.data(), other.points.data(), points.size() * sizeof(Vector3f)) == 0) &&
           exact_points == other.exact_points && indices == other.indices &&
           primitives == other.primitives && std::equal(marked, marked + 3, other.marked);
  }

  /*! Whether these are what a construction would read now from @p coords
   *  (with its exact points, null for none), @p coord_indices, @p
   *  num_primitives and @p marked_indices; compared in place, unlike
   *  gathering them again. */
  bool is_construction_from(const Vector3f* coords, std::size_t size,
                            const std::vector<Exact_point>* exact,
                            const Array<unsigned>& coord_indices, unsigned num_primitives,
                            const unsigned* marked_indices) const
  {
    if (sum || points.size() != size || indices.size() != coord_indices.size()) return false;
    if (size != 0 && std::memcmp(points.data(), coords, size * sizeof(Vector3f)) != 0) return false;
    if (exact ? exact_points != *exact : !exact_points.empty()) return false;
    for (std::size_t i = 0; i < indices.size(); ++i)
      if (indices[i] != static_cast<int>(coord_indices[i])) return false;
    return primitives == num_primitives && std::equal(marked, marked + 3, marked_indices);
  }
};

static_assert(sizeof(Vector3f) == 3 * sizeof(float), "points compare as packed floats");

namespace {
// Every build in the process gets its own number.
unsigned long s_last_build_serial = 0;

/*! The maps of changed inputs that clear() set aside, freed when the
 * outermost clean() ends: a sum and the operands it cleans build first and
 * free afterwards, as the library's own builds do, instead of each build
 * allocating straight after a mass of frees, whose reuse the heap's
 * history would decide. A few of them are kept emptied, with their record
 * pools, for the next nodes cleared, whose builds then lay their records
 * out in the same blocks every time. */
struct Retired_maps {
  unsigned depth = 0;  // clean() calls under way
  std::vector<std::unique_ptr<Cgm_geo_map>> maps;
  // Emptied maps, which keep their record pools, for the next builds.
  std::vector<std::unique_ptr<Cgm_geo_map>> spares;
  enum { MAX_SPARES = 8 };

  void release()
  {
    for (std::unique_ptr<Cgm_geo_map>& map : maps) {
      map->clear();
      if (spares.size() < MAX_SPARES) spares.push_back(std::move(map));
    }
    maps.clear();
  }

  std::unique_ptr<Cgm_geo_map> empty_map()
  {
    if (spares.empty()) return std::unique_ptr<Cgm_geo_map>(new Cgm_geo_map);
    std::unique_ptr<Cgm_geo_map> map = std::move(spares.back());
    spares.pop_back();
    return map;
  }
};
Retired_maps s_retired;

/*! Counts one clean() under way; the last to end frees the retired maps. */
class Retirement_scope {
public:
  Retirement_scope() { ++s_retired.depth; }
  ~Retirement_scope()
  {
    if (--s_retired.depth == 0) s_retired.release();
  }
  Retirement_scope(const Retirement_scope&) = delete;
  Retirement_scope& operator=(const Retirement_scope&) = delete;
};
}

Cubical_gaussian_map_geo::Cubical_gaussian_map_geo(bool proto) :
  Mesh_set(proto),
  m_cgm(new Cgm_geo_map),
  m_build_serial(0),
  m_draw_dual(s_def_draw_dual),
  m_draw_primal(!s_def_draw_dual),
  m_draw_dual_opaque(s_def_draw_dual_opaque),
  m_draw_dual_haloed(s_def_draw_dual_haloed),
  m_draw_dual_unfolded(s_def_draw_dual_unfolded),
  m_draw_dual_cube(s_def_draw_dual_cube),
  m_dual_scale(1.0f),
  m_draw_marked_vertex(s_def_draw_marked_vertex),
  m_draw_marked_edge(s_def_draw_marked_edge),
  m_draw_marked_facet(s_def_draw_marked_facet),
  m_dual_line_width(s_def_dual_line_width),
  m_dual_line_width_scale(s_def_dual_line_width_scale),
  m_dual_line_color1(s_def_dual_line_color),
  m_dual_line_color2(s_def_dual_line_color),
  m_dual_cube_color(s_def_dual_cube_color),
  m_marked_vertex_color(s_def_marked_vertex_color),
  m_marked_edge_color(s_def_marked_edge_color),
  m_marked_facet_color(s_def_marked_facet_color),
  m_translated(false),
  m_rotated(false),
  m_minkowski_mode(false),
  m_time(0),
  m_export(false),
  m_vertex_radius_scale(s_def_vertex_radius_scale),
  m_edge_radius_scale(s_def_edge_radius_scale),
  m_marked_vertex_index(0),
  m_marked_edge_index(0),
  m_marked_facet_index(0),
  m_increase_vertex_index(false),
  m_increase_edge_index(false),
  m_increase_facet_index(false),
  m_primal_bound_valid(false),
  m_num_vertices(0),
  m_num_edges(0),
  m_num_facets(0),
  m_cleaning(false),
  m_no_input_reported(false),
  m_refusal_reported(false)
{}

Cubical_gaussian_map_geo::~Cubical_gaussian_map_geo()
{
  m_built_from.reset();  // nothing to set aside
  clear();
  m_children.clear();
}

Container* Cubical_gaussian_map_geo::clone() { return new Cubical_gaussian_map_geo(); }

void Cubical_gaussian_map_geo::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Mesh_set::get_prototype());
  typedef Cubical_gaussian_map_geo C;
  Field_declarer<C> declare_field(s_prototype);
  //            id                       name                    member                     on change
  declare_field(DRAW_DUAL,               "drawDual",             &C::m_draw_dual,           &C::draw_changed);
  declare_field(DRAW_DUAL_UNFOLDED,      "drawDualUnfolded",     &C::m_draw_dual_unfolded,  &C::draw_changed);
  declare_field(DRAW_DUAL_OPAQUE,        "drawDualOpaque",       &C::m_draw_dual_opaque,    nullptr);
  declare_field(DRAW_DUAL_HALOED,        "drawDualHaloed",       &C::m_draw_dual_haloed,    nullptr);
  declare_field(DRAW_DUAL_CUBE,          "drawDualCube",         &C::m_draw_dual_cube,      nullptr);
  declare_field(DUAL_LINE_WIDTH,         "dualLineWidth",        &C::m_dual_line_width,     nullptr);
  declare_field(TRANSLATED,              "translated",           &C::m_translated,          &C::coord_changed);
  declare_field(ROTATED,                 "rotated",              &C::m_rotated,             &C::coord_changed);
  declare_field(TRUE_DRAW_PRIMAL,        "trueDrawPrimal",       &C::m_draw_primal,         nullptr);
  declare_field(TRUE_DRAW_DUAL,          "trueDrawDual",         &C::m_draw_dual,           nullptr);
  declare_field(TRUE_DRAW_DUAL_UNFOLDED, "trueDrawDualUnfolded", &C::m_draw_dual_unfolded,  nullptr);
  declare_field(EXPORT,                  "export",               &C::m_export,              &C::output);
  declare_field(INCREASE_VERTEX_INDEX,   "increaseVertexIndex",  &C::m_increase_vertex_index, &C::increase_vertex_index);
  declare_field(INCREASE_EDGE_INDEX,     "increaseEdgeIndex",    &C::m_increase_edge_index, &C::increase_edge_index);
  declare_field(INCREASE_FACET_INDEX,    "increaseFacetIndex",   &C::m_increase_facet_index, &C::increase_facet_index);
  declare_field(DUAL_LINE_COLOR1,        "dualLineColor1",       &C::m_dual_line_color1,    nullptr);
  declare_field(DUAL_LINE_COLOR2,        "dualLineColor2",       &C::m_dual_line_color2,    nullptr);
}

void Cubical_gaussian_map_geo::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Cubical_gaussian_map_geo::get_prototype()
{
  if (!s_prototype) Cubical_gaussian_map_geo::init_prototype();
  return s_prototype;
}

void Cubical_gaussian_map_geo::set_attributes(Element* elem, Scene_graph* sg)
{
  static const char* where = "Cubical_gaussian_map_geo::set_attributes";
  Mesh_set::set_attributes(elem, sg);
  typedef Gaussian_map_attribute_reader<unsigned> Reader;
  const Reader shared(where, Reader::Targets{
    &m_draw_dual, &m_draw_primal, &m_draw_dual_opaque, &m_draw_dual_haloed, &m_dual_line_width,
    &m_dual_line_color1,
    {&m_draw_marked_vertex, &m_draw_marked_edge, &m_draw_marked_facet},
    {&m_marked_vertex_color, &m_marked_edge_color, &m_marked_facet_color},
    {&m_marked_vertex_index, &m_marked_edge_index, &m_marked_facet_index}});
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (shared.read(name, value)) {}
    else if (name == "drawDualUnfolded") m_draw_dual_unfolded = compare_to_true(value);
    else if (name == "drawDualCube") m_draw_dual_cube = compare_to_true(value);
    else if (name == "dualLineWidthScale") read_attribute(where, name, value, m_dual_line_width_scale);
    else if (name == "dualScale") read_attribute(where, name, value, m_dual_scale);
    else if (name == "dualLineColor1") read_attribute(where, name, value, m_dual_line_color1.data(), 3);
    else if (name == "dualLineColor2") read_attribute(where, name, value, m_dual_line_color2.data(), 3);
    else if (name == "dualCubeColor") read_attribute(where, name, value, m_dual_cube_color.data(), 3);
    else if (name == "vertexRadiusScale") read_attribute(where, name, value, m_vertex_radius_scale);
    else if (name == "edgeRadiusScale") read_attribute(where, name, value, m_edge_radius_scale);
    else continue;
    elem->mark_delete(ai);
  }
  for (auto mi = elem->multi_cont_attrs_begin(); mi != elem->multi_cont_attrs_end(); ++mi) {
    if (elem->get_name(mi) != "geometries") continue;
    m_minkowski_mode = true;
    for (Container* child : elem->get_value(mi)) {
      auto* cgm = dynamic_cast<Cubical_gaussian_map_geo*>(child);
      // A sum cannot be its own operand.
      if (cgm && cgm != this) {
        m_children.push_back(cgm);
        continue;
      }
      std::cerr << "Invalid " << s_tag << " geometry nodes!" << std::endl;
      m_no_input_reported = true;
    }
    elem->mark_delete(mi);
  }
  elem->delete_marked();
}

const char* Cubical_gaussian_map_geo::get_tag() const { return s_tag; }

bool Cubical_gaussian_map_geo::calculate_sphere_bound()
{
  if (!m_dirty_sphere_bound) return false;
  if (is_dirty()) clean();
  if (m_bb_is_pre_set) {
    m_dirty_sphere_bound = false;
    return true;
  }
  if (m_draw_dual && m_draw_dual_unfolded) {
    // The cross spans [0, 8] x [0, 6]: its corners are sqrt(17) from (4, 3).
    m_sphere_bound.set_center(Vector3f(4 * m_dual_scale, 3 * m_dual_scale, 0));
    m_sphere_bound.set_radius(std::sqrt(17.0f) * std::fabs(m_dual_scale));
  }
  else if (m_draw_dual) {
    m_sphere_bound.set_center(Vector3f(0, 0, 0));
    m_sphere_bound.set_radius(std::sqrt(3.0f) * std::fabs(m_dual_scale));
  }
  else if (m_primal_bound_valid) m_sphere_bound = m_primal_bound;
  else {
    typedef CGAL::Min_sphere_of_spheres_d_traits_3<CGAL::Simple_cartesian<double>, double> Traits;
    std::vector<Traits::Sphere> spheres;
    for (unsigned f = 0; f < Cgm::NUM_FACES; ++f) {
      const Cgm::Arrangement& arr = m_cgm->arrangement(f);
      for (auto face = arr.faces_begin(); face != arr.faces_end(); ++face) {
        if (face->is_unbounded()) continue;
        const Exact_kernel::Point_3& p = face->point();
        spheres.emplace_back(CGAL::Simple_cartesian<double>::Point_3(
                               CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z())),
                             0.0);
      }
    }
    if (spheres.empty()) {
      m_sphere_bound.set_center(Vector3f(0, 0, 0));
      m_sphere_bound.set_radius(0);
    }
    else {
      CGAL::Min_sphere_of_spheres_d<Traits> min_sphere(spheres.begin(), spheres.end());
      auto c = min_sphere.center_cartesian_begin();
      const float x = static_cast<float>(*c++);
      const float y = static_cast<float>(*c++);
      const float z = static_cast<float>(*c);
      m_sphere_bound.set_center(Vector3f(x, y, z));
      m_sphere_bound.set_radius(static_cast<float>(min_sphere.radius()));
    }
    m_primal_bound = m_sphere_bound;
    m_primal_bound_valid = true;
  }
  m_dirty_sphere_bound = false;
  return true;
}

const Coord_array* Cubical_gaussian_map_geo::get_points() const
{
  if (!m_coord_array || m_coord_array->size() == 0) return nullptr;
  return m_coord_array;
}

bool Cubical_gaussian_map_geo::gather_input(Build_input& input)
{
  if (m_minkowski_mode) {
    bool valid = m_children.size() >= 2;
    // An operand that (through its own operands) is this sum is being cleaned.
    if (valid) valid = !m_children[0]->m_cleaning && !m_children[1]->m_cleaning;
    if (!valid) {
      if (!m_no_input_reported) std::cerr << "Invalid " << s_tag << " geometry nodes!" << std::endl;
      m_no_input_reported = true;
      return false;
    }
    input.sum = true;
    for (unsigned i = 0; i < 2; ++i) {
      Cubical_gaussian_map_geo* operand = m_children[i];
      if (operand->is_dirty()) operand->clean();
      input.operands[i] = operand->m_build_serial;
    }
    return true;
  }
  const Coord_array* points = get_points();
  if (!points || m_coord_indices.empty()) {
    // Coordinates without facets: a point, a segment, or faces of fewer
    // than 3 vertices that the index list lost when it was read.
    if (!m_no_input_reported)
      std::cerr << "Cubical_gaussian_map_geo::clean(): "
                << (points ? "has coordinates but no facets" : "no coordinates to build from")
                << " (" << message_text(get_name()) << ")" << std::endl;
    m_no_input_reported = true;
    return false;
  }
  input.points.assign(points->get_vector(), points->get_vector() + points->size());
  const auto* exact = dynamic_cast<const Exact_coord_array*>(points);
  if (exact) input.exact_points = exact->get_exact_points();
  // The builder reads the index list as ints; the stored terminator is -1.
  input.indices.assign(m_coord_indices.begin(), m_coord_indices.end());
  input.primitives = m_num_primitives;
  input.marked[0] = m_marked_vertex_index;
  input.marked[1] = m_marked_edge_index;
  input.marked[2] = m_marked_facet_index;
  return true;
}

bool Cubical_gaussian_map_geo::build_stands()
{
  if (!m_built_from || m_cleaning) return false;
  if (!m_minkowski_mode) {
    const Coord_array* points = get_points();
    if (!points || m_coord_indices.empty()) return false;
    const auto* exact = dynamic_cast<const Exact_coord_array*>(points);
    const unsigned marked[3] = {m_marked_vertex_index, m_marked_edge_index, m_marked_facet_index};
    return m_built_from->is_construction_from(points->get_vector(), points->size(),
                                              exact ? &exact->get_exact_points() : nullptr,
                                              m_coord_indices, m_num_primitives, marked);
  }
  if (m_children.size() < 2) return false;
  // Marked while its operands are asked, for a sum that is its own operand.
  m_cleaning = true;
  bool stands = true;
  for (unsigned i = 0; stands && i < 2; ++i) {
    Cubical_gaussian_map_geo* operand = m_children[i];
    stands = m_built_from->operands[i] == operand->m_build_serial &&
             (!operand->is_dirty() || operand->build_stands());
  }
  m_cleaning = false;
  return stands;
}

bool Cubical_gaussian_map_geo::construct(const Build_input& input)
{
  const std::clock_t start = std::clock();
  Cgm_geo_initializer_visitor visitor;
  Cgm_geo_map::Initializer initializer(*m_cgm, &visitor, message_text(get_name()));
  initializer.set_quiet(m_refusal_reported);
  bool built = false;
  const std::vector<int>& indices = input.indices;
  const unsigned size = static_cast<unsigned>(input.points.size());
  if (!input.exact_points.empty()) {
    const std::vector<Exact_point>& exact_points = input.exact_points;
    Cgm_geo_map::Exact_surface surface(exact_points.data(), exact_points.data() + exact_points.size(),
                                       size, indices.data(), indices.data() + indices.size(),
                                       input.primitives, input.marked[0], input.marked[1],
                                       input.marked[2]);
    built = initializer(surface);
  }
  else {
    const Vector3f* points = input.points.data();
    if (m_refusal_reported ? first_non_finite(points, size) != size
                           : !admit_points(points, size, "Cubical_gaussian_map_geo::clean()",
                                           "map", get_name()))
      return false;
    Cgm_geo_map::Float_surface surface(points, points + size, size, indices.data(),
                                       indices.data() + indices.size(), input.primitives,
                                       input.marked[0], input.marked[1], input.marked[2]);
    built = initializer(surface);
  }
  m_time = static_cast<float>(std::clock() - start) / 1e6f;
  return built;
}

bool Cubical_gaussian_map_geo::add_children()
{
  Cgm_geo_map& first = *m_children[0]->m_cgm;
  Cgm_geo_map& second = *m_children[1]->m_cgm;
  // The sum of a refused operand was refused with one line already.
  if (m_refusal_reported && (first.is_empty() || second.is_empty())) return false;
  return m_cgm->minkowski_sum(first, second, &m_time);
}

void Cubical_gaussian_map_geo::clean()
{
  const Retirement_scope retirement;
  m_cleaning = true;
  std::unique_ptr<Build_input> input(new Build_input);
  const bool ready = gather_input(*input);
  if (ready && m_built_from && *m_built_from == *input) {
    // The same inputs: the last build, set aside or still in place, stands.
    if (m_restorable_cgm) {
      m_cgm = std::move(m_restorable_cgm);
      m_draw_cache = std::move(m_restorable_draw_cache);
    }
  }
  else if (ready && m_failed_from && *m_failed_from == *input) {
    // The same inputs as the build that failed: it would fail again, and
    // its refusal has been reported.
    m_cgm->clear();
  }
  else {
    // A map set aside by clear() is freed once the outermost clean() ends.
    for (std::unique_ptr<Cgm_geo_map>* set_aside : {&m_restorable_cgm, &m_stale_cgm})
      if (*set_aside) s_retired.maps.push_back(std::move(*set_aside));
    m_restorable_draw_cache.reset();
    m_built_from.reset();
    m_draw_cache.reset();
    m_primal_bound_valid = false;
    m_cgm->clear();
    m_time = 0;
    m_build_serial = ++s_last_build_serial;
    // Input that can be built ends a bad episode: the next one is reported again.
    if (ready) m_no_input_reported = false;
    const bool built = ready && (m_minkowski_mode ? add_children() : construct(*input));
    m_failed_from.reset();
    if (built) {
      finish_build();
      m_built_from = std::move(input);
      m_refusal_reported = false;
    }
    else {
      if (ready) {
        m_failed_from = std::move(input);
        m_refusal_reported = true;
      }
      m_cgm->clear();
      m_num_vertices = m_num_edges = m_num_facets = 0;
    }
  }
  m_cleaning = false;
  m_dirty_sphere_bound = true;
  m_dirty = false;
}

void Cubical_gaussian_map_geo::finish_build()
{
  process_facets();
  m_num_edges = m_cgm->number_of_edges();
  m_num_facets = m_cgm->number_of_facets();
  // The map divides the sphere into the faces of the primal vertices, so
  // Euler's formula gives their number without walking them.
  m_num_vertices = 2 + m_num_edges - m_num_facets;
  if (m_marked_vertex_index > m_num_vertices) m_marked_vertex_index = m_num_vertices;
  if (m_marked_edge_index > m_num_edges) m_marked_edge_index = m_num_edges;
  if (m_marked_facet_index > m_num_facets) m_marked_facet_index = m_num_facets;
}

void Cubical_gaussian_map_geo::clear()
{
  // Cleared before: the build set aside stays set aside.
  if (m_restorable_cgm || m_stale_cgm) m_cgm->clear();
  else if (m_built_from && build_stands()) {
    // Nothing changed (yet): set aside for clean(), which takes it back
    // when nothing changes before it.
    m_restorable_cgm = std::move(m_cgm);
    m_restorable_draw_cache = std::move(m_draw_cache);
    m_cgm.reset(new Cgm_geo_map);
  }
  else {
    // The inputs changed (or nothing was built): the build cannot be taken
    // back. Its map is set aside, never to be taken back (nothing it was
    // built from is kept), and freed by the next clean() after the builds.
    m_built_from.reset();
    m_draw_cache.reset();
    if (!m_cgm->is_empty()) {
      m_stale_cgm = std::move(m_cgm);
      m_cgm = s_retired.empty_map();
    }
  }
  m_dirty = true;
  m_dirty_sphere_bound = true;
}

bool Cubical_gaussian_map_geo::is_empty() { return m_cgm->is_empty(); }

void Cubical_gaussian_map_geo::process_facets()
{
  auto approximate = [](const CGAL::Gmpq& x) {
    const std::pair<double, double> bounds = rational_interval(x);
    return 0.5 * (bounds.first + bounds.second);
  };
  for (unsigned f = 0; f < Cgm::NUM_FACES; ++f) {
    Cgm::Arrangement& arr = m_cgm->arrangement(f);
    for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
      if (!v->is_real()) continue;
      // The point on the cube, converted coordinate by coordinate without
      // building it exactly. The middle of a few-ulp interval is as good as
      // the nearest double for a float normal, and much cheaper to find.
      double c[3];
      Cgm::to_3d(approximate(v->point().x()), approximate(v->point().y()), f, c);
      float x = static_cast<float>(c[0]);
      float y = static_cast<float>(c[1]);
      float z = static_cast<float>(c[2]);
      const float length = std::sqrt(x * x + y * y + z * z);
      if (length != 0) {
        x /= length;
        y /= length;
        z /= length;
      }
      v->set_normal(Vector3f(x, y, z));
    }
  }
}

void Cubical_gaussian_map_geo::print_stat()
{
  std::cout << "Information for " << get_name() << ":" << std::endl;
  if (is_dirty()) clean();
  if (m_minkowski_mode) std::cout << "Minkowski sum took " << m_time << " seconds." << std::endl;
  else std::cout << "Construction took " << m_time << " seconds." << std::endl;
  std::size_t vertices = 0, halfedges = 0, faces = 0;
  for (unsigned f = 0; f < Cgm::NUM_FACES; ++f) {
    const Cgm::Arrangement& arr = m_cgm->arrangement(f);
    std::cout << "Arrangement " << f << ", no. vertices: " << arr.number_of_vertices()
              << ",  no. halfedges: " << arr.number_of_halfedges()
              << ",  no. faces: " << arr.number_of_faces() << std::endl;
    vertices += arr.number_of_vertices();
    halfedges += arr.number_of_halfedges();
    faces += arr.number_of_faces();
  }
  std::cout << "Cubical Gaussian Map" << ", no. vertices: " << vertices
            << ", no. halfedges: " << halfedges << ", no. faces: " << faces << std::endl;
  std::cout << "Polyhedron" << ", no. facets: " << m_num_facets << ", no. edges: " << m_num_edges
            << ", no. vertices: " << m_num_vertices << std::endl;
}

void Cubical_gaussian_map_geo::set_reverse_coord_indices(const Array<unsigned>& indices)
{
  if (indices.empty()) return;
  // A list that lacks its final terminator is read as if it had one.
  const bool closed = indices[indices.size() - 1] == s_terminator;
  const unsigned n = indices.size() + (closed ? 0 : 1);
  std::vector<unsigned> reversed(n);
  const unsigned last = indices.size() - (closed ? 1 : 0);  // entries before the terminator
  for (unsigned i = 0; i < last; ++i) reversed[i] = indices[last - 1 - i];
  reversed[n - 1] = s_terminator;
  if (m_coord_indices.capacity() < n) m_coord_indices.clear();
  m_coord_indices.resize(n);
  m_num_primitives = 0;
  for (unsigned i = 0; i < n; ++i) {
    m_coord_indices[i] = reversed[i];
    if (reversed[i] == s_terminator) ++m_num_primitives;
  }
}

void Cubical_gaussian_map_geo::draw_changed(Field_info* /* info */)
{
  m_draw_primal = !m_draw_dual;
  set_sphere_bound_modified();
  if (m_draw_dual) {
    if (Field* field = get_field(TRUE_DRAW_DUAL)) field->cascade();
    if (m_draw_dual_unfolded)
      if (Field* field = get_field(TRUE_DRAW_DUAL_UNFOLDED)) field->cascade();
  }
  else if (Field* field = get_field(TRUE_DRAW_PRIMAL)) field->cascade();
}

void Cubical_gaussian_map_geo::set_draw_dual(bool draw_dual)
{
  if (draw_dual == m_draw_dual) return;
  m_draw_dual = draw_dual;
  draw_changed();
}

void Cubical_gaussian_map_geo::output(Field_info* /* info */)
{
  for (unsigned f = 0; f < Cgm::NUM_FACES; ++f) {
    std::cout << "# Arrangement " << f << "\n\n";
    std::cout << m_cgm->arrangement(f) << std::endl;
  }
}

void Cubical_gaussian_map_geo::increase_vertex_index(Field_info* /* info */)
{
  if (++m_marked_vertex_index >= m_num_vertices) m_marked_vertex_index = 0;
  clear();
}

void Cubical_gaussian_map_geo::increase_edge_index(Field_info* /* info */)
{
  if (++m_marked_edge_index >= m_num_edges) m_marked_edge_index = 0;
  clear();
}

void Cubical_gaussian_map_geo::increase_facet_index(Field_info* /* info */)
{
  if (++m_marked_facet_index >= m_num_facets) m_marked_facet_index = 0;
  clear();
}

/*! Registers the node's prototype with the factory during static
 *  initialisation; `exgeo_init` registers one again. */
class Reg_Cubical_gaussian_map_geo {
public:
  Reg_Cubical_gaussian_map_geo()
  { Container_factory::get_instance()->doregister(Cubical_gaussian_map_geo::prototype()); }
  virtual ~Reg_Cubical_gaussian_map_geo() {}
};

static Reg_Cubical_gaussian_map_geo instance_Cubical_gaussian_map_geo;

} // namespace VESK
