// Textures and backgrounds in scenes drawn into a real window and read back:
// JPEG textures (written here with libjpeg) on a box that fills the window,
// their filters and environments, and the backgrounds that start a frame.
#include "core/Context.h"
#include "core/Field.h"
#include "nodes/Appearance.h"
#include "nodes/Image.h"
#include "nodes/Image_texture_template.h"
#include "nodes/Texture.h"
#include "support/Case_name.h"
#include "support/Cerr_capture.h"
#include "support/Jpeg_file.h"
#include "tests/nodes/Scene_gl_test.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <dlfcn.h>

#include <cstdlib>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace VESK;
using vesk_test::color_near;

namespace {

// The size of the last picture handed to GLU to build mipmaps from.
int s_mipmap_width = -1;
int s_mipmap_height = -1;

} // namespace

// Records the size of the picture, then builds the mipmaps with GLU.
extern "C" GLint gluBuild2DMipmaps(GLenum target, GLint components, GLsizei width,
                                   GLsizei height, GLenum format, GLenum type, const void* data)
{
  // This program's definition may have left GLU unlinked: open it by name.
  using Build = GLint (*)(GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);
  static auto real_call = reinterpret_cast<Build>(
    dlsym(dlopen("libGLU.so.1", RTLD_NOW | RTLD_GLOBAL), "gluBuild2DMipmaps"));
  if (!real_call) std::abort();
  s_mipmap_width = width;
  s_mipmap_height = height;
  return real_call(target, components, width, height, format, type, data);
}

namespace {

using vesk_test::Case_name;

// Red, green over blue, white: the picture of most texture tests.
const std::vector<std::uint8_t> s_four_colors = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};

/*! A viewpoint from which the front face of a 2 x 2 x 2 box fills the
 *  window, and that box with the given appearance. */
std::string box_scene(const std::string& appearance)
{
  return "Viewpoint { position 0 0 3 }\n"
         "Shape { appearance " + appearance + " geometry Box { size 2 2 2 } }\n";
}

//! An appearance with a white material and an image texture.
std::string textured(const std::string& texture_attributes)
{
  return "Appearance { material Material { diffuseColor 1 1 1 }\n"
         "  texture ImageTexture { " + texture_attributes + " } }";
}

class TextureGl : public vesk_test::Scene_gl_test {
protected:
  //! Writes a width x height picture of columns x rows flat colours.
  void write_picture(const std::string& name, int width, int height, int columns, int rows,
                     const std::vector<std::uint8_t>& colors)
  {
    ASSERT_TRUE(vesk_test::write_jpeg(path(name), width, height,
                                      vesk_test::grid_picture(width, height, columns, rows,
                                                              colors)));
  }
};

struct Reflect_case {
  const char* name;
  const char* reflect;
  bool upright;
};

void PrintTo(const Reflect_case& c, std::ostream* os) { *os << c.name; }

class Texture_reflect : public TextureGl, public testing::WithParamInterface<Reflect_case> {};

TEST_P(Texture_reflect, ShowsTheFourColoursOfATinyJpeg)
{
  write_picture("four.jpg", 2, 2, 2, 2, s_four_colors);
  load(box_scene(textured(std::string("url \"four.jpg\" ") + GetParam().reflect)));
  frame();
  // Texel centres: the face reaches a sixth of the window beyond its edges.
  const bool up = GetParam().upright;
  EXPECT_TRUE(color_near(at(0.2, up ? 0.8 : 0.2), 255, 0, 0, 20));
  EXPECT_TRUE(color_near(at(0.8, up ? 0.8 : 0.2), 0, 255, 0, 20));
  EXPECT_TRUE(color_near(at(0.2, up ? 0.2 : 0.8), 0, 0, 255, 20));
  EXPECT_TRUE(color_near(at(0.8, up ? 0.2 : 0.8), 255, 255, 255, 20));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Texture_reflect,
  testing::Values(Reflect_case{"Reflected", "", true},
                  Reflect_case{"NotReflected", "reflect FALSE", false}),
  Case_name());

