// Drawing and picking of the cubical Gaussian map node: the primal
// polyhedron read off the map, the dual map on the cube, and the unfolded
// cube. The map is converted to float arrays once after each rebuild, and
// uploaded into OpenGL buffer objects where there are any.

#include "exact/Cubical_gaussian_map_geo.h"

#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Gfx_conf.h"
#include "core/Isect_action.h"
#include "core/Rotation.h"
#include "core/Transform.h"
#include "core/Vector4ub.h"
#include "exact/Cgm_geo_draw_cache.h"
#include "exact/Cgm_geo_map.h"
#include "nodes/Cylinder.h"
#include "nodes/Sphere.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <unordered_set>

namespace VESK {

namespace {

typedef Cgm_geo_map::Polyhedral Cgm;

// The unfolded cross: the centre of each face's square, whether its two
// coordinates are exchanged, and its scale.
struct Unfolded_face {
  float x, y;
  bool exchange;
  float sx, sy;
};
const Unfolded_face s_unfolded[Cgm::NUM_FACES] = {
  {1, 3, true, -1, -1}, {3, 3, false, 1, -1}, {3, 5, true, 1, 1},
  {5, 3, false, 1, -1}, {7, 3, true, -1, -1}, {3, 1, false, 1, -1}};

const float s_pi_8 = 0.3926991f;

// The corners of a face's square, counterclockwise in its (u, v) frame.
const float s_corner_uv[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

float to_float(const Exact_kernel::FT& value) { return static_cast<float>(CGAL::to_double(value)); }


//! The point (u, v) of face @p f in 3D.
Vector3f on_cube(float u, float v, unsigned f)
{
  float p[3];
  Cgm::to_3d(u, v, f, p);
  return Vector3f(p[0], p[1], p[2]);
}

Vector3f on_cube(const Exact_kernel::Point_2& p, unsigned f)
{ return on_cube(to_float(p.x()), to_float(p.y()), f); }

//! The outward axis vector of face @p f.
Vector3f face_normal(unsigned f)
{
  Vector3f n(0, 0, 0);
  n[f % 3] = f < 3 ? -1.0f : 1.0f;
  return n;
}

void normal(const Vector3f& n) { glNormal3fv(n.data()); }
void color(const Vector3f& c, float alpha = 1.0f) { glColor4f(c[0], c[1], c[2], alpha); }

Vector3f to_vector(const Exact_kernel::Point_3& p)
{ return Vector3f(to_float(p.x()), to_float(p.y()), to_float(p.z())); }

static_assert(sizeof(Vector3f) == 3 * sizeof(float), "vertex arrays of Vector3f are packed");

//! Draws polygon @p i of the cache in immediate mode, with its normal when @p with_normal.
void draw_polygon(const Cgm_geo_draw_cache& cache, std::size_t i, bool with_normal)
{
  glBegin(GL_POLYGON);
  if (with_normal) glNormal3fv(cache.normals[i].data());
  const Vector3f* corner = cache.corners.data() + cache.firsts[i];
  for (int k = 0; k < cache.sizes[i]; ++k) glVertex3fv(corner[k].data());
  glEnd();
}

/*! The pointer OpenGL takes for an array: an offset into @p buffer when it
 * is uploaded (it is then bound), else the client memory at @p data. */
const void* array_pointer(const Gl_buffer& buffer, const void* data)
{
  if (!buffer.is_valid()) return data;
  buffer.bind();
  return nullptr;
}

/*! The primal polygons ready to be drawn from the cache's buffers, for the
 * lifetime of the object: the arrays enabled and the indices bound. Without
 * buffers (not uploaded), nothing is set up and the polygons are drawn in
 * immediate mode: client arrays this large are copied by Mesa on every draw,
 * which costs more. */
class Primal_arrays {
public:
  Primal_arrays(const Cgm_geo_draw_cache& cache, bool with_normal) :
    m_cache(cache), m_with_normal(with_normal), m_buffers(cache.primal_indices.is_valid())
  {
    if (!m_buffers) return;
    Context::enable_client_arrays(arrays());
    cache.primal_vertices.bind();
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    if (with_normal) {
      const std::size_t normals = cache.corners.size() * sizeof(Vector3f);
      glNormalPointer(GL_FLOAT, 0, reinterpret_cast<const void*>(normals));
    }
    cache.primal_vertices.unbind();
    cache.primal_indices.bind();
  }
  ~Primal_arrays()
  {
    if (!m_buffers) return;
    m_cache.primal_indices.unbind();
    Context::release_client_arrays(arrays());
  }
  unsigned arrays() const
  { return Context::CA_VERTEX | (m_with_normal ? unsigned(Context::CA_NORMAL) : 0u); }
  Primal_arrays(const Primal_arrays&) = delete;
  Primal_arrays& operator=(const Primal_arrays&) = delete;

  //! Draws the polygons from @p begin to @p end (excluded).
  void draw(std::size_t begin, std::size_t end) const
  {
    if (end <= begin) return;
    if (!m_buffers) {
      for (std::size_t i = begin; i < end; ++i) draw_polygon(m_cache, i, m_with_normal);
      return;
    }
    const unsigned first = m_cache.triangle_firsts[begin], last = m_cache.triangle_firsts[end];
    if (last == first) return;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * (last - first)), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(std::size_t(3) * first * sizeof(unsigned)));
  }

private:
  const Cgm_geo_draw_cache& m_cache;
  bool m_with_normal;
  bool m_buffers;
};

/*! Draws the edges of @p lines from the arrays set up, without the marked
 * ones when @p skip_marked.
 * @return the index of the last edge drawn, or -1 when none was. */
int draw_lines(const Cgm_geo_draw_cache::Lines& lines, bool skip_marked)
{
  const unsigned size = lines.size();
  int last = -1;
  unsigned begin = 0;
  auto run = [&](unsigned end) {
    if (end <= begin) return;
    glDrawArrays(GL_LINES, static_cast<GLint>(lines.first + 2 * begin),
                 static_cast<GLsizei>(2 * (end - begin)));
    last = static_cast<int>(end) - 1;
  };
  if (skip_marked)
    for (unsigned m : lines.marked) {
      run(m);
      begin = m + 1;
    }
  run(size);
  return last;
}

//! Whether the edge of @p h may be drawn as a part of a longer line.
bool is_mergeable(const Cgm::Halfedge_const_handle& h)
{
  return !h->marked() && !h->twin()->marked();
}

/*! The edge that goes on straight from the target of @p h, of the same
 * kind and operands and not marked; a null handle when there is none. The
 * arrangement's edges do not overlap, so a collinear edge leaving the
 * target, other than the twin, goes on in the same direction. */
Cgm::Halfedge_const_handle continuation(const Cgm::Halfedge_const_handle& h)
{
  if (!is_mergeable(h)) return Cgm::Halfedge_const_handle();
  const Exact_kernel::Point_2& p = h->source()->point();
  const Exact_kernel::Point_2& q = h->target()->point();
  Cgm::Arrangement::Halfedge_around_vertex_const_circulator c = h->target()->incident_halfedges();
  const auto start = c;
  do {
    Cgm::Halfedge_const_handle next = c->twin();  // leaves the target
    if (next != h->twin() && next->is_real() == h->is_real() &&
        next->operand_mask() == h->operand_mask() && is_mergeable(next) &&
        CGAL::orientation(p, q, next->target()->point()) == CGAL::COLLINEAR)
      return next;
  } while (++c != start);
  return Cgm::Halfedge_const_handle();
}

//! Whether the colour writes are all off in @p context.
bool writes_no_color(const Context& context)
{
  const Vector4ub& mask = context.get_current_state().m_color_mask;
  return !mask[0] && !mask[1] && !mask[2] && !mask[3];
}

//! Whether the arrays go into buffer objects. \pre a GL context is current
bool use_buffers() { return Gfx_conf::get_instance()->is_vertex_buffer_object_supported(); }

/*! Uploads the primal and the lines of @p cache into its buffers: each
 * polygon as the triangles (1, 2, 0), (2, 3, 0), ... of its corners, the
 * fan OpenGL itself draws for a polygon, so that the pictures agree. */
void upload(Cgm_geo_draw_cache& cache)
{
  std::vector<unsigned> indices;
  cache.triangle_firsts.assign(1, 0);
  for (std::size_t i = 0; i < cache.sizes.size(); ++i) {
    const unsigned first = static_cast<unsigned>(cache.firsts[i]);
    for (int k = 1; k + 1 < cache.sizes[i]; ++k)
      indices.insert(indices.end(), {first + k, first + k + 1, first});
    cache.triangle_firsts.push_back(static_cast<unsigned>(indices.size() / 3));
  }
  std::vector<Vector3f> vertices(cache.corners);
  vertices.reserve(2 * cache.corners.size());
  for (std::size_t i = 0; i < cache.sizes.size(); ++i)
    vertices.insert(vertices.end(), static_cast<std::size_t>(cache.sizes[i]), cache.normals[i]);
  cache.primal_vertices.upload(vertices.data(), vertices.size() * sizeof(Vector3f));
  cache.primal_indices.upload(indices.data(), indices.size() * sizeof(unsigned));
  cache.line_vertices.upload(cache.line_points.data(), cache.line_points.size() * sizeof(Vector3f));
  cache.unfolded_vertices.upload(cache.unfolded.data(), cache.unfolded.size() * sizeof(float));
}

} // namespace

