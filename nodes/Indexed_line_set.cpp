/*
 * Implements the indexed line-set node, which draws line lists or polylines with no depth test.
 * prepare() stores a Draw_key snapshot of the arrays and indices and validates the indices again
 * only when that snapshot changes; for polylines it also builds strip counts, strip start pointers
 * and segment pairs. draw() uses vertex arrays when the values follow the coordinate index, with
 * buffer objects when supported and client arrays otherwise; separate value indices and per-line
 * values go through immediate mode. Depth, line width and, for coloured lines, lighting are
 * changed during the draw and reset afterwards. Picking does nothing; the bounding sphere is
 * computed from the coordinates.
 */
#include "nodes/Indexed_line_set.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "core/Gfx_conf.h"
#include "nodes/Color_array.h"
#include "nodes/Coord_array.h"
#include "nodes/Normal_array.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <iostream>
#include <string>

namespace VESK {

const char* Indexed_line_set::s_tag = "veskIndexedLineSet";
Container_proto* Indexed_line_set::s_prototype = nullptr;

const bool Indexed_line_set::s_def_color_per_vertex = true;
const bool Indexed_line_set::s_def_normal_per_vertex = true;
const float Indexed_line_set::s_def_line_width = 1.0f;

Indexed_line_set::Indexed_line_set(bool proto) :
  Geo_set(proto),
  m_color_per_vertex(s_def_color_per_vertex),
  m_normal_per_vertex(s_def_normal_per_vertex),
  m_line_width(s_def_line_width),
  m_fault_reported(false),
  m_prepared(false),
  m_drawable(false)
{
  // prepare and draw handle only line lists and line strips.
  m_primitive_type = PT_LINES;
}

Indexed_line_set::~Indexed_line_set() = default;

Container* Indexed_line_set::clone() { return new Indexed_line_set(false); }

void Indexed_line_set::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Geo_set::get_prototype());
  Field_declarer<Indexed_line_set> declare_field(s_prototype);
  //            id          name         member                          on change
  declare_field(LINE_WIDTH, "lineWidth", &Indexed_line_set::m_line_width, nullptr);
}

void Indexed_line_set::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Indexed_line_set::get_prototype()
{
  if (!s_prototype) Indexed_line_set::init_prototype();
  return s_prototype;
}

void Indexed_line_set::set_attributes(Element* elem, Scene_graph* sg)
{
  // The base reader runs first; the node's own attributes are then read and marked for removal.
  Geo_set::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "colorPerVertex") set_color_per_vertex(compare_to_true(value));
    else if (name == "normalPerVertex") set_normal_per_vertex(compare_to_true(value));
    else if (name == "lineWidth") read_attribute("Indexed_line_set::set_attributes", name, value, m_line_width);
    else continue;
    // Only recognised attributes reach this line, because everything else continues above.
    elem->mark_delete(ai);
  }
  elem->delete_marked();
  m_prepared = false;  // the index lists may be new
}

const char* Indexed_line_set::get_tag() const { return s_tag; }

void Indexed_line_set::set_color_per_vertex(bool per_vertex)
{
  m_color_per_vertex = per_vertex;
  m_color_attachment = per_vertex ? AT_PER_VERTEX : AT_PER_PRIMITIVE;
}

void Indexed_line_set::set_normal_per_vertex(bool per_vertex)
{
  m_normal_per_vertex = per_vertex;
  m_normal_attachment = per_vertex ? AT_PER_VERTEX : AT_PER_PRIMITIVE;
}

bool Indexed_line_set::Draw_key::operator==(const Draw_key& other) const
{
  // Only the addresses, sizes, type and attachments are compared, never the array contents.
  return coords == other.coords && num_coords == other.num_coords && colors == other.colors &&
         num_colors == other.num_colors && normals == other.normals &&
         num_normals == other.num_normals && coord_indices == other.coord_indices &&
         num_coord_indices == other.num_coord_indices && primitive_type == other.primitive_type &&
         color_attachment == other.color_attachment &&
         normal_attachment == other.normal_attachment;
}

Indexed_line_set::Draw_key Indexed_line_set::get_draw_key() const
{
  Draw_key key;
  key.coords = m_coord_array;
  key.num_coords = m_coord_array ? m_coord_array->size() : 0;
  key.colors = m_color_array;
  key.num_colors = m_color_array ? m_color_array->size() : 0;
  key.normals = m_normal_array;
  key.num_normals = m_normal_array ? m_normal_array->size() : 0;
  key.coord_indices = m_coord_indices.get_vector();
  key.num_coord_indices = m_coord_indices.size();
  key.primitive_type = m_primitive_type;
  key.color_attachment = m_color_attachment;
  key.normal_attachment = m_normal_attachment;
  return key;
}

