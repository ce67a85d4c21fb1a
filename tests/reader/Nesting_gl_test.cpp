// Deeply nested scenes: the reader takes them up to its nesting limit, and
// a graph that deep is drawn, picked, bounded and destroyed by the graph's
// recursive walks without running out of stack; one level more is refused
// with a message, not a syntax error.

#include "core/Draw_action.h"
#include "core/Loader.h"
#include "core/Scene_graph.h"
#include "core/Sphere_bound.h"
#include "core/Transform.h"
#include "support/Cerr_capture.h"
#include "support/Gl_test.h"
#include "support/Program.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace VESK;

// The nesting the reader takes: node bodies within node bodies.
const int s_limit = 2500;

/*! A file of \p depth nested Transforms, one per line (level k on line
 *  k + 1), each moving its child by 0.0001 along x, with a white box at the
 *  bottom, on line depth + 2: three more levels (shape, appearance,
 *  material). */
std::string nested_transforms(int depth)
{
  std::string text = "#VRML V2.0 utf8\n";
  for (int i = 0; i < depth; ++i) text += "Transform { translation 0.0001 0 0 children [\n";
  text += "Shape { appearance Appearance { material Material { emissiveColor 1 1 1 } }"
          " geometry Box { size 2 2 2 } }\n";
  for (int i = 0; i < depth; ++i) text += "] }\n";
  return text;
}

class Nesting : public vesk_test::Gl_test {
protected:
  int load(const std::string& text)
  {
    m_path = vesk_test::temp_dir() + "/nested.wrl";
    vesk_test::write_file(m_path, text);
    m_graph.reset(new Scene_graph(false));
    vesk_test::Cerr_capture capture;
    const int result = Loader::load(m_path.c_str(), m_graph.get());
    m_err = capture.str();
    return result;
  }

  std::unique_ptr<Scene_graph> m_graph;
  std::string m_path;
  std::string m_err;
};

TEST_F(Nesting, SceneAtTheLimitLoadsDrawsPicksBoundsAndIsDestroyed)
{
  const int depth = s_limit - 3;
  ASSERT_EQ(load(nested_transforms(depth)), 0);
  EXPECT_EQ(m_err, "");
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  m_graph->init_context(m_graph->create_context());
  m_graph->create_defaults();
  m_graph->bind();

  // Bound: the box of half size 0.25 moved by (s_limit - 1) * 0.0001 along x.
  const Sphere_bound& bound = m_graph->get_navigation_root()->get_sphere_bound();
  EXPECT_NEAR(bound.get_center()[0], (s_limit - 1) * 0.0001f, 1e-3f);
  EXPECT_NEAR(bound.get_radius(), std::sqrt(3.0f), 1e-3f);

  clear(0, 0, 0);
  Draw_action action(m_graph->get_configuration());
  m_graph->draw(&action);
  glFinish();
  EXPECT_TRUE(vesk_test::color_near(read_pixel(width() / 2, height() / 2), 255, 255, 255));
  EXPECT_TRUE(vesk_test::color_near(read_pixel(0, 0), 0, 0, 0));
  m_graph->isect(width() / 2, height() / 2);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  m_graph->destroy_context();
  m_graph.reset();
  glPopAttrib();
}

TEST_F(Nesting, OneLevelBeyondTheLimitIsRefused)
{
  // The material's body opens one level too deep, on the box's line.
  const int depth = s_limit - 2;
  EXPECT_EQ(load(nested_transforms(depth)), -1);
  EXPECT_EQ(m_err, "Loader::load(): nesting too deep (line " + std::to_string(depth + 2) +
                       ")\nFailed to parse " + m_path + "!\n");
}

} // namespace
