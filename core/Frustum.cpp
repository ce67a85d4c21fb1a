/*
 * Keeps a camera's view volume and loads it into OpenGL. Setters change distances, sides, fields
 * of view, aspect mode or type and mark both caches dirty. Queries rebuild the eight corners only
 * when dirty, and the six planes are rebuilt from those corners. `apply` loads the projection from
 * the cached near rectangle shifted by the jitter. `set_attributes` reads scene-file attributes
 * through `parse_type` and `set_distance_attribute`.
 */
#include "core/Frustum.h"

#include "core/Attribute_text.h"
#include "core/Element.h"
#include "core/Matrix4f.h"

#include <GL/gl.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace VESK {

const char* Frustum::s_type_strings[3] = {"SIMPLE", "ORTHOGONAL", "PERSPECTIVE"};

const Frustum::Frustum_type Frustum::s_def_type = Frustum::SIMPLE;
const float Frustum::s_def_near = 0.1f;
const float Frustum::s_def_far = 1000.0f;
const float Frustum::s_def_left = -30.0f;
const float Frustum::s_def_right = 30.0f;
const float Frustum::s_def_top = 22.5f;
const float Frustum::s_def_bottom = -22.5f;
// In radians, like every angle in this class.
const float Frustum::s_def_vert_fov = 0.785398f;
const float Frustum::s_def_aspect_ratio = 1.333333f;
// As `set_fov` keeps it: the vertical field of view times the aspect ratio.
const float Frustum::s_def_horiz_fov = Frustum::s_def_vert_fov * Frustum::s_def_aspect_ratio;
const Frustum::Aspect_mode Frustum::s_def_aspect_mode = Frustum::VERT_FOV;

Frustum::Frustum()
  : m_type(s_def_type),
    m_near(s_def_near),
    m_far(s_def_far),
    m_left(s_def_left),
    m_right(s_def_right),
    m_top(s_def_top),
    m_bottom(s_def_bottom),
    m_horiz_fov(s_def_horiz_fov),
    m_vert_fov(s_def_vert_fov),
    m_aspect_mode(s_def_aspect_mode),
    m_aspect_ratio(s_def_aspect_ratio),
    m_dirty_corners(true),
    m_dirty_planes(true),
    m_jitter_x(0.0f),
    m_jitter_y(0.0f)
{}

Frustum::~Frustum() = default;

// Sides and jitter stay this frustum's own, and the dirty flags are not touched, so copied corners
// and planes count as clean only when this frustum's caches already were.
void Frustum::copy(const Frustum* other)
{
  m_type = other->m_type;
  m_near = other->m_near;
  m_far = other->m_far;
  m_aspect_mode = other->m_aspect_mode;
  m_aspect_ratio = other->m_aspect_ratio;
  m_horiz_fov = other->m_horiz_fov;
  m_vert_fov = other->m_vert_fov;
  if (!m_dirty_corners)
    for (int i = 0; i < 8; ++i) m_corners[i] = other->m_corners[i];
  if (!m_dirty_planes)
    for (int i = 0; i < 6; ++i) m_planes[i] = other->m_planes[i];
}

namespace {

// Stores value into member and reports whether it changed.
bool store(float& member, float value)
{
  // Exact float comparison: storing the same value reports no change, so the caches stay clean.
  if (member == value) return false;
  member = value;
  return true;
}

} // namespace

void Frustum::set_type(Frustum_type type)
{
  // Marks dirty even when the type is unchanged.
  m_type = type;
  mark_dirty();
}

void Frustum::set_near(float near_dist) { if (store(m_near, near_dist)) mark_dirty(); }
void Frustum::set_far(float far_dist) { if (store(m_far, far_dist)) mark_dirty(); }
void Frustum::set_aspect_ratio(float ratio) { if (store(m_aspect_ratio, ratio)) mark_dirty(); }
void Frustum::set_vert_fov(float fov) { if (store(m_vert_fov, fov)) mark_dirty(); }
void Frustum::set_horiz_fov(float fov) { if (store(m_horiz_fov, fov)) mark_dirty(); }

void Frustum::set_aspect_mode(Aspect_mode mode)
{
  if (m_aspect_mode == mode) return;
  m_aspect_mode = mode;
  mark_dirty();
}

// Side setters always mark dirty, but the sides shape the corners only in aspect mode SIDES.
void Frustum::set_left(float left) { m_left = left; mark_dirty(); }
void Frustum::set_right(float right) { m_right = right; mark_dirty(); }
void Frustum::set_top(float top) { m_top = top; mark_dirty(); }
void Frustum::set_bottom(float bottom) { m_bottom = bottom; mark_dirty(); }
// Uses the aspect ratio at call time: fov 0.8 with ratio 1.5 gives horizontal 1.2, and a later
// ratio change does not update it.
void Frustum::set_fov(float fov)
{
  set_vert_fov(fov);
  set_horiz_fov(fov * m_aspect_ratio);
}