void Indexed_line_set::prepare()
{
  const Draw_key key = get_draw_key();
  // Returns early when nothing in the key changed since the last prepare.
  if (m_prepared && key == m_draw_key) return;
  m_prepared = true;
  m_draw_key = key;
  m_strip_counts.clear();
  m_strip_starts.clear();
  // The index buffer must be uploaded again, because the segments or the index list may differ.
  m_buffers.indices_valid = false;
  m_drawable = check_indices();
  m_segments.clear();
  // Only polylines need the strip and segment data.
  if (!m_drawable || m_primitive_type != PT_LINE_STRIPS) return;
  // The strips as one multi-draw over the coordinate index, and their
  // segments as pairs for one draw of independent lines.
  const unsigned* ci = m_coord_indices.get_vector();
  m_strip_counts.reserve(m_num_primitives);
  m_strip_starts.reserve(m_num_primitives);
  // Each index gives at most one pair, so 2 * size is an upper bound.
  m_segments.reserve(2 * m_coord_indices.size());
  unsigned i = 0;
  for (unsigned s = 0; s < m_num_primitives; ++s) {
    const unsigned begin = i;
    for (; ci[i] != s_terminator; ++i) {
      // Each vertex after the first in a strip adds the pair (previous, current): "0 1 2 -1" gives
      // 0 1 and 1 2, with a strip count of 3.
      if (i == begin) continue;
      m_segments.push_back(ci[i - 1]);
      m_segments.push_back(ci[i]);
    }
    m_strip_counts.push_back(int(i - begin));
    m_strip_starts.push_back(ci + begin);
    // Steps past the terminator to the next strip.
    ++i;
  }
}

bool Indexed_line_set::check_indices()
{
  // Colours are the active source when they are non-empty; otherwise normals are.
  const bool colored = m_color_array && m_color_array->size() > 0;
  const Attachment attachment = colored ? m_color_attachment : m_normal_attachment;
  const unsigned num_values =
    colored ? m_color_array->size() : m_normal_array ? m_normal_array->size() : 0;
  const Array<unsigned>& value_indices = colored ? m_color_indices : m_normal_indices;
  const bool with_values = colored || (m_normal_array && m_normal_array->size() > 0);
  const unsigned num_coords = m_coord_array->size();

  std::string fault;
  long long culprit = 0;
  // Terminators are skipped here in every primitive type.
  for (unsigned i = 0; i < m_coord_indices.size() && fault.empty(); ++i) {
    const unsigned index = m_coord_indices[i];
    if (index != s_terminator && index >= num_coords) {
      fault = "coordIndex entry out of range";
      culprit = index;
    }
  }
  if (fault.empty() && with_values && attachment != AT_PER_MESH) {
    // The value of each vertex (or primitive): through the value index when
    // there is one, else the coordinate index (or the primitive's number).
    const bool per_vertex = attachment == AT_PER_VERTEX;
    const unsigned used = per_vertex ? m_coord_indices.size() : m_num_primitives;
    const bool indexed = !value_indices.empty();
    // A shorter index list is a fault; a longer one is accepted.
    if (indexed && value_indices.size() < used) {
      fault = colored ? "colorIndex is shorter than the lines" : "normalIndex is shorter than the lines";
      culprit = value_indices.size();
    }
    for (unsigned i = 0; i < used && fault.empty(); ++i) {
      if (per_vertex && m_coord_indices[i] == s_terminator) continue;
      // Through the value index when there is one, else the coordinate index for each vertex or
      // the line's number for each primitive.
      const unsigned value = indexed ? value_indices[i] : per_vertex ? m_coord_indices[i] : i;
      if (value >= num_values) {
        fault = colored ? "color entry out of range" : "normal entry out of range";
        // A terminator is reported as -1.
        culprit = value == s_terminator ? -1 : (long long)value;
      }
    }
  }
  // Printed once, until a prepare finds no fault.
  if (!fault.empty() && !m_fault_reported)
    std::cerr << "Indexed_line_set::draw(): " << fault << " (" << culprit << ")" << std::endl;
  m_fault_reported = !fault.empty();
  return fault.empty();
}

