#include "nodes/Texture.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Element.h"
#include "core/Field_declarer.h"
#include "nodes/Image.h"
#include "nodes/Url_image.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace VESK {

const char* Texture::s_tag = "Texture";
Container_proto* Texture::s_prototype = nullptr;

const int Texture::m_def_wraps = 1;
const int Texture::m_def_wrapt = 1;
const int Texture::m_def_min_filter = 1;
const int Texture::m_def_mag_filter = 1;
const float Texture::m_def_scale = 1;
const int Texture::m_def_format = Image::RGB8_8_8;

const char* const Texture::m_wrap_names[3] = {"clamp", "repeat", "clampToEdge"};
const int Texture::s_wrap_tokens[3] = {GL_CLAMP, GL_REPEAT, GL_CLAMP_TO_EDGE};
const char* const Texture::m_min_filter_names[5] = {
  "nearest", "linear", "mipmapNearest", "mipmapLinear", "linearMipmapLinear"
};
const int Texture::s_min_filter_tokens[6] = {
  GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
  GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR
};
const char* const Texture::m_mag_filter_names[2] = {"nearest", "linear"};
const int Texture::sMagFilterTokens[2] = {GL_NEAREST, GL_LINEAR};

namespace {

const unsigned s_no_name = ~0u;

//! The index of \p name among \p names, or -1.
template <std::size_t N>
int find_name(const char* const (&names)[N], const std::string& name)
{
  for (std::size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<int>(i);
  return -1;
}

bool is_power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

//! The largest power of two not above \p n (which is at least 1).
int power_of_two_floor(int n)
{
  int power = 1;
  while (power <= n / 2) power *= 2;
  return power;
}

/*! The power of two nearest \p n (which is at least 1), half way going up:
 *  the length GLU gives a side of a picture it builds mipmaps of. */
int power_of_two_nearest(int n)
{
  const int floor = power_of_two_floor(n);
  return 2 * static_cast<long long>(n) >= 3 * static_cast<long long>(floor) ? 2 * floor : floor;
}

/*! A \p width x \p height picture of \p pixel_bytes byte components a
 *  pixel at the size GLU builds mipmaps of it at: each side the nearest
 *  power of two, none longer than the largest power of two within
 *  \p max_size (0: any). Sets \p fit_width and \p fit_height; returns
 *  \p pixels when they have that size already, else \p scaled's, which
 *  holds them scaled. */
const unsigned char* power_of_two_picture(const unsigned char* pixels, int width, int height,
                                          int pixel_bytes, int max_size,
                                          std::vector<unsigned char>& scaled, int& fit_width,
                                          int& fit_height)
{
  const int largest = max_size > 0 ? power_of_two_floor(max_size) : 0;
  fit_width = power_of_two_nearest(width);
  fit_height = power_of_two_nearest(height);
  if (largest > 0) {
    fit_width = std::min(fit_width, largest);
    fit_height = std::min(fit_height, largest);
  }
  if (fit_width == width && fit_height == height) return pixels;
  Image::scale(pixels, width, height, pixel_bytes, fit_width, fit_height, scaled);
  return scaled.data();
}

} // namespace

Texture::Texture(bool proto) :
  Container(proto),
  m_name(s_no_name),
  m_image(nullptr),
  m_repeat_s(m_def_wraps == 1),
  m_repeat_t(m_def_wrapt == 1),
  m_min_filter_name(m_min_filter_names[m_def_min_filter]),
  m_mag_filter_name(m_mag_filter_names[m_def_mag_filter]),
  m_wraps(m_def_wraps),
  m_wrapt(m_def_wrapt),
  m_min_filter(m_def_min_filter),
  m_mag_filter(m_def_mag_filter),
  m_scale(m_def_scale),
  m_dirty(true),
  m_size_reported(false),
  m_scaled_to_fit(false)
{}

// The texture object belongs to the context, which frees it with itself.
Texture::~Texture() = default;

Container* Texture::clone() { return new Texture(false); }

void Texture::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(nullptr);
  Field_declarer<Texture> declare_field(s_prototype);
  //            id          name             member                       on change
  declare_field(REPEAT_S,   "repeatS",       &Texture::m_repeat_s,        &Texture::wraps_changed);
  declare_field(REPEAT_T,   "repeatT",       &Texture::m_repeat_t,        &Texture::wrapt_changed);
  declare_field(MIN_FILTER, "veskMinFilter", &Texture::m_min_filter_name, &Texture::min_filter_changed);
  declare_field(MAG_FILTER, "veskMagFilter", &Texture::m_mag_filter_name, &Texture::mag_filter_changed);
}