// The aspect mode is kept, so these sides take effect only if it is, or later becomes, SIDES.
void Frustum::set_sides(float left, float right, float bottom, float top, Frustum_type type)
{
  m_left = left;
  m_right = right;
  m_bottom = bottom;
  m_top = top;
  m_type = type;
  mark_dirty();
}

void Frustum::make_ortho(float left, float right, float bottom, float top)
{
  set_sides(left, right, bottom, top, ORTHOGONAL);
}

void Frustum::make_persp(float left, float right, float bottom, float top)
{
  set_sides(left, right, bottom, top, PERSPECTIVE);
}

// Corner 0 is (left, bottom, near) and corner 3 is (right, top, near), so these are the near
// rectangle's extents, not the far one's.
void Frustum::get_corners(float& left, float& right, float& bottom, float& top,
                          float& near_dist, float& far_dist)
{
  if (m_dirty_corners) clean_corners();
  left = m_corners[0][0];
  right = m_corners[3][0];
  bottom = m_corners[0][1];
  top = m_corners[3][1];
  near_dist = m_near;
  far_dist = m_far;
}

// Near bottom-left and far top-right; in perspective x1 is right times far/near.
void Frustum::get_diag_corners(float& x0, float& x1, float& y0, float& y1, float& z0, float& z1)
{
  if (m_dirty_corners) clean_corners();
  m_corners[0].get(x0, y0, z0);
  m_corners[7].get(x1, y1, z1);
}

// Expects first to be 0 or 4; the order is (l,b), (r,b), (l,t), (r,t).
void Frustum::get_rectangle(int first, Vector3f& a, Vector3f& b, Vector3f& c, Vector3f& d)
{
  if (m_dirty_corners) clean_corners();
  a = m_corners[first];
  b = m_corners[first + 1];
  c = m_corners[first + 2];
  d = m_corners[first + 3];
}

void Frustum::get_near(Vector3f& a, Vector3f& b, Vector3f& c, Vector3f& d) { get_rectangle(0, a, b, c, d); }
void Frustum::get_far(Vector3f& a, Vector3f& b, Vector3f& c, Vector3f& d) { get_rectangle(4, a, b, c, d); }

// Cleans the corners although it reads only the distances, because cleaning can move far when it
// equals near.
void Frustum::get_near_far(float& near_dist, float& far_dist)
{
  if (m_dirty_corners) clean_corners();
  near_dist = m_near;
  far_dist = m_far;
}

// Row-major: m[0] and m[5] scale x and y, m[2] and m[6] centre an off-axis rectangle, m[10] and
// m[11] map z, m[14] = -1 puts -z into w. With n = 1, f = 3, l = -1, r = 1: m[0] = 1, m[2] = 0,
// m[10] = -2, m[11] = -3.
void Frustum::get_gl_proj_mat(Matrix4f& m)
{
  float l, r, b, t, n, f;
  get_corners(l, r, b, t, n, f);
  for (int i = 0; i < 16; ++i) m[i] = 0.0f;
  m[0] = 2.0f * n / (r - l);
  m[2] = (r + l) / (r - l);
  m[5] = 2.0f * n / (t - b);
  m[6] = (t + b) / (t - b);
  m[10] = -(f + n) / (f - n);
  m[11] = -2.0f * f * n / (f - n);
  m[14] = -1.0f;
}

// Points into this frustum's own array, whose contents change at the next rebuild.
const Plane* Frustum::get_facets()
{
  if (m_dirty_planes) clean_planes();
  return m_planes;
}

bool Frustum::contains(const Vector3f&) const { return false; }

bool Frustum::contains(const Sphere_bound*) const { return false; }

void Frustum::clean_corners()
{
  // Equal distances would make f - n zero in the projection; far is pushed one unit out, and the
  // stored value stays changed.
  if (m_near == m_far) m_far += 1.0f;
  float l, r, b, t;
  switch (m_aspect_mode) {
  // With near 0.1, vertical fov 0.785398 and ratio 1.333333: t = 0.1 * tan(0.392699) ≈ 0.04142, r
  // ≈ 0.05523.
  case VERT_FOV:
    t = m_near * std::tan(m_vert_fov / 2.0f);
    r = t * m_aspect_ratio;
    b = -t;
    l = -r;
    break;
  // Width comes from the horizontal angle; height is the width divided by the ratio.
  case HORIZ_FOV:
    r = m_near * std::tan(m_horiz_fov / 2.0f);
    t = r / m_aspect_ratio;
    b = -t;
    l = -r;
    break;
  // Sides are used as given and need not be symmetric.
  case SIDES:
    l = m_left;
    r = m_right;
    b = m_bottom;
    t = m_top;
    break;
  // An out-of-range mode is reported and collapses the rectangle to a point.
  default:
    std::cerr << "Illegal aspect mode " << static_cast<int>(m_aspect_mode);
    l = r = b = t = 0.0f;
    break;
  }
  m_corners[0].set(l, b, m_near);
  m_corners[1].set(r, b, m_near);
  m_corners[2].set(l, t, m_near);
  m_corners[3].set(r, t, m_near);
  // SIMPLE and PERSPECTIVE scale the far rectangle by far/near (near 0.1, far 1000: t 0.04142
  // becomes 414.2); ORTHOGONAL keeps it the same size as the near one.
  if (m_type != ORTHOGONAL) {
    const float s = m_far / m_near;
    l *= s;
    r *= s;
    b *= s;
    t *= s;
  }
  m_corners[4].set(l, b, m_far);
  m_corners[5].set(r, b, m_far);
  m_corners[6].set(l, t, m_far);
  m_corners[7].set(r, t, m_far);
  // The planes stay dirty; `clean_planes` rebuilds them from these corners.
  m_dirty_corners = false;
}

