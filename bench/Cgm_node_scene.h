#ifndef VESK_BENCH_CGM_NODE_SCENE_H
#define VESK_BENCH_CGM_NODE_SCENE_H

// The scene of the Gaussian-map node benchmarks: two random convex polytopes
// with float vertices on the unit sphere, as Gaussian-map nodes A and B, and
// their sum MINK, loaded through the reader.

#include "core/Loader.h"
#include "core/Scene_graph.h"
#include "exact/Cubical_gaussian_map_geo.h"
#include "exact/Exact_kernel.h"
#include "exact/Exgeo_init.h"

#include <CGAL/Polyhedron_3.h>
#include <CGAL/convex_hull_3.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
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
  typedef VESK::Exact_kernel::Point_3 Point_3;
  std::mt19937 random(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<Point_3> points;
  while (points.size() < n) {
    const double x = normal(random), y = normal(random), z = normal(random);
    const double l = std::sqrt(x * x + y * y + z * z);
    if (l < 1e-6) continue;
    points.emplace_back(double(float(x / l)), double(float(y / l)), double(float(z / l)));
  }
  CGAL::Polyhedron_3<VESK::Exact_kernel> hull;
  CGAL::convex_hull_3(points.begin(), points.end(), hull);
  Float_polytope polytope;
  std::map<Point_3, int> index;
  for (auto v = hull.vertices_begin(); v != hull.vertices_end(); ++v) {
    index[v->point()] = static_cast<int>(polytope.points.size());
    polytope.points.push_back({float(CGAL::to_double(v->point().x())),
                               float(CGAL::to_double(v->point().y())),
                               float(CGAL::to_double(v->point().z()))});
  }
  for (auto f = hull.facets_begin(); f != hull.facets_end(); ++f) {
    auto h = f->facet_begin();
    do polytope.indices.push_back(index[h->vertex()->point()]);
    while (++h != f->facet_begin());
    polytope.indices.push_back(-1);
  }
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
