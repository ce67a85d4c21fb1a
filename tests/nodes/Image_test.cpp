// Images, image files and the attributes of textures and snapshots, without
// a window: the format table, JPEG loading (files written here with
// libjpeg), the bitmap writer and the attribute readers.
#include "core/Bindable_node.h"
#include "core/Container_factory.h"
#include "core/Dir_search.h"
#include "core/Element.h"
#include "core/Field.h"
#include "core/Value_holder_specific.h"
#include "nodes/Bitmap_writer.h"
#include "nodes/Color_background.h"
#include "nodes/Environment_background.h"
#include "nodes/Image.h"
#include "nodes/Image_background.h"
#include "nodes/Image_texture_template.h"
#include "nodes/Snapshot.h"
#include "nodes/Sphere_environment.h"
#include "nodes/Texture.h"
#include "nodes/Url_image.h"
#include "support/Case_name.h"
#include "support/Cerr_capture.h"
#include "support/Jpeg_file.h"
#include "support/Program.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/stat.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace VESK;
using vesk_test::Cerr_capture;
using vesk_test::Jpeg_space;

namespace {

using vesk_test::Case_name;

// A sample of the format table, one row each, from the documented table.
struct Format_row {
  const char* name;
  int index;
  int components;
  int gl_type;
  int gl_format;
  int bits;
};

void PrintTo(const Format_row& c, std::ostream* os) { *os << c.name; }

class Image_format_table : public testing::TestWithParam<Format_row> {};

TEST_P(Image_format_table, HoldsTheDocumentedRow)
{
  const Format_row& row = GetParam();
  EXPECT_EQ(Image::find_format(row.name), row.index);
  EXPECT_STREQ(Image::s_format_names[row.index], row.name);
  EXPECT_EQ(Image::get_format_components(row.index), row.components);
  EXPECT_EQ(Image::get_format_gl_type(row.index), row.gl_type);
  EXPECT_EQ(Image::get_format_gl_format(row.index), row.gl_format);
  EXPECT_EQ(Image::get_format_bits(row.index), row.bits);
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Image_format_table,
  testing::Values(
    Format_row{"Illegal", 0, -1, -1, -1, 0},
    Format_row{"Format8", 4, -1, GL_UNSIGNED_BYTE, -1, 8},
    Format_row{"Palette16", 13, -1, GL_UNSIGNED_SHORT, -1, 16},
    Format_row{"Alpha4", 14, 1, -1, GL_ALPHA4, 4},
    Format_row{"Luminance8", 19, 1, GL_UNSIGNED_BYTE, GL_LUMINANCE, 8},
    Format_row{"Intensity8", 23, 1, GL_UNSIGNED_BYTE, GL_INTENSITY8, 8},
    Format_row{"LuminanceAlpha8_8", 29, 2, GL_UNSIGNED_BYTE, GL_LUMINANCE_ALPHA, 16},
    Format_row{"AlphaLuminance8_8", 34, -1, GL_UNSIGNED_BYTE, GL_LUMINANCE8_ALPHA8, 16},
    Format_row{"RGB3_3_2", 35, 3, GL_UNSIGNED_BYTE_3_3_2, GL_R3_G3_B2, 8},
    Format_row{"RGB8_8_8", 38, 3, GL_UNSIGNED_BYTE, GL_RGB, 24},
    Format_row{"RGB10_10_10", 39, 3, -1, GL_RGB10, 30},
    Format_row{"YIQ4_2_2", 42, -1, -1, -1, 8},
    Format_row{"RGBA5_5_5_1", 45, 4, GL_UNSIGNED_SHORT_5_5_5_1, GL_RGB5_A1, 16},
    Format_row{"RGBA8_8_8_8", 46, 4, GL_UNSIGNED_BYTE, GL_RGBA, 32},
    Format_row{"RGBA16_16_16_16", 49, 4, -1, GL_RGBA16, 64},
    Format_row{"ARGB1_5_5_5", 51, -1, GL_UNSIGNED_SHORT_1_5_5_5_REV, -1, 16},
    Format_row{"ARGB4_4_4_4", 52, 4, GL_UNSIGNED_SHORT_4_4_4_4, -1, 16},
    Format_row{"Depth32", 56, 1, GL_UNSIGNED_INT, GL_DEPTH_COMPONENT, 32},
    Format_row{"Stencil", 57, 1, GL_UNSIGNED_BYTE, GL_STENCIL_INDEX, 1},
    Format_row{"DepthStencil", 58, -1, GL_UNSIGNED_INT, -1, 32}),
  [](const testing::TestParamInfo<Format_row>& info) { return std::string(info.param.name); });

// Reads one attribute into a fresh container of type T.
template <class T>
void read(T& node, const std::string& name, const std::string& value)
{
  Element elem;
  elem.add_attribute(name, value);
  node.set_attributes(&elem, nullptr);
}

TEST(Image, ReadsItsFormatByNameAndReportsUnknownOnes)
{
  Image image;
  EXPECT_EQ(image.get_format(), 38);
  read(image, "format", "\"RGBA8_8_8_8\"");
  EXPECT_EQ(image.get_format(), 46);
  read(image, "format", "Luminance8");
  EXPECT_EQ(image.get_format(), 19);
  Cerr_capture err;
  read(image, "format", "\"Bogus\"");
  EXPECT_EQ(err.str(), "Illegal format name (\"Bogus\")!\n");
  EXPECT_EQ(image.get_format(), 0);
}

TEST(Image, SizeCountsWholeBytesAPixelIn64Bits)
{
  Image image;
  read(image, "width", "3");
  read(image, "height", "5");
  EXPECT_EQ(image.get_size(), 45u);
  read(image, "format", "RGB10_10_10");  // 30 bits: 4 bytes
  EXPECT_EQ(image.get_size(), 60u);
  read(image, "format", "Stencil");      // 1 bit: 1 byte
  EXPECT_EQ(image.get_size(), 15u);
  // No wrap round past 32 bits.
  EXPECT_EQ(Image::compute_size(70000, 70000, 46), 70000ull * 70000ull * 4ull);
  EXPECT_EQ(Image::compute_size(-1, 5, 38), 0u);
}

TEST(Image, ReportsWhatItCannotDraw)
{
  // Neither case reaches OpenGL.
  Image image;
  image.set_format(58);
  Cerr_capture err;
  image.draw();
  image.set_format(59);
  image.draw();
  image.set_format(-1);
  image.draw();
  EXPECT_EQ(err.str(), "Image of Format 58 cannot be drawn!\n"
                       "Illegal image format 59!\n"
                       "Illegal image format -1!\n");
}

//! \p size bytes of noise, the same for the same \p seed.
std::vector<unsigned char> noise(std::size_t size, unsigned seed)
{
  std::vector<unsigned char> bytes(size);
  for (unsigned char& byte : bytes)
    byte = static_cast<unsigned char>((seed = seed * 1103515245 + 12345) >> 16);
  return bytes;
}

struct Scale_case {
  const char* name;
  int width, height;
  int out_width, out_height;
  int pixel_bytes;
};

void PrintTo(const Scale_case& c, std::ostream* os) { *os << c.name; }

class Image_scale : public testing::TestWithParam<Scale_case> {
protected:
  std::vector<unsigned char> scale(const std::vector<unsigned char>& pixels) const
  {
    const Scale_case& c = GetParam();
    std::vector<unsigned char> out;
    Image::scale(pixels.data(), c.width, c.height, c.pixel_bytes, c.out_width, c.out_height,
                 out);
    EXPECT_EQ(out.size(), static_cast<std::size_t>(c.out_width) * c.out_height * c.pixel_bytes);
    return out;
  }

