#ifndef VESK_FONT_STYLE_H
#define VESK_FONT_STYLE_H

#include "core/Node.h"

#include <memory>
#include <string>

namespace VESK {

class Container_proto;
class Draw_action;
class Element;
class Field_info;
class Scene_graph;
class Texture_font;

/*! @brief The scene file's FontStyle (tag "FontStyle"): the family, size,
 *  style and layout of a text's font.
 *
 * The style makes its font (a `Texture_font`) on first use and makes it
 * again after any change of its fields. The text attributes "family",
 * "style", "justify" and "language" are kept as written, double quotes
 * included; so a quoted style word in a file names no known style.
 */
class Font_style : public Node {
public:
  enum Field_id {
    FAMILY = 1, HORIZONTAL, JUSTIFY, LANGUAGE, LEFT_TO_RIGHT, SIZE, SPACING, STYLE,
    TOP_TO_BOTTOM
  };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const char* s_def_family;
  static const bool s_def_horizontal;
  static const char* s_def_justify;
  static const char* s_def_language;
  static const bool s_def_left_to_right;
  static const float s_def_size;
  static const float s_def_spacing;
  static const char* s_def_style;
  static const bool s_def_top_to_bottom;

  explicit Font_style(bool proto = false);
  //! Deletes the font.
  ~Font_style() override;
  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads "family", "style", "justify" and "language" as written, "size"
   *  and "spacing" as floats, and "horizontal", "leftToRight" and
   *  "topToBottom" as booleans, after the node's attributes. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  //! Draws nothing: texts draw through `draw_string`.
  void draw(Draw_action* action) override;

  /*! Change callback of every field: the font is made again on its next
   *  use. */
  virtual void on_field_change(Field_info* info = nullptr);

  /// \name The font
  /// @{
  /*! The font of the present settings, made (again) when needed; owned by
   *  the style and valid until its next change. */
  Texture_font* get_font();
  //! The size of \p text in the font, in pixels.
  void get_string_size(const std::string& text, unsigned& width, unsigned& height);
  //! Draws \p text in the font.
  void draw_string(const std::string& text);
  /*! The style word of the present settings: "BOLDITALIC" 7, "ITALIC" 6,
   *  "BOLD" 5, any other text 4; 8 more when not left to right. */
  unsigned get_style_word() const;
  /// @}

  /// \name Accessors (the setters mark the font for re-creation)
  /// @{
  const std::string& get_family() const { return m_family; }
  void set_family(const std::string& family);
  bool is_horizontal() const { return m_horizontal; }
  const std::string& get_justify() const { return m_justify; }
  const std::string& get_language() const { return m_language; }
  bool is_left_to_right() const { return m_left_to_right; }
  void set_left_to_right(bool left_to_right);
  float get_size() const { return m_size; }
  void set_size(float size);
  float get_spacing() const { return m_spacing; }
  const std::string& get_style() const { return m_style; }
  void set_style(const std::string& style);
  bool is_top_to_bottom() const { return m_top_to_bottom; }
  /// @}

private:
  //! A new font of the present settings replaces the old one.
  void create_font();

  std::string m_family;
  bool m_horizontal;
  std::string m_justify;
  std::string m_language;
  bool m_left_to_right;
  float m_size;
  float m_spacing;
  std::string m_style;
  bool m_top_to_bottom;
  std::unique_ptr<Texture_font> m_font;
  bool m_font_needed;
};

} // namespace VESK

#endif
