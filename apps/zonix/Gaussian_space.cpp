/*
 * Draws the operands' unfolded cubical Gaussian maps through the view's own orthographic camera,
 * whose frustum is fixed at construction. A context must be given through init_context before
 * draw, which installs the camera and then has each registered map draw itself.
 */
#include "apps/zonix/Gaussian_space.h"

#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Frustum.h"
#include "exact/Cubical_gaussian_map_geo.h"
#include "nodes/Camera.h"

#include <cassert>

Gaussian_space::Gaussian_space() : m_context(nullptr), m_camera(new VESK::Camera(false))
{
  m_camera->set_auto_fit(false);
  m_camera->set_position(VESK::Vector3f(0, 0, 0));
  VESK::Frustum& frustum = m_camera->get_frustum();
  frustum.set_type(VESK::Frustum::ORTHOGONAL);
  frustum.set_aspect_mode(VESK::Frustum::SIDES);
  frustum.set_near(10);
  frustum.set_far(-10);
  frustum.set_left(-0.5f);
  frustum.set_right(8.5f);
  frustum.set_bottom(-0.5f);
  frustum.set_top(6.5f);
}

Gaussian_space::~Gaussian_space() = default;

void Gaussian_space::add_gaussian_map(VESK::Cubical_gaussian_map_geo* map)
{
  m_maps.push_front(map);
}

void Gaussian_space::draw(VESK::Draw_action* action)
{
  assert(m_context && "Gaussian_space::draw(): expected a render context");
  // The camera becomes the active one before it draws, so the maps render with its projection.
  m_context->set_active_camera(m_camera.get());
  action->set_context(m_context);
  m_camera->draw(action);
  for (VESK::Cubical_gaussian_map_geo* map : m_maps) map->draw_dual_unfolded(action);
}