const Cgm_geo_draw_cache& Cubical_gaussian_map_geo::draw_cache()
{
  if (!m_draw_cache) {
    m_draw_cache.reset(new Cgm_geo_draw_cache);
    Cgm_geo_draw_cache& cache = *m_draw_cache;
    for (unsigned f = 0; f < Cgm::NUM_FACES; ++f) {
      const Cgm::Arrangement& arr = m_cgm->arrangement(f);
      // The polygon of the face points around each real vertex, in the map's
      // (clockwise) order.
      for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
        if (!v->is_real()) continue;
        Cgm::Halfedge_around_vertex_const_circulator start(v->incident_halfedges());
        start.advance();
        Cgm::Halfedge_around_vertex_const_circulator c = start;
        cache.firsts.push_back(static_cast<int>(cache.corners.size()));
        do {
          cache.corners.push_back(to_vector(c->face()->point()));
          ++c;
        } while (c != start);
        cache.sizes.push_back(static_cast<int>(cache.corners.size()) - cache.firsts.back());
        cache.normals.push_back(v->normal());
        cache.marked.push_back(v->marked());
      }
      // Each kind of line of the face in one run of the line arrays.
      const Unfolded_face& layout = s_unfolded[f];
      std::vector<Vector3f> points[2];
      std::vector<float> unfolded[2];
      auto add_line = [&](const Cgm::Halfedge_const_handle& h, const Exact_kernel::Point_2& from,
                          const Exact_kernel::Point_2& to) {
        const int kind = h->is_real() ? 1 : 0;
        Cgm_geo_draw_cache::Lines& lines = cache.lines[f][kind];
        if (h->marked()) lines.marked.push_back(lines.size());
        lines.operand_masks.push_back(h->operand_mask());
        for (const Exact_kernel::Point_2* p : {&from, &to}) {
          const float u = to_float(p->x()), v = to_float(p->y());
          points[kind].push_back(on_cube(u, v, f));
          unfolded[kind].push_back(layout.exchange ? v : u);
          unfolded[kind].push_back(layout.exchange ? u : v);
        }
      };
      // The pieces of one straight arc (cut where the other operand's arcs
      // cross it) are drawn as one line along them: half the lines to set
      // up in a sum.
      std::unordered_set<const void*> done;  // both halfedges of each edge drawn
      auto take = [&done](const Cgm::Halfedge_const_handle& h) {
        done.insert(&*h->twin());
        return done.insert(&*h).second;
      };
      const Cgm::Halfedge_const_handle none;
      for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
        Cgm::Halfedge_const_handle h = e;
        if (!take(h)) continue;
        if (!is_mergeable(h)) {
          add_line(h, h->source()->point(), h->target()->point());
          continue;
        }
        // Back to the first piece, then on to the last.
        for (Cgm::Halfedge_const_handle back; (back = continuation(h->twin())) != none;) {
          h = back->twin();
          take(h);
        }
        const Exact_kernel::Point_2& from = h->source()->point();
        for (Cgm::Halfedge_const_handle next; (next = continuation(h)) != none;) {
          h = next;
          take(h);
        }
        add_line(h, from, h->target()->point());
      }
      for (int kind = 0; kind < 2; ++kind) {
        cache.lines[f][kind].first = static_cast<unsigned>(cache.line_points.size());
        cache.line_points.insert(cache.line_points.end(), points[kind].begin(), points[kind].end());
        cache.unfolded.insert(cache.unfolded.end(), unfolded[kind].begin(), unfolded[kind].end());
      }
    }
  }
  // Uploaded again, colours too, when drawn in another GL context; the
  // names of another context are never drawn from.
  Cgm_geo_draw_cache& cache = *m_draw_cache;
  if (!cache.primal_vertices.is_in_current_context()) {
    if (use_buffers()) {
      upload(cache);
      cache.colors_made = false;
    }
    else
      for (Gl_buffer* buffer : {&cache.primal_vertices, &cache.primal_indices, &cache.line_vertices,
                                &cache.unfolded_vertices, &cache.line_color_buffer})
        buffer->free();
  }
  // The colours follow the line colour fields, which may change between
  // rebuilds.
  auto same = [](const Vector3f& a, const Vector3f& b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
  };
  if (!cache.colors_made || !same(cache.color1, m_dual_line_color1) ||
      !same(cache.color2, m_dual_line_color2)) {
    cache.line_colors.clear();
    for (auto& face_lines : cache.lines)
      for (const Cgm_geo_draw_cache::Lines& lines : face_lines)
        for (int mask : lines.operand_masks) cache.line_colors.insert(cache.line_colors.end(), 2, operand_color(mask));
    if (cache.line_vertices.is_valid())
      cache.line_color_buffer.upload(cache.line_colors.data(), cache.line_colors.size() * sizeof(Vector3f));
    cache.color1 = m_dual_line_color1;
    cache.color2 = m_dual_line_color2;
    cache.colors_made = true;
  }
  return cache;
}

