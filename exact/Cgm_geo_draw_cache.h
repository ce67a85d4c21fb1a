#ifndef VESK_CGM_GEO_DRAW_CACHE_H
#define VESK_CGM_GEO_DRAW_CACHE_H

/*! \file
 * What the Gaussian-map node draws every frame, in floats: converting the
 * exact rationals is costly, so the node converts the map once after each
 * rebuild (the first draw after `clean`) and draws from here; the lines of
 * the dual go to OpenGL as vertex arrays, a face's worth per call.
 */

#include "core/Vector3f.h"

#include <vector>

namespace VESK {

struct Cgm_geo_draw_cache {
  /*! \brief The edges of one kind (real, or square sides and other non-real
   * edges) of one cube face, in the arrangement's order, two vertices each. */
  struct Lines {
    std::vector<Vector3f> points;    // on the cube
    std::vector<float> unfolded;     // (x, y) in the unfolded cross's face frame
    std::vector<int> operand_masks;  // per edge
    std::vector<unsigned> marked;    // the marked edges, ascending
    std::vector<Vector3f> colors;    // per vertex, from the operand masks

    unsigned size() const { return static_cast<unsigned>(operand_masks.size()); }
  };

  /// \name Primal: one polygon per real map vertex
  /// @{
  std::vector<Vector3f> corners;   // polygon after polygon
  std::vector<int> firsts;         // per polygon: its first corner
  std::vector<int> sizes;          // per polygon: its corners
  std::vector<Vector3f> normals;   // per polygon
  std::vector<char> marked;        // per polygon: the facet is marked
  /// @}

  //! Dual: the lines of each cube face, non-real ones [0] and real ones [1].
  Lines lines[6][2];
  //! The two line colours that the colour arrays were made from.
  Vector3f color1, color2;
  bool colors_made = false;
};

} // namespace VESK

#endif
