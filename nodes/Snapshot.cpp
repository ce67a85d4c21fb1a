/*
 * Implements a node that, once its trigger is set, reads the current frame from the front or back
 * colour buffer and saves it as a JPEG, BMP or binary Netpbm file. draw clears the trigger, then
 * runs allocate_space, take_snapshot and write_image in that order, each relying on the width,
 * height and buffer the one before set. Each writer runs through write_file, which opens an
 * Output_file, passes its stream to one member writer and commits the file only when that writer
 * succeeds. A sequence adds a counter to each file name.
 */
#include "nodes/Snapshot.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "core/Output_file.h"
#include "core/Scene_graph.h"
#include "nodes/Bitmap_writer.h"
#include "nodes/Image.h"
#include "nodes/Jpeg_error.h"

#include <GL/gl.h>

#include <csetjmp>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <iostream>
#include <new>

namespace VESK {

const char* Snapshot::s_tag = "veskSnapshot";
Container_proto* Snapshot::s_prototype = nullptr;
// Indexed by the file-format enum; make_path uses each name as the file extension, and
// set_attributes matches against it.
const char* const Snapshot::s_file_format_names[NUM_FILE_FORMATS] = {
  "", "jpg", "png", "gif", "tiff", "bmp", "ppm", "pgm", "pbm"
};
const char* const Snapshot::s_def_dir_name = ".";
const char* const Snapshot::s_def_file_name = "snaphsot";
const int Snapshot::s_def_file_format = PPM;
const int Snapshot::s_def_quality = 50;

namespace {

// Bytes per pixel of the GL_RGB, GL_UNSIGNED_BYTE buffer; each row is width times this, with no
// padding.
const int s_rgb_bytes = 3;

/* Compresses \p height rows of 8-bit RGB into the open file through \p info,
 * whose errors \p error handles. libjpeg's errors jump back here: no object
 * with a destructor lives in this function, and what the jump reads is not a
 * local of it (one that changed before the jump would be indeterminate
 * after it): \p info is the caller's and the parameters never change. Row k
 * of the file is buffer row height - 1 - k, or row k with \p flip. */
bool encode_with(jpeg_compress_struct* info, Jpeg_error* error, std::FILE* file,
                 const unsigned char* rgb, int width, int height, int quality, bool flip)
{
  // Returns zero on the first pass; a libjpeg error jumps back here with nonzero, and the
  // compressor is destroyed and the write reported as failed.
  if (setjmp(error->m_jump)) {
    jpeg_destroy_compress(info);
    return false;
  }
  jpeg_create_compress(info);
  jpeg_stdio_dest(info, file);
  info->image_width = static_cast<JDIMENSION>(width);
  info->image_height = static_cast<JDIMENSION>(height);
  info->input_components = s_rgb_bytes;
  info->in_color_space = JCS_RGB;
  jpeg_set_defaults(info);
  // TRUE limits the quantization tables to baseline JPEG values.
  jpeg_set_quality(info, quality, TRUE);
  jpeg_start_compress(info, TRUE);
  const std::size_t stride = static_cast<std::size_t>(width) * s_rgb_bytes;
  while (info->next_scanline < info->image_height) {
    const std::size_t k = info->next_scanline;
    // glReadPixels puts the bottom of the picture in buffer row 0, so without flip the file starts
    // at the last buffer row; height 480, k 0 gives row 479.
    const std::size_t row = flip ? k : static_cast<std::size_t>(height) - 1 - k;
    JSAMPROW rows[1] = {const_cast<JSAMPLE*>(rgb + row * stride)};
    jpeg_write_scanlines(info, rows, 1);
  }
  jpeg_finish_compress(info);
  jpeg_destroy_compress(info);
  return true;
}

//! Compresses the picture into the open file, as encode_with(); false on an error.
bool encode_jpeg(std::FILE* file, const unsigned char* rgb, int width, int height, int quality,
                 bool flip)
{
  jpeg_compress_struct info;
  std::memset(&info, 0, sizeof(info));
  Jpeg_error error;
  error.install(info);
  // The caller reports a failure, with the reason the system gave.
  error.m_quiet = true;
  return encode_with(&info, &error, file, rgb, width, height, quality, flip);
}

void report_open_failure(const std::string& path)
{
  std::cerr << "Failed to open file " << path << " for writing!" << std::endl;
}

} // namespace

Snapshot::Snapshot(bool proto) :
  Node(proto),
  m_image(nullptr),
  m_dir_name(s_def_dir_name),
  m_file_name(s_def_file_name),
  m_file_format(s_def_file_format),
  m_quality(s_def_quality),
  m_sequence(false),
  m_counter(0),
  m_trigger(false),
  m_read_front(true),
  m_width(0),
  m_height(0),
  m_buffer_size(0),
  m_flip(false)
{
  // With no image given the node makes and owns one, so m_image is never null.
  set_image(nullptr);
}

Snapshot::~Snapshot() = default;

Container* Snapshot::clone() { return new Snapshot(false); }

void Snapshot::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(nullptr);
  // Only these four are fields; quality and sequence are read from attributes alone.
  Field_declarer<Snapshot> declare_field(s_prototype);
  //            id           name          member                    on change
  declare_field(TRIGGER,     "trigger",    &Snapshot::m_trigger,     nullptr);
  declare_field(DIR_NAME,    "dirName",    &Snapshot::m_dir_name,    nullptr);
  declare_field(FILE_NAME,   "fileName",   &Snapshot::m_file_name,   nullptr);
  declare_field(FILE_FORMAT, "fileFormat", &Snapshot::m_file_format, nullptr);
}