void Cubical_gaussian_map_geo::draw_geometry(Draw_action* action)
{
  if (m_draw_dual) draw_dual(action);
  else draw_primal(action);
  if (Context* context = action->get_context()) context->invalidate_color();
}

void Cubical_gaussian_map_geo::draw_primal(Draw_action* action)
{
  Context* context = action->get_context();
  color(m_marked_facet_color);
  // The polygons run in the map's clockwise order around each vertex.
  glFrontFace(m_ccw ? GL_CW : GL_CCW);
  const Cgm_geo_draw_cache& cache = draw_cache();
  {
    const Primal_arrays arrays(cache, true);
    // Runs of unmarked polygons at once; a marked facet in colour-material
    // mode, drawn in immediate mode with its colour given again: Mesa did
    // not take the colour into the material for array draws.
    const std::size_t count = cache.sizes.size();
    std::size_t begin = 0;
    if (m_draw_marked_facet && context)
      for (std::size_t i = 0; i < count; ++i) {
        if (!cache.marked[i]) continue;
        arrays.draw(begin, i);
        context->draw_material_mode_enable(Gfx::MM_COLOR_MATERIAL);
        color(m_marked_facet_color);
        draw_polygon(cache, i, true);
        context->draw_material_mode_enable(Gfx::MM_OFF);
        begin = i + 1;
      }
    arrays.draw(begin, count);
  }
  glFrontFace(GL_CCW);
  glColor4f(1, 1, 1, 1);
  if (m_draw_marked_vertex) draw_primal_marked_vertex(action);
  if (m_draw_marked_edge) draw_primal_marked_edge(action);
}

