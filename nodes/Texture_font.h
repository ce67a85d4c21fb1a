#ifndef VESK_TEXTURE_FONT_H
#define VESK_TEXTURE_FONT_H

#include "nodes/Font.h"

#include <string>

namespace VESK {

class Appearance;
class Texture;

/*! @brief A font meant to draw its glyphs from a texture atlas: a family,
 *  a size, a scale, the range of character codes it covers and a record
 *  per character.
 *
 * No glyphs are rasterised: the atlas stays empty, `draw_string` draws
 * nothing and every string measures 0 by 0.
 */
class Texture_font : public Font {
public:
  //! Where a glyph lies in the atlas, in texels.
  struct Char {
    int m_width = 0;
    int m_x = 0;
    int m_y = 0;
  };

  //! Character records, one per 8-bit code.
  static const unsigned s_num_chars = 256;

  //! \param style the style word (see `Font::Style`)
  Texture_font(const std::string& family, unsigned size, unsigned style);
  ~Texture_font() override;

  /*! The font used where none is given: "fixedsys" at size 8, standard
   *  style, made on first use and kept until the program ends. */
  static Texture_font* get_default();

  //! Does nothing: there is no atlas to build.
  void init() override;
  //! Does nothing.
  void clear() override;
  //! Draws nothing.
  void draw_string(const std::string& text) override;
  //! 0 by 0 for every string.
  void get_string_size(const std::string& text, unsigned& width, unsigned& height) override;

  const std::string& get_family() const { return m_family; }
  unsigned get_size() const { return m_size; }
  float get_scale_x() const { return m_scale[0]; }
  float get_scale_y() const { return m_scale[1]; }
  unsigned get_first_char() const { return m_first_char; }
  unsigned get_last_char() const { return m_last_char; }
  //! The record of character code \p code. \pre \p code is below `s_num_chars`
  const Char& get_char(unsigned code) const;

private:
  std::string m_family;
  unsigned m_size;
  float m_scale[2];
  unsigned m_first_char;
  unsigned m_last_char;
  Char m_chars[s_num_chars];
  Appearance* m_appearance;  // of the atlas; none while no glyph is rasterised
  Texture* m_texture;        // the atlas; none while no glyph is rasterised
};

} // namespace VESK

#endif
