// Writes the reader benchmarks' scenes into a directory, for the
// whole-process comparison of bench/Read_scene.cpp with
// bench/Coin_read_scene.cpp: mesh.wrl (the 23 MB indexed face set) and
// shapes.wrl (the 200-shape scene repeated to about 5 MB).

#include "bench/Reader_scenes.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " DIRECTORY\n";
    return 1;
  }
  const std::string dir = argv[1];
  vesk_bench::write_mesh_scene(dir + "/mesh.wrl", true);
  vesk_bench::write_shapes_scene(dir + "/shapes.wrl", 5);
  return 0;
}
