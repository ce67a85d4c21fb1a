#ifndef VESK_URL_IMAGE_H
#define VESK_URL_IMAGE_H

#include "nodes/Image.h"

#include <memory>
#include <string>

namespace VESK {

class Dir_search;

/*! @brief An image that loads itself from a JPEG file on first use.
 *
 * Asking for the width, height, format or pixels loads the file while the
 * image is dirty. A file that cannot be found or opened leaves the image
 * dirty, so the next query tries again (and reports again); so does a path
 * that names no regular file (a FIFO, a device), which is never read and is
 * reported as not found. A file that
 * libjpeg cannot decode, with an unsupported number of components or too
 * large to hold is reported once and leaves the image empty; so is a file
 * whose data ends early (libjpeg would fill the rest with grey), found
 * before anything is allocated where the header claims more blocks than
 * the file's length allows.
 *
 * A file costs about what it shows. libjpeg holds every coefficient of a
 * file of several scans at full size before it gives the first row, and
 * each scan visits the coefficients of its band in every block of its
 * components: a file whose coefficients would take more than
 * `s_max_coefficient_ratio` times the picture as decoded (and more than
 * `s_small_coefficients` bytes), or more than `Image::s_max_size`, is
 * refused before anything is allocated, and libjpeg's own memory limit is
 * set from the decoded picture. A file of more than `s_max_scans` scans, or
 * whose scans would visit each coefficient more than `s_max_visits` times
 * on average, is refused as the scan that passes the bound begins, before
 * it is read (its coefficients held until then, its picture never). A
 * file that lacks only its end-of-image marker is complete and loads.
 * Messages give the size the file itself claims.
 *
 * With a largest side set, a larger picture is decoded scaled down by
 * libjpeg (by k/8, the largest k that fits), never decoded whole; one more
 * than eight times that side is then shrunk by a whole factor to fit.
 *
 * Grey files load as "Luminance8", colour files as "RGB8_8_8"; CMYK files
 * are converted to "RGB8_8_8". With reflect on (the default) the rows are
 * stored bottom row first, as OpenGL expects.
 */
class Url_image : public Image {
public:
  /*! The most scans a file may have: encoders write about ten (libjpeg's
   *  progressive files: 10 in colour, 6 in grey), and every scan of a file
   *  of several scans passes over the whole picture. */
  static const int s_max_scans;
  /*! The most times the scans of a file may visit each coefficient, on
   *  average: a file of one scan visits each once, libjpeg's progressive
   *  files about 3 times (a grey block's 64 coefficients 191 times), other
   *  encoders' up to 4; a scan that refines a band visits all of it in
   *  every block, however little it codes. */
  static const int s_max_visits;
  /*! How many times the picture as decoded the coefficients of a file of
   *  several scans may take: 2 bytes a coefficient make 2 for a grey or
   *  4:4:4 picture decoded whole and 1 for 4:2:0, more as the picture is
   *  decoded smaller (3.6 for grey at 3/4, 4 for 4:2:0 at 1/2, 5.1 for grey
   *  at 5/8). */
  static const int s_max_coefficient_ratio;
  //! Coefficients of up to this many bytes are held whatever the ratio.
  static const std::size_t s_small_coefficients;

  explicit Url_image(bool proto = false);
  //! Frees the pixels it loaded.
  ~Url_image() override;
  Container* clone() override;

  /// \name What the loaded image holds (loads first while dirty)
  /// @{
  int get_width() override;
  int get_height() override;
  int get_format() override;
  unsigned char* get_pixels() override;
  bool is_dirty() const override { return m_dirty; }
  //! Loads the file (see the class comment).
  void update() override;
  //! The next load makes no side longer than \p side (0: any).
  void set_max_side(int side) override { m_max_side = side; }
  /// @}

  /*! The size the file itself claims, as of the last load (0 x 0 before
   *  one, or when the file has no frame header): a picture larger than the
   *  largest side is decoded smaller. */
  int get_file_width() const { return m_file_width; }
  int get_file_height() const { return m_file_height; }

  //! The file name, looked up in the directory search when one is set.
  void set_url(const std::string& url) { m_url = url; m_dirty = true; }
  const std::string& get_url() const { return m_url; }
  //! \p dirs stay the caller's; null: the URL is the path.
  void set_dir_search(const Dir_search* dirs) { m_dir_search = dirs; }
  //! Whether rows are stored bottom row first (true) or in file order.
  void set_reflect(bool reflect) { m_reflect = reflect; }
  bool get_reflect() const { return m_reflect; }

  //! Gives the image a new, uninitialised buffer of \p size bytes (owned).
  void allocate(std::size_t size);
  //! Frees the image's buffer.
  void deallocate();

private:
  std::string m_url;
  bool m_dirty;
  Image m_image;                             // the loaded picture
  std::unique_ptr<unsigned char[]> m_buffer; // its pixels, owned
  const Dir_search* m_dir_search;            // not owned
  bool m_reflect;
  int m_max_side;                            // 0: any
  int m_file_width;                          // what the file claims
  int m_file_height;
};

} // namespace VESK

#endif