  std::size_t input_bytes() const
  {
    const Scale_case& c = GetParam();
    return static_cast<std::size_t>(c.width) * c.height * c.pixel_bytes;
  }
};

// A side kept whole, the last row and column of a side cut down: every
// output pixel covers only the colour, so it is that colour; white too,
// whose sums are the largest.
TEST_P(Image_scale, KeepsAFlatColourToTheEdges)
{
  const int pixel_bytes = GetParam().pixel_bytes;
  const unsigned char colors[2][4] = {{201, 77, 13, 250}, {255, 255, 255, 255}};
  for (const unsigned char* color : colors) {
    SCOPED_TRACE(testing::Message() << "first component " << int(color[0]));
    std::vector<unsigned char> pixels(input_bytes());
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = color[i % pixel_bytes];
    const auto out = scale(pixels);
    for (std::size_t i = 0; i < out.size(); ++i)
      ASSERT_EQ(out[i], color[i % pixel_bytes]) << "byte " << i;
  }
}

// Every output pixel covers as much of the picture as any other: their
// mean is the picture's, each rounded by half a unit at most.
TEST_P(Image_scale, KeepsTheMeanOfAnyPicture)
{
  const int pixel_bytes = GetParam().pixel_bytes;
  const auto pixels = noise(input_bytes(), 7);
  const auto out = scale(pixels);
  for (int c = 0; c < pixel_bytes; ++c) {
    double in_sum = 0, out_sum = 0;
    for (std::size_t i = c; i < pixels.size(); i += pixel_bytes) in_sum += pixels[i];
    for (std::size_t i = c; i < out.size(); i += pixel_bytes) out_sum += out[i];
    EXPECT_NEAR(out_sum / (out.size() / pixel_bytes), in_sum / (pixels.size() / pixel_bytes),
                0.5) << "component " << c;
  }
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Image_scale,
  testing::Values(
    Scale_case{"OneRow500To256", 500, 1, 256, 1, 3},
    Scale_case{"TwoRows500To256", 500, 2, 256, 2, 3},
    Scale_case{"OneColumn500To256", 1, 500, 1, 256, 3},
    Scale_case{"ThreeToTwo", 3, 1, 2, 1, 3},
    Scale_case{"Photo640x480", 640, 480, 512, 256, 3},
    Scale_case{"Photo300x200Grey", 300, 200, 256, 128, 1},
    Scale_case{"Odd7x5ToOne", 7, 5, 1, 1, 4},
    Scale_case{"Same", 4, 4, 4, 4, 3},
    Scale_case{"OneRow500Up", 500, 1, 512, 1, 3},
    Scale_case{"ThreeToFour", 3, 1, 4, 1, 3},
    Scale_case{"Photo640x480DownAndUp", 640, 480, 512, 512, 3},
    Scale_case{"Wide1000x100Up", 1000, 100, 1024, 128, 3},
    Scale_case{"OneToSixGrey", 1, 1, 2, 3, 1},
    // Sums of 255 x area that 32 bits hold, but not with area / 2 added to
    // round them: from 16,810,049 pixels (a prime; 4843 x 3471 is 4 more)
    // to 16,843,009 (257 x 65537). GLU takes 4105 x 4100 at 4096 x 4096.
    Scale_case{"Grey4843x3471", 4843, 3471, 4096, 4096, 1},
    Scale_case{"Photo4105x4100Grey", 4105, 4100, 4096, 4096, 1},
    Scale_case{"Grey65537x257", 65537, 257, 65536, 256, 1},
    // Past 32 bits, and a row too long for 32-bit row sums.
    Scale_case{"Grey16843010x1ToOne", 16843010, 1, 1, 1, 1}),
  Case_name());

// Rounded to the nearest byte, also where the quotient is a whole number:
// 25 pixels of k and 24 of k - 1 have the mean k - 24 / 49, whose nearest
// byte is k.
TEST(Image, ScaledToOnePixelRoundsTheMeanToTheNearestByte)
{
  for (int k = 1; k <= 255; ++k) {
    std::vector<unsigned char> pixels(49, static_cast<unsigned char>(k - 1));
    for (int i = 0; i < 49; i += 2) pixels[i] = static_cast<unsigned char>(k);
    std::vector<unsigned char> out;
    Image::scale(pixels.data(), 7, 7, 1, 1, 1, out);
    ASSERT_EQ(out, std::vector<unsigned char>{static_cast<unsigned char>(k)}) << "k = " << k;
  }
}

// Scaled up, each pixel is the mean of the source pixels it overlaps,
// weighed by the overlap: two pixels to three give the first, their mean
// and the second; to four, each twice.
TEST(Image, ScaledUpEachPixelCoversItsShareOfTheSource)
{
  const std::vector<unsigned char> pixels = {10, 200, 30, 250, 100, 0};
  std::vector<unsigned char> out;
  Image::scale(pixels.data(), 2, 1, 3, 3, 1, out);
  EXPECT_EQ(out, (std::vector<unsigned char>{10, 200, 30, 130, 150, 15, 250, 100, 0}));
  Image::scale(pixels.data(), 2, 1, 3, 4, 2, out);
  const std::vector<unsigned char> row = {10, 200, 30, 10, 200, 30, 250, 100, 0, 250, 100, 0};
  std::vector<unsigned char> twice(row);
  twice.insert(twice.end(), row.begin(), row.end());
  EXPECT_EQ(out, twice);
}

// Brought down by a whole factor, each pixel is the rounded mean of its
// block, as shrink() averages it.
TEST(Image, ScaledDownByAWholeFactorGivesTheBlockMeans)
{
  struct Row { int width, height, factor; };
  for (const Row row : {Row{8, 6, 2}, Row{9, 6, 3}, Row{12, 4, 4}, Row{5, 1, 5}}) {
    SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << " / " << row.factor);
    const auto pixels = noise(static_cast<std::size_t>(row.width) * row.height * 3, 3);
    std::vector<unsigned char> means, scaled;
    int width = 0, height = 0;
    Image::shrink(pixels.data(), row.width, row.height, 3, true, row.factor, means, width, height);
    Image::scale(pixels.data(), row.width, row.height, 3, width, height, scaled);
    EXPECT_EQ(scaled, means);
  }
}

