/*
 * Keeps the per-frame drawing state. The constructor starts at pass 0 with no render node (-1).
 * Every frame flag except front snapshots starts on, and neither view nor modelview is known.
 */
#include "core/Draw_action.h"

#include "core/Light_interface.h"
#include "core/Transform.h"

namespace VESK {

Draw_action::Draw_action(Configuration* configuration) :
  m_pass_no(0),
  m_second_pass_required(false),
  m_current_render_node_id(-1),
  m_snapshot_from_front(false),
  m_draw_background(true),
  m_process_snapshots(true),
  m_apply_camera(true),
  m_configuration(configuration),
  m_view_known(false),
  m_modelview_known(false)
{}

void Draw_action::set_view_matrix(const Matrix4f* view)
{
  // A null matrix only clears the known flag. The stored matrix is left stale and unread until a
  // non-null one is set.
  m_view_known = (view != nullptr);
  if (view) m_view = *view;
}

void Draw_action::set_modelview(const Matrix4f* modelview)
{
  m_modelview_known = (modelview != nullptr);
  if (modelview) m_modelview = *modelview;
}

void Draw_action::apply(Node* node)
{
  // Transforms and lights are reached only through the cull traversal.
  if (!node || dynamic_cast<Transform*>(node) || dynamic_cast<Light_interface*>(node)) return;
  node->draw(this);
}

} // namespace VESK
