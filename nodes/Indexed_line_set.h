#ifndef VESK_INDEXED_LINE_SET_H
#define VESK_INDEXED_LINE_SET_H

#include "core/Gl_buffer.h"
#include "nodes/Geo_set.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VESK {

class Container_proto;
class Draw_action;
class Element;
class Isect_action;
class Scene_graph;
class Vector3f;

/*! @brief The scene file's IndexedLineSet (tag "veskIndexedLineSet"):
 *  independent segments or polylines, drawn unlit when coloured, over
 *  everything (depth test and writes off), never picked.
 *
 * In lines mode (the default) the coordinate index holds pairs; a list with
 * -1 terminators is read as polylines (line strips). Colours, or normals
 * when no colour is given, go per vertex (through colorIndex / normalIndex
 * when given, else the coordinate index), per primitive (through the index
 * list when given, else the primitive's number) or per mesh (the first).
 * An index outside its array is reported once and the node not drawn
 * until its arrays change.
 *
 * The index check and the layout of the strips are made once and kept
 * while the arrays (and their sizes), the index lists and the modes stay
 * the same; where the values follow the coordinate index, the lines go to
 * OpenGL in one call from the arrays themselves (polylines as their
 * segments, unless the lines are stippled). Where OpenGL has buffer objects
 * (and they are not switched off), those arrays and the index list are kept
 * in buffer objects, uploaded again only when an array reports a change
 * (`Array_node::get_change_count`) or the layout is made again, or when
 * the set is drawn in another OpenGL context than the one they were made in.
 */
class Indexed_line_set : public Geo_set {
public:
  enum Field_id { LINE_WIDTH = 20 };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const bool s_def_color_per_vertex;
  static const bool s_def_normal_per_vertex;
  static const float s_def_line_width;

  explicit Indexed_line_set(bool proto = false);
  ~Indexed_line_set() override;
  Container* clone() override;
  //! A new prototype instance, for the factory.
  static Indexed_line_set* prototype() { return new Indexed_line_set(true); }

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  //! The geo set's attributes, then "colorPerVertex", "normalPerVertex" and "lineWidth".
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /*! Draws the lines with depth test and writes off and the line width;
   *  coloured lines unlit. Leaves depth test and writes on, width 1 and
   *  lighting as it found it. */
  void draw(Draw_action* action) override;
  //! Draws nothing: lines are never picked.
  void isect(Isect_action* action) override;
  //! The bound around the coordinates, whatever "bboxSize" says.
  bool calculate_sphere_bound() override;

  void set_color_per_vertex(bool per_vertex);
  bool is_color_per_vertex() const { return m_color_per_vertex; }
  void set_normal_per_vertex(bool per_vertex);
  bool is_normal_per_vertex() const { return m_normal_per_vertex; }
  float get_line_width() const { return m_line_width; }
  void set_line_width(float width) { m_line_width = width; }

private:
  //! The buffers of the arrays and the index list, and what they hold.
  struct Buffers {
    Gl_buffer coords{Gl_buffer::VERTICES};
    Gl_buffer values{Gl_buffer::VERTICES};
    Gl_buffer indices{Gl_buffer::INDICES};
    const void* coords_of = nullptr; // the coordinate array uploaded
    std::uint64_t coord_count = 0;  // the coordinate array's change count at the upload
    std::uint64_t value_count = 0;  // the value array's change count at the upload
    const void* values_of = nullptr; // the value array uploaded
    bool indices_valid = false;      // cleared when the layout is made again
  };

  //! What the drawing was prepared for: the arrays, their sizes and the modes.
  struct Draw_key {
    const void* coords = nullptr;
    unsigned num_coords = 0;
    const void* colors = nullptr;
    unsigned num_colors = 0;
    const void* normals = nullptr;
    unsigned num_normals = 0;
    const unsigned* coord_indices = nullptr;
    unsigned num_coord_indices = 0;
    int primitive_type = -1;
    int color_attachment = -1;
    int normal_attachment = -1;
    bool operator==(const Draw_key& other) const;
  };

  //! The key of the present arrays and modes.
  Draw_key get_draw_key() const;
  /*! Checks the indices and lays out the strips for one multi-draw, once
   *  for each change of the key or of the index lists. */
  void prepare();
  //! Whether every index the draw reads is inside its array; reports the first fault once.
  bool check_indices();
  /*! Binds the coordinates and, when \p values is not null, the colours (or
   *  normals) as vertex arrays from buffer objects, uploading what changed,
   *  and the index list of one GL_LINES draw of \p count entries from
   *  \p lines. */
  void bind_buffers(const Vector3f* values, bool colored, const unsigned* lines, unsigned count);

  bool m_color_per_vertex;
  bool m_normal_per_vertex;
  float m_line_width;
  bool m_fault_reported;
  bool m_prepared;                        // cleared when the index lists or attachments change
  Draw_key m_draw_key;                    // what m_drawable and the strips were made for
  bool m_drawable;                        // the indices passed the check
  std::vector<int> m_strip_counts;        // entries of each line strip
  std::vector<const void*> m_strip_starts; // the first entry of each strip in m_coord_indices
  std::vector<unsigned> m_segments;       // the strips' segments, as pairs of coordinate indices
  Buffers m_buffers;
};

} // namespace VESK

#endif