// A block of factor x factor white bytes averages to white, also where
// its sum and half its size pass 32 bits (a factor of 4101 and more).
TEST(Image, ShrunkALargeBlockStaysWhite)
{
  struct Row { int width, height, factor, out_width; };
  for (const Row row : {Row{4101, 4101, 4101, 1}, Row{8202, 4101, 4101, 2},
                        Row{4200, 4200, 4200, 1}}) {
    SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << " / " << row.factor);
    const std::vector<unsigned char> pixels(static_cast<std::size_t>(row.width) * row.height, 255);
    std::vector<unsigned char> out;
    int width = 0, height = 0;
    Image::shrink(pixels.data(), row.width, row.height, 1, true, row.factor, out, width, height);
    EXPECT_EQ(width, row.out_width);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(out, std::vector<unsigned char>(static_cast<std::size_t>(row.out_width), 255));
  }
}

// JPEG files in a fresh directory.
class UrlImage : public testing::Test {
protected:
  std::string path(const std::string& name) const { return m_dir + "/" + name; }

  //! Writes a \p width x \p height grid of 2 x 1 cells: red left, green right,
  //! over blue left, white right (rows from the top).
  std::string write_grid(const std::string& name, int width, int height)
  {
    const auto pixels = vesk_test::grid_picture(width, height, 2, 2,
      {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    EXPECT_TRUE(vesk_test::write_jpeg(path(name), width, height, pixels));
    return path(name);
  }

  std::string m_dir = vesk_test::temp_dir();
};

// Expects the RGB pixel at byte offset within 8 of the colour.
testing::AssertionResult rgb_near(const unsigned char* p, int r, int g, int b)
{
  const int got[3] = {p[0], p[1], p[2]};
  const int want[3] = {r, g, b};
  for (int c = 0; c < 3; ++c)
    if (std::abs(got[c] - want[c]) > 8)
      return testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", "
                                         << got[2] << "), want (" << r << ", " << g << ", "
                                         << b << ")";
  return testing::AssertionSuccess();
}

TEST_F(UrlImage, LoadsOnFirstUseBottomRowFirstUnlessNotReflected)
{
  const std::string file = write_grid("grid.jpg", 16, 16);
  for (bool reflect : {true, false}) {
    SCOPED_TRACE(reflect ? "reflected" : "in file order");
    Url_image image;
    image.set_url(file);
    image.set_reflect(reflect);
    EXPECT_TRUE(image.is_dirty());
    ASSERT_EQ(image.get_width(), 16);
    EXPECT_FALSE(image.is_dirty());
    EXPECT_EQ(image.get_height(), 16);
    EXPECT_EQ(image.get_format(), 38);
    ASSERT_EQ(image.get_size(), 16u * 16u * 3u);
    const unsigned char* first_row = image.get_pixels();
    const unsigned char* last_row = first_row + 15 * 16 * 3;
    // The file's top row is red then green; its bottom row blue then white.
    const unsigned char* top = reflect ? last_row : first_row;
    const unsigned char* bottom = reflect ? first_row : last_row;
    EXPECT_TRUE(rgb_near(top, 255, 0, 0));
    EXPECT_TRUE(rgb_near(top + 15 * 3, 0, 255, 0));
    EXPECT_TRUE(rgb_near(bottom, 0, 0, 255));
    EXPECT_TRUE(rgb_near(bottom + 15 * 3, 255, 255, 255));
  }
}

TEST_F(UrlImage, LoadsGreyAsLuminanceAndCmykAsRgb)
{
  ASSERT_TRUE(vesk_test::write_jpeg(path("grey.jpg"), 8, 8,
                                    std::vector<std::uint8_t>(64, 200), Jpeg_space::grey));
  Url_image grey;
  grey.set_url(path("grey.jpg"));
  EXPECT_EQ(grey.get_format(), Image::find_format("Luminance8"));
  ASSERT_EQ(grey.get_size(), 64u);
  EXPECT_NEAR(grey.get_pixels()[0], 200, 2);

  // Red: no cyan, full magenta and yellow, no black (inverted inks).
  std::vector<std::uint8_t> red;
  for (int i = 0; i < 64; ++i) red.insert(red.end(), {255, 0, 0, 255});
  ASSERT_TRUE(vesk_test::write_jpeg(path("cmyk.jpg"), 8, 8, red, Jpeg_space::cmyk));
  Url_image cmyk;
  cmyk.set_url(path("cmyk.jpg"));
  EXPECT_EQ(cmyk.get_format(), 38);
  ASSERT_EQ(cmyk.get_size(), 8u * 8u * 3u);
  EXPECT_TRUE(rgb_near(cmyk.get_pixels() + 27 * 3, 255, 0, 0));
}

TEST_F(UrlImage, MissingFileIsReportedAtEveryQueryAndFoundOnceItExists)
{
  Dir_search dirs;
  dirs.add(m_dir.c_str());
  Url_image image;
  image.set_url("late.jpg");
  image.set_dir_search(&dirs);
  {
    Cerr_capture err;
    EXPECT_EQ(image.get_width(), 0);
    EXPECT_EQ(image.get_pixels(), nullptr);
    const std::string line = "Cannot find file " + path("late.jpg") + "!\n";
    EXPECT_EQ(err.str(), line + line);
  }
  EXPECT_TRUE(image.is_dirty());
  write_grid("late.jpg", 4, 2);
  EXPECT_EQ(image.get_width(), 4);

  Url_image unopened;
  unopened.set_url(path("nowhere.jpg"));
  Cerr_capture err;
  EXPECT_EQ(unopened.get_height(), 0);
  EXPECT_EQ(err.str(), "Cannot open file " + path("nowhere.jpg") + "!\n");
}

TEST_F(UrlImage, FifoOrDeviceIsNotFoundAndNeverWaitedOn)
{
  ASSERT_EQ(mkfifo(path("pipe.jpg").c_str(), 0644), 0);
  Dir_search dirs;
  dirs.add(m_dir.c_str());
  Url_image found;  // through the search
  found.set_url("pipe.jpg");
  found.set_dir_search(&dirs);
  Url_image named;  // by its own path, no search
  named.set_url(path("pipe.jpg"));
  Url_image device;
  device.set_url("/dev/zero");
  Cerr_capture err;
  EXPECT_EQ(found.get_width(), 0);
  EXPECT_EQ(named.get_width(), 0);
  EXPECT_EQ(device.get_pixels(), nullptr);
  EXPECT_TRUE(named.is_dirty());
  EXPECT_EQ(err.str(), "Cannot find file " + path("pipe.jpg") + "!\n" +
                       "Cannot find file " + path("pipe.jpg") + "!\n" +
                       "Cannot find file /dev/zero!\n");
}

TEST_F(UrlImage, CorruptFileGivesLibjpegsMessageOnceAndStaysEmpty)
{
  vesk_test::write_file(path("bad.jpg"), "not a JPEG file at all");
  Url_image image;
  image.set_url(path("bad.jpg"));
  Cerr_capture err;
  EXPECT_EQ(image.get_width(), 0);
  EXPECT_EQ(image.get_pixels(), nullptr);
  EXPECT_EQ(image.get_height(), 0);
  EXPECT_EQ(err.str(), "Not a JPEG file: starts with 0x6e 0x6f\n");
}

//! A line "name: N kB" of this process's status, in KiB (-1: none).
long status_kib(const std::string& name)
{
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, name.size() + 1, name + ":") == 0)
      return std::atol(line.c_str() + name.size() + 1);
  return -1;
}

