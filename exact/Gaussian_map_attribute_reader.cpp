/*
 * Maps attribute text onto a node's drawing members through the borrowed pointers in Targets. The
 * constructor stores those pointers. Each call to read compares the name first with the five dual
 * options, then with the three per-feature tables, and writes the parsed value through the
 * matching pointer. An unknown name returns false and changes nothing, so the caller can pass it
 * on to other readers.
 */
#include "exact/Gaussian_map_attribute_reader.h"

#include "core/Attribute_text.h"
#include "core/Vector3f.h"

#include <cassert>

namespace VESK {

namespace {

// The tables are indexed by Feature, so entry i of each names the attribute for draw_marked[i],
// marked_color[i] or marked_index[i].
const char* const s_draw_marked_names[] = {"drawMarkedVertex", "drawMarkedEdge", "drawMarkedFacet"};
const char* const s_marked_color_names[] = {"markedVertexColor", "markedEdgeColor", "markedFaceColor"};
const char* const s_marked_index_names[] = {"markedVertexIndex", "markedEdgeIndex", "markedFacetIndex"};

} // namespace

template <typename Index>
Gaussian_map_attribute_reader<Index>::Gaussian_map_attribute_reader(const char* where,
                                                                    const Targets& targets) :
  m_where(where),
  m_targets(targets)
{
  assert(targets.draw_dual && targets.draw_primal && targets.draw_dual_opaque &&
         targets.draw_dual_haloed && targets.dual_line_width && targets.dual_line_color);
}

template <typename Index>
bool Gaussian_map_attribute_reader<Index>::read(const std::string& name, const std::string& value) const
{
  const Targets& t = m_targets;
  // drawDual also sets draw_primal to its negation, so after this attribute exactly one of the two
  // is true.
  if (name == "drawDual") {
    *t.draw_dual = compare_to_true(value);
    *t.draw_primal = !*t.draw_dual;
    return true;
  }
  if (name == "drawDualOpaque") {
    *t.draw_dual_opaque = compare_to_true(value);
    return true;
  }
  if (name == "drawDualHaloed") {
    *t.draw_dual_haloed = compare_to_true(value);
    return true;
  }
  if (name == "dualLineWidth") {
    read_attribute(m_where, name, value, *t.dual_line_width);
    return true;
  }
  if (name == "dualLineColor") {
    // The three floats are read directly into the colour's storage through data().
    read_attribute(m_where, name, value, t.dual_line_color->data(), 3);
    return true;
  }
  // Each pass tests the three names for feature i. A match falls through to return true, and no
  // match moves on to the next feature; for example, "markedEdgeIndex" fails at i = 0 and matches
  // at i = 1.
  for (int i = 0; i < NUM_FEATURES; ++i) {
    if (name == s_draw_marked_names[i]) *t.draw_marked[i] = compare_to_true(value);
    else if (name == s_marked_color_names[i])
      read_attribute(m_where, name, value, t.marked_color[i]->data(), 3);
    else if (name == s_marked_index_names[i]) read_attribute(m_where, name, value, *t.marked_index[i]);
    else continue;
    return true;
  }
  return false;
}

// These explicit instantiations match the extern declarations in the header, so the member bodies
// compile only here.
template class Gaussian_map_attribute_reader<int>;
template class Gaussian_map_attribute_reader<unsigned>;

} // namespace VESK
