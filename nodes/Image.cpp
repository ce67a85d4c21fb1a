#include "nodes/Image.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field_declarer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

namespace VESK {

const char* Image::s_tag = "Image";
Container_proto* Image::s_prototype = nullptr;
const int Image::s_def_format = RGB8_8_8;
// 1 GiB: room for a 16384 x 16384 RGBA picture.
const std::size_t Image::s_max_size = std::size_t(1) << 30;

namespace {
const int none = -1;
}

const char* const Image::s_format_names[NUM_FORMATS] = {
  "Illegal", "Format1", "Format2", "Format4", "Format8", "Format12", "Format16", "Format32",
  "Palette1", "Palette2", "Palette4", "Palette8", "Palette12", "Palette16",
  "Alpha4", "Alpha8", "Alpha12", "Alpha16",
  "Luminance4", "Luminance8", "Luminance12", "Luminance16",
  "Intensity4", "Intensity8", "Intensity12", "Intensity16",
  "AlphaPalette8_8",
  "LuminanceAlpha4_4", "LuminanceAlpha6_2", "LuminanceAlpha8_8", "LuminanceAlpha12_4",
  "LuminanceAlpha12_12", "LuminanceAlpha16_16",
  "AlphaLuminance4_4", "AlphaLuminance8_8",
  "RGB3_3_2", "RGB4_4_4", "RGB5_6_5", "RGB8_8_8", "RGB10_10_10", "RGB12_12_12", "RGB16_16_16",
  "YIQ4_2_2",
  "RGBA2_2_2_2", "RGBA4_4_4_4", "RGBA5_5_5_1", "RGBA8_8_8_8", "RGBA10_10_10_2",
  "RGBA12_12_12_12", "RGBA16_16_16_16",
  "ARGB8_3_3_2", "ARGB1_5_5_5", "ARGB4_4_4_4", "ARGB8_8_8_8", "AYIQ8_4_2_2",
  "Depth16", "Depth32", "Stencil", "DepthStencil"
};

const int Image::s_format_components[NUM_FORMATS] = {
  none, none, none, none, none, none, none, none,          // Illegal .. Format32
  none, none, none, none, none, none,                      // Palette1 .. Palette16
  1, 1, 1, 1,                                              // Alpha
  1, 1, 1, 1,                                              // Luminance
  1, 1, 1, 1,                                              // Intensity
  none,                                                    // AlphaPalette8_8
  2, 2, 2, 2, 2, 2,                                        // LuminanceAlpha
  none, none,                                              // AlphaLuminance
  3, 3, 3, 3, 3, 3, 3,                                     // RGB
  none,                                                    // YIQ4_2_2
  4, 4, 4, 4, 4, 4, 4,                                     // RGBA
  none, none, 4, none, none,                               // ARGB, AYIQ
  1, 1, 1, none                                            // Depth, Stencil
};

const int Image::s_format_types[NUM_FORMATS] = {
  none, none, none, none, GL_UNSIGNED_BYTE, none, GL_UNSIGNED_SHORT, GL_UNSIGNED_INT,
  none, none, none, GL_UNSIGNED_BYTE, none, GL_UNSIGNED_SHORT,
  none, GL_UNSIGNED_BYTE, none, GL_UNSIGNED_SHORT,
  none, GL_UNSIGNED_BYTE, none, GL_UNSIGNED_SHORT,
  none, GL_UNSIGNED_BYTE, none, GL_UNSIGNED_SHORT,
  GL_UNSIGNED_BYTE,
  none, none, GL_UNSIGNED_BYTE, none, none, GL_UNSIGNED_SHORT,
  none, GL_UNSIGNED_BYTE,
  GL_UNSIGNED_BYTE_3_3_2, none, GL_UNSIGNED_SHORT_5_6_5, GL_UNSIGNED_BYTE, none, none,
  GL_UNSIGNED_SHORT,
  none,
  none, GL_UNSIGNED_SHORT_4_4_4_4, GL_UNSIGNED_SHORT_5_5_5_1, GL_UNSIGNED_BYTE, none, none, none,
  none, GL_UNSIGNED_SHORT_1_5_5_5_REV, GL_UNSIGNED_SHORT_4_4_4_4, GL_UNSIGNED_BYTE, none,
  GL_UNSIGNED_SHORT, GL_UNSIGNED_INT, GL_UNSIGNED_BYTE, GL_UNSIGNED_INT
};

const int Image::s_format_formats[NUM_FORMATS] = {
  none, none, none, none, none, none, none, none,
  none, none, none, none, none, none,
  GL_ALPHA4, GL_ALPHA, GL_ALPHA12, GL_ALPHA16,
  GL_LUMINANCE4, GL_LUMINANCE, GL_LUMINANCE12, GL_LUMINANCE16,
  GL_INTENSITY4, GL_INTENSITY8, GL_INTENSITY12, GL_INTENSITY16,
  none,
  GL_LUMINANCE4_ALPHA4, GL_LUMINANCE6_ALPHA2, GL_LUMINANCE_ALPHA, GL_LUMINANCE12_ALPHA4,
  GL_LUMINANCE12_ALPHA12, GL_LUMINANCE16_ALPHA16,
  GL_LUMINANCE4_ALPHA4, GL_LUMINANCE8_ALPHA8,
  GL_R3_G3_B2, GL_RGB4, GL_RGB5, GL_RGB, GL_RGB10, GL_RGB12, GL_RGB16,
  none,
  GL_RGBA2, GL_RGBA4, GL_RGB5_A1, GL_RGBA, GL_RGB10_A2, GL_RGBA12, GL_RGBA16,
  none, none, none, none, none,
  GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_STENCIL_INDEX, none
};

const int Image::s_format_sizes[NUM_FORMATS] = {
  0, 1, 2, 4, 8, 12, 16, 32,
  1, 2, 4, 8, 12, 16,
  4, 8, 12, 16,
  4, 8, 12, 16,
  4, 8, 12, 16,
  16,
  8, 8, 16, 16, 24, 32,
  8, 16,
  8, 12, 16, 24, 30, 36, 48,
  8,
  8, 16, 16, 32, 32, 48, 64,
  16, 16, 16, 32, 16,
  16, 32, 1, 32
};

Image::Image(bool proto) :
  Container(proto),
  m_width(0),
  m_height(0),
  m_format(s_def_format),
  m_pixels(nullptr)
{}

Image::~Image() = default;

Container* Image::clone() { return new Image(false); }

void Image::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(nullptr);
  Field_declarer<Image> declare_field(s_prototype);
  //            id      name      member            on change
  declare_field(WIDTH,  "width",  &Image::m_width,  nullptr);
  declare_field(HEIGHT, "height", &Image::m_height, nullptr);
  declare_field(FORMAT, "format", &Image::m_format, nullptr);
}

