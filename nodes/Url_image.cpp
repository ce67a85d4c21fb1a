#include "nodes/Url_image.h"

#include "core/Dir_search.h"
#include "nodes/Jpeg_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <iostream>
#include <new>

namespace VESK {

namespace {

//! What a decode left; plain data, so that nothing needs destroying on a jump.
struct Decoded {
  enum Status { DONE, JPEG_ERROR, BAD_COMPONENTS, TOO_LARGE, NO_MEMORY, ENDS_EARLY } m_status;
  int m_width;           // decoded (after scaling); the file's own size when it ends early
  int m_height;
  int m_components;      // of the file's output (bad ones are reported)
  int m_format;
  unsigned char* m_pixels;  // new[]; the caller takes it
};

//! Adobe's CMYK JPEGs store the inks inverted; the others store them plain.
void cmyk_to_rgb(const JSAMPLE* cmyk, unsigned char* rgb, int width, bool inverted)
{
  for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned ink = inverted ? cmyk[c] : 255u - cmyk[c];
      rgb[c] = static_cast<unsigned char>((ink * k + 127) / 255);
    }
  }
}

/* The fewest bytes of Huffman-coded data that can hold every block of the
 * picture: a sequential scan codes each block with at least a DC code and
 * an end-of-block code, of a bit or more each; a progressive file codes
 * each block at least once in a DC scan. (Arithmetic coding has no such
 * bound: 0.) */
unsigned long long least_coded_bytes(const jpeg_decompress_struct& info)
{
  if (info.arith_code) return 0;
  unsigned long long blocks = 0;
  for (int c = 0; c < info.num_components; ++c)
    blocks += static_cast<unsigned long long>(info.comp_info[c].width_in_blocks) *
              info.comp_info[c].height_in_blocks;
  const unsigned long long bits = blocks * (info.progressive_mode ? 1 : 2);
  return bits / 8;
}

/* Decodes the open JPEG file of \p file_size bytes, scaled down by libjpeg
 * (a factor of k/8) until no side is longer than \p max_side (0: any).
 * libjpeg's errors, and its warnings that the data ends early, jump back
 * into this function: no object with a destructor lives in it, the buffer
 * is a plain pointer freed on the jump. */