void Snapshot::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Snapshot::get_prototype()
{
  if (!s_prototype) Snapshot::init_prototype();
  return s_prototype;
}

void Snapshot::set_attributes(Element* elem, Scene_graph* sg)
{
  Node::set_attributes(elem, sg);
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "dirName") {
      m_dir_name = strip_double_quotes(value);
      // An empty directory becomes "." and one trailing slash is dropped, so "out/" becomes "out"
      // and make_path adds exactly one slash.
      if (m_dir_name.empty()) m_dir_name = s_def_dir_name;
      else if (m_dir_name.back() == '/') m_dir_name.pop_back();
    }
    else if (name == "fileName") {
      m_file_name = strip_double_quotes(value);
    }
    else if (name == "fileFormat") {
      const std::string format = strip_double_quotes(value);
      // Linear search of the name table; an unknown name prints an error and keeps the previous
      // format.
      int index = 0;
      while (index < NUM_FILE_FORMATS && format != s_file_format_names[index]) ++index;
      if (index < NUM_FILE_FORMATS) m_file_format = index;
      else std::cerr << "Illegal file format (" << message_text(value) << ")!" << std::endl;
    }
    else if (name == "quality") {
      // atoi gives 0 for text that is not a number.
      m_quality = std::atoi(value.c_str());
    }
    else if (name == "sequence") {
      m_sequence = compare_to_true(value);
    }
    else continue;
    // Attributes not named above skip this and stay on the element.
    elem->mark_delete(ai);
  }
  for (auto ai = elem->cont_attrs_begin(); ai != elem->cont_attrs_end(); ++ai) {
    if (elem->get_name(ai) != "image") continue;
    set_image(dynamic_cast<Image*>(elem->get_value(ai)));
    elem->mark_delete(ai);
  }
  elem->delete_marked();
  if (sg) sg->add_snaphot(this);
}

const char* Snapshot::get_tag() const { return s_tag; }

void Snapshot::draw(Draw_action* action)
{
  if (!m_trigger) return;
  // Cleared before any work, so a failed snapshot is not retried on every frame; setting the field
  // again asks for a new one.
  m_trigger = false;
  m_read_front = action->is_snapshot_from_front();
  if (!allocate_space(action)) return;
  take_snapshot();
  write_image();
}

void Snapshot::set_image(Image* image)
{
  // The owned image is made once and kept even while another is set, so going back to none reuses
  // it with its earlier size.
  if (!image && !m_own_image) m_own_image.reset(new Image(false));
  m_image = image ? image : m_own_image.get();
}