void Image::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Image::get_prototype()
{
  if (!s_prototype) Image::init_prototype();
  return s_prototype;
}

void Image::set_attributes(Element* elem, Scene_graph* /* sg */)
{
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "width") {
      m_width = std::atoi(value.c_str());
    }
    else if (name == "height") {
      m_height = std::atoi(value.c_str());
    }
    else if (name == "format") {
      const int format = find_format(strip_double_quotes(value));
      if (format < 0)
        std::cerr << "Illegal format name (" << message_text(value) << ")!" << std::endl;
      m_format = format < 0 ? ILLEGAL : format;
    }
    else continue;
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

const char* Image::get_tag() const { return s_tag; }

int Image::get_width() { return m_width; }

int Image::get_height() { return m_height; }

int Image::get_format() { return m_format; }

unsigned char* Image::get_pixels() { return m_pixels; }

bool Image::is_dirty() const { return false; }

void Image::update() {}

void Image::set_max_side(int /* side */) {}

namespace {

// Unsigned 128 bits, for sums that 64 do not hold (those of more than 2^56
// pixels).
__extension__ typedef unsigned __int128 Widest_sum;

/*! Calls \p run with a zero of the narrowest unsigned type of 32, 64 or 128
 *  bits that holds 255 x \p count + \p count / 2: bytes weighed by whole
 *  weights that come to \p count, with half of \p count added to round
 *  their mean. (The narrower, the faster.) */
template <typename Run>
void with_sum_for(std::uint64_t count, Run run)
{
  const Widest_sum most = Widest_sum(255) * count + count / 2;
  if (most <= UINT32_MAX) run(std::uint32_t());
  else if (most <= UINT64_MAX) run(std::uint64_t());
  else run(Widest_sum());
}

//! Image::shrink's averaging, with block sums of type \p Sum.
template <typename Sum>
void shrink_with(const unsigned char* pixels, std::size_t in_stride, int pixel_bytes,
                 int block_width, int block_height, int out_width, int out_height,
                 unsigned char* out)
{
  const std::size_t out_stride = static_cast<std::size_t>(out_width) * pixel_bytes;
  const Sum count = static_cast<Sum>(block_width) * static_cast<Sum>(block_height);
  std::vector<Sum> sums(out_stride);
  for (int y = 0; y < out_height; ++y) {
    const unsigned char* first = pixels + static_cast<std::size_t>(y) * block_height * in_stride;
    std::fill(sums.begin(), sums.end(), Sum(0));
    for (int dy = 0; dy < block_height; ++dy) {
      const unsigned char* in = first + static_cast<std::size_t>(dy) * in_stride;
      for (int x = 0; x < out_width; ++x)
        for (int dx = 0; dx < block_width; ++dx) {
          const unsigned char* pixel = in + (static_cast<std::size_t>(x) * block_width + dx) *
                                       pixel_bytes;
          for (int c = 0; c < pixel_bytes; ++c)
            sums[static_cast<std::size_t>(x) * pixel_bytes + c] += pixel[c];
        }
    }
    unsigned char* row = out + static_cast<std::size_t>(y) * out_stride;
    for (std::size_t i = 0; i < out_stride; ++i)
      row[i] = static_cast<unsigned char>((sums[i] + count / 2) / count);
  }
}

} // namespace