void Indexed_line_set::draw(Draw_action* action)
{
  if (is_empty() || m_coord_indices.empty() || m_num_primitives == 0) return;
  if (m_primitive_type != PT_LINES && m_primitive_type != PT_LINE_STRIPS) return;
  prepare();
  if (!m_drawable) return;
  Context* context = action->get_context();
  const bool colored = m_color_array && m_color_array->size() > 0;
  // Lighting is remembered so that it can be set back after coloured lines turn it off.
  const bool was_lit = context && context->get_current_state().m_light_enable;
  // Stippling restarts its pattern at each independent segment.
  const bool stippled = context ? context->get_current_state().m_line_stipple_pattern != 0xffff
                                : glIsEnabled(GL_LINE_STIPPLE) == GL_TRUE;
  if (context) {
    // Depth writes and testing are off, so the lines show over everything.
    context->draw_depth_mask(false);
    context->draw_depth_enable(false);
    context->draw_line_width(m_line_width);
    if (colored) context->draw_light_enable(false);
  }

  // Read through the const accessors: reading is not a change of the arrays.
  const Coord_array& coord_array = *m_coord_array;
  const Vector3f* coords = coord_array.get_vector();
  const unsigned* ci = m_coord_indices.get_vector();
  const Attachment attachment = colored ? m_color_attachment : m_normal_attachment;
  const Color_array* color_array = m_color_array;
  const Normal_array* normal_array = m_normal_array;
  const Vector3f* values = colored ? color_array->get_vector() :
    normal_array && normal_array->size() > 0 ? normal_array->get_vector() : nullptr;
  const unsigned* vi = colored ? m_color_indices.get_vector() : m_normal_indices.get_vector();
  // An empty index list is treated as none, whatever its vector pointer is.
  if (values && vi && (colored ? m_color_indices.empty() : m_normal_indices.empty())) vi = nullptr;
  auto issue = [colored, values](unsigned index) {
    if (colored) glColor3fv(values[index].data());
    else glNormal3fv(values[index].data());
  };
  // A per-mesh value is sent once, from the array's first entry.
  if (values && attachment == AT_PER_MESH) issue(0);
  const bool per_vertex = values && attachment == AT_PER_VERTEX;
  const bool per_primitive = values && attachment == AT_PER_PRIMITIVE;

  if (!per_primitive && !(per_vertex && vi)) {
    // Values, if any, follow the coordinate index: hand GL the arrays and
    // the index itself. Polylines go as their segments: OpenGL rasterises
    // each segment of a strip as an independent line, and a flat-shaded
    // segment takes the colour of its second vertex either way. Stippled
    // polylines go as strips, so that the pattern runs on along each.
    const bool as_strips = m_primitive_type == PT_LINE_STRIPS && stippled;
    // A line list already holds its pairs in the coordinate index; polylines use the prebuilt
    // segments.
    const unsigned* lines = m_primitive_type == PT_LINES ? ci : m_segments.data();
    const unsigned count =
      m_primitive_type == PT_LINES ? 2 * m_num_primitives : unsigned(m_segments.size());
    const bool buffered = Gfx_conf::get_instance()->is_vertex_buffer_object_supported();
    const unsigned arrays =
      Context::CA_VERTEX |
      (per_vertex ? unsigned(colored ? Context::CA_COLOR : Context::CA_NORMAL) : 0u);
    Context::enable_client_arrays(arrays);
    if (buffered) {
      // Strips bind no index buffer, so glMultiDrawElements reads the client pointers in
      // m_strip_starts.
      bind_buffers(per_vertex ? values : nullptr, colored, as_strips ? nullptr : lines, count);
    }
    else {
      if (per_vertex && colored) glColorPointer(3, GL_FLOAT, 0, values);
      else if (per_vertex) glNormalPointer(GL_FLOAT, 0, values);
      glVertexPointer(3, GL_FLOAT, 0, coords);
    }
    if (!as_strips) {
      // With an index buffer bound, the null pointer means offset 0 into that buffer.
      glDrawElements(GL_LINES, GLsizei(count), GL_UNSIGNED_INT, buffered ? nullptr : lines);
    }
    else {
      static_assert(sizeof(GLsizei) == sizeof(int), "strip counts are handed to OpenGL as they are");
      glMultiDrawElements(GL_LINE_STRIP, m_strip_counts.data(), GL_UNSIGNED_INT,
                          m_strip_starts.data(), GLsizei(m_strip_counts.size()));
    }
    // Unbinds the index buffer so that later client index pointers are not read as offsets.
    if (buffered && !as_strips) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    Context::release_client_arrays(arrays);
  }
  else if (m_primitive_type == PT_LINES) {
    glBegin(GL_LINES);
    for (unsigned j = 0; j < m_num_primitives; ++j) {
      // The line's value is sent before its two vertices.
      if (per_primitive) issue(vi ? vi[j] : j);
      for (unsigned i = 2 * j; i < 2 * j + 2; ++i) {
        if (per_vertex) issue(vi ? vi[i] : ci[i]);
        glVertex3fv(coords[ci[i]].data());
      }
    }
    glEnd();
  }
  else {
    unsigned i = 0;
    // The ++i in the loop step skips each strip's terminator.
    for (unsigned s = 0; s < m_num_primitives; ++s, ++i) {
      if (per_primitive) issue(vi ? vi[s] : s);
      glBegin(GL_LINE_STRIP);
      for (; ci[i] != s_terminator; ++i) {
        if (per_vertex) issue(vi ? vi[i] : ci[i]);
        glVertex3fv(coords[ci[i]].data());
      }
      glEnd();
    }
  }

  if (context) {
    // Width and depth are set back to the defaults, not to their earlier values; only lighting
    // gets its earlier state back.
    context->draw_line_width(1.0f);
    context->draw_depth_enable(true);
    context->draw_depth_mask(true);
    if (colored) context->draw_light_enable(was_lit);
    // The glColor calls changed the colour outside the context's own calls.
    if (colored) context->invalidate_color();
  }
}

