#ifndef VESK_GAUSSIAN_MAP_ATTRIBUTE_READER_H
#define VESK_GAUSSIAN_MAP_ATTRIBUTE_READER_H

#include <string>

namespace VESK {

class Vector3f;

/*! @brief Reads the attributes that the two Gaussian-map nodes share: the
 *  dual drawing options and the marked features.
 *
 * | attribute | reading | target |
 * |---|---|---|
 * | drawDual | boolean | draw dual; draw primal becomes its negation |
 * | drawDualOpaque, drawDualHaloed | boolean | the flag of that name |
 * | dualLineWidth | one float | dual line width |
 * | dualLineColor | three floats | dual line colour (the first) |
 * | drawMarkedVertex, drawMarkedEdge, drawMarkedFacet | boolean | the flag of that name |
 * | markedVertexColor, markedEdgeColor, markedFaceColor | three floats | the marked colours (markedFaceColor: the facet's) |
 * | markedVertexIndex, markedEdgeIndex, markedFacetIndex | one integer | the marked indices |
 *
 * Booleans go through `compare_to_true`, numbers through `read_attribute`:
 * a value that cannot be read is reported on one line and the target kept.
 * @p Index is the type of the node's marked indices (int or unsigned).
 */
template <typename Index>
class Gaussian_map_attribute_reader {
public:
  //! Marked feature kinds, the order of the arrays below.
  enum Feature { VERTEX = 0, EDGE, FACET, NUM_FEATURES };

  //! The node's members the attributes set (borrowed: the node's).
  struct Targets {
    bool* draw_dual;
    bool* draw_primal;
    bool* draw_dual_opaque;
    bool* draw_dual_haloed;
    float* dual_line_width;
    Vector3f* dual_line_color;
    bool* draw_marked[NUM_FEATURES];
    Vector3f* marked_color[NUM_FEATURES];
    Index* marked_index[NUM_FEATURES];
  };

  /*! @p where names the reading function in reports ("Class::set_attributes").
   *  \pre every target is set */
  Gaussian_map_attribute_reader(const char* where, const Targets& targets);

  /*! Reads the attribute @p name with text @p value when it is one of the
   *  table's. \return whether it was (the caller then consumes it) */
  bool read(const std::string& name, const std::string& value) const;

private:
  const char* m_where;
  Targets m_targets;
};

extern template class Gaussian_map_attribute_reader<int>;
extern template class Gaussian_map_attribute_reader<unsigned>;

} // namespace VESK

#endif