TEST_F(TextureGl, DecalShowsTheTextureAndModulateScalesItByTheLitColour)
{
  write_picture("red.jpg", 4, 4, 1, 1, {255, 0, 0});
  // The lit colour of the grey material without a texture is the oracle.
  load(box_scene("Appearance { material Material { diffuseColor 0.5 0.5 0.5 } }"));
  frame();
  const auto lit = at(0.5, 0.5);
  ASSERT_GT(lit[0], 60);
  ASSERT_LT(lit[0], 200);

  restart();
  load(box_scene("Appearance { material Material { diffuseColor 0.5 0.5 0.5 }\n"
                 "  texture ImageTexture { url \"red.jpg\" } }"));
  frame();
  EXPECT_TRUE(color_near(at(0.5, 0.5), lit[0], 0, 0, 6));

  // A black material without ambient light gives DECAL, even when MODULATE is asked.
  restart();
  load(box_scene("Appearance { veskTexEnv \"MODULATE\"\n"
                 "  material Material { diffuseColor 0 0 0 ambientIntensity 0 }\n"
                 "  texture ImageTexture { url \"red.jpg\" } }"));
  frame();
  EXPECT_TRUE(color_near(at(0.5, 0.5), 255, 0, 0, 6));
}

// DECAL shows a grey picture as it shows the same picture in RGB: its own
// colour, and the fragment's alpha (a half transparent box over the black
// window shows half its colour). MODULATE still scales it by the lit colour.
// Two boxes side by side, drawn left then right over two frames, so that
// each appearance follows the other: the environment follows the texture's
// components as well as the appearance's environment.
TEST_F(TextureGl, DecalShowsAGreyPictureAsItShowsAnRgbOne)
{
  ASSERT_TRUE(vesk_test::write_jpeg(path("grey.jpg"), 8, 8, std::vector<std::uint8_t>(64, 100),
                                    vesk_test::Jpeg_space::grey));
  ASSERT_TRUE(vesk_test::write_jpeg(path("rgb.jpg"), 8, 8,
                                    std::vector<std::uint8_t>(64 * 3, 100)));
  const std::string grey_material = "Material { diffuseColor 0.5 0.5 0.5 }";
  const auto box_at = [](double x, const std::string& appearance) {
    return "Transform { translation " + std::to_string(x) + " 0 0 children Shape {\n"
           "  appearance " + appearance + " geometry Box { size 1 1 1 } } }\n";
  };
  const auto two_boxes = [&box_at](const std::string& left, const std::string& right) {
    return "Viewpoint { position 0 0 3 }\n" + box_at(-0.55, left) + box_at(0.55, right);
  };
  // The lit colour of the grey material without a texture is the oracle of MODULATE.
  load(two_boxes("Appearance { material " + grey_material + " }",
                 "Appearance { material " + grey_material + " }"));
  frame();
  const int lit = at(0.25, 0.5)[0];
  ASSERT_GT(lit, 60);
  ASSERT_LT(lit, 200);
  ASSERT_TRUE(color_near(at(0.75, 0.5), lit, lit, lit, 2));

  struct Look {
    const char* name;
    std::string appearance;
    int value;  // what the middle of its box shows, in each channel
  };
  const auto decal = [](const char* file, const char* transparency) {
    return "Appearance { material Material { diffuseColor 0 0 0 ambientIntensity 0 "
           "transparency " + std::string(transparency) + " }\n"
           "  texture ImageTexture { url \"" + std::string(file) + "\" } }";
  };
  const Look grey_decal{"grey DECAL", decal("grey.jpg", "0"), 100};
  const Look rgb_decal{"RGB DECAL", decal("rgb.jpg", "0"), 100};
  const Look grey_half{"half transparent grey DECAL", decal("grey.jpg", "0.5"), 50};
  const Look rgb_half{"half transparent RGB DECAL", decal("rgb.jpg", "0.5"), 50};
  const Look grey_modulate{"grey MODULATE",
                           "Appearance { material " + grey_material +
                           "\n  texture ImageTexture { url \"grey.jpg\" } }",
                           (lit * 100 + 127) / 255};
  for (const auto& pair : {std::make_pair(rgb_decal, grey_decal),
                           std::make_pair(grey_decal, rgb_decal),
                           std::make_pair(grey_decal, grey_modulate),
                           std::make_pair(grey_modulate, grey_decal),
                           std::make_pair(grey_decal, grey_decal),
                           std::make_pair(rgb_half, grey_half),
                           std::make_pair(grey_half, rgb_half),
                           std::make_pair(grey_half, grey_decal)}) {
    SCOPED_TRACE(std::string(pair.first.name) + " left of " + pair.second.name);
    restart();
    load(two_boxes(pair.first.appearance, pair.second.appearance));
    for (int i = 0; i < 2; ++i) {
      frame();
      const int left = pair.first.value, right = pair.second.value;
      EXPECT_TRUE(color_near(at(0.25, 0.5), left, left, left, 6));
      EXPECT_TRUE(color_near(at(0.75, 0.5), right, right, right, 6));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
}

// A picture of luminance and alpha under DECAL shows its luminance and the
// fragment's alpha, as an RGB picture would, whatever its own alpha (DECAL
// of RGBA would show the fragment's colour where the alpha is 0). The alpha
// is read through blending over the blue window, which has no alpha bits.
TEST_F(TextureGl, DecalShowsALuminanceAlphaPictureInItsOwnColour)
{
  load("");
  Context* context = m_graph->get_context();
  ASSERT_NE(context, nullptr);
  unsigned char pixels[2 * 2 * 2] = {100, 0, 100, 0, 100, 0, 100, 0};
  Image image;
  image.set_width(2);
  image.set_height(2);
  image.set_format(Image::find_format("LuminanceAlpha8_8"));
  image.set_pixels(pixels);
  Texture texture;
  texture.set_image(&image);
  clear(0, 0, 1);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  context->draw_light_enable(false);
  context->draw_depth_enable(false);
  context->draw_tex_enable(true);
  context->draw_texture(&texture);
  context->draw_tex_env(Gfx::TENV_DECAL);
  context->draw_blend_funcs(Gfx::SBF_SRC_ALPHA, Gfx::DBF_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 0, 0, 0.5f);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0); glVertex2f(-1, -1);
  glTexCoord2f(1, 0); glVertex2f(1, -1);
  glTexCoord2f(1, 1); glVertex2f(1, 1);
  glTexCoord2f(0, 1); glVertex2f(-1, 1);
  glEnd();
  glFinish();
  // Half the grey of 100 over half the blue of 255.
  EXPECT_TRUE(color_near(at(0.5, 0.5), 50, 50, 178, 2));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// What a texture that is not drawn says of its picture, "red.jpg".
std::string not_drawn(const std::string& size, const std::string& why)
{
  return "Texture::update(): \"red.jpg\" is " + size + ": " + why +
         " is not drawn; a mipmap filter (veskMinFilter) scales it\n";
}

const std::string s_no_power_of_two =
  "a width that is no power of two (nor one plus 2 for a border)";

struct Upload_case {
  const char* name;
  int width, height;
  const char* filter;
  bool textured;
  std::string message;  // the whole of std::cerr over two frames
  bool background = false;  // the picture is a Background's backUrl, not the box's
};

void PrintTo(const Upload_case& c, std::ostream* os) { *os << c.name; }

class Texture_upload : public TextureGl, public testing::WithParamInterface<Upload_case> {};

// A width OpenGL refuses leaves the box blank, said once; a mipmap filter
// draws any width, and so does a background, which has no filter to set.
TEST_P(Texture_upload, DependsOnTheWidthUnlessMipmapped)
{
  const Upload_case& c = GetParam();
  write_picture("red.jpg", c.width, c.height, 1, 1, {255, 0, 0});
  vesk_test::Cerr_capture err;
  if (c.background) load("Background { backUrl \"red.jpg\" }");
  else load(box_scene(textured(std::string("url \"red.jpg\" ") + c.filter)));
  frame();
  frame();
  if (c.textured) EXPECT_TRUE(color_near(at(0.5, 0.5), 255, 0, 0, 6));
  else EXPECT_TRUE(color_near(at(0.5, 0.5), 255, 255, 255, 6));
  EXPECT_EQ(err.str(), c.message);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Texture_upload,
  testing::Values(
    Upload_case{"PowerOfTwo", 256, 256, "", true, ""},
    Upload_case{"PowerOfTwoWidthOtherHeight", 256, 300, "", true, ""},
    Upload_case{"PowerOfTwoPlusBorder", 258, 256, "veskMinFilter \"nearest\"", true, ""},
    Upload_case{"OtherWidthWithLinear", 300, 256, "", false,
                not_drawn("300x256", s_no_power_of_two)},
    Upload_case{"OtherWidthWithNearest", 300, 256, "veskMinFilter \"nearest\"", false,
                not_drawn("300x256", s_no_power_of_two)},
    Upload_case{"Photo640x480", 640, 480, "", false, not_drawn("640x480", s_no_power_of_two)},
    Upload_case{"Wide1000x100", 1000, 100, "", false,
                not_drawn("1000x100", s_no_power_of_two)},
    Upload_case{"Wide500x64", 500, 64, "", false, not_drawn("500x64", s_no_power_of_two)},
    Upload_case{"BorderedWidthOneRow", 3, 1, "", false,
                not_drawn("3x1", "a bordered width (a power of two plus 2) with a height under 2")},
    Upload_case{"OtherWidthMipmapped", 300, 256, "veskMinFilter \"mipmapLinear\"", true, ""},
    Upload_case{"PhotoMipmapped", 640, 480, "veskMinFilter \"linearMipmapLinear\"", true, ""},
    // Wider than the GL takes: decoded smaller, said at the file's size and the decoded one.
    Upload_case{"DecodedSmallerSaysTheFilesSize", 20000, 300, "", false,
                not_drawn("20000x300, decoded at 15000x225", s_no_power_of_two)},
    // Only the width shrank in decoding: the size judged still follows.
    Upload_case{"DecodedNarrowerSaysTheFilesSize", 20000, 1, "", false,
                not_drawn("20000x1, decoded at 15000x1", s_no_power_of_two)},
    // A background draws what a box's plain filter refuses, and says nothing.
    Upload_case{"BackgroundPhoto640x480", 640, 480, "", true, "", true},
    Upload_case{"BackgroundBorderedWidthOneRow", 3, 1, "", true, "", true},
    Upload_case{"BackgroundDecodedNarrower", 20000, 1, "", true, "", true}),
  Case_name());

// Said once for its picture, however often the texture is uploaded again;
// a new picture may be said again.
TEST_F(TextureGl, SaysOnceAPictureThatIsNotDrawn)
{
  write_picture("red.jpg", 640, 480, 1, 1, {255, 0, 0});
  write_picture("wide.jpg", 300, 2, 1, 1, {0, 255, 0});
  load(box_scene("Appearance { material Material { diffuseColor 1 1 1 }\n"
                 "  texture DEF TEX ImageTexture { url \"red.jpg\" } }"));
  auto* texture = dynamic_cast<Image_texture_template<Texture>*>(m_graph->get_container("TEX"));
  ASSERT_NE(texture, nullptr);
  vesk_test::Cerr_capture err;
  frame();
  // A value routed into repeatS at each frame uploads the texture again.
  Texture source;
  source.add_field("repeatS")->connect(texture->add_field("repeatS"));
  for (int tick = 0; tick < 3; ++tick) {
    source.get_field("repeatS")->cascade();
    frame();
  }
  EXPECT_NE(texture->get_texture_name(), 0u);
  EXPECT_EQ(err.str(), not_drawn("640x480", s_no_power_of_two));

  texture->set_url("wide.jpg", &m_image_dirs);
  source.get_field("repeatS")->cascade();
  frame();
  frame();
  EXPECT_EQ(err.str(), not_drawn("640x480", s_no_power_of_two) +
                       "Texture::update(): \"wide.jpg\" is 300x2: " + s_no_power_of_two +
                       " is not drawn; a mipmap filter (veskMinFilter) scales it\n");
  EXPECT_TRUE(color_near(at(0.5, 0.5), 255, 255, 255, 6));

  // A picture of no file has no name to give.
  unsigned char pixels[7 * 2 * 3] = {};
  Image image;
  image.set_width(5);
  image.set_height(2);
  image.set_pixels(pixels);
  Texture plain;
  plain.set_image(&image);
  vesk_test::Cerr_capture plain_err;
  plain.draw(m_graph->get_context());
  plain.draw(m_graph->get_context());
  EXPECT_EQ(plain_err.str(), "Texture::update(): an image of 5x2: " + s_no_power_of_two +
                             " is not drawn; a mipmap filter (veskMinFilter) scales it\n");

  // A second picture given to the same texture is said again, once.
  Image other;
  other.set_width(7);
  other.set_height(2);
  other.set_pixels(pixels);
  plain.set_image(&other);
  plain.draw(m_graph->get_context());
  plain.draw(m_graph->get_context());
  EXPECT_EQ(plain_err.str(), "Texture::update(): an image of 5x2: " + s_no_power_of_two +
                             " is not drawn; a mipmap filter (veskMinFilter) scales it\n" +
                             "Texture::update(): an image of 7x2: " + s_no_power_of_two +
                             " is not drawn; a mipmap filter (veskMinFilter) scales it\n");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

struct Mipmap_case {
  const char* name;
  int width, height;
  int columns, rows;  // a grid of flat colours, from s_mipmap_colors
  bool white_grey = false;  // instead, all white, grey (a byte a pixel)
};

void PrintTo(const Mipmap_case& c, std::ostream* os) { *os << c.name; }

// Orange, teal, violet, grey: none saturated, so a colour drawn too dark shows.
const std::vector<std::uint8_t> s_mipmap_colors = {220, 140, 40, 40, 180, 160,
                                                   150, 60, 200, 128, 128, 128};

class Texture_mipmap : public TextureGl, public testing::WithParamInterface<Mipmap_case> {};

//! The size of level 0 of the texture object \p name.
std::pair<int, int> level_zero_size(GLuint name)
{
  glBindTexture(GL_TEXTURE_2D, name);
  GLint width = 0, height = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  return {width, height};
}

// Every size, thin or not and a power of two or not, shows its colours in
// their places through every mipmap filter, at the size GLU itself gives a
// picture of that size.
TEST_P(Texture_mipmap, ShowsEverySizeInItsColours)
{
  const Mipmap_case& c = GetParam();
  const std::vector<std::uint8_t> white = {255, 255, 255};
  const std::vector<std::uint8_t>& colors = c.white_grey ? white : s_mipmap_colors;
  const int pixel_bytes = c.white_grey ? 1 : 3;
  if (c.white_grey)
    ASSERT_TRUE(vesk_test::write_jpeg(path("picture.jpg"), c.width, c.height,
                                      std::vector<std::uint8_t>(std::size_t(c.width) * c.height,
                                                                255),
                                      vesk_test::Jpeg_space::grey));
  else
    write_picture("picture.jpg", c.width, c.height, c.columns, c.rows, colors);
  for (const char* filter : {"mipmapNearest", "mipmapLinear", "linearMipmapLinear"}) {
    SCOPED_TRACE(filter);
    restart();
    load(box_scene("Appearance { material Material { diffuseColor 1 1 1 }\n"
                   "  texture DEF TEX ImageTexture { url \"picture.jpg\" veskMinFilter \"" +
                   std::string(filter) + "\" } }"));
    frame();
    auto* texture = dynamic_cast<Image_texture_template<Texture>*>(m_graph->get_container("TEX"));
    ASSERT_NE(texture, nullptr);
    // GLU given the picture as it is: the size it chooses.
    const std::vector<std::uint8_t> flat(static_cast<std::size_t>(c.width) * c.height *
                                         pixel_bytes, 90);
    GLuint oracle = 0;
    glGenTextures(1, &oracle);
    glBindTexture(GL_TEXTURE_2D, oracle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, pixel_bytes, c.width, c.height,
                      c.white_grey ? GL_LUMINANCE : GL_RGB, GL_UNSIGNED_BYTE, flat.data());
    EXPECT_EQ(level_zero_size(texture->get_texture_name()), level_zero_size(oracle));
    glDeleteTextures(1, &oracle);
    frame();
    // The middle of each cell of the grid; the face spans texture
    // coordinates 0.086 to 0.914 across the window.
    for (int row = 0; row < c.rows; ++row)
      for (int column = 0; column < c.columns; ++column) {
        const double s = (column + 0.5) / c.columns, t = 1 - (row + 0.5) / c.rows;
        const auto window = [](double texture) { return (texture - 0.086) / 0.828; };
        const std::uint8_t* want = &colors[(row * c.columns + column) * 3];
        EXPECT_TRUE(color_near(at(window(s), window(t)), want[0], want[1], want[2], 8))
          << "cell " << column << ", " << row;
      }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Texture_mipmap,
  testing::Values(
    Mipmap_case{"Wide500x1", 500, 1, 1, 1},
    Mipmap_case{"Wide500x1Halves", 500, 1, 2, 1},
    Mipmap_case{"Wide500x2", 500, 2, 1, 1},
    Mipmap_case{"Wide500x2Halves", 500, 2, 2, 1},
    Mipmap_case{"Wide512x1", 512, 1, 2, 1},
    Mipmap_case{"Wide512x2", 512, 2, 2, 1},
    Mipmap_case{"Tall1x500", 1, 500, 1, 2},
    Mipmap_case{"Tall2x500", 2, 500, 1, 2},
    Mipmap_case{"Tiny3x1", 3, 1, 1, 1},
    Mipmap_case{"Wide1000x100", 1000, 100, 2, 1},
    Mipmap_case{"Wide500x64", 500, 64, 2, 2},
    Mipmap_case{"Photo640x480", 640, 480, 2, 2},
    Mipmap_case{"Photo300x200", 300, 200, 2, 2},
    Mipmap_case{"Square256", 256, 256, 2, 2},
    // Taken at 4096 x 4096: sums of 255 near 32 bits.
    Mipmap_case{"WhitePhoto4105x4100", 4105, 4100, 1, 1, true}),
  Case_name());

struct Oversize_case {
  const char* name;
  bool wide;  // else tall
};

void PrintTo(const Oversize_case& c, std::ostream* os) { *os << c.name; }

class Texture_oversize : public TextureGl, public testing::WithParamInterface<Oversize_case> {};

// A picture half as large again as the GL's largest texture is decoded
// within it (never whole) before any mipmap is built, and still shows its
// colours.
TEST_P(Texture_oversize, IsShrunkBeforeMipmapping)
{
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  ASSERT_GT(max_size, 0);
  const int length = max_size + max_size / 2;
  ASSERT_LE(length, 65500) << "beyond what a JPEG file can hold";
  const bool wide = GetParam().wide;
  // Red then green along the long side: left to right, or top to bottom.
  write_picture("big.jpg", wide ? length : 64, wide ? 64 : length, wide ? 2 : 1, wide ? 1 : 2,
                {255, 0, 0, 0, 255, 0});
  s_mipmap_width = s_mipmap_height = -1;
  load(box_scene("Appearance { material Material { diffuseColor 1 1 1 }\n"
                 "  texture DEF TEX ImageTexture { url \"big.jpg\" veskMinFilter \"mipmapLinear\" } }"));
  frame();
  auto* texture = dynamic_cast<Image_texture_template<Texture>*>(m_graph->get_container("TEX"));
  ASSERT_NE(texture, nullptr);
  const int long_side = wide ? texture->get_url_image().get_width() :
                               texture->get_url_image().get_height();
  EXPECT_LE(long_side, max_size);
  EXPECT_GE(long_side, max_size / 2);
  EXPECT_GT(s_mipmap_width, 0);
  EXPECT_LE(s_mipmap_width, max_size);
  EXPECT_LE(s_mipmap_height, max_size);
  EXPECT_GE(std::max(s_mipmap_width, s_mipmap_height), max_size / 2);
  EXPECT_TRUE(color_near(at(wide ? 0.2 : 0.5, wide ? 0.5 : 0.8), 255, 0, 0, 12));
  EXPECT_TRUE(color_near(at(wide ? 0.8 : 0.5, wide ? 0.5 : 0.2), 0, 255, 0, 12));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Rows, Texture_oversize,
                         testing::Values(Oversize_case{"Wide", true},
                                         Oversize_case{"Tall", false}),
                         Case_name());

TEST_F(TextureGl, GreyJpegShows)
{
  ASSERT_TRUE(vesk_test::write_jpeg(path("grey.jpg"), 8, 8, std::vector<std::uint8_t>(64, 100),
                                    vesk_test::Jpeg_space::grey));
  load(box_scene(textured("url \"grey.jpg\"")));
  frame();
  EXPECT_TRUE(color_near(at(0.5, 0.5), 100, 100, 100, 6));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureGl, UnreadableFilesAreReportedAndTheShapeDrawsUntextured)
{
  vesk_test::write_file(path("corrupt.jpg"), "not a JPEG file at all");
  for (const char* name : {"missing.jpg", "corrupt.jpg"}) {
    SCOPED_TRACE(name);
    restart();
    vesk_test::Cerr_capture err;
    load(box_scene(textured(std::string("url \"") + name + "\"")));
    frame();
    EXPECT_TRUE(color_near(at(0.5, 0.5), 255, 255, 255, 6));
    frame();
    EXPECT_TRUE(color_near(at(0.5, 0.5), 255, 255, 255, 6));
    if (std::string(name) == "corrupt.jpg") {
      EXPECT_EQ(err.str(), "Not a JPEG file: starts with 0x6e 0x6f\n");
    }
    else {
      const std::string line = "Cannot find file " + path(name) + "!\n";
      EXPECT_NE(err.str().find(line), std::string::npos);
      EXPECT_EQ(err.str().find_first_not_of(line), std::string::npos);
    }
  }
}

TEST_F(TextureGl, UploadsOnceAndReplacesItsTextureObjectWhenAFieldChanges)
{
  write_picture("four.jpg", 2, 2, 2, 2, s_four_colors);
  load(box_scene("Appearance { material Material { diffuseColor 1 1 1 }\n"
                 "  texture DEF TEX ImageTexture { url \"four.jpg\" } }"));
  auto* texture = dynamic_cast<Texture*>(m_graph->get_container("TEX"));
  ASSERT_NE(texture, nullptr);
  frame();
  const unsigned first = texture->get_texture_name();
  ASSERT_TRUE(glIsTexture(first));
  frame();
  EXPECT_EQ(texture->get_texture_name(), first);

  // A value routed into repeatT: a new object next frame, the old one deleted.
  Texture source;
  source.add_field("repeatT")->connect(texture->add_field("repeatT"));
  for (int tick = 0; tick < 3; ++tick) {
    source.get_field("repeatT")->cascade();
    frame();
  }
  EXPECT_NE(texture->get_texture_name(), first);
  EXPECT_FALSE(glIsTexture(first));
  EXPECT_TRUE(glIsTexture(texture->get_texture_name()));
  EXPECT_TRUE(color_near(at(0.2, 0.8), 255, 0, 0, 20));
}

TEST_F(TextureGl, SphereEnvironmentGeneratesItsCoordinates)
{
  // Yellow in the middle of a black 3 x 3 grid. Mapped as a sphere map, a
  // face turned to the eye shows the middle everywhere; mapped plainly, its
  // corners are black.
  std::vector<std::uint8_t> colors(27, 0);
  colors[12] = colors[13] = 255;
  write_picture("middle.jpg", 64, 64, 3, 3, colors);
  const std::string material = "material Material { diffuseColor 0 0 0 ambientIntensity 0 } ";
  load(box_scene("Appearance { " + material +
                 "texture ImageTexture { url \"middle.jpg\" } }"));
  frame();
  EXPECT_TRUE(color_near(at(0.05, 0.05), 0, 0, 0, 12));
  EXPECT_TRUE(color_near(at(0.5, 0.5), 255, 255, 0, 12));

  restart();
  load(box_scene("Appearance { " + material +
                 "texture veskImageSphereEnvironment { url \"middle.jpg\" } }"));
  frame();
  EXPECT_TRUE(color_near(at(0.05, 0.05), 255, 255, 0, 12));
  EXPECT_TRUE(color_near(at(0.5, 0.5), 255, 255, 0, 12));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureGl, ImageDrawsItsPixelsAtTheRasterPosition)
{
  unsigned char rgb[2][3] = {{255, 0, 0}, {0, 255, 0}};
  Image image;
  image.set_width(2);
  image.set_height(1);
  image.set_pixels(&rgb[0][0]);
  clear(0, 0, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glRasterPos2f(-1, -1);
  image.draw();
  glFinish();
  EXPECT_TRUE(color_near(read_pixel(0, 0), 255, 0, 0));
  EXPECT_TRUE(color_near(read_pixel(1, 0), 0, 255, 0));
  EXPECT_TRUE(color_near(read_pixel(2, 0), 0, 0, 0));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

struct Background_case {
  const char* name;
  const char* scene;
  int r, g, b;
};

void PrintTo(const Background_case& c, std::ostream* os) { *os << c.name; }

class Background_clear : public TextureGl,
                         public testing::WithParamInterface<Background_case> {};

TEST_P(Background_clear, StartsTheFrame)
{
  load(GetParam().scene);
  clear(1, 0, 1);  // what an earlier frame left
  frame();
  EXPECT_TRUE(color_near(at(0.1, 0.9), GetParam().r, GetParam().g, GetParam().b, 2));
  EXPECT_TRUE(color_near(at(0.5, 0.5), GetParam().r, GetParam().g, GetParam().b, 2));
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Background_clear,
  testing::Values(
    Background_case{"None", "", 0, 0, 0},
    Background_case{"SkyColor", "Background { skyColor 0.2 0.3 0.4 groundColor 1 1 1 }", 51,
                    77, 102},
    Background_case{"SkyColorList", "Background { skyColor [0.2 0.3 0.4, 1 1 1] }", 51, 77, 102},
    Background_case{"ColorBackground", "veskColorBackground { color 0 1 0 1 }", 0, 255, 0},
    Background_case{"DefaultColorBackground", "veskColorBackground { }", 255, 255, 255},
    Background_case{"FirstOfTwo",
                    "veskColorBackground { color 0 1 0 1 }\n"
                    "veskColorBackground { color 1 0 0 1 }", 0, 255, 0},
    Background_case{"ImageBackgroundWithoutAppearance", "veskImageBackground { }", 0, 0, 0}),
  Case_name());

TEST_F(TextureGl, BackImagesFillTheWindowBehindTheScene)
{
  write_picture("rg.jpg", 16, 16, 2, 1, {255, 0, 0, 0, 255, 0});
  const std::string blue_box =
    "Viewpoint { position 0 0 10 }\n"
    "Shape { appearance Appearance { material Material {\n"
    "  diffuseColor 0 0 0 emissiveColor 0 0 1 } } geometry Box { } }\n";
  for (const std::string background :
       {"Background { skyColor 1 1 1 backUrl [\"rg.jpg\" \"other.jpg\"] }",
        "veskImageBackground { appearance Appearance {\n"
        "  texture ImageTexture { url \"rg.jpg\" } } }"}) {
    SCOPED_TRACE(background);
    restart();
    load(background + "\n" + blue_box);
    for (int i = 0; i < 2; ++i) {
      frame();
      EXPECT_TRUE(color_near(at(0.05, 0.5), 255, 0, 0, 8));
      EXPECT_TRUE(color_near(at(0.95, 0.5), 0, 255, 0, 8));
      EXPECT_TRUE(color_near(at(0.5, 0.5), 0, 0, 255, 8));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
}

struct Back_picture_case {
  const char* name;
  int width, height;
  const char* other_urls;  // the other faces' URLs, which change nothing
};

void PrintTo(const Back_picture_case& c, std::ostream* os) { *os << c.name; }

class Background_picture : public TextureGl,
                           public testing::WithParamInterface<Back_picture_case> {};

// A picture of any size is stretched over the whole window: each quadrant
// of the picture fills that quadrant of the window, to its corner.
TEST_P(Background_picture, IsStretchedOverTheWindow)
{
  const Back_picture_case& c = GetParam();
  write_picture("photo.jpg", c.width, c.height, 2, 2, s_mipmap_colors);
  vesk_test::Cerr_capture err;
  load(std::string("Background { backUrl \"photo.jpg\" ") + c.other_urls + " }");
  for (int i = 0; i < 2; ++i) {
    frame();
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
      const double x = quadrant % 2 ? 0.5 : 0, y = quadrant < 2 ? 0.5 : 0;
      const std::uint8_t* want = &s_mipmap_colors[quadrant * 3];
      for (const auto& place : {std::make_pair(0.25, 0.25), std::make_pair(0.03, 0.03),
                                std::make_pair(0.47, 0.47)})
        EXPECT_TRUE(color_near(at(x + place.first, y + place.second), want[0], want[1], want[2],
                               8))
          << "quadrant " << quadrant << " at " << place.first << ", " << place.second;
    }
  }
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Background_picture,
  testing::Values(Back_picture_case{"Photo640x480", 640, 480, ""},
                  Back_picture_case{"Odd300x200", 300, 200, ""},
                  Back_picture_case{"Photo640x480AllSixFaces", 640, 480,
                                    "frontUrl \"photo.jpg\" leftUrl \"photo.jpg\" "
                                    "rightUrl \"photo.jpg\" topUrl \"photo.jpg\" "
                                    "bottomUrl \"photo.jpg\""}),
  Case_name());

// A picture a texture scaled to fit cannot scale (16-bit components) is
// said once, without advising a filter that its scene cannot set.
TEST_F(TextureGl, ScaledToFitAdvisesNoFilter)
{
  load("");
  unsigned short pixels[5 * 2] = {};
  Image image;
  image.set_width(5);
  image.set_height(2);
  image.set_format(Image::find_format("Luminance16"));
  image.set_pixels(reinterpret_cast<unsigned char*>(pixels));
  const std::string line =
    "Texture::update(): an image of 5x2: " + s_no_power_of_two + " is not drawn";
  for (const bool scaled : {false, true}) {
    SCOPED_TRACE(scaled);
    Texture texture;
    texture.set_image(&image);
    texture.set_scaled_to_fit(scaled);
    vesk_test::Cerr_capture err;
    texture.draw(m_graph->get_context());
    texture.set_scaled_to_fit(scaled);  // uploads again
    texture.draw(m_graph->get_context());
    EXPECT_EQ(err.str(), line + (scaled ? "; only a picture of byte components is scaled\n"
                                        : "; a mipmap filter (veskMinFilter) scales it\n"));
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