void Image::shrink(const unsigned char* pixels, int width, int height, int pixel_bytes,
                   bool average, int factor, std::vector<unsigned char>& out, int& out_width,
                   int& out_height)
{
  out_width = std::max(width / factor, 1);
  out_height = std::max(height / factor, 1);
  const std::size_t in_stride = static_cast<std::size_t>(width) * pixel_bytes;
  const std::size_t out_stride = static_cast<std::size_t>(out_width) * pixel_bytes;
  out.assign(out_stride * out_height, 0);
  const int block_width = std::min(factor, width);
  const int block_height = std::min(factor, height);
  if (average) {
    // A sum adds the bytes of a block, each weighed by 1.
    const std::uint64_t count = static_cast<std::uint64_t>(block_width) * block_height;
    with_sum_for(count, [&](auto zero) {
      shrink_with<decltype(zero)>(pixels, in_stride, pixel_bytes, block_width, block_height,
                                  out_width, out_height, out.data());
    });
    return;
  }
  for (int y = 0; y < out_height; ++y) {
    unsigned char* row = out.data() + static_cast<std::size_t>(y) * out_stride;
    const unsigned char* first = pixels + static_cast<std::size_t>(y) * block_height * in_stride;
    for (int x = 0; x < out_width; ++x)
      std::memcpy(row + static_cast<std::size_t>(x) * pixel_bytes,
                  first + static_cast<std::size_t>(x) * block_width * pixel_bytes, pixel_bytes);
  }
}

namespace {

/*! Image::scale with sums of type \p Row_sum across a source row and of
 *  type \p Sum down the rows: \p Row_sum holds 255 x width, \p Sum
 *  255 x width x height + width x height / 2. */
template <typename Row_sum, typename Sum>
void scale_with(const unsigned char* pixels, int width, int height, int pixel_bytes,
                int out_width, int out_height, std::vector<unsigned char>& out)
{
  /* Measured in units of 1 / (out_width x out_height) of a source pixel, an
   * output column spans width units and source column i the units from
   * i x out_width on; the same for rows. The weights are whole numbers,
   * those of one output pixel add up to width x height. */
  const std::size_t in_stride = static_cast<std::size_t>(width) * pixel_bytes;
  const std::size_t out_stride = static_cast<std::size_t>(out_width) * pixel_bytes;
  out.assign(out_stride * out_height, 0);
  // The source columns each output column covers, and how much of each:
  // taps[first[x]] to taps[first[x + 1]] (column, weight).
  std::vector<std::size_t> first(static_cast<std::size_t>(out_width) + 1, 0);
  std::vector<std::pair<int, std::uint32_t>> taps;
  for (int x = 0; x < out_width; ++x) {
    const long long left = static_cast<long long>(x) * width;
    const long long right = left + width;
    for (long long i = left / out_width; i * out_width < right; ++i)
      taps.emplace_back(static_cast<int>(i), static_cast<std::uint32_t>(
                          std::min(right, (i + 1) * out_width) - std::max(left, i * out_width)));
    first[static_cast<std::size_t>(x) + 1] = taps.size();
  }
  // A source row summed across each output column (weights adding up to
  // width, so at most 255 x width), kept for the next output row, which
  // may cover it too.
  std::vector<Row_sum> row_sums(out_stride);
  long long summed_row = -1;
  // Weighted sums of those down each output row (weights adding up to
  // height): at most 255 x width x height, and half that area added.
  std::vector<Sum> sums(out_stride);
  const Sum area = static_cast<Sum>(width) * static_cast<Sum>(height);
  /* The quotient of a sum by the area through the reciprocal in doubles,
   * made a little smaller: the product carries a relative error of a few
   * units in 2^-53, far under the 2^-40 taken off, and the quotient is
   * under 256; so the estimate is the quotient or one under it, never
   * over, and no product of it with the area exceeds the sum. */
  const double inverse = 1.0 / static_cast<double>(area) * (1.0 - 0x1p-40);
  for (int y = 0; y < out_height; ++y) {
    std::fill(sums.begin(), sums.end(), Sum(0));
    const long long top = static_cast<long long>(y) * height;
    const long long bottom = top + height;
    for (long long j = top / out_height; j * out_height < bottom; ++j) {
      const long long row_weight = std::min(bottom, (j + 1) * out_height) -
                                   std::max(top, j * out_height);
      if (j != summed_row) {
        const unsigned char* in = pixels + static_cast<std::size_t>(j) * in_stride;
        Row_sum* sum = row_sums.data();
        for (int x = 0; x < out_width; ++x, sum += pixel_bytes) {
          // Each component summed in a register, not through memory that
          // the pixels might share.
          for (int c = 0; c < pixel_bytes; ++c) {
            Row_sum component = 0;
            for (std::size_t t = first[x]; t < first[static_cast<std::size_t>(x) + 1]; ++t)
              component += static_cast<Row_sum>(taps[t].second) *
                           in[static_cast<std::size_t>(taps[t].first) * pixel_bytes + c];
            sum[c] = component;
          }
        }
        summed_row = j;
      }
      for (std::size_t k = 0; k < out_stride; ++k)
        sums[k] += static_cast<Sum>(row_weight) * static_cast<Sum>(row_sums[k]);
    }
    // Rounded to the nearest byte: the estimate raised by one where it was
    // one under.
    unsigned char* row = out.data() + static_cast<std::size_t>(y) * out_stride;
    for (std::size_t k = 0; k < out_stride; ++k) {
      const Sum n = sums[k] + area / 2;
      auto q = static_cast<Sum>(static_cast<double>(n) * inverse);
      if (n - q * area >= area) ++q;
      row[k] = static_cast<unsigned char>(q);
    }
  }
}

} // namespace

