// Reads one scene file with the library's reader and destroys the graph: one
// side of the reader's whole-process comparison with Coin3D
// (bench/Coin_read_scene.cpp reads the same file). Exit status 0 when the
// file was read, 1 otherwise.

#include "core/Loader.h"
#include "core/Scene_graph.h"

#include <iostream>

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " FILE\n";
    return 1;
  }
  VESK::Scene_graph graph(false);
  return VESK::Loader::load(argv[1], &graph) == 0 ? 0 : 1;
}