void Texture::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Texture::get_prototype()
{
  if (!s_prototype) Texture::init_prototype();
  return s_prototype;
}

void Texture::set_attributes(Element* elem, Scene_graph* /* sg */)
{
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "repeatS") {
      m_repeat_s = compare_to_true(value);
      m_wraps = m_repeat_s ? 1 : 0;
    }
    else if (name == "repeatT") {
      m_repeat_t = compare_to_true(value);
      m_wrapt = m_repeat_t ? 1 : 0;
    }
    else if (name == "veskScale") {
      m_scale = std::strtof(value.c_str(), nullptr);
    }
    // The fields hold the names of the filters in effect.
    else if (name == "veskMinFilter") {
      set_min_filter(strip_double_quotes(value));
      m_min_filter_name = m_min_filter_names[m_min_filter];
    }
    else if (name == "veskMagFilter") {
      set_mag_filter(strip_double_quotes(value));
      m_mag_filter_name = m_mag_filter_names[m_mag_filter];
    }
    else continue;
    elem->mark_delete(ai);
  }
  elem->delete_marked();
}

const char* Texture::get_tag() const { return s_tag; }

int Texture::detach_context(Context* /* context */)
{
  // The texture object went with the context.
  m_name = s_no_name;
  m_dirty = true;
  return 0;
}

void Texture::draw(Context* /* context */)
{
  if (m_dirty) update();
  else glBindTexture(GL_TEXTURE_2D, m_name);
}

void Texture::convert() {}

void Texture::load_image()
{
  if (!m_image || !m_image->is_dirty()) return;
  // A picture larger than the GL takes is decoded at a size it takes, not
  // decoded whole and brought down after. (Without a GL context the query
  // leaves 0: any size.)
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  m_image->set_max_side(max_size);
  m_image->update();
  // A new picture: what was said of the last one does not hold for it.
  if (!m_image->is_dirty()) m_size_reported = false;
}

void Texture::update()
{
  if (m_image && m_image->is_dirty()) {
    load_image();
    // Not loaded (the image reported why): try again at the next draw.
    if (m_image->is_dirty()) return;
  }
  if (m_name != s_no_name) glDeleteTextures(1, &m_name);
  glGenTextures(1, &m_name);
  glBindTexture(GL_TEXTURE_2D, m_name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, s_wrap_tokens[m_wraps]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, s_wrap_tokens[m_wrapt]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sMagFilterTokens[m_mag_filter]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, s_min_filter_tokens[m_min_filter]);
  m_dirty = false;
  if (empty()) return;

  const int format = m_image->get_format();
  const int components = Image::get_format_components(format);
  const int gl_format = Image::get_format_gl_format(format);
  const int gl_type = Image::get_format_gl_type(format);
  if (components < 1 || gl_format < 0 || gl_type < 0) return;
  const int width = m_image->get_width();
  const int height = m_image->get_height();
  if (m_min_filter > 1) {
    build_mipmaps(width, height, format);
    return;
  }
  // Any other width would be refused by OpenGL: the texture stays blank.
  const int border = is_power_of_two(width) ? 0 : is_power_of_two(width - 2) ? 1 : -1;
  if (border < 0 || height < 2 * border) {
    if (m_scaled_to_fit && upload_scaled(width, height, format)) return;
    if (!m_size_reported) {
      report_size(width, height,
                  border < 0 ? "a width that is no power of two (nor one plus 2 for a border)"
                             : "a bordered width (a power of two plus 2) with a height under 2");
      m_size_reported = true;
    }
    return;
  }
  glTexImage2D(GL_TEXTURE_2D, 0, components, width, height, border, gl_format, gl_type,
               m_image->get_pixels());
}