void Frustum::clean_planes()
{
  if (m_dirty_corners) clean_corners();
  const Vector3f* c = m_corners;
  // Planes 0, 1, 4 and 5 are left, right, bottom and top: from a near and far corner of their side
  // when orthogonal, otherwise from the default Vector3f o and two near corners.
  if (m_type == ORTHOGONAL) {
    m_planes[0].make_pts(c[0], c[4], c[6]);
    m_planes[1].make_pts(c[3], c[7], c[5]);
    m_planes[4].make_pts(c[1], c[5], c[4]);
    m_planes[5].make_pts(c[2], c[6], c[7]);
  } else {
    const Vector3f o;
    m_planes[0].make_pts(o, c[0], c[2]);
    m_planes[1].make_pts(o, c[3], c[1]);
    m_planes[4].make_pts(o, c[1], c[0]);
    m_planes[5].make_pts(o, c[2], c[3]);
  }
  // Near and far planes use one rectangle each, whatever the type.
  m_planes[2].make_pts(c[0], c[2], c[3]);
  m_planes[3].make_pts(c[7], c[6], c[4]);
  m_dirty_planes = false;
}

void Frustum::apply()
{
  // Identity first, since `glOrtho` and `glFrustum` multiply the current matrix.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (m_dirty_corners) clean_corners();
  const float l = m_corners[0][0], r = m_corners[3][0];
  const float b = m_corners[0][1], t = m_corners[3][1];
  // Jitter is a fraction of the rectangle: width 0.11 and jitter 0.5 shift x by 0.055.
  const float dx = (r - l) * m_jitter_x;
  const float dy = (t - b) * m_jitter_y;
  // SIMPLE goes through `glFrustum`, like PERSPECTIVE.
  if (m_type == ORTHOGONAL)
    glOrtho(l + dx, r + dx, b + dy, t + dy, m_near, m_far);
  else
    glFrustum(l + dx, r + dx, b + dy, t + dy, m_near, m_far);
}

bool Frustum::set_distance_attribute(const std::string& name, const std::string& text)
{
  typedef void (Frustum::*Setter)(float);
  static const struct {
    const char* name;
    Setter set;
  } s_distances[] = {
    {"left", &Frustum::set_left}, {"right", &Frustum::set_right},
    {"top", &Frustum::set_top},   {"bottom", &Frustum::set_bottom},
    {"near", &Frustum::set_near}, {"far", &Frustum::set_far},
  };
  // A name found in the table returns true even when `read_attribute` fails, so the caller still
  // consumes the attribute; a successful read switches to SIDES mode, for near and far too.
  for (const auto& d : s_distances) {
    if (name != d.name) continue;
    float value = 0;
    if (read_attribute("Frustum::set_attributes", name, text, value)) {
      (this->*d.set)(value);
      set_aspect_mode(SIDES);
    }
    return true;
  }
  return false;
}

void Frustum::set_attributes(Element* elem, Scene_graph*)
{
  // Attributes already marked are skipped; recognised ones are marked and all deleted after the
  // loop.
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    if (elem->is_marked(ai)) continue;
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    // "type" is consumed even when `parse_type` returns -1.
    if (name == "type") {
      parse_type(value);
    } else if (!set_distance_attribute(name, value)) {
      continue;
    }
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

// Example: `  "ORTHOGONAL"` skips two spaces, finds the quote, matches index 1 and sets
// ORTHOGONAL; blank text returns 0 and keeps the type.
int Frustum::parse_type(const std::string& text)
{
  std::size_t pos = 0;
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  if (pos == text.size()) return 0;
  if (text[pos] != '"') {
    std::cerr << "Invalid type field!" << std::endl;
    return -1;
  }
  ++pos;
  for (int i = 0; i < 3; ++i) {
    // A prefix match: "PERSPECTIVEX" is taken as PERSPECTIVE.
    if (text.compare(pos, std::strlen(s_type_strings[i]), s_type_strings[i]) == 0) {
      set_type(static_cast<Frustum_type>(i));
      break;
    }
  }
  // Checked after the type is set, so a missing closing quote still changes the type but returns
  // -1.
  if (text.find('"', pos) == std::string::npos) {
    std::cerr << "Invalid type field!" << std::endl;
    return -1;
  }
  return 0;
}

} // namespace VESK