void Cubical_gaussian_map_geo::draw_primal_marked_vertex(Draw_action* action)
{
  if (!m_sphere) m_sphere.reset(new Sphere);
  bool changed;
  m_sphere->set_radius(get_sphere_bound(changed)->get_radius() * m_vertex_radius_scale);
  for (unsigned f = 0; f < Cgm::NUM_FACES; ++f) {
    const Cgm::Arrangement& arr = m_cgm->arrangement(f);
    for (auto face = arr.faces_begin(); face != arr.faces_end(); ++face) {
      if (face->is_unbounded() || !face->marked()) continue;
      const Exact_kernel::Point_3& p = face->point();
      glPushMatrix();
      glTranslatef(to_float(p.x()), to_float(p.y()), to_float(p.z()));
      color(m_marked_vertex_color);
      Context* context = action->get_context();
      if (context) context->draw_material_mode_enable(Gfx::MM_COLOR_MATERIAL);
      m_sphere->draw(action);
      if (context) context->draw_material_mode_enable(Gfx::MM_OFF);
      glPopMatrix();
      glColor4f(1, 1, 1, 1);
      return;
    }
  }
}

void Cubical_gaussian_map_geo::draw_primal_marked_edge(Draw_action* action)
{
  if (!m_cylinder) m_cylinder.reset(new Cylinder);
  bool changed;
  m_cylinder->set_radius(get_sphere_bound(changed)->get_radius() * m_edge_radius_scale);
  for (unsigned f = 0; f < Cgm::NUM_FACES; ++f) {
    const Cgm::Arrangement& arr = m_cgm->arrangement(f);
    for (auto h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h) {
      if (!h->marked()) continue;
      const Exact_kernel::Point_3& p = h->face()->point();
      const Exact_kernel::Point_3& q = h->twin()->face()->point();
      const Vector3f pf(to_float(p.x()), to_float(p.y()), to_float(p.z()));
      const Vector3f qf(to_float(q.x()), to_float(q.y()), to_float(q.z()));
      Vector3f d;
      d.sub(qf, pf);
      Vector3f middle;
      middle.add(pf, qf);
      middle.scale(0.5f);
      m_cylinder->set_height(std::sqrt(d.dot(d)));
      Rotation rotation;
      rotation.make(Vector3f(0, 1, 0), d);
      Transform transform;
      transform.set_translation(middle);
      transform.set_rotation(rotation);
      glPushMatrix();
      glMultMatrixf(transform.get_matrix().data());
      color(m_marked_edge_color);
      Context* context = action->get_context();
      if (context) context->draw_material_mode_enable(Gfx::MM_COLOR_MATERIAL);
      m_cylinder->draw(action);
      if (context) context->draw_material_mode_enable(Gfx::MM_OFF);
      glPopMatrix();
      glColor4f(1, 1, 1, 1);
      return;
    }
  }
}

