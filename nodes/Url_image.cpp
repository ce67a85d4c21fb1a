#include "nodes/Url_image.h"

#include "core/Dir_search.h"
#include "nodes/Jpeg_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace VESK {

namespace {

//! What a decode left; plain data, so that nothing needs destroying on a jump.
struct Decoded {
  enum Status { DONE, JPEG_ERROR, BAD_COMPONENTS, TOO_LARGE, TOO_LARGE_IN_SCANS, NO_MEMORY,
                ENDS_EARLY, TOO_MANY_SCANS, TOO_MANY_VISITS } m_status;
  int m_file_width;      // the file's own size (0 x 0 before its frame header)
  int m_file_height;
  int m_width;           // decoded (after scaling)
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

/* The fewest bytes a file must have for the blocks its header claims: a
 * sequential Huffman scan codes each block with at least a DC code and an
 * end-of-block code, of a bit or more each; a progressive file codes each
 * block at least once in a DC scan. Arithmetic coding can code a block in
 * less, and its decoder reads zeros past the end of its data without a
 * word, so no length proves such a file short: it is held to what Huffman
 * coding needs, which any picture but a nearly flat one meets. */
unsigned long long least_coded_bytes(const jpeg_decompress_struct& info)
{
  unsigned long long blocks = 0;
  for (int c = 0; c < info.num_components; ++c)
    blocks += static_cast<unsigned long long>(info.comp_info[c].width_in_blocks) *
              info.comp_info[c].height_in_blocks;
  const unsigned long long bits = blocks * (info.progressive_mode ? 1 : 2);
  return bits / 8;
}

//! The blocks of a component as libjpeg stores them: in whole MCUs.
unsigned long long stored_blocks(const jpeg_component_info& component)
{
  const auto round_up = [](unsigned long long n, int step) {
    return (n + step - 1) / step * step;
  };
  return round_up(component.width_in_blocks, component.h_samp_factor) *
         round_up(component.height_in_blocks, component.v_samp_factor);
}

//! The coefficients of every block of the picture.
unsigned long long coefficient_count(const jpeg_decompress_struct& info)
{
  unsigned long long blocks = 0;
  for (int c = 0; c < info.num_components; ++c) blocks += stored_blocks(info.comp_info[c]);
  return blocks * DCTSIZE2;
}

/* What libjpeg holds of a file of several scans before it gives the first
 * row: every block's coefficients at full size, whatever the scaling (0 for
 * a file of one scan, decoded row by row). */
unsigned long long coefficient_bytes(jpeg_decompress_struct& info)
{
  if (!jpeg_has_multiple_scans(&info)) return 0;
  return coefficient_count(info) * sizeof(JCOEF);
}

/* The most bytes of coefficients held for a picture of \p decoded bytes: a
 * few times the picture, never more than an image may take, and what a
 * small picture needs whatever it is decoded at. */
unsigned long long coefficient_allowance(std::size_t decoded)
{
  const unsigned long long few_times = Url_image::s_max_coefficient_ratio * decoded;
  return std::min<unsigned long long>(
    Image::s_max_size, std::max<unsigned long long>(few_times, Url_image::s_small_coefficients));
}

/* What libjpeg may take besides the coefficients of the picture: rows of
 * samples for the inverse DCT, upsampling and colour conversion, a few
 * tens of bytes a column of each component (libjpeg counts 34 for a colour
 * picture), and its tables. */
unsigned long long working_bytes(const jpeg_decompress_struct& info)
{
  return (1ull << 20) +
         64ull * info.image_width * info.num_components * info.max_v_samp_factor;
}

/* The coefficients the scan libjpeg is about to read visits: in each block
 * of each of its components, those of its band, Ss to Se (all 64 in a
 * sequential file). A scan that refines a band (Ah > 0) visits every
 * coefficient of it to refine those already set, however few bits it
 * codes; a first scan visits as many as its data codes, the band at most.
 * By the time a scan begins libjpeg has refused any band but 0 <= Ss <= Se
 * <= 63. */
unsigned long long scan_visits(const jpeg_decompress_struct& info)
{
  const unsigned long long band = info.progressive_mode ? info.Se - info.Ss + 1 : DCTSIZE2;
  unsigned long long blocks = 0;
  for (int c = 0; c < info.comps_in_scan; ++c) blocks += stored_blocks(*info.cur_comp_info[c]);
  return blocks * band;
}

/* Whether a file of several scans read to its end gave every component a
 * scan and, when progressive, every coefficient its full precision: one
 * that stops between two scans does not. */
bool scans_complete(const jpeg_decompress_struct& info)
{
  for (int c = 0; c < info.num_components; ++c) {
    // libjpeg keeps a component's table from its first scan on.
    if (!info.comp_info[c].quant_table) return false;
    if (!info.progressive_mode) continue;
    for (int k = 0; k < DCTSIZE2; ++k)
      if (info.coef_bits[c][k] != 0) return false;
  }
  return true;
}

/* Ends the decode, through the error manager's jump, as libjpeg begins a
 * scan past Url_image::s_max_scans, or one that would bring the visits of
 * the file's scans past Url_image::s_max_visits for each coefficient. A
 * file of several scans is read whole before its first row, and each scan
 * passes over every block of its components however little it codes:
 * without a bound a file of thousands of nearly empty scans takes minutes,
 * and one of a few scans that refine the whole band over and over many
 * times what its picture in one scan takes. libjpeg calls the monitor
 * before each row of blocks it reads, and first once a scan's header is
 * read (its number and band set), before any of its data. */
struct Scan_limit {
  jpeg_progress_mgr m_manager;  // first: its address is the limit's
  Jpeg_error* m_error;
  int m_scan;                         // the last scan counted (0: none)
  unsigned long long m_visits;        // by the scans counted
  unsigned long long m_max_visits;    // none until the header is read
  Decoded::Status m_exceeded;         // DONE, or the bound passed

