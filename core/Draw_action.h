#ifndef VESK_DRAW_ACTION_H
#define VESK_DRAW_ACTION_H

#include "core/Isect_action.h"
#include "core/Matrix4f.h"

namespace VESK {

class Configuration;

/*! @brief The drawing traversal of one frame or view.
 *
 * It carries the pass number (0, then 1 for the second pass of transparent
 * and text shapes sorted from far to near), the second-pass request a shape
 * makes in pass 0, the id of the render node being drawn, the frame flags
 * the scene graph reads and the configuration of the frame.
 */
class Draw_action : public Isect_action {
public:
  //! \param configuration the drawing settings of the frame (not owned; may be null)
  explicit Draw_action(Configuration* configuration = nullptr);

  /*! The node's `draw`, unless \p node is null, a transform or a light:
   *  those are reached only through the cull traversal. */
  void apply(Node* node) override;

  /// \name Passes
  /// @{
  //! Pass 0 and no second pass requested.
  void reset_pass_no() { m_pass_no = 0; m_second_pass_required = false; }
  //! Next pass; the current render-node id becomes -1.
  void inc_pass_no() { ++m_pass_no; m_current_render_node_id = -1; }
  int get_pass_no() const { return m_pass_no; }
  bool is_first_pass() const { return m_pass_no == 0; }
  void set_second_pass_required(bool required) { m_second_pass_required = required; }
  bool is_second_pass_required() const { return m_second_pass_required; }
  /// @}

  //! Id of the render node being drawn, -1 outside the collector's drawing.
  int get_current_render_node_id() const { return m_current_render_node_id; }
  void set_current_render_node_id(int id) { m_current_render_node_id = id; }

  /// \name Frame flags
  /// @{
  //! Snapshots read the front buffer (the scene graph clears it before it processes them).
  bool is_snapshot_from_front() const { return m_snapshot_from_front; }
  void set_snapshot_from_front(bool front) { m_snapshot_from_front = front; }
  //! The frame starts with the active background (or a clear).
  bool is_draw_background() const { return m_draw_background; }
  void set_draw_background(bool draw) { m_draw_background = draw; }
  //! Snapshots are processed after the frame.
  bool is_process_snapshots() const { return m_process_snapshots; }
  void set_process_snapshots(bool process) { m_process_snapshots = process; }
  //! The frame starts by applying the active camera.
  bool is_apply_camera() const { return m_apply_camera; }
  void set_apply_camera(bool apply) { m_apply_camera = apply; }
  /// @}

  /// \name The modelview matrix, known without asking OpenGL
  /// @{
  /*! The view matrix the camera loaded for this frame, or null when the
   *  frame's camera did not load one (the view is then not known). */
  void set_view_matrix(const Matrix4f* view);
  const Matrix4f* get_view_matrix() const { return m_view_known ? &m_view : nullptr; }
  /*! The modelview matrix under which the node being drawn is drawn, or null
   *  when it is not known (set by the collector around each light and shape). */
  void set_modelview(const Matrix4f* modelview);
  //! The modelview of the node being drawn, or null: then only OpenGL knows it.
  const Matrix4f* get_modelview() const { return m_modelview_known ? &m_modelview : nullptr; }
  /// @}

  Configuration* get_configuration() const { return m_configuration; }
  void set_configuration(Configuration* configuration) { m_configuration = configuration; }

private:
  int m_pass_no;
  bool m_second_pass_required;
  int m_current_render_node_id;
  bool m_snapshot_from_front;
  bool m_draw_background;
  bool m_process_snapshots;
  bool m_apply_camera;
  Configuration* m_configuration;  // not owned
  Matrix4f m_view;
  bool m_view_known;
  Matrix4f m_modelview;
  bool m_modelview_known;
};

} // namespace VESK

#endif