bool Snapshot::allocate_space(Draw_action* action)
{
  int width = m_image->get_width();
  int height = m_image->get_height();
  if (width < 0 || height < 0) {
    std::cerr << "Snapshot::allocate_space(): negative image size (" << width << "x" << height
              << ")" << std::endl;
    return false;
  }
  // A zero dimension takes the viewport's and is stored in the image, so later snapshots keep that
  // size even if the viewport changes; 0x0 with an 800x600 viewport makes the image 800x600.
  if (width == 0 || height == 0) {
    Context* context = action ? action->get_context() : nullptr;
    if (!context) return false;
    unsigned x = 0, y = 0, viewport_width = 0, viewport_height = 0;
    context->get_viewport(x, y, viewport_width, viewport_height);
    if (width == 0) width = static_cast<int>(viewport_width);
    if (height == 0) height = static_cast<int>(viewport_height);
    m_image->set_width(width);
    m_image->set_height(height);
  }
  // A viewport of zero size still leaves nothing to read.
  if (width <= 0 || height <= 0) return false;
  const std::size_t size = Image::compute_size(width, height, Image::RGB8_8_8);
  if (size > Image::s_max_size) {
    std::cerr << "Snapshot::allocate_space(): image too large (" << width << "x" << height
              << ")" << std::endl;
    return false;
  }
  // The buffer only grows, so a smaller later snapshot reuses it; after a failed allocation
  // m_buffer_size is 0, so the next call tries again.
  if (size > m_buffer_size) {
    m_buffer.reset(new (std::nothrow) unsigned char[size]);
    m_buffer_size = m_buffer ? size : 0;
    if (!m_buffer) {
      std::cerr << "Snapshot::allocate_space(): out of memory (" << width << "x" << height << ")"
                << std::endl;
      return false;
    }
  }
  m_width = width;
  m_height = height;
  return true;
}

void Snapshot::take_snapshot()
{
  // The read buffer and pack alignment are saved and restored, so the rest of the frame sees the
  // GL state unchanged.
  GLint read_buffer = GL_BACK, pack_alignment = 4;
  glGetIntegerv(GL_READ_BUFFER, &read_buffer);
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack_alignment);
  glReadBuffer(m_read_front ? GL_FRONT : GL_BACK);
  // Alignment 1 keeps rows unpadded: width 5 gives 15-byte rows, which alignment 4 would pad to
  // 16, breaking the writers' stride of width * 3.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m_width, m_height, GL_RGB, GL_UNSIGNED_BYTE, m_buffer.get());
  glPixelStorei(GL_PACK_ALIGNMENT, pack_alignment);
  glReadBuffer(static_cast<GLenum>(read_buffer));
}

std::string Snapshot::make_path(int format) const
{
  // Directory "out", name "shot", a sequence at counter 2 and PPM give "out/shot_2.ppm".
  std::string path = m_dir_name + "/" + m_file_name;
  if (m_sequence) path += "_" + std::to_string(m_counter);
  return path + "." + s_file_format_names[format];
}

bool Snapshot::write_image()
{
  const int format = m_file_format;
  if (format < 0 || format >= NUM_FILE_FORMATS) {
    std::cerr << "Snapshot::write_image(): illegal file format index (" << format << ")"
              << std::endl;
    return false;
  }
  // Only JPEG, BMP and the three Netpbm formats have writers; PNG, GIF and TIFF are refused here.
  if (format != JPG && format != BMP && format != PPM && format != PGM && format != PBM) {
    // Refused before the file is opened, so that no file is truncated.
    std::cerr << "Attempting to write to a file with an illegal format!" << std::endl;
    return false;
  }
  const std::string path = make_path(format);
  bool written = false;
  if (format == JPG) {
    written = write_jpeg(path.c_str());
  }
  else if (format == BMP) {
    written = write_bmp(path.c_str());
  }
  else {
    // PPM, PGM and PBM share one writer, which branches on m_file_format.
    written = write_file(path, &Snapshot::write_pxm);
  }
  // A sequence numbers the files written, without gaps.
  if (written && m_sequence) ++m_counter;
  return written;
}

bool Snapshot::write_file(const std::string& path, bool (Snapshot::*write)(std::FILE*))
{
  Output_file file(path);
  const bool opened = file.open();
  // An open that fails for lack of room skips this message and falls through to the report below,
  // which gives the reason.
  if (!opened && !file.lacks_room()) {
    report_open_failure(path);
    return false;
  }
  // A disk without room for what the write needs (no free block or inode,
  // a quota) fails it at the start as it would at the end.
  if (opened && (this->*write)(file.stream()) && file.commit()) {
    // The file counts as written only after both the writer and the commit succeed; a non-empty
    // kept() names where the earlier file was left.
    if (!file.kept().empty())
      std::cerr << "Snapshot::write_image(): the earlier file is kept as " << file.kept() << std::endl;
    return true;
  }
  std::cerr << "Snapshot::write_image(): cannot write file " << path << " ("
            << (file.error() ? file.reason() : "write error") << ")" << std::endl;
  return false;
}

