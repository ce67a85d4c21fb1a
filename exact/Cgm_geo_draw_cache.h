#ifndef VESK_CGM_GEO_DRAW_CACHE_H
#define VESK_CGM_GEO_DRAW_CACHE_H

/*! \file
 * What the Gaussian-map node draws every frame, in floats: converting the
 * exact rationals is costly, so the node converts them once after each
 * rebuild (the first draw after `clean`) and draws from here.
 */

#include "core/Vector3f.h"

#include <vector>

namespace VESK {

struct Cgm_geo_draw_cache {
  //! A piece of an arc or a square side on one cube face, in its (u, v) frame.
  struct Edge {
    float u0, v0, u1, v1;  // source, target
    int operand_mask;
    bool real;
    bool marked;
  };

  /// \name Primal: one polygon per real map vertex
  /// @{
  std::vector<Vector3f> corners;   // polygon after polygon
  std::vector<unsigned> sizes;     // corners per polygon
  std::vector<Vector3f> normals;   // per polygon
  std::vector<char> marked;        // per polygon: the facet is marked
  /// @}

  //! Dual: the edges of each cube face (one halfedge per edge).
  std::vector<Edge> edges[6];
};

} // namespace VESK

#endif
