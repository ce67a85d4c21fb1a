// The peer of zonix's batch run: what the best a user could do with CGAL for
// the hull zonix computes. It reads the same scene (the operands ROBOT and
// OBSTACLE), forms the same float sums of the reflected robot's and the
// obstacle's vertices in the same order, and runs CGAL's convex_hull_3 over
// Exact_predicates_inexact_constructions_kernel on them (exact for these
// points: every float sum is a double). Time it as a whole process beside
// zonix --batch true on the same scene, each in turn; it prints the hull's
// counts, which zonix prints too (-v 1).
//
// Usage: bench_zonix_hull_peer SCENE

#include "core/Loader.h"
#include "core/Scene_graph.h"
#include "core/Vector3f.h"
#include "exact/Cubical_gaussian_map_geo.h"
#include "exact/Exgeo_init.h"
#include "nodes/Coord_array.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polyhedron_3.h>
#include <CGAL/convex_hull_3.h>

#include <iostream>
#include <vector>

namespace {

typedef CGAL::Exact_predicates_inexact_constructions_kernel Epick;

//! The coordinates of the Gaussian-map node \p name of \p graph, or none.
const VESK::Coord_array* operand(VESK::Scene_graph& graph, const char* name)
{
  auto* node = dynamic_cast<VESK::Cubical_gaussian_map_geo*>(graph.get_container(name));
  return node ? node->get_coord_array() : nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " SCENE" << std::endl;
    return 1;
  }
  VESK::exgeo_init();
  VESK::Scene_graph graph(false);
  if (VESK::Loader::load(argv[1], &graph) != 0) return 1;
  const VESK::Coord_array* robot = operand(graph, "ROBOT");
  const VESK::Coord_array* obstacle = operand(graph, "OBSTACLE");
  if (!robot || !obstacle) {
    std::cerr << argv[0] << ": no ROBOT or OBSTACLE in " << argv[1] << std::endl;
    return 1;
  }
  std::vector<Epick::Point_3> sums;
  sums.reserve(std::size_t(robot->size()) * obstacle->size());
  for (unsigned i = 0; i < robot->size(); ++i) {
    VESK::Vector3f reflected;
    reflected.negate((*robot)[i]);
    for (unsigned j = 0; j < obstacle->size(); ++j) {
      VESK::Vector3f sum;
      sum.add(reflected, (*obstacle)[j]);
      sums.emplace_back(sum[0], sum[1], sum[2]);
    }
  }
  CGAL::Polyhedron_3<Epick> hull;
  CGAL::convex_hull_3(sums.begin(), sums.end(), hull);
  std::cout << "Primal, no. vertices: " << hull.size_of_vertices()
            << ",  no. edges: " << hull.size_of_halfedges() / 2
            << ",  no. facets: " << hull.size_of_facets() << std::endl;
  return 0;
}
