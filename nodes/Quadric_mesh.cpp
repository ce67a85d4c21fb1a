/*
 * Builds vertex-array meshes that follow GLU's sphere, cylinder and disk, shares them process-wide
 * and draws them with glDrawArrays. The factories clamp the slices (and a sphere's stacks) to
 * s_max_divisions and pass a key to find. find returns a live mesh for an equal key, or else
 * prunes expired entries and builds a new mesh. The builders record immediate-mode calls: normal
 * and tex_coord set current values, vertex appends a position together with them, and begin and
 * end bracket one run for glDrawArrays.
 */
#include "nodes/Quadric_mesh.h"

#include "core/Context.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <tuple>

namespace VESK {

namespace {

const double s_pi = 3.14159265358979323846;

//! Vertices of a quad strip of slices + 1 vertex pairs per stack (fewer at
//! a sphere's poles, one stack for a disk).
unsigned long long strip_vertices(int slices, int stacks)
{
  // Negative counts count as zero. For example, 32 slices and 16 stacks give 2 * 33 * 16 = 1056.
  return 2ull * static_cast<unsigned long long>(std::max(slices, 0) + 1) *
         static_cast<unsigned long long>(std::max(stacks, 0));
}

} // namespace

// 1 << 22 is 4194304 vertices.
const unsigned long long Quadric_mesh::s_max_vertices = 1ull << 22;
const int Quadric_mesh::s_max_divisions = 239;

int Quadric_mesh::max_side_stacks(int slices)
{
  // For example, 32 slices take 66 vertices per stack, so 4194304 / 66 gives 63550 stacks.
  return static_cast<int>(s_max_vertices / strip_vertices(std::min(slices, s_max_divisions), 1));
}

//! What a mesh is made from: one mesh per distinct key.
struct Quadric_mesh::Key {
  enum Kind { SPHERE, CYLINDER, DISK } kind;
  double a, b, c;
  int slices, stacks;
  bool inside, tex_coords;

