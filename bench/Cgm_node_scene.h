#ifndef VESK_BENCH_CGM_NODE_SCENE_H
#define VESK_BENCH_CGM_NODE_SCENE_H

// The scene of the Gaussian-map node benchmarks: two random convex polytopes
// with float vertices on the unit sphere, as Gaussian-map nodes A and B, and
// their sum MINK, loaded through the reader.

#include "bench/Random_polytopes.h"
#include "core/Loader.h"
#include "core/Scene_graph.h"
#include "exact/Cubical_gaussian_map_geo.h"
#include "exact/Exact_kernel.h"
#include "exact/Exgeo_init.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vesk_bench {

//! A convex polytope: float vertices (all extreme) and -1-terminated facets.
struct Float_polytope {
  std::vector<std::array<float, 3>> points;
  std::vector<int> indices;
};

inline Float_polytope random_float_polytope(unsigned n, unsigned seed)
{
  const Exact_polytope hull = hull_polytope(random_sphere_points(n, seed, Coordinates::FLOAT));
  Float_polytope polytope;
  for (const Exact_point_3& p : hull.points)
    polytope.points.push_back({float(CGAL::to_double(p.x())), float(CGAL::to_double(p.y())),
                               float(CGAL::to_double(p.z()))});
  polytope.indices = hull.indices;
  return polytope;
}

//! The node text of a polytope; floats written so that they read back exactly.
inline std::string node_text(const std::string& name, const Float_polytope& p)
{
  std::ostringstream text;
  text << "DEF " << name << " veskCubicalGaussianMap {\n coord Coordinate { point [";
  char buffer[64];
  for (const auto& q : p.points) {
    std::snprintf(buffer, sizeof buffer, "%.9g %.9g %.9g, ", q[0], q[1], q[2]);
    text << buffer;
  }
  text << "] }\n coordIndex [";
  for (int i : p.indices) text << i << ' ';
  text << "] }\n";
  return text.str();
}

//! The graph of A, B and MINK = A + B, for polytopes of n vertices.
struct Sum_scene {
  Float_polytope a, b;
  std::unique_ptr<VESK::Scene_graph> graph;
  VESK::Cubical_gaussian_map_geo* node_a = nullptr;
  VESK::Cubical_gaussian_map_geo* node_b = nullptr;
  VESK::Cubical_gaussian_map_geo* mink = nullptr;

  explicit Sum_scene(unsigned n)
    : a(random_float_polytope(n, 17 * n)), b(random_float_polytope(n, 17 * n + 1)),
      graph(new VESK::Scene_graph(false))
  {
    VESK::exgeo_init();
    const std::string path = "/tmp/vesk-cgm-node-bench-" + std::to_string(getpid()) + ".wrl";
    std::ofstream(path) << "#VRML V2.0 utf8\n"
                        << "Shape { geometry DEF MINK veskCubicalGaussianMap { geometries [\n"
                        << node_text("A", a) << ", " << node_text("B", b) << "] } }\n";
    if (VESK::Loader::load(path.c_str(), graph.get()) == 0) {
      node_a = dynamic_cast<VESK::Cubical_gaussian_map_geo*>(graph->get_container("A"));
      node_b = dynamic_cast<VESK::Cubical_gaussian_map_geo*>(graph->get_container("B"));
      mink = dynamic_cast<VESK::Cubical_gaussian_map_geo*>(graph->get_container("MINK"));
    }
    std::remove(path.c_str());
  }
};

}

#endif
