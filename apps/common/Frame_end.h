#ifndef VESK_APPS_COMMON_FRAME_END_H
#define VESK_APPS_COMMON_FRAME_END_H

namespace VESK {
class Draw_action;
class Scene_graph;

/*! @brief The end of a frame drawn with @p action: the accumulation protocol
 *  with the `Accumulation` node of @p graph's configuration.
 *
 * Without such a node, with it disabled or when @p one_pass is true, the
 * graph's snapshots are processed and any run is marked inactive; during a
 * run, the buffers are swapped only on the frame whose sample completes it,
 * which ends the run and processes the snapshots; an enabled, idle node
 * starts a run.
 * @param swap out: whether the frame is to be shown
 * @param accumulating out: whether further frames are needed for a run
 * @return whether an accumulation run started or goes on
 * \pre @p graph is not null
 */
bool end_frame(Scene_graph* graph, Draw_action* action, bool& swap, bool& accumulating,
               bool one_pass);

} // namespace VESK

#endif