void Image::scale(const unsigned char* pixels, int width, int height, int pixel_bytes,
                  int out_width, int out_height, std::vector<unsigned char>& out)
{
  assert(width >= 1 && height >= 1 && out_width >= 1 && out_height >= 1);
  // The sum of an output pixel weighs bytes by weights that come to
  // width x height; a row sum, by weights that come to width, and nothing
  // is added to it.
  const bool narrow_rows = 255 * static_cast<std::uint64_t>(width) <= UINT32_MAX;
  with_sum_for(static_cast<std::uint64_t>(width) * height, [&](auto zero) {
    using Sum = decltype(zero);
    // Where 32 bits hold the sum of an output pixel, they hold a row sum.
    if constexpr (sizeof(Sum) > sizeof(std::uint32_t)) {
      if (!narrow_rows) {
        scale_with<std::uint64_t, Sum>(pixels, width, height, pixel_bytes, out_width,
                                       out_height, out);
        return;
      }
    }
    scale_with<std::uint32_t, Sum>(pixels, width, height, pixel_bytes, out_width, out_height,
                                   out);
  });
}

std::size_t Image::get_size() { return compute_size(get_width(), get_height(), get_format()); }

void Image::draw()
{
  const int format = get_format();
  if (format == DEPTH_STENCIL) {
    std::cerr << "Image of Format " << format << " cannot be drawn!" << std::endl;
    return;
  }
  if (format < 1 || format >= NUM_FORMATS) {
    std::cerr << "Illegal image format " << format << "!" << std::endl;
    return;
  }
  glDrawPixels(get_width(), get_height(), s_format_formats[format], s_format_types[format],
               get_pixels());
}

int Image::get_format_components(int format)
{
  return is_valid_format(format) ? s_format_components[format] : none;
}

int Image::get_format_gl_type(int format)
{
  return is_valid_format(format) ? s_format_types[format] : none;
}

int Image::get_format_gl_format(int format)
{
  return is_valid_format(format) ? s_format_formats[format] : none;
}

int Image::get_format_bits(int format)
{
  return is_valid_format(format) ? s_format_sizes[format] : 0;
}

int Image::get_format_bytes(int format) { return (get_format_bits(format) + 7) / 8; }

int Image::find_format(const std::string& name)
{
  for (int i = 0; i < NUM_FORMATS; ++i)
    if (name == s_format_names[i]) return i;
  return -1;
}

std::size_t Image::compute_size(long long width, long long height, int format)
{
  if (width < 0 || height < 0 || !is_valid_format(format)) return 0;
  // Sizes come from ints: their product fits in 63 bits; the byte count
  // saturates rather than wrap round to a small number.
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const std::size_t bytes = static_cast<std::size_t>(get_format_bytes(format));
  if (bytes != 0 && pixels > SIZE_MAX / bytes) return SIZE_MAX;
  return pixels * bytes;
}

} // namespace VESK