void Indexed_line_set::bind_buffers(const Vector3f* values, bool colored, const unsigned* lines,
                                    unsigned count)
{
  const Coord_array& coord_array = *m_coord_array;
  // Buffers made in another GL context are uploaded again in this one:
  // their names stand for nothing here, or for another context's buffers.
  if (!m_buffers.coords.is_in_current_context() || m_buffers.coords_of != m_coord_array ||
      m_buffers.coord_count != coord_array.get_change_count()) {
    m_buffers.coords.upload(coord_array.get_vector(), coord_array.size() * sizeof(Vector3f));
    m_buffers.coords_of = m_coord_array;
    m_buffers.coord_count = coord_array.get_change_count();
  }
  m_buffers.coords.bind();
  // With a buffer bound, a null pointer means offset 0 into it.
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  if (values) {
    // The source array is identified by its address.
    const void* of = colored ? static_cast<const void*>(m_color_array) : m_normal_array;
    const std::uint64_t changes =
      colored ? m_color_array->get_change_count() : m_normal_array->get_change_count();
    const unsigned size = colored ? m_color_array->size() : m_normal_array->size();
    if (!m_buffers.values.is_in_current_context() || m_buffers.values_of != of || m_buffers.value_count != changes) {
      m_buffers.values.upload(values, size * sizeof(Vector3f));
      m_buffers.values_of = of;
      m_buffers.value_count = changes;
    }
    m_buffers.values.bind();
    if (colored) glColorPointer(3, GL_FLOAT, 0, nullptr);
    else glNormalPointer(GL_FLOAT, 0, nullptr);
  }
  // Later client-side arrays must not be read as offsets into a buffer.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // Strips draw from client index pointers and need no index buffer.
  if (!lines) return;
  // The index buffer is uploaded once after each prepare that reset indices_valid, or when the
  // context changes.
  if (!m_buffers.indices_valid || !m_buffers.indices.is_in_current_context()) {
    m_buffers.indices.upload(lines, count * sizeof(unsigned));
    m_buffers.indices_valid = true;
  }
  m_buffers.indices.bind();
}

// Lines are not pickable: nothing is drawn for picking.
void Indexed_line_set::isect(Isect_action* /* action */) {}

bool Indexed_line_set::calculate_sphere_bound()
{
  // Returns false when the bound was already up to date. Without coordinates, the bound is left as
  // it was but marked clean.
  if (!m_dirty_sphere_bound) return false;
  if (m_coord_array) {
    const Array<Vector3f>& points = static_cast<const Coord_array*>(m_coord_array)->get_array();
    m_sphere_bound.set_around(points.begin(), points.end());
  }
  m_dirty_sphere_bound = false;
  return true;
}

} // namespace VESK