void Cubical_gaussian_map_geo::draw_dual(Draw_action* action)
{
  if (m_dual_scale != 1.0f) glScalef(m_dual_scale, m_dual_scale, m_dual_scale);
  if (m_draw_dual_unfolded) {
    draw_dual_unfolded(action);
    return;
  }
  if (m_draw_dual_opaque) {
    draw_dual_opaque(action);
    return;
  }
  Context* context = action->get_context();
  if (!context) return;
  const unsigned faces = Cgm::NUM_FACES;

  // The translucent cube, back faces first.
  context->draw_depth_mask(false);
  context->draw_transp_enable(true);
  context->draw_material_mode_enable(Gfx::MM_COLOR_MATERIAL);
  auto two_passes = [&](const Vector3f& c, void (Cubical_gaussian_map_geo::*draw)(unsigned)) {
    context->draw_light_model_sides(Gfx::LMS_TWO_SIDED);
    context->draw_cull_face(Gfx::CF_FRONT);
    color(c, 0.5f);
    for (unsigned i = 0; i < faces; ++i) (this->*draw)(i);
    context->draw_light_model_sides(Gfx::LMS_ONE_SIDED);
    context->draw_cull_face(Gfx::CF_BACK);
    color(c, 0.5f);
    for (unsigned i = 0; i < faces; ++i) (this->*draw)(i);
  };
  if (m_draw_dual_cube) two_passes(m_dual_cube_color, &Cubical_gaussian_map_geo::draw_cube_face);
  context->draw_depth_mask(true);
  context->draw_depth_enable(false);
  if (m_draw_marked_vertex)
    two_passes(m_marked_vertex_color, &Cubical_gaussian_map_geo::draw_dual_marked_vertex);

  auto marked_edges_facets = [&]() {
    for (unsigned i = 0; i < faces; ++i) {
      if (m_draw_marked_edge) {
        color(m_marked_edge_color, 0.7f);
        draw_dual_marked_edge(i);
      }
      if (m_draw_marked_facet) {
        color(m_marked_facet_color, 0.9f);
        draw_dual_marked_facet(i);
      }
    }
  };
  context->draw_light_model_sides(Gfx::LMS_TWO_SIDED);
  context->draw_cull_face(Gfx::CF_FRONT);
  marked_edges_facets();
  context->draw_transp_enable(false);
  context->draw_material_mode_enable(Gfx::MM_OFF);
  context->draw_light_enable(false);

  // The arcs; a halo keeps them from blending into those behind them. Each
  // line has one colour, so flat shading draws the same pixels and spares
  // the rasterizer interpolating colours.
  const Gfx::Shade_model shade_model = context->get_current_state().m_shade_model;
  context->draw_shade_model(Gfx::SM_FLAT);
  if (m_draw_dual_haloed) {
    context->draw_depth_enable(true);
    color(m_dual_line_color1);
    context->draw_color_mask(Vector4ub(0, 0, 0, 0));
    glDepthRange(0.1, 1);
    // The wide lines of the halo are the costliest to fill: a renderer that
    // queues its work may fill each half of them while the next is sent.
    for (unsigned i = 0; i < faces; ++i) {
      draw_projection(action, i, m_dual_line_width * 8);
      if (i + 1 == faces / 2 || i + 1 == faces) glFlush();
    }
    glDepthRange(0, 1);
    context->draw_color_mask(Vector4ub(0xff, 0xff, 0xff, 0xff));
    context->draw_depth_func(Gfx::DF_LEQUAL);
    for (unsigned i = 0; i < faces; ++i) draw_projection(action, i, m_dual_line_width);
    context->draw_depth_func(Gfx::DF_LESS);
    context->draw_depth_enable(false);
  }
  else {
    color(m_dual_line_color1);
    for (unsigned i = 0; i < faces; ++i) draw_projection(action, i, m_dual_line_width);
  }
  context->draw_shade_model(shade_model);

  context->draw_light_enable(true);
  context->draw_material_mode_enable(Gfx::MM_COLOR_MATERIAL);
  context->draw_transp_enable(true);
  context->draw_light_model_sides(Gfx::LMS_ONE_SIDED);
  context->draw_cull_face(Gfx::CF_BACK);
  marked_edges_facets();

  context->draw_material_mode_enable(Gfx::MM_OFF);
  context->draw_transp_enable(false);
  context->draw_depth_enable(true);
  context->draw_line_width(1);
  glColor4f(1, 1, 1, 1);
}

