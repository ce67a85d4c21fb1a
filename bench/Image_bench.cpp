// Loading a 4096 x 4096 RGB JPEG texture image beside libjpeg's own decode
// of the same file, and snapshots of a 720 x 576 window written as P6 and BMP
// files to a tmpfs directory (/dev/shm).
//
// Run under an X server (scripts/with-display.sh) with repetitions, e.g.
//   bench_image --benchmark_repetitions=7 --benchmark_format=json
// and compare the load and decode times repetition by repetition.

#include "core/Context.h"
#include "core/Draw_action.h"
#include "nodes/Image.h"
#include "nodes/Snapshot.h"
#include "nodes/Url_image.h"
#include "support/Jpeg_file.h"

#include <GL/glut.h>
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int s_side = 4096;

std::string& jpeg_path()
{
  static std::string path = "/dev/shm/vesk_bench_" + std::to_string(getpid()) + ".jpg";
  return path;
}

//! A 4096 x 4096 picture with smooth gradients and some detail, quality 90.
bool write_picture(const std::string& path)
{
  std::vector<std::uint8_t> pixels(std::size_t(s_side) * s_side * 3);
  unsigned seed = 12345;
  for (std::size_t y = 0, i = 0; y < s_side; ++y)
    for (std::size_t x = 0; x < s_side; ++x, i += 3) {
      seed = seed * 1103515245u + 12345u;
      pixels[i] = static_cast<std::uint8_t>(x / 16);
      pixels[i + 1] = static_cast<std::uint8_t>(y / 16);
      pixels[i + 2] = static_cast<std::uint8_t>(((x ^ y) & 0x3f) + (seed >> 27));
    }
  vesk_test::Jpeg_settings settings;
  settings.quality = 90;
  settings.full_resolution = false;
  return vesk_test::write_jpeg(path, s_side, s_side, pixels, vesk_test::Jpeg_space::rgb, settings);
}

// The texture's image loaded from the file, as a texture's first draw loads it.
void BM_TextureImageLoad(benchmark::State& state)
{
  for (auto _ : state) {
    VESK::Url_image image;
    image.set_url(jpeg_path());
    benchmark::DoNotOptimize(image.get_pixels());
    if (image.get_width() != s_side) state.SkipWithError("the image did not load");
  }
}

// libjpeg alone: decode the same file into one buffer, bottom row first.
void BM_LibjpegDecode(benchmark::State& state)
{
  for (auto _ : state) {
    std::FILE* file = std::fopen(jpeg_path().c_str(), "rb");
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    const std::size_t stride = info.output_width * info.output_components;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[stride * info.output_height]);
    while (info.output_scanline < info.output_height) {
      JSAMPROW rows[1] = {pixels.get() + (info.output_height - 1 - info.output_scanline) * stride};
      jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    benchmark::DoNotOptimize(pixels.get());
  }
}

BENCHMARK(BM_TextureImageLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// A snapshot of the 720 x 576 window (read and written) per iteration.
void BM_Snapshot(benchmark::State& state)
{
  VESK::Context context;
  context.make_current();
  context.set_viewport(0, 0, 720, 576);
  VESK::Draw_action action;
  action.set_context(&context);
  VESK::Snapshot snapshot;
  snapshot.set_dir_name("/dev/shm");
  snapshot.set_file_name("vesk_bench_shot_" + std::to_string(getpid()));
  snapshot.set_file_format(static_cast<int>(state.range(0)));
  glClearColor(0.2f, 0.4f, 0.6f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (auto _ : state) {
    snapshot.set_trigger(true);
    snapshot.draw(&action);
  }
  state.SetItemsProcessed(state.iterations());  // frames per second
  std::remove(("/dev/shm/vesk_bench_shot_" + std::to_string(getpid()) + "." +
               VESK::Snapshot::s_file_format_names[state.range(0)]).c_str());
}

BENCHMARK(BM_Snapshot)->ArgName("format")->Arg(VESK::Snapshot::PPM)->Arg(VESK::Snapshot::BMP)
  ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(720, 576);
  if (glutCreateWindow("image bench") <= 0) {
    std::cerr << "bench_image: no window" << std::endl;
    return 1;
  }
  if (!write_picture(jpeg_path())) {
    std::cerr << "bench_image: cannot write " << jpeg_path() << std::endl;
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(jpeg_path().c_str());
  return 0;
}
