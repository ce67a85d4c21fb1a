/*
 * Background nodes join the scene graph's background stack when their attributes are read, and
 * this base draws nothing itself. Subclasses set up an appearance with `prepare_appearance` (no
 * lighting or depth test, filled polygons). They then pass it to `draw_appearance`, which clears
 * depth and draws the `draw_polygon` quad through identity matrices so that it covers the window.
 */
#include "nodes/Background.h"

#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Scene_graph.h"
#include "nodes/Appearance.h"

#include <GL/gl.h>

namespace VESK {

Background::Background(bool proto) :
  Bindable_node(proto),
  m_scene_graph(nullptr)
{}

Background::~Background() = default;

void Background::set_attributes(Element* /* elem */, Scene_graph* sg)
{
  // The scene graph must be recorded before `insert_stack`, because `get_stack` reads it; in the
  // other order the stack would be null.
  m_scene_graph = sg;
  insert_stack(this);
}

Bindable_stack* Background::get_stack()
{
  return m_scene_graph ? m_scene_graph->get_background_stack() : nullptr;
}

void Background::draw(Draw_action* /* action */) {}

void Background::draw_polygon()
{
  // With a current context the white colour goes through it; without one it is set on OpenGL
  // directly.
  if (Context* context = Context::get_current_context()) context->draw_color(Vector4f(1, 1, 1, 1));
  else glColor3f(1, 1, 1);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, -1);
  glTexCoord2f(1, 1);
  glVertex2f(1, 1);
  glTexCoord2f(0, 1);
  glVertex2f(-1, 1);
  glEnd();
}

void Background::draw_appearance(Draw_action* action, Appearance* appearance)
{
  Context* context = action->get_context();
  // Clearing depth first lets whatever is drawn after the background pass the depth test over the
  // whole window.
  context->clear_depth_buffer();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // With the identity modelview, this maps the quad's corners at z 0 exactly onto the window's
  // corners.
  glOrtho(-1, 1, -1, 1, 1, -1);
  appearance->draw(action);
  draw_polygon();
  // Pops the projection while it is still the current mode, then returns to the modelview, which
  // is left current.
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void Background::prepare_appearance(Appearance* appearance)
{
  appearance->set_light_enable(false);
  appearance->set_depth_enable(false);
  appearance->set_poly_mode(Gfx::PM_FILL);
}

} // namespace VESK