void decode(std::FILE* file, bool reflect, int max_side, unsigned long long file_size,
            Decoded* out)
{
  jpeg_decompress_struct info;
  Jpeg_error error;
  error.install(info);
  error.m_stop_at_early_end = true;
  unsigned char* volatile pixels = nullptr;
  out->m_pixels = nullptr;
  if (setjmp(error.m_jump)) {
    jpeg_destroy_decompress(&info);
    delete[] pixels;
    out->m_status = error.m_ended_early ? Decoded::ENDS_EARLY : Decoded::JPEG_ERROR;
    return;
  }
  jpeg_create_decompress(&info);
  // What libjpeg itself may take (a progressive file keeps all its
  // coefficients): no more than an image may hold.
  info.mem->max_memory_to_use = static_cast<long>(Image::s_max_size);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  out->m_width = static_cast<int>(info.image_width);
  out->m_height = static_cast<int>(info.image_height);
  // A header that claims more pixels than the file can code is refused
  // before anything is allocated.
  if (least_coded_bytes(info) > file_size) {
    jpeg_destroy_decompress(&info);
    out->m_status = Decoded::ENDS_EARLY;
    return;
  }
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  if (cmyk) info.out_color_space = JCS_CMYK;
  info.scale_denom = 8;
  for (unsigned eighths = 8; eighths >= 1; --eighths) {
    info.scale_num = eighths;
    jpeg_calc_output_dimensions(&info);
    if (max_side <= 0 || (info.output_width <= static_cast<unsigned>(max_side) &&
                          info.output_height <= static_cast<unsigned>(max_side)))
      break;
  }
  out->m_width = static_cast<int>(info.output_width);
  out->m_height = static_cast<int>(info.output_height);
  out->m_components = info.output_components;
  switch (cmyk ? 3 : info.output_components) {
   case 1: out->m_format = Image::LUMINANCE8; break;
   case 3: out->m_format = Image::RGB8_8_8; break;
   default:
    jpeg_destroy_decompress(&info);
    out->m_status = Decoded::BAD_COMPONENTS;
    return;
  }
  const std::size_t size = Image::compute_size(out->m_width, out->m_height, out->m_format);
  if (size > Image::s_max_size) {
    jpeg_destroy_decompress(&info);
    out->m_status = Decoded::TOO_LARGE;
    return;
  }
  // A file of several scans is read whole here, so that one ending early
  // is refused before the picture's buffer exists.
  jpeg_start_decompress(&info);
  pixels = new (std::nothrow) unsigned char[size];
  if (!pixels) {
    jpeg_destroy_decompress(&info);
    out->m_status = Decoded::NO_MEMORY;
    return;
  }
  const std::size_t stride = size / (out->m_height ? out->m_height : 1);
  JSAMPARRAY cmyk_row = cmyk ?
    (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                              info.output_width * 4, 1) : nullptr;
  const bool inverted = info.saw_Adobe_marker;
  while (info.output_scanline < info.output_height) {
    const std::size_t k = info.output_scanline;
    unsigned char* row = pixels + (reflect ? out->m_height - 1 - k : k) * stride;
    if (cmyk) {
      jpeg_read_scanlines(&info, cmyk_row, 1);
      cmyk_to_rgb(cmyk_row[0], row, out->m_width, inverted);
    }
    else {
      JSAMPROW rows[1] = {row};
      jpeg_read_scanlines(&info, rows, 1);
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  out->m_pixels = pixels;
  out->m_status = Decoded::DONE;
}

} // namespace

Url_image::Url_image(bool proto) :
  Image(proto),
  m_dirty(true),
  m_image(false),
  m_dir_search(nullptr),
  m_reflect(true),
  m_max_side(0)
{}

Url_image::~Url_image() = default;

Container* Url_image::clone() { return new Url_image(false); }

int Url_image::get_width()
{
  if (m_dirty) update();
  return m_image.get_width();
}

int Url_image::get_height()
{
  if (m_dirty) update();
  return m_image.get_height();
}

int Url_image::get_format()
{
  if (m_dirty) update();
  return m_image.get_format();
}

unsigned char* Url_image::get_pixels()
{
  if (m_dirty) update();
  return m_image.get_pixels();
}

void Url_image::update()
{
  std::string path = m_url;
  if (m_dir_search && !m_dir_search->find(m_url.c_str(), path)) {
    std::cerr << "Cannot find file " << path << "!" << std::endl;
    return;
  }
  // Opened without waiting, so that a FIFO cannot block; only a regular
  // file is read: anything else is as good as missing.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    std::cerr << "Cannot open file " << path << "!" << std::endl;
    return;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    std::cerr << "Cannot find file " << path << "!" << std::endl;
    return;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (!file) {
    close(fd);
    std::cerr << "Cannot open file " << path << "!" << std::endl;
    return;
  }
  deallocate();
  m_image.set_width(0);
  m_image.set_height(0);
  m_image.set_format(ILLEGAL);
  Decoded decoded{};
  decode(file, m_reflect, m_max_side, static_cast<unsigned long long>(info.st_size), &decoded);
  std::fclose(file);
  // A file libjpeg cannot read, or one this image cannot hold, is reported
  // once: reading it again would fail again.
  m_dirty = false;
  switch (decoded.m_status) {
   case Decoded::DONE:
    m_buffer.reset(decoded.m_pixels);
    m_image.set_pixels(decoded.m_pixels);
    m_image.set_width(decoded.m_width);
    m_image.set_height(decoded.m_height);
    m_image.set_format(decoded.m_format);
    break;
   case Decoded::JPEG_ERROR: break;
   case Decoded::BAD_COMPONENTS:
    std::cerr << "Unsuported number of components (" << decoded.m_components << ") in file "
              << path << "!" << std::endl;
    break;
   case Decoded::ENDS_EARLY:
    std::cerr << "Url_image::update(): picture data ends early (" << decoded.m_width << "x"
              << decoded.m_height << ") in file " << path << std::endl;
    break;
   case Decoded::TOO_LARGE:
   case Decoded::NO_MEMORY:
    std::cerr << "Url_image::update(): image too large (" << decoded.m_width << "x"
              << decoded.m_height << ") in file " << path << std::endl;
    break;
  }
}

void Url_image::allocate(std::size_t size)
{
  m_buffer.reset(new unsigned char[size]);
  m_image.set_pixels(m_buffer.get());
}

void Url_image::deallocate()
{
  m_buffer.reset();
  m_image.set_pixels(nullptr);
}

} // namespace VESK