  static void check(j_common_ptr common)
  {
    if (!common->is_decompressor) return;
    const auto* info = reinterpret_cast<j_decompress_ptr>(common);
    Scan_limit* limit = reinterpret_cast<Scan_limit*>(common->progress);
    if (info->input_scan_number == limit->m_scan) return;
    limit->m_scan = info->input_scan_number;
    limit->m_visits += scan_visits(*info);
    if (limit->m_scan > Url_image::s_max_scans) limit->m_exceeded = Decoded::TOO_MANY_SCANS;
    else if (limit->m_visits > limit->m_max_visits) limit->m_exceeded = Decoded::TOO_MANY_VISITS;
    else return;
    std::longjmp(limit->m_error->m_jump, 1);
  }
};

/* Decodes the open JPEG file of \p file_size bytes through \p info, whose
 * errors \p error handles and whose scans \p limit counts, as decode()
 * below. libjpeg's errors, its warnings that data is missing and a scan too
 * many jump back into this function: no object with a destructor lives in
 * it. A local of the function that calls setjmp which changes before the
 * jump is indeterminate after it, so what the jump reads is not one: \p info,
 * \p error and \p limit are the caller's, the buffer is kept in \p out as
 * soon as it exists (freed on the jump), and the parameters never change. */
void decode_with(jpeg_decompress_struct* info, Jpeg_error* error, Scan_limit* limit,
                 std::FILE* file, bool reflect, int max_side, unsigned long long file_size,
                 Decoded* out)
{
  out->m_pixels = nullptr;
  if (setjmp(error->m_jump)) {
    out->m_file_width = static_cast<int>(info->image_width);
    out->m_file_height = static_cast<int>(info->image_height);
    jpeg_destroy_decompress(info);
    delete[] out->m_pixels;
    out->m_pixels = nullptr;
    out->m_status = limit->m_exceeded != Decoded::DONE ? limit->m_exceeded :
                    error->m_ended_early ? Decoded::ENDS_EARLY : Decoded::JPEG_ERROR;
    return;
  }
  jpeg_create_decompress(info);
  info->progress = &limit->m_manager;
  jpeg_stdio_src(info, file);
  jpeg_read_header(info, TRUE);
  out->m_file_width = static_cast<int>(info->image_width);
  out->m_file_height = static_cast<int>(info->image_height);
  limit->m_max_visits = coefficient_count(*info) * Url_image::s_max_visits;
  /* Past the header, a Huffman-coded file may lack its end-of-image marker:
   * whether data is missing shows in the scans. The arithmetic decoder
   * reads zeros past the end as readily as a marker, so there the end of
   * the file stays fatal. */
  error->m_stop_at_end_of_file = info->arith_code != FALSE;
  const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
  if (cmyk) info->out_color_space = JCS_CMYK;
  info->scale_denom = 8;
  for (unsigned eighths = 8; eighths >= 1; --eighths) {
    info->scale_num = eighths;
    jpeg_calc_output_dimensions(info);
    if (max_side <= 0 || (info->output_width <= static_cast<unsigned>(max_side) &&
                          info->output_height <= static_cast<unsigned>(max_side)))
      break;
  }
  out->m_width = static_cast<int>(info->output_width);
  out->m_height = static_cast<int>(info->output_height);
  out->m_components = info->output_components;
  switch (cmyk ? 3 : info->output_components) {
   case 1: out->m_format = Image::LUMINANCE8; break;
   case 3: out->m_format = Image::RGB8_8_8; break;
   default:
    jpeg_destroy_decompress(info);
    out->m_status = Decoded::BAD_COMPONENTS;
    return;
  }
  // Everything below is refused before anything is allocated.
  const std::size_t size = Image::compute_size(out->m_width, out->m_height, out->m_format);
  const unsigned long long allowance = coefficient_allowance(size);
  Decoded::Status refused = Decoded::DONE;
  if (size > Image::s_max_size) refused = Decoded::TOO_LARGE;
  else if (least_coded_bytes(*info) > file_size) refused = Decoded::ENDS_EARLY;
  else if (coefficient_bytes(*info) > allowance) refused = Decoded::TOO_LARGE_IN_SCANS;
  if (refused != Decoded::DONE) {
    jpeg_destroy_decompress(info);
    out->m_status = refused;
    return;
  }
  // libjpeg's own bound on what it takes, should it need more than counted
  // here: its virtual arrays past it end the decode with its message.
  info->mem->max_memory_to_use = static_cast<long>(allowance + working_bytes(*info));
  // A file of several scans is read whole here, so that one missing scans
  // is refused before the picture's buffer exists.
  jpeg_start_decompress(info);
  if (error->m_end_of_file && jpeg_has_multiple_scans(info) && !scans_complete(*info)) {
    jpeg_destroy_decompress(info);
    out->m_status = Decoded::ENDS_EARLY;
    return;
  }
  // Kept in out at once: the jump frees it there.
  out->m_pixels = new (std::nothrow) unsigned char[size];
  unsigned char* const pixels = out->m_pixels;
  if (!pixels) {
    jpeg_destroy_decompress(info);
    out->m_status = Decoded::NO_MEMORY;
    return;
  }
  const std::size_t stride = size / (out->m_height ? out->m_height : 1);
  JSAMPARRAY cmyk_row = cmyk ?
    (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                               info->output_width * 4, 1) : nullptr;
  const bool inverted = info->saw_Adobe_marker;
  while (info->output_scanline < info->output_height) {
    const std::size_t k = info->output_scanline;
    unsigned char* row = pixels + (reflect ? out->m_height - 1 - k : k) * stride;
    if (cmyk) {
      jpeg_read_scanlines(info, cmyk_row, 1);
      cmyk_to_rgb(cmyk_row[0], row, out->m_width, inverted);
    }
    else {
      JSAMPROW rows[1] = {row};
      jpeg_read_scanlines(info, rows, 1);
    }
  }
  jpeg_finish_decompress(info);
  jpeg_destroy_decompress(info);
  out->m_status = Decoded::DONE;
}

/* Decodes the open JPEG file of \p file_size bytes, scaled down by libjpeg
 * (a factor of k/8) until no side is longer than \p max_side (0: any), or
 * to 1/8 when none fits. */
void decode(std::FILE* file, bool reflect, int max_side, unsigned long long file_size,
            Decoded* out)
{
  // Zeroed, so that a jump before libjpeg sets it up reads no size and
  // frees nothing.
  jpeg_decompress_struct info{};
  Jpeg_error error;
  error.install(info);
  error.m_stop_at_early_end = true;
  // A file that ends within its header lacks what follows.
  error.m_stop_at_end_of_file = true;
  Scan_limit limit{};
  limit.m_manager.progress_monitor = &Scan_limit::check;
  limit.m_error = &error;
  limit.m_max_visits = ~0ull;
  limit.m_exceeded = Decoded::DONE;
  decode_with(&info, &error, &limit, file, reflect, max_side, file_size, out);
}

} // namespace

const int Url_image::s_max_scans = 100;
const int Url_image::s_max_visits = 6;
const int Url_image::s_max_coefficient_ratio = 4;
const std::size_t Url_image::s_small_coefficients = std::size_t(4) << 20;

Url_image::Url_image(bool proto) :
  Image(proto),
  m_dirty(true),
  m_image(false),
  m_dir_search(nullptr),
  m_reflect(true),
  m_max_side(0),
  m_file_width(0),
  m_file_height(0)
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
  m_file_width = decoded.m_file_width;
  m_file_height = decoded.m_file_height;
  // A file libjpeg cannot read, or one this image cannot hold, is reported
  // once: reading it again would fail again.
  m_dirty = false;
  const auto report = [&path, &decoded](const char* what) {
    std::cerr << "Url_image::update(): " << what;
    if (decoded.m_file_width > 0 && decoded.m_file_height > 0)
      std::cerr << " (" << decoded.m_file_width << "x" << decoded.m_file_height << ")";
    else
      std::cerr << " (in its header)";
    std::cerr << " in file " << path << std::endl;
  };
  switch (decoded.m_status) {
   case Decoded::DONE: {
    std::unique_ptr<unsigned char[]> pixels(decoded.m_pixels);
    int width = decoded.m_width;
    int height = decoded.m_height;
    // libjpeg scales down by 1/8 at most: a picture more than eight times
    // the largest side is brought the rest of the way here.
    const int longest = std::max(width, height);
    if (m_max_side > 0 && longest > m_max_side) {
      std::vector<unsigned char> shrunk;
      shrink(pixels.get(), width, height, get_format_bytes(decoded.m_format), true,
             (longest + m_max_side - 1) / m_max_side, shrunk, width, height);
      pixels.reset(new unsigned char[shrunk.size()]);
      std::copy(shrunk.begin(), shrunk.end(), pixels.get());
    }
    m_buffer = std::move(pixels);
    m_image.set_pixels(m_buffer.get());
    m_image.set_width(width);
    m_image.set_height(height);
    m_image.set_format(decoded.m_format);
    break;
   }
   case Decoded::JPEG_ERROR: break;
   case Decoded::BAD_COMPONENTS:
    std::cerr << "Unsuported number of components (" << decoded.m_components << ") in file "
              << path << "!" << std::endl;
    break;
   case Decoded::ENDS_EARLY: report("picture data ends early"); break;
   case Decoded::TOO_LARGE:
   case Decoded::NO_MEMORY: report("image too large"); break;
   case Decoded::TOO_LARGE_IN_SCANS: report("image in several scans too large"); break;
   case Decoded::TOO_MANY_SCANS: {
    const std::string what = "image in more than " + std::to_string(s_max_scans) + " scans";
    report(what.c_str());
    break;
   }
   case Decoded::TOO_MANY_VISITS: report("image in scans too costly to decode"); break;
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
