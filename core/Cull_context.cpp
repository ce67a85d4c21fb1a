#include "core/Cull_context.h"

#include "core/Camera_interface.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Node.h"
#include "core/Shape_interface.h"
#include "core/Vector3f.h"

#include <GL/gl.h>

#include <algorithm>
#include <cassert>

namespace VESK {

namespace {

bool is_identity(const Matrix4f& matrix)
{
  static const Matrix4f identity;
  for (int i = 0; i < 16; ++i)
    if (matrix[i] != identity[i]) return false;
  return true;
}

} // namespace

Cull_context::Cull_context(Scene_graph* graph, Node* head_light) :
  m_camera(nullptr),
  m_scene_graph(graph),
  m_head_light(head_light),
  m_current_render_node_id(-1)
{}

Cull_context::~Cull_context() = default;

void Cull_context::cull(Node* root, Camera_interface* camera)
{
  m_shapes.clear();
  m_lights.clear();
  m_camera = camera;
  if (camera && root) root->cull(*this);
}

void Cull_context::add_shape(Node* shape)
{
  m_shapes.push_back(Render_node{ shape, 0.0f, m_current_matrix, m_current_render_node_id });
}

void Cull_context::add_light(Node* light)
{
  if (light == m_head_light) return;  // drawn apart, fixed to the eye
  m_lights.push_back(Light_node{ light, m_current_matrix });
}

void Cull_context::push_matrix(const Matrix4f& matrix)
{
  m_matrix_stack.push_back(m_current_matrix);
  m_current_matrix.mult(m_current_matrix, matrix);
}

void Cull_context::pop_matrix()
{
  assert(!m_matrix_stack.empty());
  if (m_matrix_stack.empty()) return;
  m_current_matrix = m_matrix_stack.back();
  m_matrix_stack.pop_back();
}

bool Cull_context::compare_render_nodes(const Render_node& a, const Render_node& b)
{
  return a.m_distance > b.m_distance;
}

void Cull_context::draw_render_node(const Render_node& node, Draw_action* action)
{
  // Pushed even outside every transform: a geometry may leave the matrix
  // changed.
  glPushMatrix();
  if (!is_identity(node.m_matrix)) glMultMatrixf(node.m_matrix.data());
  set_modelview(action, &node.m_matrix);
  action->set_current_render_node_id(node.m_id);
  node.m_shape->draw(action);
  glPopMatrix();
}

void Cull_context::set_modelview(Draw_action* action, const Matrix4f* model)
{
  const Matrix4f* view = action->get_view_matrix();
  if (!view) {
    action->set_modelview(nullptr);
    return;
  }
  Matrix4f modelview;
  modelview.mult(*view, *model);
  action->set_modelview(&modelview);
}

void Cull_context::draw(Draw_action* action)
{
  assert(action);
  // A camera that loaded its view left the modelview matrix selected.
  if (!action->get_view_matrix()) glMatrixMode(GL_MODELVIEW);
  // Consecutive meshes that draw from the same client arrays switch them
  // once; they switch them through the current context.
  Context* context = action->get_context();
  const bool keep_arrays = context && context == Context::get_current_context();
  if (keep_arrays) context->keep_client_arrays(true);

  if (m_head_light) {
    glPushMatrix();
    glLoadIdentity();
    const Matrix4f identity;
    action->set_modelview(&identity);
    m_head_light->draw(action);
    glPopMatrix();
  }
  for (const Light_node& light : m_lights) {
    // A light sends its parameters and leaves the matrix alone: one outside
    // every transform needs no matrix of its own.
    const bool placed = !is_identity(light.m_matrix);
    if (placed) {
      glPushMatrix();
      glMultMatrixf(light.m_matrix.data());
    }
    set_modelview(action, &light.m_matrix);
    light.m_light->draw(action);
    if (placed) glPopMatrix();
  }

  m_second_pass.clear();
  action->set_second_pass_required(false);
  const Vector3f eye = m_camera ? m_camera->get_position() : Vector3f();
  for (const Render_node& node : m_shapes) {
    draw_render_node(node, action);
    if (!action->is_second_pass_required()) continue;
    action->set_second_pass_required(false);
    Render_node again = node;
    const Shape_interface* shape = dynamic_cast<const Shape_interface*>(node.m_shape);
    if (shape && shape->is_text_object()) again.m_distance = 0.0f;
    else {
      const Sphere_bound& bound = node.m_shape->get_sphere_bound();
      Vector3f center;
      center.xform_pt(bound.get_center(), node.m_matrix);
      again.m_distance = center.distance(eye) - bound.get_radius();
    }
    m_second_pass.push_back(again);
  }

  if (!m_second_pass.empty()) {
    // Farthest first; equal distances keep their cull order.
    std::stable_sort(m_second_pass.begin(), m_second_pass.end(), compare_render_nodes);
    action->inc_pass_no();
    for (const Render_node& node : m_second_pass) draw_render_node(node, action);
  }
  // What is drawn after the collector is drawn under a modelview only OpenGL
  // knows, without normalisation and without client arrays, as before the
  // frame.
  action->set_modelview(nullptr);
  if (context) context->set_normalize_enable(false);
  if (keep_arrays) context->keep_client_arrays(false);
}

} // namespace VESK
