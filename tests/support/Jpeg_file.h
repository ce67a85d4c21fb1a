#ifndef VESK_TEST_JPEG_FILE_H
#define VESK_TEST_JPEG_FILE_H

#include <cstdint>
#include <string>
#include <vector>

namespace vesk_test {

//! Colour spaces of the JPEG files the tests write.
enum class Jpeg_space { grey, rgb, cmyk };

//! How `write_jpeg` compresses; by default so that flat areas keep their colours.
struct Jpeg_settings {
  int quality = 100;
  //! Every component at full resolution; false: libjpeg's default chroma subsampling.
  bool full_resolution = true;
  //! Arithmetic coding instead of Huffman coding.
  bool arithmetic = false;
  //! Several scans, coarse to fine (libjpeg's simple progression).
  bool progressive = false;
  /*! A grey picture only, when not 0: a progressive file of this many scans
   *  (64 to 694), a valid progression as an encoder may write it: the DC
   *  coefficients in one scan, then each AC coefficient in a band of its
   *  own, sent by successive approximation in as many scans as spread the
   *  rest (one to eleven each). */
  int scans = 0;
  /*! A grey picture only, when not 0 (1 to 10): a progressive file whose
   *  DC coefficients come in one scan and whose whole AC band comes at
   *  this bit first, then in as many scans refining it a bit at a time
   *  (each visits the whole band of every block, however little it codes).
   *  Not with `scans`. */
  int refinements = 0;
  /*! When not 0: the file's last scan is copied until the file has this
   *  many scans, as a faulty encoder may write them (libjpeg warns and
   *  reads every one). A file of several scans only, and no fewer than
   *  it has. */
  int repeat_last_scan_to = 0;
  //! A restart marker every this many rows of blocks (0: none), as cameras write.
  int restart_rows = 0;
};

/*! Writes a JPEG file with libjpeg: \p pixels are rows from the top, with
 *  1 (grey), 3 (RGB) or 4 (CMYK, given as Adobe applications store them:
 *  inverted, 255 for no ink; libjpeg marks such files as Adobe's)
 *  bytes a pixel. Returns false when the file cannot be written, or the
 *  settings ask for scans that cannot be. */
bool write_jpeg(const std::string& path, int width, int height,
                const std::vector<std::uint8_t>& pixels, Jpeg_space space = Jpeg_space::rgb,
                const Jpeg_settings& settings = {});

/*! Makes the frame header of the JPEG file in \p bytes (baseline or
 *  progressive, Huffman or arithmetic-coded, as `write_jpeg` writes them)
 *  claim \p width x \p height pixels; false when it has no such header. */
bool claim_size(std::string& bytes, int width, int height);

/*! Pixels of a \p width x \p height RGB picture split into a grid of
 *  \p columns x \p rows flat cells, coloured from \p colors row by row from
 *  the top (each colour three bytes). */
std::vector<std::uint8_t> grid_picture(int width, int height, int columns, int rows,
                                       const std::vector<std::uint8_t>& colors);

} // namespace vesk_test

#endif
