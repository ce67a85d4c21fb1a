// Building a mipmapped texture from an RGB picture in memory: a Texture node
// whose min filter is "mipmapLinear" (as `veskMinFilter "mipmapLinear"` in a
// scene gives it), made dirty and drawn again each iteration, so that it
// makes a new texture object and uploads its picture (scaled to the size
// GLU would give it when a side is no power of two, then through
// gluBuild2DMipmaps); beside it a plain GL program's
// upload of the same bytes: a fresh texture object and gluBuild2DMipmaps on
// the picture as it is. 640 x 480 and 1000 x 100 have sides that are no
// powers of two, where the two paths differ; at 1024 x 1024 both hand GLU
// the picture untouched. Each iteration ends with glFinish; the image is a
// plain one, so no file is decoded. The counters level0_width and
// level0_height give the size of the first level each side built: the same
// on both sides.
//
// Run under an X server (scripts/with-display.sh), one side per process and
// the sides in turn, e.g.
//   taskset -c 3 bench_mipmap --benchmark_filter='Vesk' --benchmark_repetitions=5
//   taskset -c 3 bench_mipmap --benchmark_filter='Glu' --benchmark_repetitions=5
// and pair the per-upload times of the two sides run by run.

#include "core/Context.h"
#include "core/Element.h"
#include "core/Field.h"
#include "nodes/Image.h"
#include "nodes/Texture.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

//! A width x height RGB picture: smooth ramps across and down, and a fine
//! pattern with some noise in blue.
std::vector<unsigned char> make_picture(int width, int height)
{
  std::vector<unsigned char> pixels(std::size_t(width) * height * 3);
  unsigned seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      unsigned char* pixel = &pixels[(std::size_t(y) * width + x) * 3];
      pixel[0] = static_cast<unsigned char>(255 * x / width);
      pixel[1] = static_cast<unsigned char>(255 * y / height);
      pixel[2] = static_cast<unsigned char>(((x ^ y) & 0x3f) + (seed >> 27));
    }
  return pixels;
}

VESK::Context& context()
{
  // Made on first use, once the main program's window is current.
  static VESK::Context s_context;
  return s_context;
}

//! Reports the bound texture's first level as counters; an error in the
//! run so far, or a texture without mipmaps, fails the benchmark.
void finish_run(benchmark::State& state)
{
  GLint width = 0, height = 0, second_width = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &second_width);
  state.counters["level0_width"] = width;
  state.counters["level0_height"] = height;
  if (glGetError() != GL_NO_ERROR) state.SkipWithError("a GL error");
  else if (width == 0 || height == 0) state.SkipWithError("no texture was built");
  else if (second_width == 0) state.SkipWithError("no mipmaps were built");
}

// The texture node, its picture in a plain image, redrawn after a field
// change as a scene redraws it.
void BM_VeskMipmapUpload(benchmark::State& state)
{
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  std::vector<unsigned char> pixels = make_picture(width, height);
  VESK::Image image;
  image.set_width(width);
  image.set_height(height);
  image.set_format(VESK::Image::RGB8_8_8);
  image.set_pixels(pixels.data());
  VESK::Texture texture;
  VESK::Element elem;
  elem.add_attribute("veskMinFilter", "\"mipmapLinear\"");
  texture.set_attributes(&elem, nullptr);
  texture.set_image(&image);
  VESK::Context& c = context();
  // Any field change makes the texture upload again at its next draw.
  VESK::Field* repeat_s = texture.add_field("repeatS");
  for (auto _ : state) {
    repeat_s->cascade();
    texture.draw(&c);
    glFinish();
  }
  finish_run(state);
  // The context would free the texture object with itself; this one goes now.
  const GLuint name = texture.get_texture_name();
  glDeleteTextures(1, &name);
}

// A plain GL program: a new texture object and GLU's mipmaps of the bytes.
void BM_GluMipmapUpload(benchmark::State& state)
{
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  std::vector<unsigned char> pixels = make_picture(width, height);
  GLuint name = 0;
  for (auto _ : state) {
    if (name != 0) glDeleteTextures(1, &name);
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glFinish();
  }
  finish_run(state);
  glDeleteTextures(1, &name);
}

void picture_sizes(benchmark::internal::Benchmark* b)
{
  b->Args({640, 480})->Args({1000, 100})->Args({1024, 1024});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_VeskMipmapUpload)->Apply(picture_sizes);
BENCHMARK(BM_GluMipmapUpload)->Apply(picture_sizes);

} // namespace
