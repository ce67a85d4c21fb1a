#ifndef VESK_GEO_SET_H
#define VESK_GEO_SET_H

#include "nodes/Array.h"
#include "nodes/Geometry.h"

#include <string>

namespace VESK {

class Color_array;
class Container_proto;
class Coord_array;
class Element;
class Field_info;
class Normal_array;
class Scene_graph;
class Tex_coord_array;

/*! @brief The base of indexed geometry: four shared vertex-attribute arrays,
 *  four owned index lists, a primitive type and the attachments of normals
 *  and colours, all read from a scene file's attributes.
 *
 * The arrays are shared by pointer and never freed here: the scene graph
 * owns the array nodes, and several geometries may point to one. In the
 * index lists the scene file's -1 is stored as `s_terminator`; it ends a
 * face or a strip.
 *
 * A polygon coordinate index made only of triangles (only of quads) turns
 * the primitive type into triangles (quads); a subclass that sets
 * `m_flatten_wanted` then has the terminators of those lists dropped.
 */
class Geo_set : public Geometry {
public:
  enum Field_id { COORD_ARRAY = 5 };

  enum Primitive_type {
    PT_TRIANGLE_STRIPS = 0, PT_TRIANGLE_FANS, PT_TRIANGLES, PT_QUAD_STRIPS, PT_QUADS,
    PT_POLYGONS, PT_LINES, PT_LINE_STRIPS, PT_LINE_LOOPS
  };
  enum Attachment { AT_PER_VERTEX = 0, AT_PER_PRIMITIVE, AT_PER_MESH };

  //! The stored form of the scene file's -1.
  static constexpr unsigned s_terminator = ~0u;
  //! Scene-file names of the primitive types, indexed by `Primitive_type`.
  static const char* s_primitive_type_names[PT_LINE_LOOPS + 1];
  //! Scene-file names of the attachments, indexed by `Attachment`.
  static const char* s_attachment_names[AT_PER_MESH + 1];

  static Container_proto* s_prototype;

  static const Primitive_type s_def_primitive_type;
  static const Attachment s_def_attachment;

  explicit Geo_set(bool proto = false);
  //! Frees the index lists; the arrays are not owned.
  ~Geo_set() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads, in the order they stand, "colorAttachment", "primitiveType"
   *  (a type affects only the "coordIndex" read after it), the four index
   *  lists, then the nodes "coord", "normal", "color" and "texCoord".
   *  A coordinate index with -1 read as lines is read as line strips.
   *  An unusable coordinate index is reported on std::cerr and discarded. */
  void set_attributes(Element* elem, Scene_graph* sg) override;

  /*! Sets the bound around the coordinates while it is dirty, unless it is
   *  preset; returns whether it was dirty. */
  bool calculate_sphere_bound() override;
  //! Whether a colour array is attached, even an empty one.
  bool has_color() override;
  //! Change callback of "coord"; does nothing here.
  virtual void coord_changed(Field_info* info);

  //! Whether there is no coordinate array or it holds no point.
  bool is_empty() const;
  /*! Drops the terminators of a triangle or quad coordinate index, and of
   *  the per-vertex texture, normal and colour index lists. */
  void flatten_indices();

  /// \name Arrays (not owned)
  /// @{
  //! Also marks the bound dirty.
  void set_coord_array(Coord_array* coord_array);
  void set_normal_array(Normal_array* normal_array) { m_normal_array = normal_array; }
  void set_color_array(Color_array* color_array) { m_color_array = color_array; }
  void set_tex_coord_array(Tex_coord_array* tex_coord_array) { m_tex_coord_array = tex_coord_array; }
  Coord_array* get_coord_array() const { return m_coord_array; }
  Normal_array* get_normal_array() const { return m_normal_array; }
  Color_array* get_color_array() const { return m_color_array; }
  Tex_coord_array* get_tex_coord_array() const { return m_tex_coord_array; }
  /// @}

  /// \name Index lists (owned)
  /// @{
  const Array<unsigned>& get_coord_indices() const { return m_coord_indices; }
  const Array<unsigned>& get_normal_indices() const { return m_normal_indices; }
  const Array<unsigned>& get_color_indices() const { return m_color_indices; }
  const Array<unsigned>& get_tex_coord_indices() const { return m_tex_coord_indices; }
  /// @}

  unsigned get_num_primitives() const { return m_num_primitives; }
  Primitive_type get_primitive_type() const { return m_primitive_type; }
  void set_primitive_type(Primitive_type type) { m_primitive_type = type; }
  Attachment get_normal_attachment() const { return m_normal_attachment; }
  Attachment get_color_attachment() const { return m_color_attachment; }
  /*! Whether an index list held a token that is not an integer (it was
   *  reported and the list discarded when it was read). */
  bool has_bad_index_token() const { return m_bad_index_token; }

protected:
  /*! Reads the coordinate index from \p text and classifies it by the
   *  primitive type in force. \return whether the list was classified as
   *  polygons (so that the other lists want flattening) */
  bool read_coord_indices(const std::string& text);
  //! Counts the strips of the coordinate index, closing the last. \return false
  bool read_line_strips();

  unsigned m_num_primitives;
  Attachment m_normal_attachment;
  Attachment m_color_attachment;
  Coord_array* m_coord_array;          // not owned: the scene graph's
  Normal_array* m_normal_array;        // not owned (or a subclass's own)
  Tex_coord_array* m_tex_coord_array;  // not owned
  Color_array* m_color_array;          // not owned
  Array<unsigned> m_coord_indices;     // owned
  Array<unsigned> m_tex_coord_indices; // owned
  Array<unsigned> m_normal_indices;    // owned
  Array<unsigned> m_color_indices;     // owned
  Primitive_type m_primitive_type;
  bool m_flatten_wanted;
  bool m_bad_index_token;
};

} // namespace VESK

#endif