void Texture::build_mipmaps(int width, int height, int format)
{
  const int components = Image::get_format_components(format);
  const int gl_format = Image::get_format_gl_format(format);
  const int gl_type = Image::get_format_gl_type(format);
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  const int pixel_bytes = Image::get_format_bytes(format);
  const unsigned char* pixels = m_image->get_pixels();
  int fit_width = width, fit_height = height;
  std::vector<unsigned char> scaled;
  if (gl_type == GL_UNSIGNED_BYTE) {
    /* GLU brings a side that is no power of two to the nearest one itself,
     * but where it scales the width alone (the height already a power of
     * two, kept) the last row of the picture it scales to comes out black:
     * all of a one-row picture (500 x 1, 3 x 1), half of a two-row one,
     * whose smaller levels are then half as bright (500 x 2), a dark last
     * row on a taller one (500 x 64, 513 x 512). Where it scales the height
     * (2 x 500, 1000 x 100, 640 x 480) the picture comes out right. It is
     * given the picture scaled here to the size it would choose, no larger
     * than the GL takes, so that it only halves it. */
    pixels = power_of_two_picture(pixels, width, height, pixel_bytes, max_size, scaled, fit_width,
                                  fit_height);
  }
  else if (max_size > 0 && (width > max_size || height > max_size)) {
    // GLU brings a picture larger than the GL accepts down to size from a
    // copy of the whole of it, several times its size: shrink one that is
    // still too large (given whole, or beyond what decoding scales down)
    // first, so that the mipmaps start from a picture the GL can hold.
    const int factor = (std::max(width, height) + max_size - 1) / max_size;
    Image::shrink(pixels, width, height, pixel_bytes, false, factor, scaled, fit_width,
                  fit_height);
    pixels = scaled.data();
  }
  gluBuild2DMipmaps(GL_TEXTURE_2D, components, fit_width, fit_height, gl_format, gl_type,
                    pixels);
}

bool Texture::upload_scaled(int width, int height, int format)
{
  const int gl_type = Image::get_format_gl_type(format);
  if (gl_type != GL_UNSIGNED_BYTE) return false;
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  std::vector<unsigned char> scaled;
  int fit_width = width, fit_height = height;
  const unsigned char* pixels =
    power_of_two_picture(m_image->get_pixels(), width, height, Image::get_format_bytes(format),
                         max_size, scaled, fit_width, fit_height);
  glTexImage2D(GL_TEXTURE_2D, 0, Image::get_format_components(format), fit_width, fit_height, 0,
               Image::get_format_gl_format(format), gl_type, pixels);
  return true;
}

void Texture::report_size(int width, int height, const char* what) const
{
  // Only an image read from a file has a name to give, and the size the
  // user knows it by: a large file is decoded smaller, and then the size
  // that was judged follows.
  const auto* file = dynamic_cast<const Url_image*>(m_image);
  std::cerr << "Texture::update(): ";
  if (file) {
    const int file_width = file->get_file_width(), file_height = file->get_file_height();
    std::cerr << "\"" << file->get_url() << "\" is " << file_width << "x" << file_height;
    if (file_width != width || file_height != height)
      std::cerr << ", decoded at " << width << "x" << height;
  }
  else {
    std::cerr << "an image of " << width << "x" << height;
  }
  std::cerr << ": " << what << " is not drawn";
  // A texture scaled to fit has no filter its scene can set, and only a
  // picture it cannot scale comes here.
  if (m_scaled_to_fit) std::cerr << "; only a picture of byte components is scaled";
  else std::cerr << "; a mipmap filter (veskMinFilter) scales it";
  std::cerr << std::endl;
}

bool Texture::empty()
{
  load_image();
  return !m_image || m_image->get_width() == 0 || m_image->get_height() == 0 ||
         !m_image->get_pixels();
}

int Texture::get_num_components()
{
  return m_image ? Image::get_format_components(m_image->get_format()) : 0;
}

bool Texture::is_sphere_environment() const { return false; }

void Texture::print_info()
{
  load_image();
  std::cout << "Texture size: " << (m_image ? m_image->get_size() : 0) << std::endl;
}

bool Texture::is_equal(const Texture* other) const
{
  return m_wraps == other->m_wraps && m_wrapt == other->m_wrapt &&
         m_min_filter == other->m_min_filter && m_mag_filter == other->m_mag_filter;
}

void Texture::set_min_filter(const std::string& name)
{
  const int index = find_name(m_min_filter_names, name);
  if (index >= 0) m_min_filter = index;
}

void Texture::set_mag_filter(const std::string& name)
{
  const int index = find_name(m_mag_filter_names, name);
  if (index >= 0) m_mag_filter = index;
}

void Texture::wraps_changed(Field_info* info)
{
  m_wraps = m_repeat_s ? 1 : 0;
  m_dirty = true;
  set_rendering_required(info);
}

void Texture::wrapt_changed(Field_info* info)
{
  m_wrapt = m_repeat_t ? 1 : 0;
  m_dirty = true;
  set_rendering_required(info);
}

void Texture::min_filter_changed(Field_info* info)
{
  set_min_filter(m_min_filter_name);
  m_dirty = true;
  set_rendering_required(info);
}

void Texture::mag_filter_changed(Field_info* info)
{
  set_mag_filter(m_mag_filter_name);
  m_dirty = true;
  set_rendering_required(info);
}

} // namespace VESK