/* How much this process's resident memory grows at its peak from here on,
 * in KiB. The memory earlier steps freed is given back and the kernel's
 * high-water mark set to the present size first, so what earlier tests
 * took hides nothing of what comes. */
class Peak_growth {
public:
  Peak_growth()
  {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5" << std::flush;
    m_reset = clear.good();
    m_start = status_kib("VmHWM");
  }

  //! Whether the mark was reset: without, kib() tells nothing.
  bool reset() const { return m_reset && m_start > 0; }
  long kib() const { return status_kib("VmHWM") - m_start; }

private:
  bool m_reset;
  long m_start;
};

//! What is left of a file written whole.
enum class Cut {
  none,
  keep,               // its first `keep` bytes
  keep_then_marker,   // its first `keep` bytes and an end-of-image marker
  end_marker,         // all but its end-of-image marker
  before_last_scan,   // what comes before its last scan, no end marker
  before_first_scan   // what comes before its first scan: a whole header, no scan
};

struct Refused_case {
  const char* name;
  int width, height;       // of the real picture written first
  bool arithmetic;
  bool progressive;
  int claimed_width;       // 0: the header is left as it is
  int claimed_height;
  Cut cut;
  std::size_t keep;        // bytes kept, for the cuts that keep a number
  std::size_t pad_to;      // zero bytes after the end marker up to this size (0: none)
  int max_side;            // asked of the image (0: any)
  const char* message;     // before " in file <path>"
};

void PrintTo(const Refused_case& c, std::ostream* os) { *os << c.name; }

class Url_image_refused : public UrlImage, public testing::WithParamInterface<Refused_case> {};

/* A header that claims more than the file holds, more than can be decoded,
 * or a file with data missing is refused with one line giving the size the
 * file claims, and leaves the image empty, without the memory of the
 * picture it claims (which libjpeg would fill with grey). */
TEST_P(Url_image_refused, WithOneLineAndLittleMemory)
{
  const Refused_case& c = GetParam();
  vesk_test::Jpeg_settings settings;
  settings.arithmetic = c.arithmetic;
  settings.progressive = c.progressive;
  // Noise, so that the data is not all alike and cutting it loses rows.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height * 3);
  unsigned seed = 1;
  for (std::uint8_t& p : pixels) p = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  ASSERT_TRUE(vesk_test::write_jpeg(path("lie.jpg"), c.width, c.height, pixels,
                                    Jpeg_space::rgb, settings));
  std::string bytes = vesk_test::read_file(path("lie.jpg"));
  if (c.claimed_width) {
    ASSERT_TRUE(vesk_test::claim_size(bytes, c.claimed_width, c.claimed_height));
  }
  ASSERT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
  switch (c.cut) {
   case Cut::none: break;
   case Cut::keep: bytes.resize(c.keep); break;
   case Cut::keep_then_marker: bytes.resize(c.keep); bytes += "\xFF\xD9"; break;
   case Cut::end_marker: bytes.resize(bytes.size() - 2); break;
   case Cut::before_last_scan: bytes.resize(bytes.rfind("\xFF\xDA")); break;
   case Cut::before_first_scan: bytes.resize(bytes.find("\xFF\xDA")); break;
  }
  if (bytes.size() < c.pad_to) bytes.resize(c.pad_to, '\0');
  vesk_test::write_file(path("lie.jpg"), bytes);

  Url_image image;
  image.set_url(path("lie.jpg"));
  image.set_max_side(c.max_side);
  Cerr_capture err;
  const Peak_growth peak;
  ASSERT_TRUE(peak.reset());
  EXPECT_EQ(image.get_pixels(), nullptr);
  EXPECT_EQ(image.get_width(), 0);
  EXPECT_EQ(image.get_height(), 0);
  EXPECT_LT(peak.kib(), 64 * 1024) << "KiB more at the peak";
  EXPECT_EQ(err.str(), std::string(c.message) + " in file " + path("lie.jpg") + "\n");
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Url_image_refused,
  testing::Values(
    // Refused from the header and the file's size, before anything is allocated.
    Refused_case{"HuffmanHeaderClaimsMore", 8, 8, false, false, 18918, 18918, Cut::none, 0, 0, 0,
                 "Url_image::update(): picture data ends early (18918x18918)"},
    Refused_case{"ArithmeticHeaderClaimsMore", 8, 8, true, false, 6000, 6000, Cut::none, 0, 0, 0,
                 "Url_image::update(): picture data ends early (6000x6000)"},
    // What the GL takes would be decoded from next to nothing.
    Refused_case{"ArithmeticHeaderClaimsMoreThanTheSide", 8, 8, true, false, 16384, 16384,
                 Cut::none, 0, 0, 2048,
                 "Url_image::update(): picture data ends early (16384x16384)"},
    Refused_case{"ArithmeticHeaderTooLargeToHold", 8, 8, true, false, 60000, 60000, Cut::none, 0,
                 0, 0, "Url_image::update(): image too large (60000x60000)"},
    // A file long enough for its claim, whose coefficients libjpeg cannot
    // hold, though the picture scaled to the side would fit.
    Refused_case{"ProgressiveTooLargeToHoldItsScans", 8, 8, false, true, 20000, 20000, Cut::none,
                 0, 2900000, 16384,
                 "Url_image::update(): image in several scans too large (20000x20000)"},
    Refused_case{"FileCutShort", 256, 256, false, false, 0, 0, Cut::keep, 20000, 0, 0,
                 "Url_image::update(): picture data ends early (256x256)"},
    // The file's own size, not the size it would be decoded at.
    Refused_case{"FileCutShortScaled", 512, 512, false, false, 0, 0, Cut::keep, 20000, 0, 64,
                 "Url_image::update(): picture data ends early (512x512)"},
    Refused_case{"FileCutInItsHeader", 16, 16, false, false, 0, 0, Cut::keep, 30, 0, 0,
                 "Url_image::update(): picture data ends early (in its header)"},
    // Cut in its header, past the size: what libjpeg had read by the jump.
    Refused_case{"FileCutBeforeItsFirstScan", 16, 16, false, false, 0, 0,
                 Cut::before_first_scan, 0, 0, 0,
                 "Url_image::update(): picture data ends early (16x16)"},
    Refused_case{"ProgressiveCutBeforeItsFirstScan", 40, 24, false, true, 0, 0,
                 Cut::before_first_scan, 0, 0, 0,
                 "Url_image::update(): picture data ends early (40x24)"},
    Refused_case{"DataCutAtAMarker", 256, 256, false, false, 0, 0, Cut::keep_then_marker, 20000,
                 0, 0, "Url_image::update(): picture data ends early (256x256)"},
    Refused_case{"ArithmeticDataCutAtAMarker", 256, 256, true, false, 0, 0, Cut::keep_then_marker,
                 300, 0, 0, "Url_image::update(): picture data ends early (256x256)"},
    Refused_case{"ProgressiveCutBeforeItsLastScan", 256, 256, false, true, 0, 0,
                 Cut::before_last_scan, 0, 0, 128,
                 "Url_image::update(): picture data ends early (256x256)"},
    // Its decoder reads zeros past the end as it would past a cut.
    Refused_case{"ArithmeticWithoutEndMarker", 64, 64, true, false, 0, 0, Cut::end_marker, 0, 0,
                 32, "Url_image::update(): picture data ends early (64x64)"}),
  Case_name());