void Cubical_gaussian_map_geo::draw_dual_opaque(Draw_action* action)
{
  Context* context = action->get_context();
  if (!context) return;
  for (unsigned i = 0; i < Cgm::NUM_FACES; ++i) {
    context->draw_material_mode_enable(Gfx::MM_COLOR_MATERIAL);
    context->draw_depth_mask(false);
    color(m_dual_cube_color);
    draw_cube_face(i);
    if (m_draw_marked_vertex) {
      color(m_marked_vertex_color);
      draw_dual_marked_vertex(i);
    }
    if (m_draw_marked_edge) {
      color(m_marked_edge_color);
      draw_dual_marked_edge(i);
    }
    if (m_draw_marked_facet) {
      color(m_marked_facet_color);
      draw_dual_marked_facet(i);
    }
    context->draw_light_enable(false);
    color(m_dual_line_color1);
    draw_projection(action, i, m_dual_line_width);
    // The face again, depth only, so that the faces behind stay hidden.
    context->draw_depth_mask(true);
    context->draw_color_mask(Vector4ub(0, 0, 0, 0));
    draw_cube_face(i);
    context->draw_light_enable(true);
    context->draw_color_mask(Vector4ub(0xff, 0xff, 0xff, 0xff));
  }
  context->draw_material_mode_enable(Gfx::MM_OFF);
  glColor4f(1, 1, 1, 1);
  context->draw_line_width(1);
}

