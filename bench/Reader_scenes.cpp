/*
 * Writes the benchmark scenes as VRML text through stdio: a torus whose coordinates and triangle
 * indices come from the ring and segment counts, and a scene body of many small shapes repeated
 * until the file reaches a size. Both writers open and close through helpers that end the process
 * on any failure.
 */
#include "bench/Reader_scenes.h"

#include "tests/nodes/Many_shapes_scene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vesk_bench {

namespace {

// Together with s_segments, 500 x 600 = 300,000 points; two triangles per grid cell give 600,000
// triangles.
const int s_rings = 500;     // around the torus' axis
const int s_segments = 600;  // around its tube

std::FILE* open_for_writing(const std::string& path)
{
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!out) {
    std::perror(path.c_str());
    std::exit(1);
  }
  return out;
}

void close_written(std::FILE* out, const std::string& path)
{
  // Testing ferror first catches a failed earlier write even when fclose succeeds.
  if (std::ferror(out) || std::fclose(out) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

} // namespace

void write_mesh_scene(const std::string& path, bool mesh_nodes)
{
  std::FILE* out = open_for_writing(path);
  std::fputs("#VRML V2.0 utf8\n", out);
  if (mesh_nodes)
    std::fputs("Shape {\n geometry IndexedFaceSet {\n  coord Coordinate {\n   point [\n", out);
  else
    std::fputs("WorldInfo {\n  point [\n", out);
  const double pi = std::acos(-1.0);
  for (int i = 0; i < s_rings; ++i) {
    double u = 2 * pi * i / s_rings;
    for (int j = 0; j < s_segments; ++j) {
      double v = 2 * pi * j / s_segments;
      double r = 0.75 + 0.25 * std::cos(v);
      std::fprintf(out, "%.6f %.6f %.6f,\n", r * std::cos(u), r * std::sin(u), 0.25 * std::sin(v));
    }
  }
  std::fputs(mesh_nodes ? "   ]\n  }\n  coordIndex [\n" : "  ]\n  coordIndex [\n", out);
  for (int i = 0; i < s_rings; ++i) {
    // The modulo wraps the last ring to the first (i = 499 gives next_i = 0), closing the torus
    // without duplicate points.
    int next_i = (i + 1) % s_rings;
    for (int j = 0; j < s_segments; ++j) {
      int next_j = (j + 1) % s_segments;
      int a = i * s_segments + j, b = next_i * s_segments + j;
      int c = next_i * s_segments + next_j, d = i * s_segments + next_j;
      // Each grid cell a-b-c-d splits into triangles a-b-c and a-c-d, each ended by -1.
      std::fprintf(out, "%d %d %d -1, %d %d %d -1,\n", a, b, c, a, c, d);
    }
  }
  std::fputs(mesh_nodes ? "  ]\n }\n}\n" : "  ]\n}\n", out);
  close_written(out, path);
}

void write_shapes_scene(const std::string& path, double megabytes)
{
  std::FILE* out = open_for_writing(path);
  const std::string body = vesk_test::many_shapes_scene();
  std::fputs("#VRML V2.0 utf8\n", out);
  const double bytes = megabytes * 1e6;
  // Only whole copies are written, so the file can exceed the target by up to one body; zero
  // megabytes writes only the header.
  for (double written = 0; written < bytes; written += body.size())
    std::fwrite(body.data(), 1, body.size(), out);
  close_written(out, path);
}

} // namespace vesk_bench
