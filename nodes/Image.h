#ifndef VESK_IMAGE_H
#define VESK_IMAGE_H

#include "core/Container.h"

#include <cstddef>
#include <string>
#include <vector>

namespace VESK {

class Container_proto;
class Element;
class Scene_graph;

/*! @brief A block of pixels: width, height, a pixel format and the data
 *  (tag "Image").
 *
 * The format is an index into a fixed table of 59 formats, which gives each
 * its name, number of components, OpenGL pixel type and format and its bits
 * per pixel; "none" in the table is stored as -1. The pixels are not owned
 * by the image.
 */
class Image : public Container {
public:
  enum Field_id { WIDTH = 0, HEIGHT, FORMAT };

  //! Formats the library reads, writes or derives from.
  enum Format {
    ILLEGAL = 0,
    LUMINANCE8 = 19,
    INTENSITY8 = 23,
    RGB8_8_8 = 38,
    RGBA8_8_8_8 = 46,
    DEPTH_STENCIL = 58,
    NUM_FORMATS = 59
  };

  static const char* s_tag;
  static Container_proto* s_prototype;
  static const int s_def_format;

  /// \name The format table, indexed by format
  /// @{
  static const char* const s_format_names[NUM_FORMATS];
  static const int s_format_components[NUM_FORMATS];
  static const int s_format_types[NUM_FORMATS];
  static const int s_format_formats[NUM_FORMATS];
  static const int s_format_sizes[NUM_FORMATS];
  /// @}

  /*! The largest pixel buffer, in bytes, an image is given: larger sizes are
   *  refused by those that allocate (a crafted file must not ask for more). */
  static const std::size_t s_max_size;

  explicit Image(bool proto = false);
  ~Image() override;
  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads "width", "height" and "format" (a name of the table, in double
   *  quotes or not); an unknown name is reported and gives format 0. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /// \name What the image holds (an image that loads itself may load first)
  /// @{
  virtual int get_width();
  virtual int get_height();
  virtual int get_format();
  virtual unsigned char* get_pixels();
  //! Whether the pixels must still be loaded; a plain image never.
  virtual bool is_dirty() const;
  //! Loads the pixels; a plain image has nothing to load.
  virtual void update();
  /*! Asks an image that loads itself to load no side longer than \p side
   *  pixels (0: any length), scaling the picture down as it decodes it; a
   *  plain image holds what it was given and ignores this. */
  virtual void set_max_side(int side);
  /// @}

  void set_width(int width) { m_width = width; }
  void set_height(int height) { m_height = height; }
  void set_format(int format) { m_format = format; }
  //! \p pixels stay the caller's.
  void set_pixels(unsigned char* pixels) { m_pixels = pixels; }

  /*! The size of the pixel data in bytes: height x width x bytes per pixel,
   *  computed in 64 bits; 0 for a negative size or a format out of range. */
  std::size_t get_size();
  /*! Draws the pixels at the current raster position (formats 1 to 57);
   *  other formats are reported. */
  void draw();

  /// \name Lookups in the format table (0 or -1 for an index out of range)
  /// @{
  static bool is_valid_format(int format) { return format >= 0 && format < NUM_FORMATS; }
  static int get_format_components(int format);
  static int get_format_gl_type(int format);
  static int get_format_gl_format(int format);
  static int get_format_bits(int format);
  //! Whole bytes a pixel takes: (bits + 7) / 8.
  static int get_format_bytes(int format);
  //! The format named \p name, or -1.
  static int find_format(const std::string& name);
  /*! Bytes of a \p width x \p height image of \p format, in 64 bits (the
   *  largest size_t when that overflows); 0 for a negative size or an
   *  invalid format. */
  static std::size_t compute_size(long long width, long long height, int format);
  /// @}

  /*! Shrinks a \p width x \p height picture of \p pixel_bytes bytes a pixel
   *  by \p factor in each direction, in one pass, into \p out (\p out_width
   *  x \p out_height, at least 1 x 1): each pixel is the mean of a factor x
   *  factor block when the components are bytes (\p average), else the
   *  block's first pixel. The last width % factor columns and height %
   *  factor rows are dropped. */
  static void shrink(const unsigned char* pixels, int width, int height, int pixel_bytes,
                     bool average, int factor, std::vector<unsigned char>& out, int& out_width,
                     int& out_height);
  /*! Scales a \p width x \p height picture of \p pixel_bytes byte
   *  components a pixel to \p out_width x \p out_height into \p out, down
   *  or up along either side: each pixel is the mean of the part of the
   *  picture it covers, a pixel cut by its edge counting for the part
   *  inside, rounded to the nearest byte. Rows are packed.
   *  \pre all four sides are at least 1. */
  static void scale(const unsigned char* pixels, int width, int height, int pixel_bytes,
                    int out_width, int out_height, std::vector<unsigned char>& out);

private:
  int m_width;
  int m_height;
  int m_format;
  unsigned char* m_pixels;  // not owned
};

} // namespace VESK

#endif