Vector3f Cubical_gaussian_map_geo::operand_color(int mask) const
{
  const bool first = (mask & 1) != 0, second = (mask & 2) != 0;
  if (first && second) {
    Vector3f mean;
    mean.add(m_dual_line_color1, m_dual_line_color2);
    mean.scale(0.5f);
    return mean;
  }
  return second ? m_dual_line_color2 : m_dual_line_color1;
}

void Cubical_gaussian_map_geo::draw_projection(Draw_action* action, unsigned face, float width)
{
  Context* context = action->get_context();
  const Cgm_geo_draw_cache& cache = draw_cache();
  // In a sum each edge takes the colour of its operands, else the colour
  // set by the caller; no colours are sent while colours are not written
  // (the halo's depth pass).
  const bool colored = m_minkowski_mode && !(context && writes_no_color(*context));
  const unsigned arrays = Context::CA_VERTEX | (colored ? unsigned(Context::CA_COLOR) : 0u);
  Context::enable_client_arrays(arrays);
  glVertexPointer(3, GL_FLOAT, 0, array_pointer(cache.line_vertices, cache.line_points.data()));
  if (colored) {
    glColorPointer(3, GL_FLOAT, 0, array_pointer(cache.line_color_buffer, cache.line_colors.data()));
  }
  if (cache.line_vertices.is_valid()) cache.line_vertices.unbind();
  const Cgm_geo_draw_cache::Lines* last_lines = nullptr;
  int last = -1;
  // The square sides and other non-real edges, then the real ones, thick.
  for (const bool real : {false, true}) {
    const Cgm_geo_draw_cache::Lines& lines = cache.lines[face][real ? 1 : 0];
    const float w = real ? width * m_dual_line_width_scale : width;
    if (context) context->draw_line_width(w);
    else glLineWidth(w);
    const int drawn = draw_lines(lines, m_draw_marked_edge);
    if (drawn >= 0) {
      last_lines = &lines;
      last = drawn;
    }
  }
  Context::release_client_arrays(arrays);
  // The current colour, as the last line left it.
  if (colored && last_lines) color(cache.line_colors[last_lines->first + 2 * last + 1]);
}

void Cubical_gaussian_map_geo::draw_cube_face(unsigned face)
{
  glBegin(GL_POLYGON);
  normal(face_normal(face));
  for (const float* uv : s_corner_uv) glVertex3fv(on_cube(uv[0], uv[1], face).data());
  glEnd();
}

void Cubical_gaussian_map_geo::draw_dual_marked_vertex(unsigned face)
{
  const Cgm::Arrangement& arr = m_cgm->arrangement(face);
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    if (f->is_unbounded() || !f->marked()) continue;
    glBegin(GL_POLYGON);
    normal(face_normal(face));
    auto start = f->outer_ccb();
    auto h = start;
    do {
      glVertex3fv(on_cube(h->source()->point(), face).data());
      h = h->next();
    } while (h != start);
    glEnd();
  }
}

void Cubical_gaussian_map_geo::draw_dual_marked_facet(unsigned face)
{
  const float r = m_vertex_radius_scale;
  const Cgm::Arrangement& arr = m_cgm->arrangement(face);
  for (auto v = arr.vertices_begin(); v != arr.vertices_end(); ++v) {
    if (!v->marked()) continue;
    const float u = to_float(v->point().x()), w = to_float(v->point().y());
    glBegin(GL_POLYGON);
    normal(face_normal(face));
    float t = 0;
    for (int i = 0; i < 16; ++i, t += s_pi_8)
      glVertex3fv(on_cube(u + r * std::cos(t), w + r * std::sin(t), face).data());
    glEnd();
  }
}

