#ifndef VESK_INDEXED_LINE_SET_H
#define VESK_INDEXED_LINE_SET_H

#include "nodes/Geo_set.h"

namespace VESK {

class Container_proto;
class Draw_action;
class Element;
class Isect_action;
class Scene_graph;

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
  //! Whether every index the draw reads is inside its array; reports the first fault once.
  bool check_indices();

  bool m_color_per_vertex;
  bool m_normal_per_vertex;
  float m_line_width;
  bool m_fault_reported;
};

} // namespace VESK

#endif