//! Red, green over blue, white (rows from the top); in grey, four shades.
std::vector<std::uint8_t> quadrants(int width, int height, int components)
{
  const auto rgb = vesk_test::grid_picture(width, height, 2, 2,
                                           {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
  if (components == 3) return rgb;
  std::vector<std::uint8_t> grey;
  for (std::size_t i = 0; i < rgb.size(); i += 3)
    grey.push_back(static_cast<std::uint8_t>((rgb[i] + 2 * rgb[i + 1] + rgb[i + 2]) / 4));
  return grey;
}

/* Expects the loaded \p image (bottom row first) to hold each quadrant's
 * colour \p inset pixels in from each corner. */
void expect_quadrant_corners(Url_image& image, int components, int inset)
{
  const auto want = quadrants(2, 2, components);  // one pixel each
  const int width = image.get_width(), height = image.get_height();
  const std::size_t stride = static_cast<std::size_t>(width) * components;
  for (int k = 0; k < 4; ++k) {
    const int row = k < 2 ? height - 1 - inset : inset;
    const int column = k % 2 ? width - 1 - inset : inset;
    const unsigned char* got = image.get_pixels() + row * stride + column * components;
    for (int i = 0; i < components; ++i)
      EXPECT_NEAR(got[i], want[k * components + i], 8) << "corner " << k << ", component " << i;
  }
}

struct Complete_case {
  const char* name;
  int width, height;
  Jpeg_space space;           // grey or rgb
  bool progressive;
  bool full_resolution;
};

void PrintTo(const Complete_case& c, std::ostream* os) { *os << c.name; }

class Url_image_without_end_marker : public UrlImage,
                                     public testing::WithParamInterface<Complete_case> {};

/* A file whose only loss is its end-of-image marker holds every scan: it
 * loads without a word, pixel for pixel as the file with its marker. */
TEST_P(Url_image_without_end_marker, LoadsEveryPixelSilently)
{
  const Complete_case& c = GetParam();
  const int components = c.space == Jpeg_space::grey ? 1 : 3;
  const auto pixels = quadrants(c.width, c.height, components);
  vesk_test::Jpeg_settings settings;
  settings.progressive = c.progressive;
  settings.full_resolution = c.full_resolution;
  ASSERT_TRUE(vesk_test::write_jpeg(path("whole.jpg"), c.width, c.height, pixels, c.space,
                                    settings));
  std::string bytes = vesk_test::read_file(path("whole.jpg"));
  ASSERT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
  bytes.resize(bytes.size() - 2);
  vesk_test::write_file(path("cut.jpg"), bytes);

  Url_image whole, cut;
  whole.set_url(path("whole.jpg"));
  cut.set_url(path("cut.jpg"));
  Cerr_capture err;
  ASSERT_EQ(cut.get_width(), c.width);
  ASSERT_EQ(cut.get_height(), c.height);
  EXPECT_EQ(err.str(), "");
  const std::size_t size = static_cast<std::size_t>(c.width) * c.height * components;
  ASSERT_EQ(cut.get_size(), size);
  ASSERT_EQ(whole.get_size(), size);
  EXPECT_EQ(std::memcmp(cut.get_pixels(), whole.get_pixels(), size), 0);
  expect_quadrant_corners(cut, components, 0);
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Url_image_without_end_marker,
  testing::Values(
    Complete_case{"Baseline", 64, 64, Jpeg_space::rgb, false, true},
    Complete_case{"BaselineSubsampled", 320, 200, Jpeg_space::rgb, false, false},
    Complete_case{"BaselineGrey", 48, 40, Jpeg_space::grey, false, true},
    Complete_case{"Progressive", 64, 64, Jpeg_space::rgb, true, true},
    Complete_case{"ProgressiveSubsampled", 1000, 700, Jpeg_space::rgb, true, false},
    Complete_case{"ProgressiveGrey", 48, 40, Jpeg_space::grey, true, true}),
  Case_name());

struct Ordinary_case {
  const char* name;
  int width, height;
  Jpeg_space space;         // grey or rgb
  bool progressive;         // libjpeg's own script
  bool full_resolution;     // 4:4:4; else 4:2:0
  int restart_rows;         // a restart marker every that many rows of blocks (0: none)
  int max_side;             // asked of the image (0: any)
  int loaded_width, loaded_height;
};

void PrintTo(const Ordinary_case& c, std::ostream* os) { *os << c.name; }

class Url_image_ordinary : public UrlImage, public testing::WithParamInterface<Ordinary_case> {};

/* Photographs as cameras and editors write them, and libjpeg's own
 * progressive files wherever their coefficients take no more than 4 times
 * the picture as decoded, load without a word, their colours in place. */
TEST_P(Url_image_ordinary, LoadSilently)
{
  const Ordinary_case& c = GetParam();
  const int components = c.space == Jpeg_space::grey ? 1 : 3;
  const auto pixels = quadrants(c.width, c.height, components);
  vesk_test::Jpeg_settings settings;
  settings.quality = 90;
  settings.progressive = c.progressive;
  settings.full_resolution = c.full_resolution;
  settings.restart_rows = c.restart_rows;
  ASSERT_TRUE(vesk_test::write_jpeg(path("photo.jpg"), c.width, c.height, pixels, c.space,
                                    settings));

  Url_image image;
  image.set_url(path("photo.jpg"));
  image.set_max_side(c.max_side);
  Cerr_capture err;
  ASSERT_EQ(image.get_width(), c.loaded_width);
  ASSERT_EQ(image.get_height(), c.loaded_height);
  ASSERT_EQ(image.get_size(),
            static_cast<std::size_t>(c.loaded_width) * c.loaded_height * components);
  EXPECT_EQ(err.str(), "");
  expect_quadrant_corners(image, components, 1);
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Url_image_ordinary,
  testing::Values(
    Ordinary_case{"CameraBaseline420WithRestarts", 1280, 960, Jpeg_space::rgb, false, false, 1,
                  0, 1280, 960},
    Ordinary_case{"CameraBaseline444", 1024, 768, Jpeg_space::rgb, false, true, 0, 0, 1024, 768},
    Ordinary_case{"CameraProgressive420", 1280, 960, Jpeg_space::rgb, true, false, 0, 0, 1280,
                  960},
    Ordinary_case{"CameraProgressive444WithRestarts", 1024, 768, Jpeg_space::rgb, true, true, 2,
                  0, 1024, 768},
    // Coefficients 3.6 times the picture: grey decoded at 3/4.
    Ordinary_case{"ProgressiveGreyAtThreeQuarters", 1536, 1536, Jpeg_space::grey, true, true, 0,
                  1152, 1152, 1152},
    // 4 times: 4:2:0 decoded at 1/2, at the bound.
    Ordinary_case{"Progressive420AtAHalf", 1536, 1536, Jpeg_space::rgb, true, false, 0, 768,
                  768, 768},
    // Coefficients of a small picture, whatever it is decoded at (1/8).
    Ordinary_case{"SmallProgressiveAtAnEighth", 512, 384, Jpeg_space::rgb, true, true, 0, 64, 64,
                  48}),
  Case_name());

//! Whether a file is refused, and when.
enum class Refused {
  no,
  at_header,   // before anything is allocated: nothing of its coefficients is held
  in_scans     // as its scans are read: its coefficients are held, its picture never
};

struct Scans_case {
  const char* name;
  int width, height;        // of a grey ramp
  /* Or flat grey, as crafted files are: no AC coefficient is set, so a
   * refining scan copied reads as cleanly as the first. */
  bool flat;
  int max_side;             // asked of the image (0: any)
  bool progressive;         // libjpeg's own script
  int scans;                // as Jpeg_settings: that many scans,
  int refinements;          // the AC band refined that many times,
  int repeat_to;            // the last scan copied up to that many scans
  int loaded_width, loaded_height;
  Refused refused;
  const char* message;      // when refused: before " (WxH) in file <path>"
};

void PrintTo(const Scans_case& c, std::ostream* os) { *os << c.name; }

class Url_image_scans : public UrlImage, public testing::WithParamInterface<Scans_case> {};

/* A file of several scans costs about what the same picture in one scan
 * costs, or is refused with one line: one of more than 100 scans, one whose
 * scans visit each coefficient more than 6 times (libjpeg's own script
 * visits them about 3 times), one whose coefficients would take more than 4
 * times its picture as decoded. A refused file takes nothing of its
 * picture; one refused before its scans, nothing of its coefficients. A
 * file that loads has every scan in its pixels. */
TEST_P(Url_image_scans, CostAboutWhatTheyShow)
{
  const Scans_case& c = GetParam();
  // A diagonal ramp: many coefficients of its blocks count.
  const auto ramp = [&c](double x, double y) {
    return c.flat ? 128.0 : 127.5 * (x / (c.width - 1) + y / (c.height - 1));
  };
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(c.width) * c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) pixels.push_back(static_cast<std::uint8_t>(ramp(x, y) + 0.5));
  vesk_test::Jpeg_settings settings;
  settings.progressive = c.progressive;
  settings.scans = c.scans;
  settings.refinements = c.refinements;
  settings.repeat_last_scan_to = c.repeat_to;
  ASSERT_TRUE(vesk_test::write_jpeg(path("scans.jpg"), c.width, c.height, pixels,
                                    Jpeg_space::grey, settings));
  pixels = std::vector<std::uint8_t>();

  Url_image image;
  image.set_url(path("scans.jpg"));
  image.set_reflect(false);
  image.set_max_side(c.max_side);
  Cerr_capture err;
  const Peak_growth peak;
  ASSERT_TRUE(peak.reset());
  image.update();
  // 2 bytes a coefficient, 64 a block; the picture as decoded, a byte a pixel.
  const long coefficients_kib = ((c.width + 7) / 8) * ((c.height + 7) / 8) * 128L / 1024;
  const long picture_kib = static_cast<long>(c.loaded_width) * c.loaded_height / 1024;
  // libjpeg's tables and rows of samples
  const long working_kib = 1024;
  if (c.refused != Refused::no) {
    EXPECT_EQ(image.get_pixels(), nullptr);
    EXPECT_EQ(image.get_width(), 0);
    EXPECT_EQ(image.get_height(), 0);
    // libjpeg warns once of a scan that refines again what is refined.
    const std::string warning = c.repeat_to ?
      "Inconsistent progression sequence for component 0 coefficient 1\n" : "";
    EXPECT_EQ(err.str(), warning + c.message + " (" + std::to_string(c.width) + "x" +
                         std::to_string(c.height) + ") in file " + path("scans.jpg") + "\n");
    const long held_kib = c.refused == Refused::at_header ? coefficients_kib / 2 :
                          coefficients_kib + picture_kib / 2;
    EXPECT_LT(peak.kib(), held_kib + working_kib) << "KiB more at the peak";
    return;
  }
  ASSERT_EQ(image.get_width(), c.loaded_width);
  ASSERT_EQ(image.get_height(), c.loaded_height);
  ASSERT_EQ(image.get_size(), static_cast<std::size_t>(c.loaded_width) * c.loaded_height);
  EXPECT_EQ(err.str(), "");
  // The same measure sees a picture of a mebibyte or more held, less what
  // the allocator had still resident to give it (a few pages); a smaller
  // one may come whole from such memory.
  if (picture_kib >= 1024) {
    EXPECT_GE(peak.kib(), picture_kib * 3 / 4) << "KiB more at the peak";
  }
  // Each pixel as the ramp at the centre of what it covers.
  const double x_scale = static_cast<double>(c.width) / c.loaded_width;
  const double y_scale = static_cast<double>(c.height) / c.loaded_height;
  double worst = 0;
  for (int y = 0; y < c.loaded_height; ++y) {
    for (int x = 0; x < c.loaded_width; ++x) {
      const double want = ramp((x + 0.5) * x_scale - 0.5, (y + 0.5) * y_scale - 0.5);
      worst = std::max(worst, std::abs(image.get_pixels()[std::size_t(y) * c.loaded_width + x] -
                                       want));
    }
  }
  EXPECT_LE(worst, 3.5);
}

const char* const s_too_many_scans = "Url_image::update(): image in more than 100 scans";
const char* const s_too_costly = "Url_image::update(): image in scans too costly to decode";
const char* const s_too_large_in_scans = "Url_image::update(): image in several scans too large";

INSTANTIATE_TEST_SUITE_P(
  Rows, Url_image_scans,
  testing::Values(
    Scans_case{"SixtyFour", 40, 24, false, 0, false, 64, 0, 0, 40, 24, Refused::no, ""},
    Scans_case{"AtTheBound", 40, 24, false, 0, false, 100, 0, 0, 40, 24, Refused::no, ""},
    Scans_case{"OneMore", 40, 24, false, 0, false, 101, 0, 0, 40, 24, Refused::in_scans,
               s_too_many_scans},
    Scans_case{"SixHundred", 40, 24, false, 0, false, 600, 0, 0, 40, 24, Refused::in_scans,
               s_too_many_scans},
    // Large enough for its picture to show at the peak.
    Scans_case{"OneMoreLarge", 2048, 2048, false, 0, false, 101, 0, 0, 2048, 2048,
               Refused::in_scans, s_too_many_scans},
    // The whole AC band refined: of each block's 64 coefficients the DC scan
    // and the first AC scan visit 64, each refinement 63 more; 5 make 379
    // visits, 6 make 442, past 6 times 64.
    Scans_case{"FiveRefinements", 64, 48, false, 0, false, 0, 5, 0, 64, 48, Refused::no, ""},
    Scans_case{"SixRefinements", 64, 48, false, 0, false, 0, 6, 0, 64, 48, Refused::in_scans,
               s_too_costly},
    Scans_case{"LibjpegsOwnScript", 64, 48, false, 0, true, 0, 0, 0, 64, 48, Refused::no, ""},
    // Crafted files scaled down by 8, sides in the same ratios, and each one's
    // picture in one baseline scan. Flat grey 23168 x 23168 with 12 refining
    // scans (here 10, the most libjpeg writes), decoded at 5/8 (14480 x
    // 14480) where the GL takes 16384: its coefficients would take 5.1 times
    // the picture.
    Scans_case{"RefinedDecodedAtFiveEighths", 2048, 2048, true, 1280, false, 0, 10, 0, 1280,
               1280, Refused::at_header, s_too_large_in_scans},
    Scans_case{"BaselineDecodedAtFiveEighths", 2048, 2048, true, 1280, false, 0, 0, 0, 1280,
               1280, Refused::no, ""},
    // 16384 x 16384, libjpeg's own script with its last refining scan copied
    // to 100 scans: read until a copy passes the visits.
    Scans_case{"LastScanRepeatedToAHundred", 2048, 2048, true, 0, true, 0, 0, 100, 2048, 2048,
               Refused::in_scans, s_too_costly},
    Scans_case{"BaselineWhole", 2048, 2048, true, 0, false, 0, 0, 0, 2048, 2048, Refused::no,
               ""},
    // 65496 x 8192 with 12 refining scans (10), decoded at 1/4 (16374 x 2048):
    // its coefficients would take 32 times the picture.
    Scans_case{"WideRefinedDecodedAtAQuarter", 8192, 1024, true, 2048, false, 0, 10, 0, 2048,
               256, Refused::at_header, s_too_large_in_scans},
    Scans_case{"WideBaselineDecodedAtAQuarter", 8192, 1024, true, 2048, false, 0, 0, 0, 2048,
               256, Refused::no, ""}),
  Case_name());

/* With a largest side, a large picture is decoded scaled down by k/8 (the
 * largest k that fits), its colours in place, and never ends larger than
 * that side; without one, whole. */
TEST_F(UrlImage, DecodesALargePictureScaledToTheLargestSide)
{
  const std::string file = write_grid("large.jpg", 400, 240);
  struct Row { int max_side, width, height; };
  // Past 1/8 the picture is shrunk by a whole factor more: 2 (25x15), 4 (12x7).
  for (const Row& row : {Row{0, 400, 240}, Row{400, 400, 240}, Row{399, 350, 210},
                         Row{100, 100, 60}, Row{60, 50, 30}, Row{40, 25, 15},
                         Row{16, 12, 7}}) {
    SCOPED_TRACE(row.max_side);
    Url_image image;
    image.set_url(file);
    image.set_max_side(row.max_side);
    ASSERT_EQ(image.get_width(), row.width);
    ASSERT_EQ(image.get_height(), row.height);
    ASSERT_EQ(image.get_size(), static_cast<std::size_t>(row.width) * row.height * 3);
    // Bottom row first: blue then white at the bottom, red then green at the top.
    const unsigned char* pixels = image.get_pixels();
    const std::size_t stride = static_cast<std::size_t>(row.width) * 3;
    const std::size_t top = (row.height - 1) * stride;
    EXPECT_TRUE(rgb_near(pixels + 3, 0, 0, 255));
    EXPECT_TRUE(rgb_near(pixels + stride - 6, 255, 255, 255));
    EXPECT_TRUE(rgb_near(pixels + top + 3, 255, 0, 0));
    EXPECT_TRUE(rgb_near(pixels + top + stride - 6, 0, 255, 0));
  }
}

// The little-endian 32-bit value at offset in bytes.
unsigned dword_at(const std::string& bytes, std::size_t at)
{
  unsigned value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(BitmapWriter, PadsRowsAlsoWhenTheImageSizeIsNotGiven)
{
  const std::string file = vesk_test::temp_dir() + "/b.bmp";
  BITMAPINFO info;
  std::memset(&info, 0, sizeof(info));
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  std::vector<unsigned char> bits(24, 7);
  ASSERT_EQ(SaveDIBitmap(file.c_str(), &info, bits.data()), 0);
  const std::string bytes = vesk_test::read_file(file);
  ASSERT_EQ(bytes.size(), 54u + 24u);  // two rows of 9 bytes padded to 12
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(dword_at(bytes, 2), 78u);   // file size
  EXPECT_EQ(dword_at(bytes, 10), 54u);  // pixel offset
  EXPECT_EQ(dword_at(bytes, 14), 40u);
  EXPECT_EQ(dword_at(bytes, 18), 3u);
  EXPECT_EQ(dword_at(bytes, 22), 2u);
  EXPECT_EQ(dword_at(bytes, 34), 0u);   // the size field as given

  EXPECT_EQ(SaveDIBitmap("/nonexistent-dir/b.bmp", &info, bits.data()), -1);
}

TEST(BitmapWriter, WritesThePaletteAnEightBitHeaderAnnounces)
{
  const std::string file = vesk_test::temp_dir() + "/p.bmp";
  // The header followed by 256 colour entries, as callers lay it out.
  std::vector<unsigned char> memory(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
  auto* info = reinterpret_cast<BITMAPINFO*>(memory.data());
  info->bmiHeader.biSize = 40;
  info->bmiHeader.biWidth = 4;
  info->bmiHeader.biHeight = -1;  // top-down
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = 8;
  memory[40 + 255 * 4] = 0xAB;    // blue of the last entry
  const unsigned char bits[4] = {1, 2, 3, 4};
  ASSERT_EQ(SaveDIBitmap(file.c_str(), info, bits), 0);
  const std::string bytes = vesk_test::read_file(file);
  ASSERT_EQ(bytes.size(), 14u + 40u + 1024u + 4u);
  EXPECT_EQ(dword_at(bytes, 10), 14u + 40u + 1024u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[54 + 255 * 4]), 0xAB);
  EXPECT_EQ(bytes.substr(1078), std::string("\1\2\3\4"));
}

struct Filter_case {
  const char* name;
  const char* min_filter;
  int min_token;
};

void PrintTo(const Filter_case& c, std::ostream* os) { *os << c.name; }

class Texture_filters : public testing::TestWithParam<Filter_case> {};

TEST_P(Texture_filters, SelectTheTokenOfTheNamesIndex)
{
  Texture texture;
  read(texture, "veskMinFilter", GetParam().min_filter);
  EXPECT_EQ(Texture::s_min_filter_tokens[texture.get_min_filter()], GetParam().min_token);
  // The field holds the name of the filter in effect, as a route would send it on.
  Field* field = texture.add_field("veskMinFilter");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(*static_cast<Value_holder_specific<std::string>*>(field->get_value_holder())->get_value(),
            Texture::m_min_filter_names[texture.get_min_filter()]);
}

INSTANTIATE_TEST_SUITE_P(
  Names, Texture_filters,
  testing::Values(
    Filter_case{"Nearest", "nearest", GL_NEAREST},
    Filter_case{"MipmapNearest", "\"mipmapNearest\"", GL_NEAREST_MIPMAP_NEAREST},
    Filter_case{"MipmapLinear", "mipmapLinear", GL_LINEAR_MIPMAP_NEAREST},
    Filter_case{"LinearMipmapLinear", "linearMipmapLinear", GL_NEAREST_MIPMAP_LINEAR},
    Filter_case{"UnknownKeepsLinear", "cubic", GL_LINEAR}),
  Case_name());

TEST(Texture, ReadsWrapsScaleAndMagnification)
{
  Texture texture;
  EXPECT_EQ(Texture::s_wrap_tokens[texture.get_wraps()], GL_REPEAT);
  read(texture, "repeatS", "FALSE");
  read(texture, "veskMagFilter", "nearest");
  read(texture, "veskScale", "2.5");
  EXPECT_EQ(Texture::s_wrap_tokens[texture.get_wraps()], GL_CLAMP);
  EXPECT_EQ(Texture::s_wrap_tokens[texture.get_wrapt()], GL_REPEAT);
  EXPECT_EQ(Texture::sMagFilterTokens[texture.get_mag_filter()], GL_NEAREST);
  EXPECT_FLOAT_EQ(texture.get_scale(), 2.5f);
  Texture other;
  EXPECT_FALSE(texture.is_equal(&other));
  read(other, "repeatS", "false");
  read(other, "veskMagFilter", "nearest");
  EXPECT_TRUE(texture.is_equal(&other));
}

TEST(ImageTexture, StripsTheUrlsQuotesAndPrintsItsSize)
{
  const std::string dir = vesk_test::temp_dir();
  ASSERT_TRUE(vesk_test::write_jpeg(dir + "/t.jpg", 2, 2,
                                    std::vector<std::uint8_t>(12, 128)));
  Image_texture_template<Texture> texture;
  read(texture, "url", "\"" + dir + "/t.jpg\"");
  EXPECT_EQ(texture.get_url_image().get_url(), dir + "/t.jpg");
  EXPECT_TRUE(texture.get_url_image().is_dirty());  // not loaded by reading
  testing::internal::CaptureStdout();
  texture.print_info();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Texture size: 12\n");
  EXPECT_FALSE(texture.empty());
  EXPECT_EQ(texture.get_num_components(), 3);
  EXPECT_FALSE(texture.is_sphere_environment());

  // A list of names is taken as one name.
  read(texture, "url", "\"a.jpg\"\"b.jpg\"");
  EXPECT_EQ(texture.get_url_image().get_url(), "a.jpg\"\"b.jpg");
}

TEST(SphereEnvironment, IsASphereMapWithItsOwnAttributes)
{
  Image_texture_template<Sphere_environment> map;
  EXPECT_TRUE(map.is_sphere_environment());
  EXPECT_FLOAT_EQ(map.get_alpha(), 0.5f);
  read(map, "veskAlpha", "0.25");
  read(map, "quality", "TRUE");
  read(map, "repeatT", "FALSE");
  EXPECT_FLOAT_EQ(map.get_alpha(), 0.25f);
  EXPECT_TRUE(map.get_quality());
  EXPECT_EQ(map.get_wrapt(), 0);
  EXPECT_NE(map.get_field_info("veskAlpha"), nullptr);
  EXPECT_NE(map.get_field_info("repeatS"), nullptr);
}

struct Bad_colour_case {
  const char* name;
  const char* text;
};

void PrintTo(const Bad_colour_case& c, std::ostream* os) { *os << c.name; }

class Color_background_bad_colour : public testing::TestWithParam<Bad_colour_case> {};

TEST_P(Color_background_bad_colour, IsReportedAndKeepsTheColour)
{
  Color_background background;
  read(background, "color", "0 0 1 1");
  Cerr_capture err;
  read(background, "color", GetParam().text);
  EXPECT_EQ(err.str(), std::string("Color_background::set_attributes(): bad value for color (") +
                         GetParam().text + ")\n");
  const Vector4f& color = background.get_color();
  EXPECT_EQ(color[0], 0.0f);
  EXPECT_EQ(color[1], 0.0f);
  EXPECT_EQ(color[2], 1.0f);
  EXPECT_EQ(color[3], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Color_background_bad_colour,
  testing::Values(Bad_colour_case{"ThreeNumbers", "0 1 0"},
                  Bad_colour_case{"FiveNumbers", "0 1 0 1 1"},
                  Bad_colour_case{"NotANumber", "0 1 green 1"},
                  Bad_colour_case{"Empty", ""}),
  Case_name());

TEST(Factory, CreatesTheImageTextureBackgroundAndSnapshotNodes)
{
  Container_factory* factory = Container_factory::get_instance();
  const struct { const char* tag; bool (*is)(Container*); } rows[] = {
    {"Image", [](Container* c) { return dynamic_cast<Image*>(c) != nullptr; }},
    {"veskImageTexture",
     [](Container* c) { return dynamic_cast<Image_texture_template<Texture>*>(c) != nullptr; }},
    {"veskImageSphereEnvironment", [](Container* c) {
       return dynamic_cast<Image_texture_template<Sphere_environment>*>(c) != nullptr; }},
    {"veskSphericalEnvironmentMap",
     [](Container* c) { return dynamic_cast<Sphere_environment*>(c) != nullptr; }},
    {"veskColorBackground",
     [](Container* c) { return dynamic_cast<Color_background*>(c) != nullptr; }},
    {"veskImageBackground",
     [](Container* c) { return dynamic_cast<Image_background*>(c) != nullptr; }},
    {"Background",
     [](Container* c) { return dynamic_cast<Environment_background*>(c) != nullptr; }},
    {"veskSnapshot", [](Container* c) { return dynamic_cast<Snapshot*>(c) != nullptr; }},
    // The background base answers to the bindable node's tag with a plain one.
    {"BindableNode", [](Container* c) {
       return dynamic_cast<Bindable_node*>(c) && !dynamic_cast<Background*>(c); }},
  };
  for (const auto& row : rows) {
    std::unique_ptr<Container> node(factory->create(row.tag));
    ASSERT_NE(node, nullptr) << row.tag;
    EXPECT_TRUE(row.is(node.get())) << row.tag;
    EXPECT_STREQ(node->get_tag(), row.tag);
  }
  EXPECT_EQ(factory->create("Texture"), nullptr);
}

TEST(Snapshot, ReadsItsAttributes)
{
  Snapshot snapshot;
  EXPECT_EQ(snapshot.get_dir_name(), ".");
  EXPECT_EQ(snapshot.get_file_name(), "snaphsot");
  EXPECT_EQ(snapshot.get_file_format(), Snapshot::PPM);
  read(snapshot, "dirName", "\"out/\"");
  EXPECT_EQ(snapshot.get_dir_name(), "out");
  read(snapshot, "dirName", "\"\"");
  EXPECT_EQ(snapshot.get_dir_name(), ".");
  read(snapshot, "fileName", "\"shot\"");
  EXPECT_EQ(snapshot.get_file_name(), "shot");
  read(snapshot, "fileFormat", "\"bmp\"");
  EXPECT_EQ(snapshot.get_file_format(), Snapshot::BMP);
  read(snapshot, "sequence", "TRUE");
  EXPECT_TRUE(snapshot.get_sequence());
  Cerr_capture err;
  read(snapshot, "fileFormat", "\"jpeg\"");
  EXPECT_EQ(err.str(), "Illegal file format (\"jpeg\")!\n");
  EXPECT_EQ(snapshot.get_file_format(), Snapshot::BMP);
}

} // namespace
