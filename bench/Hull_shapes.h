#ifndef VESK_BENCH_HULL_SHAPES_H
#define VESK_BENCH_HULL_SHAPES_H

// Float point sets on which nearly every point lies on the convex hull's
// boundary, for the hull benchmarks: points on a sphere (every one a
// vertex), points on a very flat paraboloid over a disc (every one a vertex
// of a hull of nearly flat facets, whose predicates the double filters
// often cannot decide), and points on the surfaces of a cube (every one on
// a facet, few of them vertices).

#include "nodes/Coord_array.h"

#include <cmath>
#include <cstring>
#include <random>

namespace vesk_bench {

//! \p n float points uniformly on the unit sphere.
inline void sphere_floats(VESK::Coord_array& array, unsigned n, unsigned seed)
{
  std::mt19937 random(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  array.resize(n);
  for (unsigned i = 0; i < n;) {
    const double x = normal(random), y = normal(random), z = normal(random);
    const double l = std::sqrt(x * x + y * y + z * z);
    if (l < 1e-6) continue;
    array[i++].set(float(x / l), float(y / l), float(z / l));
  }
}

//! \p n float points over the unit disc on the paraboloid z = (x^2 + y^2) / 10,000:
//! every one a vertex of the hull, whose facets are nearly flat.
inline void near_flat_floats(VESK::Coord_array& array, unsigned n, unsigned seed)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coordinate(-1, 1);
  array.resize(n);
  for (unsigned i = 0; i < n;) {
    const double x = coordinate(random), y = coordinate(random);
    if (x * x + y * y > 1) continue;
    array[i++].set(float(x), float(y), float(1e-4 * (x * x + y * y)));
  }
}

//! \p n float points uniformly on the six faces of the cube [-1, 1]^3.
inline void cube_surface_floats(VESK::Coord_array& array, unsigned n, unsigned seed)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> coordinate(-1, 1);
  array.resize(n);
  for (unsigned i = 0; i < n; ++i) {
    float p[3] = {coordinate(random), coordinate(random), coordinate(random)};
    p[i % 3] = (i / 3) % 2 ? 1.0f : -1.0f;
    array[i].set(p[0], p[1], p[2]);
  }
}

//! The shapes by name, their sizes as in the benchmarks.
inline bool hull_shape(const char* name, VESK::Coord_array& array)
{
  if (std::strcmp(name, "sphere") == 0) sphere_floats(array, 100000, 3);
  else if (std::strcmp(name, "near_flat") == 0) near_flat_floats(array, 20099, 4);
  else if (std::strcmp(name, "cube_surface") == 0) cube_surface_floats(array, 100000, 5);
  else return false;
  return true;
}

}

#endif
