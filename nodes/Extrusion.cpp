/*
 * Builds a swept surface as an indexed face set. Cap and loop flags are declared on a shared
 * prototype, and each calls coord_changed. Parsing fills four arrays from number lists. `clean`
 * carries a rotation from segment to segment using segment_rotation. It places each ring of
 * cross-section points with a rotation matrix, then writes quads between rings and optional caps.
 * The face set's own `clean` always runs last.
 */
#include "nodes/Extrusion.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "core/Matrix4f.h"
#include "nodes/Coord_array.h"

#include <cmath>
#include <string>

namespace VESK {

const char* Extrusion::s_tag = "Extrusion";
Container_proto* Extrusion::s_prototype = nullptr;

const bool Extrusion::s_def_begin_cap = true;
const bool Extrusion::s_def_end_cap = true;
const bool Extrusion::s_def_loop = false;

namespace {

const float s_pi = 3.14159265358979f;

const char* const s_where = "Extrusion::set_attributes";

/*! Reads the numbers of attribute \p name into \p values; reports and
 *  returns false when one is not a number. */
bool read_values(const std::string& name, const std::string& text, std::vector<double>& values)
{
  // The caller gets false after the report and leaves its array unchanged.
  if (read_numbers(text, values)) return true;
  report_bad_value(s_where, name, text);
  return false;
}

//! Reads \p text into \p array, \p Width numbers an element; kept when unreadable.
template <class T, unsigned Width>
void read_tuples(const std::string& name, const std::string& text, Array<T>& array)
{
  std::vector<double> values;
  if (!read_values(name, text, values)) return;
  // Numbers that do not fill a whole tuple are dropped. Five numbers with Width 2 give two
  // elements.
  array.resize(values.size() / Width);
  for (unsigned i = 0; i < array.size(); ++i)
    for (unsigned c = 0; c < Width; ++c) array[i][c] = static_cast<float>(values[i * Width + c]);
}

/*! The unit direction from \p a to \p b; \p previous when the two points
 *  coincide. */
Vector3f direction(const Vector3f& a, const Vector3f& b, const Vector3f& previous)
{
  Vector3f d;
  d.sub(b, a);
  // normalize returns the length before scaling, and 0 means the points coincide.
  if (d.normalize() == 0.0f) return previous;
  return d;
}

} // namespace

Extrusion::Extrusion(bool proto) :
  Indexed_face_set(proto),
  m_begin_cap(s_def_begin_cap),
  m_end_cap(s_def_end_cap),
  m_loop(s_def_loop)
{}

Extrusion::~Extrusion() = default;

Container* Extrusion::clone() { return new Extrusion(false); }

void Extrusion::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Indexed_face_set::get_prototype());
  Field_declarer<Extrusion> declare_field(s_prototype);
  //            id         name        member                  on change
  declare_field(BEGIN_CAP, "beginCap", &Extrusion::m_begin_cap, &Extrusion::coord_changed);
  declare_field(END_CAP,   "endCap",   &Extrusion::m_end_cap,   &Extrusion::coord_changed);
  declare_field(LOOP,      "loop",     &Extrusion::m_loop,      &Extrusion::coord_changed);
}

void Extrusion::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Extrusion::get_prototype()
{
  if (!s_prototype) Extrusion::init_prototype();
  return s_prototype;
}

