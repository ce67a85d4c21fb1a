#ifndef VESK_CGM_GEO_DRAW_CACHE_H
#define VESK_CGM_GEO_DRAW_CACHE_H

/*! \file
 * What the Gaussian-map node draws every frame, in floats: converting the
 * exact rationals is costly, so the node converts the map once after each
 * rebuild (the first draw after `clean`) and draws from here. Where OpenGL
 * has buffer objects the primal polygons and the dual lines are uploaded
 * into buffers once as well; the cache owns them, so a rebuild (which drops
 * the cache) frees them.
 */

#include "core/Gl_buffer.h"
#include "core/Vector3f.h"

#include <vector>

namespace VESK {

struct Cgm_geo_draw_cache {
  /*! \brief The edges of one kind (real, or square sides and other non-real
   * edges) of one cube face, in the arrangement's order, two vertices each,
   * stored from vertex `first` on in the line arrays below. */
  struct Lines {
    unsigned first = 0;               // first vertex in the line arrays
    std::vector<int> operand_masks;   // per edge
    std::vector<unsigned> marked;     // the marked edges, ascending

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

  /// \name Primal in buffers: each polygon as the fan of triangles that
  /// OpenGL makes of a polygon, with its normal at every corner
  /// @{
  std::vector<unsigned> triangle_firsts;  // per polygon, and one past the last
  Gl_buffer primal_vertices;              // the corners, then their normals
  Gl_buffer primal_indices{Gl_buffer::INDICES};
  /// @}

  /// \name Dual: the lines of every face, face after face
  /// @{
  Lines lines[6][2];                  // non-real ones [0] and real ones [1]
  std::vector<Vector3f> line_points;  // on the cube
  std::vector<float> unfolded;        // (x, y) in the unfolded cross's face frame
  std::vector<Vector3f> line_colors;  // per vertex, from the operand masks
  Gl_buffer line_vertices;            // line_points
  Gl_buffer unfolded_vertices;        // unfolded
  Gl_buffer line_color_buffer;        // line_colors
  /// @}

  //! The two line colours that the colour arrays were made from.
  Vector3f color1, color2;
  bool colors_made = false;
};

} // namespace VESK

#endif