  bool operator<(const Key& o) const
  {
    // Doubles compare exactly, so radii that differ only in the last bit get separate meshes.
    return std::tie(kind, a, b, c, slices, stacks, inside, tex_coords) <
           std::tie(o.kind, o.a, o.b, o.c, o.slices, o.stacks, o.inside, o.tex_coords);
  }
};

namespace {

//! The meshes alive, by what they were made from.
template <class Key, class Mesh>
std::map<Key, std::weak_ptr<const Mesh>>& shared_meshes()
{
  // The map is a function-local static, created on first use.
  static std::map<Key, std::weak_ptr<const Mesh>> meshes;
  return meshes;
}

} // namespace

std::shared_ptr<const Quadric_mesh> Quadric_mesh::find(const Key& key)
{
  auto& meshes = shared_meshes<Key, Quadric_mesh>();
  auto found = meshes.find(key);
  if (found != meshes.end()) {
    // lock gives null once every holder has released the mesh, and the mesh is then rebuilt.
    if (std::shared_ptr<const Quadric_mesh> mesh = found->second.lock()) return mesh;
  }
  // Forget the meshes nobody holds any more before adding one.
  for (auto it = meshes.begin(); it != meshes.end();)
    it = it->second.expired() ? meshes.erase(it) : std::next(it);
  // The new mesh starts empty and stays empty when a builder rejects its inputs, for example fewer
  // than 2 slices.
  auto mesh = std::make_shared<Quadric_mesh>();
  const unsigned long long num_vertices = strip_vertices(key.slices, key.stacks);
  // With the slices and a sphere's stacks clamped to 239, a sphere needs at most 2 * 240 * 239 =
  // 114720 vertices. So, from the factories below, only a cylinder's stack count can pass the cap;
  // 239 slices allow up to 8738 stacks.
  if (num_vertices > s_max_vertices) {
    static const char* const s_names[] = {"sphere", "cylinder", "disk"};
    std::cerr << "Quadric_mesh::" << s_names[key.kind] << "(): mesh too large ("
              << num_vertices << " vertices)" << std::endl;
    meshes[key] = mesh;  // the empty mesh, reported once while it is held
    return mesh;
  }
  switch (key.kind) {
  case Key::SPHERE: mesh->make_sphere(key.a, key.slices, key.stacks, key.tex_coords); break;
  case Key::CYLINDER:
    mesh->make_cylinder(key.a, key.b, key.c, key.slices, key.stacks, key.tex_coords);
    break;
  case Key::DISK: mesh->make_disk(key.a, key.slices, key.inside, key.tex_coords); break;
  }
  // Assignment replaces any expired entry under the same key.
  meshes[key] = mesh;
  return mesh;
}

std::size_t Quadric_mesh::num_shared()
{
  std::size_t alive = 0;
  // Only meshes that some holder still keeps are counted; expired entries that have not been
  // pruned yet are skipped.
  for (const auto& entry : shared_meshes<Key, Quadric_mesh>()) alive += !entry.second.expired();
  return alive;
}

std::shared_ptr<const Quadric_mesh>
Quadric_mesh::sphere(double radius, int slices, int stacks, bool tex_coords)
{
  // A negative count passes through min unchanged, and the builder then rejects it.
  return find(Key{Key::SPHERE, radius, 0, 0, std::min(slices, s_max_divisions),
                  std::min(stacks, s_max_divisions), false, tex_coords});
}

std::shared_ptr<const Quadric_mesh>
Quadric_mesh::cylinder(double base_radius, double top_radius, double height, int slices,
                       int stacks, bool tex_coords)
{
  // A cylinder's stacks are not clamped; the vertex cap in find bounds them instead.
  return find(Key{Key::CYLINDER, base_radius, top_radius, height,
                  std::min(slices, s_max_divisions), stacks, false, tex_coords});
}

std::shared_ptr<const Quadric_mesh>
Quadric_mesh::disk(double radius, int slices, bool inside, bool tex_coords)
{
  return find(Key{Key::DISK, radius, 0, 0, std::min(slices, s_max_divisions), 1, inside,
                  tex_coords});
}

void Quadric_mesh::draw() const
{
  // An empty mesh, whether rejected or too large, draws nothing and touches no GL state.
  if (m_runs.empty()) return;
  // Normals are always enabled because each vertex stores one.
  const unsigned arrays = Context::CA_VERTEX | Context::CA_NORMAL |
                          (m_tex_coords.empty() ? 0u : unsigned(Context::CA_TEX_COORD));
  Context::enable_client_arrays(arrays);
  glVertexPointer(3, GL_FLOAT, 0, m_vertices.data());
  glNormalPointer(GL_FLOAT, 0, m_normals.data());
  if (!m_tex_coords.empty()) glTexCoordPointer(2, GL_FLOAT, 0, m_tex_coords.data());
  // Each run is one begin/end block. A sphere without texture coordinates gives two fans, then
  // stacks - 2 strips.
  for (const Run& run : m_runs) glDrawArrays(run.mode, run.first, run.count);
  Context::release_client_arrays(arrays);
  // Leave the current normal as the surface's last one, as immediate drawing did.
  glNormal3fv(m_normal);
}

// The builders below follow the immediate-mode sequence of the surface (the
// current normal and texture coordinate go with each vertex) and keep GLU's
// float and double arithmetic step for step: the same bits make the same
// pixels.

void Quadric_mesh::begin(GLenum mode)
{
  // first is the index of the next vertex: the float count divided by 3.
  m_runs.push_back(Run{mode, GLint(m_vertices.size() / 3), 0});
}

void Quadric_mesh::end()
{
  // count covers the vertices added since the matching begin, so begin and end must pair.
  m_runs.back().count = GLsizei(m_vertices.size() / 3) - m_runs.back().first;
}

void Quadric_mesh::normal(GLfloat x, GLfloat y, GLfloat z)
{
  m_normal[0] = x;
  m_normal[1] = y;
  m_normal[2] = z;
}

void Quadric_mesh::tex_coord(GLfloat s, GLfloat t)
{
  m_tex_coord[0] = s;
  m_tex_coord[1] = t;
}

void Quadric_mesh::vertex(GLfloat x, GLfloat y, GLfloat z)
{
  m_vertices.insert(m_vertices.end(), {x, y, z});
  // Each vertex copies the current normal, so normal must be set before its vertex.
  m_normals.insert(m_normals.end(), m_normal, m_normal + 3);
  // Texture coordinates are stored for every vertex or for none, so the three arrays stay aligned.
  if (m_tex_coord_on)
    m_tex_coords.insert(m_tex_coords.end(), m_tex_coord, m_tex_coord + 2);
}

void Quadric_mesh::make_sphere(double radius, int slices, int stacks, bool tex_coords)
{
  // Rejected inputs leave the mesh empty, for example a single slice.
  if (slices < 2 || stacks < 1 || radius < 0.0) return;
  m_tex_coord_on = tex_coords;
  // Around the axis (a) and from the +z pole to the -z pole (b); 1 for the
  // vertices, 2 for the normals.
  std::vector<GLfloat> sin1a(slices + 1), cos1a(slices + 1);
  std::vector<GLfloat> sin1b(stacks + 1), cos1b(stacks + 1), sin2b(stacks + 1), cos2b(stacks + 1);
  for (int i = 0; i < slices; ++i) {
    // The angle is rounded to float first; sine and cosine are then taken in double and rounded
    // back to float.
    const GLfloat angle = GLfloat(2 * s_pi * i / slices);
    sin1a[i] = GLfloat(std::sin(double(angle)));
    cos1a[i] = GLfloat(std::cos(double(angle)));
  }
  for (int j = 0; j <= stacks; ++j) {
    const GLfloat angle = GLfloat(s_pi * j / stacks);
    sin2b[j] = GLfloat(std::sin(double(angle)));
    cos2b[j] = GLfloat(std::cos(double(angle)));
    sin1b[j] = GLfloat(radius * std::sin(double(angle)));
    cos1b[j] = GLfloat(radius * std::cos(double(angle)));
  }
  // Exact zeros make each pole a single point; the rounded sine of pi would be slightly off zero.
  sin1b[0] = 0;  // the poles are points
  sin1b[stacks] = 0;
  // The closing slice repeats the first, so each ring ends exactly where it began.
  sin1a[slices] = sin1a[0];
  cos1a[slices] = cos1a[0];
  // Vertex and normal share the slice tables because on a sphere they point the same way around
  // the axis.
  const std::vector<GLfloat>& sin2a = sin1a;
  const std::vector<GLfloat>& cos2a = cos1a;

  // With texture coordinates every stack is a quad strip from 0 to stacks; without them the first
  // and last stacks become fans.
  int start = 0, finish = stacks;
  if (!tex_coords) {
    // The caps are fans around the poles, where a texture coordinate would
    // have to change with each neighbour.
    start = 1;
    finish = stacks - 1;
    // The top fan runs around the +z pole, from the last slice down to slice 0.
    GLfloat ring = sin1b[1], z = cos1b[1], ring_normal = sin2b[1], z_normal = cos2b[1];
    normal(sin2a[0] * sin2b[0], cos2a[0] * sin2b[0], cos2b[0]);
    begin(GL_TRIANGLE_FAN);
    vertex(0, 0, GLfloat(radius));
    for (int i = slices; i >= 0; --i) {
      normal(sin2a[i] * ring_normal, cos2a[i] * ring_normal, z_normal);
      vertex(ring * sin1a[i], ring * cos1a[i], z);
    }
    end();

    ring = sin1b[stacks - 1];
    z = cos1b[stacks - 1];
    ring_normal = sin2b[stacks - 1];
    z_normal = cos2b[stacks - 1];
    // GLU takes the pole's normal from the slice at the index of the last
    // stack (a slice angle past the last slice counts as the first).
    const int pole = stacks <= slices ? stacks : 0;
    normal(sin2a[pole] * sin2b[stacks], cos2a[pole] * sin2b[stacks], cos2b[stacks]);
    begin(GL_TRIANGLE_FAN);
    vertex(0, 0, GLfloat(-radius));
    for (int i = 0; i <= slices; ++i) {
      normal(sin2a[i] * ring_normal, cos2a[i] * ring_normal, z_normal);
      vertex(ring * sin1a[i], ring * cos1a[i], z);
    }
    end();
  }
  for (int j = start; j < finish; ++j) {
    const GLfloat z_low = cos1b[j], z_high = cos1b[j + 1];
    const GLfloat ring_low = sin1b[j], ring_high = sin1b[j + 1];
    const GLfloat normal_high = sin2b[j + 1], z_normal_high = cos2b[j + 1];
    const GLfloat normal_low = sin2b[j], z_normal_low = cos2b[j];
    begin(GL_QUAD_STRIP);
    for (int i = 0; i <= slices; ++i) {
      // s falls from 1 at slice 0 to 0 at the closing slice; 4 slices give 1, 0.75, 0.5, 0.25, 0.
      const GLfloat s = 1 - GLfloat(i) / slices;
      normal(sin2a[i] * normal_high, cos2a[i] * normal_high, z_normal_high);
      // t is 1 at the +z pole and 0 at the -z pole.
      if (tex_coords) tex_coord(s, 1 - GLfloat(j + 1) / stacks);
      // In each pair the upper vertex comes before the lower one.
      vertex(ring_high * sin1a[i], ring_high * cos1a[i], z_high);
      normal(sin2a[i] * normal_low, cos2a[i] * normal_low, z_normal_low);
      if (tex_coords) tex_coord(s, 1 - GLfloat(j) / stacks);
      vertex(ring_low * sin1a[i], ring_low * cos1a[i], z_low);
    }
    end();
  }
}

void Quadric_mesh::make_cylinder(double base_radius, double top_radius, double height,
                                 int slices, int stacks, bool tex_coords)
{
  // A height of zero passes this test; it is rejected below only when the radii are equal too.
  if (slices < 2 || stacks < 1 || base_radius < 0.0 || top_radius < 0.0 || height < 0.0)
    return;
  const GLfloat delta_radius = GLfloat(base_radius - top_radius);
  // length is the slant of the side. For base 1, top 0 and height 1, it is sqrt 2, so z_normal and
  // the xy ratio are both about 0.707, and the normals tilt upward.
  const GLfloat length = GLfloat(std::sqrt(delta_radius * delta_radius + height * height));
  // Equal radii and zero height leave no side to draw.
  if (length == 0.0) return;
  m_tex_coord_on = tex_coords;
  const GLfloat z_normal = delta_radius / length;
  const GLfloat xy_normal_ratio = GLfloat(height / length);
  std::vector<GLfloat> sin_vertex(slices + 1), cos_vertex(slices + 1);
  std::vector<GLfloat> sin_normal(slices + 1), cos_normal(slices + 1);
  for (int i = 0; i < slices; ++i) {
    const GLfloat angle = GLfloat(2 * s_pi * i / slices);
    sin_normal[i] = GLfloat(xy_normal_ratio * std::sin(double(angle)));
    cos_normal[i] = GLfloat(xy_normal_ratio * std::cos(double(angle)));
    sin_vertex[i] = GLfloat(std::sin(double(angle)));
    cos_vertex[i] = GLfloat(std::cos(double(angle)));
  }
  sin_vertex[slices] = sin_vertex[0];
  cos_vertex[slices] = cos_vertex[0];
  sin_normal[slices] = sin_normal[0];
  cos_normal[slices] = cos_normal[0];

  for (int j = 0; j < stacks; ++j) {
    const GLfloat z_low = GLfloat(j * height / stacks);
    const GLfloat z_high = GLfloat((j + 1) * height / stacks);
    // The radius changes linearly with the stack. For example, base 2 and top 1 with 4 stacks give
    // 2, 1.75, 1.5, 1.25, 1.
    const GLfloat radius_low = GLfloat(base_radius - delta_radius * (GLfloat(j) / stacks));
    const GLfloat radius_high = GLfloat(base_radius - delta_radius * (GLfloat(j + 1) / stacks));
    begin(GL_QUAD_STRIP);
    for (int i = 0; i <= slices; ++i) {
      const GLfloat s = 1 - GLfloat(i) / slices;
      // A slice keeps one normal along its whole length because the side is straight.
      normal(sin_normal[i], cos_normal[i], z_normal);
      // Unlike the sphere's, t rises from 0 at the base to 1 at the top.
      if (tex_coords) tex_coord(s, GLfloat(j) / stacks);
      vertex(radius_low * sin_vertex[i], radius_low * cos_vertex[i], z_low);
      if (tex_coords) tex_coord(s, GLfloat(j + 1) / stacks);
      vertex(radius_high * sin_vertex[i], radius_high * cos_vertex[i], z_high);
    }
    end();
  }
}

void Quadric_mesh::make_disk(double radius, int slices, bool inside, bool tex_coords)
{
  // Unlike the sphere, a disk also rejects a radius of zero.
  if (slices < 2 || radius <= 0.0) return;
  m_tex_coord_on = tex_coords;
  std::vector<GLfloat> sin_cache(slices + 1), cos_cache(slices + 1);
  const GLfloat angle_offset = 0;
  for (int i = 0; i <= slices; ++i) {
    // (pi * 360) / 180 is two pi, written in this form to keep GLU's rounding.
    const GLfloat angle = GLfloat(angle_offset + ((s_pi * 360.0) / 180.0) * i / slices);
    sin_cache[i] = GLfloat(std::sin(double(angle)));
    cos_cache[i] = GLfloat(std::cos(double(angle)));
  }
  sin_cache[slices] = sin_cache[0];
  cos_cache[slices] = cos_cache[0];

  // The whole disk shares one normal: -z when inside, else +z.
  normal(0, 0, inside ? -1 : 1);
  begin(GL_TRIANGLE_FAN);
  if (tex_coords) tex_coord(0.5f, 0.5f);
  vertex(0, 0, 0);
  const GLfloat ring = GLfloat(radius);
  // tex_ring is 0.5 up to rounding, so texture coordinates span 0 to 1 across the disk.
  const GLfloat tex_ring = GLfloat(ring / radius / 2);
  auto rim = [&](int i) {
    if (tex_coords)
      tex_coord(GLfloat(tex_ring * sin_cache[i] + 0.5), GLfloat(tex_ring * cos_cache[i] + 0.5));
    vertex(ring * sin_cache[i], ring * cos_cache[i], 0);
  };
  // Running the rim in the other order reverses the fan's winding, so an inside disk faces -z.
  if (inside) {
    for (int i = 0; i <= slices; ++i) rim(i);
  } else {
    for (int i = slices; i >= 0; --i) rim(i);
  }
  end();
}

} // namespace VESK
