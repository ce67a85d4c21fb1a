// One hull of a shape of bench/Hull_shapes.h, by the exact hull node or by
// CGAL's convex_hull_3 into a Polyhedron_3 over
// Exact_predicates_exact_constructions_kernel or
// Exact_predicates_inexact_constructions_kernel, the points converted from
// the same floats. Time two sides as whole processes, each in turn, on the
// same shape; each prints the hull's counts.
//
// Usage: bench_hull_shape_peer sphere|near_flat|cube_surface node|epeck|epick

#include "Hull_shapes.h"

#include "exact/Exact_polyhedron_geo.h"
#include "nodes/Coord_array.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polyhedron_3.h>
#include <CGAL/convex_hull_3.h>

#include <cstring>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

void print_counts(std::size_t vertices, std::size_t halfedges, std::size_t facets)
{
  std::cout << "Primal, no. vertices: " << vertices << ",  no. edges: " << halfedges / 2
            << ",  no. facets: " << facets << std::endl;
}

template <class K> void peer(const VESK::Coord_array& array)
{
  std::vector<typename K::Point_3> points;
  points.reserve(array.size());
  for (unsigned i = 0; i < array.size(); ++i)
    points.emplace_back(double(array[i][0]), double(array[i][1]), double(array[i][2]));
  CGAL::Polyhedron_3<K> hull;
  CGAL::convex_hull_3(points.begin(), points.end(), hull);
  print_counts(hull.size_of_vertices(), hull.size_of_halfedges(), hull.size_of_facets());
}

void node(VESK::Coord_array& array)
{
  VESK::Exact_polyhedron_geo node;
  node.set_convex_hull(true);
  node.set_coord_array(&array);
  {
    std::ostringstream sink;
    std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
    node.clean();
    std::cout.rdbuf(saved);
  }
  print_counts(node.get_num_vertices(), node.get_num_halfedges(), node.get_num_facets());
}

} // namespace

int main(int argc, char* argv[])
{
  VESK::Coord_array array;
  if (argc != 3 || !vesk_bench::hull_shape(argv[1], array)) {
    std::cerr << "usage: " << argv[0] << " sphere|near_flat|cube_surface node|epeck|epick"
              << std::endl;
    return 1;
  }
  if (std::strcmp(argv[2], "node") == 0) node(array);
  else if (std::strcmp(argv[2], "epeck") == 0) peer<CGAL::Exact_predicates_exact_constructions_kernel>(array);
  else if (std::strcmp(argv[2], "epick") == 0) peer<CGAL::Exact_predicates_inexact_constructions_kernel>(array);
  else {
    std::cerr << argv[0] << ": no side " << argv[2] << std::endl;
    return 1;
  }
  return 0;
}