bool Snapshot::write_jpeg(const char* path) { return write_file(path, &Snapshot::write_jpeg_to); }

bool Snapshot::write_jpeg_to(std::FILE* file)
{
  return encode_jpeg(file, m_buffer.get(), m_width, m_height, m_quality, m_flip);
}

bool Snapshot::write_bmp(const char* path) { return write_file(path, &Snapshot::write_bmp_to); }

bool Snapshot::write_bmp_to(std::FILE* file)
{
  BITMAPINFO info;
  std::memset(&info, 0, sizeof(info));
  BITMAPINFOHEADER& header = info.bmiHeader;
  // 40 is the size of BITMAPINFOHEADER; a positive biHeight stores rows bottom-up, matching buffer
  // row 0 at the bottom, and compression 0 means uncompressed RGB.
  header.biSize = 40;
  header.biWidth = m_width;
  header.biHeight = m_height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = 0;
  const std::size_t row_size = bitmap_row_size(m_width, 24);
  header.biSizeImage = static_cast<std::uint32_t>(row_size * m_height);

  // Zero-filled, so any bytes a row holds past width * 3 stay zero; each pixel is swapped from RGB
  // to the BGR order that DIB files use.
  m_scratch.assign(row_size * m_height, 0);
  const std::size_t stride = static_cast<std::size_t>(m_width) * s_rgb_bytes;
  for (int y = 0; y < m_height; ++y) {
    const unsigned char* rgb = m_buffer.get() + y * stride;
    unsigned char* bgr = m_scratch.data() + y * row_size;
    for (std::size_t i = 0; i < stride; i += s_rgb_bytes) {
      bgr[i] = rgb[i + 2];
      bgr[i + 1] = rgb[i + 1];
      bgr[i + 2] = rgb[i];
    }
  }
  // write_dibitmap returns 0 on success.
  return write_dibitmap(file, &info, m_scratch.data()) == 0;
}

unsigned char Snapshot::grey(const unsigned char* rgb)
{
  // Weights add up to 1000, and adding 500 rounds to the nearest value: (10, 20, 30) gives (2990 +
  // 11740 + 3420 + 500) / 1000 = 18, and white gives 255.
  return static_cast<unsigned char>((299u * rgb[0] + 587u * rgb[1] + 114u * rgb[2] + 500) / 1000);
}

bool Snapshot::write_pxm(std::FILE* file)
{
  // Binary Netpbm: P6 is RGB, P5 grey and P4 bitmap; the bitmap header has no maximum value.
  const char* magic = m_file_format == PGM ? "P5" : m_file_format == PBM ? "P4" : "P6";
  std::fprintf(file, "%s\n# Generated by VESK\n%d %d", magic, m_width, m_height);
  std::fputs(m_file_format == PBM ? "\n" : " 255\n", file);

  const std::size_t stride = static_cast<std::size_t>(m_width) * s_rgb_bytes;
  // Bytes per output row: width * 3 for PPM, width for PGM, and width / 8 rounded up for PBM, so
  // width 10 gives 2.
  const std::size_t out_size = m_file_format == PPM ? stride :
    m_file_format == PGM ? static_cast<std::size_t>(m_width) :
    (static_cast<std::size_t>(m_width) + 7) / 8;
  m_scratch.resize(out_size);
  // Netpbm stores the top row first, so buffer rows are written from the last one down.
  for (int y = m_height - 1; y >= 0; --y) {
    const unsigned char* rgb = m_buffer.get() + y * stride;
    const unsigned char* out = rgb;
    if (m_file_format == PGM) {
      for (int x = 0; x < m_width; ++x) m_scratch[x] = grey(rgb + x * s_rgb_bytes);
      out = m_scratch.data();
    }
    else if (m_file_format == PBM) {
      // Bits from the most significant one; 1 is black.
      std::fill(m_scratch.begin(), m_scratch.end(), 0);
      // A pixel darker than 128 sets its bit: x 10 sets 0x20 in byte 1.
      for (int x = 0; x < m_width; ++x)
        if (grey(rgb + x * s_rgb_bytes) < 128) m_scratch[x / 8] |= 0x80 >> (x % 8);
      out = m_scratch.data();
    }
    // A short write fails the whole file, and write_file then reports it.
    if (std::fwrite(out, 1, out_size, file) < out_size) return false;
  }
  return true;
}

} // namespace VESK
