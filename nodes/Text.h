#ifndef VESK_TEXT_H
#define VESK_TEXT_H

#include "nodes/Geometry.h"

#include <memory>
#include <string>

namespace VESK {

class Container_proto;
class Cull_context;
class Draw_action;
class Element;
class Font_style;
class Isect_action;
class Scene_graph;

/*! @brief The scene file's Text (tag "Text"): a string shown in the font of
 *  a `FontStyle`.
 *
 * Text is drawn in the second pass of a frame, after the opaque shapes,
 * with depth test, lighting and face culling off; every other shape is
 * drawn as it would be without it. Its bound is centred at the origin with
 * half the string's width as radius. Without a font style of its own it
 * uses a default one that it makes on first need and owns.
 */
class Text : public Geometry {
public:
  enum Field_id { STRING = 2 };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const char* s_def_string;

  explicit Text(bool proto = false);
  //! Deletes the default font style, if made.
  ~Text() override;
  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads the geometry's attributes, then "string" (one leading and one
   *  trailing double quote dropped) and the node "fontStyle" (none when it
   *  is not a font style). */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /*! With a render context and a string: in the first pass only asks for
   *  the second; in the second draws the string with depth test, lighting
   *  and face culling off, and then sets those three back as they were.
   *  The lights stay as they were for the shapes drawn after the text. */
  void draw(Draw_action* action) override;
  //! Draws nothing: text is not picked.
  void isect(Isect_action* action) override;
  //! Centre at the origin, radius half the string's width; while dirty only.
  bool calculate_sphere_bound() override;
  //! False: text takes its colour from the appearance.
  bool has_color() override;
  //! Adds nothing to the frame collector.
  virtual void cull(Cull_context& collector);

  /// \name Accessors
  /// @{
  const std::string& get_string() const { return m_string; }
  void set_string(const std::string& text) { m_string = text; set_sphere_bound_modified(); }
  //! The style set, or null; the default style is not handed out.
  Font_style* get_font_style() const { return m_font_style; }
  //! \p font_style is not owned; marks the bound dirty.
  void set_font_style(Font_style* font_style);
  /// @}

private:
  //! The style set, else the default one, made on first need.
  Font_style* ensure_font_style();

  std::string m_string;
  Font_style* m_font_style;                          // not owned: the scene graph's
  std::unique_ptr<Font_style> m_default_font_style;  // owned, made on first need
};

} // namespace VESK

#endif
