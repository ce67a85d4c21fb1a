/*
 * Ends a frame by querying and driving the Accumulation_interface of the graph's configuration,
 * setting whether to swap and whether more frames are needed. The graph's snapshots are processed
 * only when the frame is final: with no run going, or on the frame that completes one.
 */
#include "apps/common/Frame_end.h"

#include "core/Accumulation_interface.h"
#include "core/Configuration.h"
#include "core/Scene_graph.h"

#include <cassert>

namespace VESK {

bool end_frame(Scene_graph* graph, Draw_action* action, bool& swap, bool& accumulating,
               bool one_pass)
{
  assert(graph && "VESK::end_frame(): expected a scene graph");
  swap = true;
  accumulating = false;
  Configuration* configuration = graph->get_configuration();
  Accumulation_interface* accumulation =
    configuration ? configuration->get_accumulation() : nullptr;
  // A one-pass request or missing or disabled accumulation makes this frame final, and any run is
  // marked inactive so that a later enabled frame starts a new run through enactivate.
  if (!accumulation || !accumulation->is_enabled() || one_pass) {
    graph->process_snapshots(action);
    if (accumulation) accumulation->set_active(false);
    return false;
  }
  if (accumulation->is_active()) {
    // During a run, swap takes get_done()'s value, so samples before the last are not shown; the
    // snapshots wait until is_done() ends the run.
    swap = accumulation->get_done();
    if (accumulation->is_done()) {
      accumulation->set_active(false);
      graph->process_snapshots(action);
      return false;
    }
    accumulating = true;
    return true;
  }
  accumulation->enactivate();
  accumulating = true;
  return true;
}

} // namespace VESK
