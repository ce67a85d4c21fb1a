#ifndef VESK_TEST_SCENE_GL_TEST_H
#define VESK_TEST_SCENE_GL_TEST_H

#include "core/Context.h"
#include "core/Dir_search.h"
#include "core/Draw_action.h"
#include "core/Loader.h"
#include "core/Scene_graph.h"
#include "core/Viewpoint_interface.h"
#include "support/Gl_test.h"
#include "support/Program.h"

#include <GL/gl.h>

#include <memory>
#include <string>

namespace vesk_test {

/*! A scene file loaded from a fresh directory, which is also the only image
 *  directory, and drawn into the test window as the programs draw it; the
 *  GL state a test changes is restored afterwards. */
class Scene_gl_test : public Gl_test {
protected:
  void SetUp() override
  {
    Gl_test::SetUp();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    m_dir = temp_dir();
    m_image_dirs.add(m_dir.c_str());
    m_graph.reset(new VESK::Scene_graph(false));
    m_graph->set_image_dirs(&m_image_dirs);
  }

  void TearDown() override
  {
    m_graph.reset();
    glPopAttrib();
    Gl_test::TearDown();
  }

  /*! Drops the graph and its context and starts a new graph, with the GL
   *  state the old context left undone (a new context expects the defaults). */
  void restart()
  {
    m_graph.reset();
    glPopAttrib();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    m_graph.reset(new VESK::Scene_graph(false));
    m_graph->set_image_dirs(&m_image_dirs);
  }

  //! A path in the scene's directory.
  std::string path(const std::string& name) const { return m_dir + "/" + name; }

  /*! Loads the scene \p text (after the header), then attaches a context,
   *  adds the defaults and binds. */
  void load(const std::string& text)
  {
    write_file(path("scene.wrl"), "#VRML V2.0 utf8\n" + text);
    ASSERT_EQ(VESK::Loader::load(path("scene.wrl").c_str(), m_graph.get()), 0);
    m_graph->init_context(m_graph->create_context());
    m_graph->create_defaults();
    m_graph->start_simulation();
    m_graph->bind();
  }

  //! Draws one frame (snapshots included) and waits for it.
  void frame()
  {
    VESK::Draw_action action(m_graph->get_configuration());
    m_graph->draw(&action);
    glFinish();
  }

  /*! Draws one frame into both halves of the window as the player draws
   *  its two views: one clear for the whole window, then each view through
   *  its own viewport and camera with the same action; waits for it. */
  void two_views()
  {
    VESK::Context* context = m_graph->get_context();
    VESK::Draw_action action(m_graph->get_configuration());
    action.set_draw_background(false);
    action.set_process_snapshots(false);
    context->make_current();
    context->set_viewport(0, 0, unsigned(width()), unsigned(height()));
    context->clear_color_depth_buffer();
    const unsigned half = unsigned(width()) / 2;
    for (unsigned x : {0u, half}) {
      context->set_viewport(x, 0, half, unsigned(height()));
      m_graph->get_active_camera()->init(context);
      m_graph->draw(&action);
    }
    context->set_viewport(0, 0, unsigned(width()), unsigned(height()));
    glFinish();
  }

  //! The pixel at the given fractions of the window's width and height.
  std::array<std::uint8_t, 4> at(double fx, double fy) const
  {
    return read_pixel(static_cast<int>(fx * width()), static_cast<int>(fy * height()));
  }

  std::string m_dir;
  VESK::Dir_search m_image_dirs;
  std::unique_ptr<VESK::Scene_graph> m_graph;
};

} // namespace vesk_test

#endif