void Cubical_gaussian_map_geo::draw_dual_marked_edge(unsigned face)
{
  const float w = m_edge_radius_scale;
  const Vector3f n = face_normal(face);
  const Cgm::Arrangement& arr = m_cgm->arrangement(face);
  for (auto e = arr.edges_begin(); e != arr.edges_end(); ++e) {
    if (!e->marked()) continue;
    const Vector3f p0 = on_cube(e->target()->point(), face);
    const Vector3f p1 = on_cube(e->source()->point(), face);
    Vector3f d;
    d.sub(p0, p1);
    const float length = std::sqrt(d.dot(d));
    if (length != 0) d.scale(1 / length);
    Vector3f s;
    s.cross(d, n);
    s.scale(w);
    Vector3f a, b, c, e4;
    a.add(p1, s);
    b.add(p0, s);
    c.sub(p0, s);
    e4.sub(p1, s);
    glBegin(GL_QUADS);
    normal(n);
    glVertex3fv(a.data());
    glVertex3fv(b.data());
    glVertex3fv(c.data());
    glVertex3fv(e4.data());
    glEnd();
  }
}

void Cubical_gaussian_map_geo::draw_dual_unfolded(Draw_action* action)
{
  if (is_dirty()) clean();
  Context* context = action->get_context();
  if (context) {
    context->draw_depth_enable(false);
    context->draw_light_enable(false);
  }
  for (unsigned i = 0; i < Cgm::NUM_FACES; ++i) {
    const Unfolded_face& layout = s_unfolded[i];
    glPushMatrix();
    glTranslatef(layout.x, layout.y, 0);
    if (m_draw_dual_cube) {
      color(m_dual_cube_color);
      glBegin(GL_POLYGON);
      glVertex2f(-1, -1);
      glVertex2f(1, -1);
      glVertex2f(1, 1);
      glVertex2f(-1, 1);
      glEnd();
    }
    glScalef(layout.sx, layout.sy, 1);
    const Cgm_geo_draw_cache& cache = draw_cache();
    Context::enable_client_arrays(Context::CA_VERTEX | Context::CA_COLOR);
    glVertexPointer(2, GL_FLOAT, 0, array_pointer(cache.unfolded_vertices, cache.unfolded.data()));
    glColorPointer(3, GL_FLOAT, 0, array_pointer(cache.line_color_buffer, cache.line_colors.data()));
    if (cache.line_color_buffer.is_valid()) cache.line_color_buffer.unbind();
    for (const bool real : {false, true}) {
      const Cgm_geo_draw_cache::Lines& lines = cache.lines[i][real ? 1 : 0];
      const float w = real ? 2 * m_dual_line_width : m_dual_line_width;
      if (context) context->draw_line_width(w);
      else glLineWidth(w);
      draw_lines(lines, false);
    }
    Context::release_client_arrays(Context::CA_VERTEX | Context::CA_COLOR);
    glPopMatrix();
  }
  if (context) {
    context->draw_light_enable(true);
    context->draw_depth_enable(true);
    context->draw_line_width(1);
  }
  glColor4f(1, 1, 1, 1);
}

void Cubical_gaussian_map_geo::isect(Isect_action* action)
{
  if (is_dirty()) clean();
  if (is_empty()) return;
  Context* context = action->get_context();
  if (!m_solid && context) {
    context->draw_cull_face(Gfx::CF_NONE);
    isect_primary();
    context->draw_cull_face(Gfx::CF_BACK);
  }
  else isect_primary();
}

void Cubical_gaussian_map_geo::isect_primary()
{
  const Cgm_geo_draw_cache& cache = draw_cache();
  const Primal_arrays arrays(cache, false);
  arrays.draw(0, cache.sizes.size());
}

} // namespace VESK
