/*
 * Draws the scene twice a frame, side by side. compute_viewports splits the window into two scaled
 * halves; draw_view sets each viewport, refits the camera and switches the GEOM node between
 * primal and dual before drawing the graph. The background and the grid cover the whole window
 * once. Picking recomputes the same viewports, so a pick lands in the half as drawn. The
 * accumulation state is saved, turned off for the left view and restored for the right, and the
 * shared end_frame then decides on swapping and snapshots.
 */
#include "apps/player/Player2_scene.h"

#include "apps/player/Player2_option_parser.h"
#include "core/Background_interface.h"
#include "core/Configuration.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Scene_graph.h"
#include "nodes/Accumulation.h"
#include "nodes/Camera.h"

// The Gaussian-map node is built into the library only in some configurations.
#if __has_include("exact/Cubical_gaussian_map_geo.h")
#include "exact/Cubical_gaussian_map_geo.h"
#define PLAYER_WITH_GAUSSIAN_MAP 1
#endif

#include <cmath>
#include <iostream>
#include <limits>

namespace {

//! @p value truncated toward zero, kept within the range of int.
int truncate(double value)
{
  // Converting a double outside int's range is undefined, so the value is clamped first; both
  // limits of int are exact in a double.
  const double low = std::numeric_limits<int>::min();
  const double high = std::numeric_limits<int>::max();
  return static_cast<int>(std::trunc(value < low ? low : (value > high ? high : value)));
}

} // namespace

Player2_scene::Player2_scene(Player2_option_parser& option_parser)
  : Player_scene(option_parser), m_option_parser2(option_parser), m_geom(nullptr)
{}

void Player2_scene::init_scene(VESK::Window_manager* manager)
{
  Player_scene::init_scene(manager);
  // Without a loaded scene there is no graph to hook a pick view to, and "0" is not written.
  if (!is_loaded()) return;
#ifdef PLAYER_WITH_GAUSSIAN_MAP
  // The cast gives null when GEOM is absent or of another type, and draw_view then skips the
  // primal/dual switch.
  m_geom = dynamic_cast<VESK::Cubical_gaussian_map_geo*>(m_scene_graph->get_container("GEOM"));
#endif
  // A pick sees the half under the pointer as that half was drawn.
  m_scene_graph->set_pick_view([this](unsigned int x, unsigned int /* y */) {
    Viewport left, right;
    compute_viewports(m_width, m_height, m_option_parser2.get_viewport_scale(),
                      m_option_parser2.get_viewport_margin(), left, right);
    // Only x picks the half: any x below m_width / 2 uses the left view, even when a margin or
    // scale moves the views across the midline.
    set_view(x < m_width / 2 ? left : right);
  });
  std::cout << "0" << std::endl;
}

void Player2_scene::compute_viewports(unsigned int width, unsigned int height, float scale,
                                      int margin, Viewport& left, Viewport& right)
{
  // Example: width 801, height 600, scale 0.5, margin 10 gives half 400, k -0.25, views of 200 by
  // 300, offsets -100 and -150. Left is then at (110, 150) and right at (400 + 100 - 10 = 490,
  // 150). The odd last column lies in neither unscaled half.
  const unsigned int half = width / 2;
  const float k = (scale - 1) * 0.5f;
  const int view_width = truncate(scale * static_cast<float>(half));
  const int view_height = truncate(scale * static_cast<float>(height));
  const int offset_x = truncate(static_cast<float>(half) * k);
  const int offset_y = truncate(static_cast<float>(height) * k);
  left = Viewport{truncate(double(margin) - offset_x), -offset_y, view_width, view_height};
  right = Viewport{truncate(double(half) - offset_x - margin), -offset_y, view_width, view_height};
}

void Player2_scene::set_view(const Viewport& viewport)
{
  // The context keeps the viewport unsigned; OpenGL reads it back as signed.
  m_context->set_viewport(static_cast<unsigned int>(viewport.x),
                          static_cast<unsigned int>(viewport.y),
                          static_cast<unsigned int>(viewport.width),
                          static_cast<unsigned int>(viewport.height));
  // The active camera is initialised against the context after each viewport change, as
  // reshape_scene does for the whole window.
  if (VESK::Viewpoint_interface* camera = m_scene_graph->get_active_camera()) camera->init(m_context);
}

void Player2_scene::draw_view(VESK::Draw_action* action, const Viewport& viewport, bool dual)
{
  set_view(viewport);
#ifdef PLAYER_WITH_GAUSSIAN_MAP
  // With m_geom null, both views draw the graph alike.
  if (m_geom) m_geom->set_draw_dual(dual);
#else
  (void) dual;
#endif
  m_scene_graph->draw(action);
}

void Player2_scene::draw_scene(unsigned int /* window */, bool& swap, bool& accumulating,
                               bool one_pass)
{
  // These defaults mean an unloaded scene is swapped as it is and asks for no further frames.
  swap = true;
  accumulating = false;
  if (!is_loaded()) return;

  VESK::Configuration* configuration = m_scene_graph->get_configuration();
  VESK::Draw_action action(configuration);
  action.set_context(m_context);
  // Snapshots are left to end_frame, so they are taken of the finished two-view image, not after
  // each view. The background is drawn once below, not per view.
  action.set_process_snapshots(false);
  action.set_draw_background(false);

  Viewport left, right;
  compute_viewports(m_width, m_height, m_option_parser2.get_viewport_scale(),
                    m_option_parser2.get_viewport_margin(), left, right);

  // The background, once for the whole window.
  m_context->make_current();
  // The full-window viewport and camera init let the background cover the whole window before
  // either view narrows the viewport.
  m_context->set_viewport(0, 0, m_width, m_height);
  if (VESK::Viewpoint_interface* camera = m_scene_graph->get_active_camera()) camera->init(m_context);
  if (auto* background =
        dynamic_cast<VESK::Background_interface*>(m_scene_graph->get_active_background()))
    background->draw(&action);
  else
    m_context->clear_color_depth_buffer();

  // Antialiasing runs in the right view only: the left view is drawn
  // unshifted into every sample of a run.
  VESK::Accumulation_interface* accumulation =
    configuration ? configuration->get_accumulation() : nullptr;
  // The enabled state is saved before the left view and restored for the right one. The left view
  // is drawn with accumulation off and zero jitter; the right view draws with the saved state.
  const bool enabled = accumulation && accumulation->is_enabled();
  if (accumulation) accumulation->set_enabled(false);
  if (VESK::Viewpoint_interface* camera = m_scene_graph->get_active_camera())
    camera->set_jitter(0, 0);
  draw_view(&action, left, false);
  if (accumulation) accumulation->set_enabled(enabled);
  draw_view(&action, right, true);

  // The full viewport is restored so that the grid and end_frame see the whole window again.
  m_context->set_viewport(0, 0, m_width, m_height);
  if (m_option_parser2.is_grid()) draw_grid();
  if (end_frame(&action, swap, accumulating, one_pass)) std::cout << "2" << std::endl;
}
