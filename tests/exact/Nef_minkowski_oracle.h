#ifndef VESK_TEST_NEF_MINKOWSKI_ORACLE_H
#define VESK_TEST_NEF_MINKOWSKI_ORACLE_H

// CGAL's Minkowski sum of two convex polytopes as Nef polyhedra (over CGAL's
// exact-constructions kernel): an independent oracle for the Gaussian-map
// sums and their peer in the benchmarks. Compiled once, in its own library,
// for the tests and the benchmarks: the Nef templates are slow to build.

#include "exact/Exact_kernel.h"

#include <memory>
#include <set>
#include <vector>

namespace vesk_test {

/// Two convex polytopes, each the convex hull of its points, held as Nef
/// polyhedra ready to be summed.
class Nef_minkowski_pair {
public:
  Nef_minkowski_pair(const std::vector<VESK::Exact_kernel::Point_3>& a,
                     const std::vector<VESK::Exact_kernel::Point_3>& b);
  ~Nef_minkowski_pair();
  /// Builds both Nef polyhedra again from the two hulls; returns the sum of
  /// their numbers of vertices.
  std::size_t build();
  /// CGAL's minkowski_sum_3 of the two; returns its number of vertices.
  std::size_t sum();
  /// The vertices of the last sum, exactly.
  std::set<VESK::Exact_kernel::Point_3> sum_vertices() const;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;  // owned
};

/// The vertices of CGAL's Minkowski sum of the convex hulls of \p a and \p b.
std::set<VESK::Exact_kernel::Point_3> nef_minkowski_vertices(
  const std::vector<VESK::Exact_kernel::Point_3>& a, const std::vector<VESK::Exact_kernel::Point_3>& b);

}

#endif
