#ifndef VESK_FONT_H
#define VESK_FONT_H

#include <string>

namespace VESK {

/*! @brief What a text geometry needs of a font: drawing a string at the
 *  current raster position and measuring it.
 *
 * A font is made from a style word whose bits are its flags. It is not a
 * container: font styles make fonts and own them.
 */
class Font {
public:
  //! Bits of the style word.
  enum Style : unsigned {
    BOLD = 0x1,
    ITALIC = 0x2,
    STANDARD = 0x4,     //!< set in every font the font styles make
    RIGHT_TO_LEFT = 0x8
  };

  //! Takes its flags from the bits of \p style.
  explicit Font(unsigned style);
  virtual ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  //! Prepares whatever drawing needs.
  virtual void init() = 0;
  //! Releases what `init` prepared.
  virtual void clear() = 0;
  //! Draws \p text.
  virtual void draw_string(const std::string& text) = 0;
  //! The size \p text takes, in pixels.
  virtual void get_string_size(const std::string& text, unsigned& width, unsigned& height) = 0;

  bool is_bold() const { return m_bold; }
  bool is_italic() const { return m_italic; }
  bool is_standard() const { return m_standard; }
  bool is_right_to_left() const { return m_right_to_left; }
  //! The style word the flags stand for.
  unsigned get_style() const;

private:
  bool m_bold;
  bool m_italic;
  bool m_standard;
  bool m_right_to_left;
};

} // namespace VESK

#endif