void Extrusion::set_attributes(Element* elem, Scene_graph* sg)
{
  Indexed_face_set::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "beginCap") m_begin_cap = compare_to_true(value);
    else if (name == "endCap") m_end_cap = compare_to_true(value);
    else if (name == "loop") m_loop = compare_to_true(value);
    else if (name == "crossSection") read_tuples<Vector2f, 2>(name, value, m_cross_section);
    else if (name == "scale") read_tuples<Vector2f, 2>(name, value, m_scale);
    else if (name == "spine") read_tuples<Vector3f, 3>(name, value, m_spine);
    else if (name == "orientation") {
      std::vector<double> values;
      if (read_values(name, value, values)) {
        // Four numbers per rotation; the axis is normalised before use.
        m_orientation.resize(values.size() / 4);
        for (unsigned i = 0; i < m_orientation.size(); ++i) {
          const double* v = &values[4 * i];
          Vector3f axis(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
          axis.normalize();
          m_orientation[i].set(axis, static_cast<float>(v[3]));
        }
      }
    }
    else continue;
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

const char* Extrusion::get_tag() const { return s_tag; }

Rotation Extrusion::segment_rotation(const Vector3f& u, const Vector3f& v)
{
  // Rounding may put the dot product of unit vectors just outside [-1, 1].
  const float dot = std::fmax(-1.0f, std::fmin(1.0f, u.dot(v)));
  // The dot product is clamped first, so acos never gets a value outside [-1, 1].
  const float alpha = std::acos(dot);
  // The negated comparison also returns the identity if alpha is NaN.
  if (!(alpha > 1e-6f)) return Rotation(0, 0, 1, 0);
  Vector3f axis;
  axis.cross(u, v);
  // Nearly opposite directions have no usable cross product either.
  if (std::fabs(alpha - s_pi) > 1e-6f && axis.normalize() > 1e-6f) return Rotation(axis, alpha);
  // Any axis perpendicular to u turns it onto -u; take the one nearest z.
  for (const Vector3f& guess : {Vector3f(0, 0, 1), Vector3f(1, 0, 0)}) {
    // This removes the component of the guess along u. When u lies along z, the z guess collapses,
    // and x is used instead.
    axis.add_scaled(guess, -guess.dot(u), u);
    if (axis.normalize() > 1e-3f) break;
  }
  // When both guesses fail the test, the last one computed is used.
  return Rotation(axis, -s_pi);
}

void Extrusion::clean()
{
  const unsigned long long n = m_cross_section.size();
  const unsigned long long m = m_spine.size();
  // Both m_solid and the base `clean` still run for an empty mesh.
  if (n == 0 || m < 2) {
    size_generated_mesh("Extrusion::clean", 0, 0, 0);
    m_solid = m_begin_cap && m_end_cap;
    Indexed_face_set::clean();
    return;
  }
  // For an open spine of 4 points and 5 cross-section points with both caps, this gives 20
  // vertices, 75+12 = 87 indices and 17 polygons.
  const unsigned long long num_quads = (m_loop ? m : m - 1) * n;
  const unsigned caps = (m_begin_cap ? 1u : 0u) + (m_end_cap ? 1u : 0u);
  if (size_generated_mesh("Extrusion::clean", n * m, 5 * num_quads + caps * (n + 1),
                          num_quads + caps)) {
    // The rotation of every ring.
    const Rotation identity(0, 0, 1, 0);
    // +y is the local axis the cross-section is swept along. With a loop, the closing segment from
    // the last point to the first sets the starting direction.
    Vector3f d(0, 1, 0);
    Rotation start = identity;
    if (m_loop) {
      d = direction(m_spine[unsigned(m - 1)], m_spine[0], d);
      start = segment_rotation(Vector3f(0, 1, 0), d);
    }
    Coord_array& coords = *m_coord_array;
    Rotation accumulated;
    Rotation ring_rotation;
    for (unsigned i = 0; i < m; ++i) {
      const bool last = i + 1 == m;
      // The last ring of an open spine has no following segment and takes its last segment's
      // rotation.
      if (last && !m_loop) ring_rotation = accumulated;
      else {
        const Rotation previous = i == 0 ? start : accumulated;
        const Vector3f p = d;
        d = direction(m_spine[i], m_spine[last ? 0 : i + 1], p);
        // The turn from the previous direction onto this segment's direction is combined with the
        // rotation so far.
        accumulated.mult(segment_rotation(p, d), previous);
        if (i == 0 && !m_loop) ring_rotation = accumulated;
        else ring_rotation.slerp(0.5f, previous, accumulated);
      }
      Matrix4f matrix;
      matrix.make_rot(ring_rotation.get_axis(), ring_rotation.get_angle());
      for (unsigned j = 0; j < n; ++j) {
        Vector3f q(m_cross_section[j][0], 0, m_cross_section[j][1]);
        // Rings past the end of the scale list are not scaled.
        if (i < m_scale.size()) {
          q[0] *= m_scale[i][0];
          q[2] *= m_scale[i][1];
        }
        Vector3f rotated;
        rotated.xform_pt(q, matrix);
        // Ring i, point j is vertex i*n+j.
        coords[unsigned(i * n + j)].add(m_spine[i], rotated);
      }
    }

    // The quads between consecutive rings, the closing ones, then the caps.
    unsigned* ci = m_coord_indices.get_vector();
    const unsigned rings = unsigned(m_loop ? m : m - 1);
    const unsigned un = unsigned(n);
    for (unsigned k = 0; k < rings; ++k) {
      const unsigned base = k * un;
      // Only with a loop does k reach m-1; that ring then joins ring 0.
      const unsigned next = k + 1 == unsigned(m) ? 0 : base + un;
      for (unsigned j = 0; j < un; ++j) {
        // j+1 wraps to 0, so the last quad closes the cross-section.
        const unsigned c = (j + 1) % un;
        *ci++ = base + j;
        *ci++ = base + c;
        *ci++ = next + c;
        *ci++ = next + j;
        *ci++ = s_terminator;
      }
    }
    if (m_begin_cap) {
      // The begin cap lists the ring backwards and the end cap forwards, so the two caps have
      // opposite winding.
      for (unsigned j = un; j-- > 0;) *ci++ = j;
      *ci++ = s_terminator;
    }
    if (m_end_cap) {
      const unsigned base = unsigned(m - 1) * un;
      for (unsigned j = 0; j < un; ++j) *ci++ = base + j;
      *ci++ = s_terminator;
    }
  }
  // The mesh counts as solid only when both ends are capped.
  m_solid = m_begin_cap && m_end_cap;
  Indexed_face_set::clean();
}

} // namespace VESK
